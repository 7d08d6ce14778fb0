#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class DraftKey;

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

    // Only the login calls this. A new session holds no draft key until unlockDrafts().
    static void start(const SessionUser& user);
    // Right after start(), with the password the user typed: derives the key of the user's
    // drafts (it stays in memory for the session; the password is not kept). When it cannot be
    // made, the session simply keeps no drafts: the login goes on.
    static void unlockDrafts(const QString& password);
    // The key of the logged-in user's drafts; null when there is none.
    static std::shared_ptr<const DraftKey> draftKey();

    // A staff member has one draft: of several entry pages, the one whose entry it holds owns it
    // until it lets it go (or is destroyed). True when `page` owns it now (taken if free).
    static bool claimDraft(QObject* page);
    static void releaseDraft(const QObject* page);
    static bool ownsDraft(const QObject* page);
    // Another page's entry is in the draft.
    static bool draftOwnedElsewhere(const QObject* page);
    // For tests that start over without a running program.
    static void clearForTests();

signals:
    void changed();

private:
    Session() = default;
    SessionUser m_user;
    bool m_loggedIn = false;
    std::shared_ptr<const DraftKey> m_draftKey;
    QPointer<QObject> m_draftOwner;
};
