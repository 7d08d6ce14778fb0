#pragma once

#include <QString>
#include <stdexcept>

// Every failure of the data layer: the server's (or our own) message and the native code.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& message, int nativeCode = 0);

    QString message() const { return m_message; }
    int nativeCode() const { return m_nativeCode; }

    // The connection to the server is gone (server restarted, timed out, network dropped).
    bool isConnectionLost() const;

private:
    QString m_message;
    int m_nativeCode;
};
