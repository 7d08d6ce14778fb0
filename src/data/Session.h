#pragma once

#include <QObject>
#include <QString>

// Who is logged in. Set by a successful login and by nothing else; windows show it and
// statements bind from it, never from a label's text.
struct SessionUser {
    QString cid; // citizen id, login.u_cid
    QString fullName; // "first last"
    QString position; // login.u_pos
    // The risk role: a department code when login.risk_user equals one byte for byte,
    // otherwise "User" (a near miss such as "rm" or "RM " holds no department's rights).
    QString role;
    QString loginName; // login.u_user
};

class Session : public QObject {
    Q_OBJECT
public:
    static Session& instance();

    // Empty user before the login.
    static const SessionUser& user() { return instance().m_user; }
    static bool isLoggedIn() { return instance().m_loggedIn; }
    // The risk role: "User" or an exact department code; empty before the login.
    static QString role() { return instance().m_user.role; }
    // "RM" and "IT" administer risks.
    static bool isRiskManager();

    // Only the login calls this.
    static void start(const SessionUser& user);
    // For tests that start over without a running program.
    static void clearForTests();

signals:
    void changed();

private:
    Session() = default;
    SessionUser m_user;
    bool m_loggedIn = false;
};
