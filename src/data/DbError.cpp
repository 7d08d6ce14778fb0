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

bool DbError::isBusy() const
{
    // ER_LOCK_WAIT_TIMEOUT (row locks and metadata locks alike), ER_STATEMENT_TIMEOUT
    return m_nativeCode == 1205 || m_nativeCode == 1969;
}

DbError DbError::timedOut(qint64 budgetMs, bool cut)
{
    DbError error(QStringLiteral("ฐานข้อมูลไม่ตอบภายใน %1 วินาที: เครือข่ายหรือเซิร์ฟเวอร์อาจขัดข้อง "
                                 "กรุณาลองใหม่อีกครั้ง")
                      .arg((budgetMs + 999) / 1000),
        cut ? 2013 : 0);
    error.m_timedOut = true;
    return error;
}

ConnectionBusy::ConnectionBusy()
    : DbError(QStringLiteral("The connection is still waiting for another statement"))
{
}
