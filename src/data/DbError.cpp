#include "DbError.h"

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
