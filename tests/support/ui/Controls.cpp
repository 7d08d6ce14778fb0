#include "Controls.h"

#include <QtGlobal>

namespace Controls {

void notFoundOnce(const QObject* parent, const char* typeName, const QString& name, qsizetype found)
{
    const QString where = parent
        ? QStringLiteral("%1 \"%2\"")
              .arg(QString::fromLatin1(parent->metaObject()->className()), parent->objectName())
        : QStringLiteral("a null parent");
    if (found == 0)
        qFatal("no %s named \"%s\" under %s", typeName, qPrintable(name), qPrintable(where));
    qFatal("%lld controls of type %s named \"%s\" under %s: the name must pick one", qint64(found),
        typeName, qPrintable(name), qPrintable(where));
}

} // namespace Controls
