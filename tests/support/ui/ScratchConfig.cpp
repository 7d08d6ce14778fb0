#include "ScratchConfig.h"

#include <QFile>

bool ScratchConfig::write(const QByteArray& bytes) const
{
    QFile f(path());
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray ScratchConfig::bytes() const
{
    QFile f(path());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
