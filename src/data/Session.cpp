#include "Session.h"

#include "DbError.h"
#include "DraftStore.h"

Session& Session::instance()
{
    static Session session;
    return session;
}

bool Session::isRiskManager()
{
    const QString r = role();
    return r == u"RM" || r == u"IT";
}

void Session::start(const SessionUser& user)
{
    Session& s = instance();
    s.m_user = user;
    s.m_loggedIn = true;
    // Another user's key and entry never carry over.
    s.m_draftKey.reset();
    s.m_draftOwner = nullptr;
    emit s.changed();
}

void Session::unlockDrafts(const QString& password)
{
    Session& s = instance();
    if (!s.m_loggedIn || s.m_user.cid.isEmpty())
        return;
    try {
        s.m_draftKey = DraftKey::derive(s.m_user.cid, password);
    } catch (const DbError&) {
        s.m_draftKey.reset();
    }
}

std::shared_ptr<const DraftKey> Session::draftKey() { return instance().m_draftKey; }

bool Session::claimDraft(QObject* page)
{
    Session& s = instance();
    if (s.m_draftOwner && s.m_draftOwner != page)
        return false;
    s.m_draftOwner = page;
    return true;
}

void Session::releaseDraft(const QObject* page)
{
    Session& s = instance();
    if (s.m_draftOwner == page)
        s.m_draftOwner = nullptr;
}

bool Session::ownsDraft(const QObject* page)
{
    const Session& s = instance();
    return s.m_draftOwner && s.m_draftOwner == page;
}

bool Session::draftOwnedElsewhere(const QObject* page)
{
    const Session& s = instance();
    return s.m_draftOwner && s.m_draftOwner != page;
}

void Session::clearForTests()
{
    instance().m_user = SessionUser();
    instance().m_loggedIn = false;
    instance().m_draftKey.reset();
    instance().m_draftOwner = nullptr;
    emit instance().changed();
}
