#include "Session.h"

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
    instance().m_user = user;
    instance().m_loggedIn = true;
    emit instance().changed();
}

void Session::clearForTests()
{
    instance().m_user = SessionUser();
    instance().m_loggedIn = false;
    emit instance().changed();
}
