#include "frm_DataModule.h"

#include "BuildSettings.h"

TfrmDataModule::TfrmDataModule(QObject* parent)
    : QObject(parent)
    , TavrikConnect(new Connection(this))
{
    setObjectName(QStringLiteral("frmDataModule"));
    TavrikConnect->setObjectName(QStringLiteral("TavrikConnect"));
    TavrikConnect->setServer(QString::fromUtf8(BuildSettings::DefaultDbServer));
    TavrikConnect->setPort(3306);
    TavrikConnect->setDatabase(QStringLiteral("tavrik"));
    TavrikConnect->setUserName(QString::fromUtf8(BuildSettings::DefaultDbUser));
    TavrikConnect->setPassword(QString::fromUtf8(BuildSettings::DefaultDbPassword));

    auto make = [this](const char* name, const QString& sql) {
        auto* q = new Query(TavrikConnect, sql, this);
        q->setObjectName(QString::fromLatin1(name));
        return q;
    };

    GetSerial = make("GetSerial", QStringLiteral("select now()"));
    PostRiskReport = make("PostRiskReport",
        QStringLiteral(
            "INSERT INTO risk_report (serial, cid, write_date_thai, hn, effect, clinic_choice, "
            "risk_main_choice, risk_second_choice, risk_level, risk_clinic, event, "
            "problem_solving,event_date,event_time,des_department,department,des_appove)\n"
            "VALUES (:xserial, :xcid, :xwrite_date_thai, :xhn, :xeffect, :xclinic_choice, "
            ":xrisk_main_choice, :xrisk_second_choice, :xrisk_level, :xrisk_clinic, :xevent, "
            ":xproblem_solving,:xevent_date,:xevent_time,:xdes_department,:xdepartment,"
            ":xdes_appove)"));
    // The password is compared by the server, exactly (the collation would ignore case and
    // trailing blanks), and never comes back. dep_code is the risk role only when it names a
    // department byte for byte; the collation would take "rm" or "RM " for "RM".
    QueryUsername = make("QueryUsername",
        QStringLiteral("select login.u_cid, login.u_user, login.u_pos, login.risk_user,\n"
                       "concat(login.u_fname,' ',login.u_lname) as ff, risk_department.dep_code\n"
                       "from login\n"
                       "left join risk_department on risk_department.dep_code = login.risk_user\n"
                       "and binary convert(risk_department.dep_code using utf8mb4)\n"
                       "  = binary convert(login.risk_user using utf8mb4)\n"
                       "where login.u_user = :xuser\n"
                       "and binary convert(login.u_pass using utf8mb4) = binary :xpassword"));
    QRecheckPost
        = make("QRecheckPost", QStringLiteral("select * from risk_report where serial = :xserial"));
    // The access page's lists carry what the page shows and never u_pass. A department is held
    // only by a role equal to its code byte for byte: the collation alone would let "rm" or
    // "RM " stand for RM. The plain comparison keeps the index usable, the binary one makes it
    // exact.
    QRisk_User_Access = make("QRisk_User_Access",
        QStringLiteral("select u_cid,concat(u_fname,' ',u_lname)as ff from login \n"
                       "where risk_user = 'User'"));
    QRisk_Department_access = make("QRisk_Department_access",
        QStringLiteral("select dep_code,detail from risk_department where not exists (select 1 "
                       "from login where login.risk_user = risk_department.dep_code and "
                       "login.risk_user = binary risk_department.dep_code)"));
    // Gives a department to a staff member only while he holds none and nobody holds the
    // department (the lists the user chose from may be stale); stores the LINE token in the same
    // step when one was typed (NULL keeps the stored one). The count runs over a derived table so
    // that the server accepts reading the table it updates.
    UUser_access = make("UUser_access",
        QStringLiteral("update login set risk_user = :xrisk_user, u_linenotify = "
                       "coalesce(:xu_linenotify, u_linenotify)\n"
                       "where u_cid = :xu_cid and risk_user = 'User'\n"
                       "and (select held.n from (select count(*) as n from login where risk_user "
                       "= :xrisk_user and risk_user = binary :xrisk_user) as held) = 0"));
    // The token was given for the rights: it leaves with them.
    UReset_User_access = make("UReset_User_access",
        QStringLiteral(
            "update login set risk_user = 'User', u_linenotify = NULL where u_cid = :xu_cid"));
    QCheckAccessAddTopic = make("QCheckAccessAddTopic",
        QStringLiteral("select * from risk_department where dep_code = :xdep_code"));
}

bool TfrmDataModule::connectDefaults(QString* error)
{
    try {
        TavrikConnect->open();
        return true;
    } catch (const DbError& e) {
        if (error)
            *error = e.message();
        return false;
    }
}
