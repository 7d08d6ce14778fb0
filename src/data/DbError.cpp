#include "DbError.h"

#include <QSqlError>

DbError::DbError(const QString& message, int nativeCode)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_nativeCode(nativeCode)
{
}

bool DbError::isConnectionLost() const
{
    // CR_SERVER_GONE_ERROR, CR_SERVER_LOST
    return m_nativeCode == 2006 || m_nativeCode == 2013;
}

DbError DbError::fromSqlError(const QSqlError& error)
{
    QString text = error.databaseText();
    if (text.isEmpty())
        text = error.text();
    if (text.isEmpty())
        text = error.driverText();
    return DbError(text, error.nativeErrorCode().toInt());
}
