// Every read the windows run is served by an index: no statement scans the whole report table,
// and a writer's history comes in index order, without sorting all of it.
#include "admin/frm_RiskMange.h"
#include "core/Globals.h"
#include "core/OverviewPage.h"
#include "data/Query.h"
#include "data/Values.h"
#include "data/frm_DataModule.h"
#include "db/TestDb.h"
#include "reporting/HistoryPage.h"
#include "reporting/frm_Search.h"
#include "reporting/frm_WriteRisk.h"
#include "ui/AppFixture.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QTest>

namespace {

// A value of the right kind for each parameter the program's statements use.
QVariant sampleValue(const QString& name)
{
    const QString n = name.toLower();
    if (n.contains(u"date") || n == u"xds1")
        return QDate(2026, 6, 1);
    if (n == u"xds2")
        return QDate(2026, 6, 30);
    if (n.contains(u"time"))
        return QTime(10, 0);
    if (n == u"xcid" || n == u"xu_cid")
        return QStringLiteral("1100000000077");
    if (n == u"xtopic")
        return 107;
    if (n.startsWith(u"ww"))
        return QStringLiteral("%ยา%");
    if (n.contains(u"dep") || n.contains(u"department") || n == u"xrisk_user")
        return QStringLiteral("D07");
    if (n.contains(u"second_choice") || n.contains(u"_id") || n.contains(u"level")
        || n.contains(u"main") || n.contains(u"effect") || n.contains(u"freq"))
        return 7;
    return QStringLiteral("1");
}

bool isRead(const QString& sql)
{
    const QString s = sql.trimmed().toLower();
    return s.startsWith(u"select") || s.startsWith(u"(") || s.startsWith(u"with");
}

} // namespace

class TestExplain : public QObject {
    Q_OBJECT

    ScriptedDialogs* dialogs = nullptr;

private slots:
    void initTestCase()
    {
        dialogs = AppFixture::start();
        TestDb::reset();
        // A hospital in small: 20 departments, 200 writers, 400 topics, 6,000 reports over two
        // years, so that the optimiser has a real choice to make.
        TestDb::exec("insert into risk_department (dep_code, detail, status_add_topic) "
                     "select concat('D', lpad(seq, 2, '0')), concat('หน่วยงาน ', seq), true "
                     "from seq_1_to_20");
        TestDb::exec("insert into risk_second_choice (risk_second_choice_id, detail, "
                     "risk_main_choice, risk_effect_id, clinic, risk_department, public_topic) "
                     "select 100 + seq, concat('หัวข้อ ', seq), 1 + seq mod 3, 1 + seq mod 3, "
                     "if(seq mod 2, 'CLINIC', 'NON CLINIC'), concat('D', lpad(1 + seq mod 20, 2, "
                     "'0')), seq mod 5 = 0 from seq_1_to_400");
        TestDb::exec(
            "insert into risk_report (serial, cid, hn, effect, clinic_choice, "
            "risk_main_choice, risk_second_choice, risk_level, event, event_date, "
            "event_time, des_department, department, des_appove) "
            "select lpad(seq, 14, '0'), concat('11000000000', lpad(seq mod 200, 2, '0')), "
            "'000000001', 1, 'CLINIC', 1, 100 + seq mod 400, "
            "elt(1 + seq mod 9, 'A','B','C','D','E','F','G','H','I'), 'เหตุการณ์', "
            "date_add('2025-01-01', interval seq mod 730 day), sec_to_time(seq mod 86400), "
            "concat('D', lpad(1 + seq mod 19, 2, '0')), concat('D', lpad(1 + seq mod 20, "
            "2, '0')), if(seq mod 3, 'Y', 'N') from seq_1_to_6000");
        TestDb::exec("analyze table risk_report, risk_second_choice, risk_likelihood");
    }

    void everyReadUsesAnIndex()
    {
        AppFixture::login(QStringLiteral("1100000000077"), QStringLiteral("ผู้ทดสอบ"),
            QStringLiteral("พยาบาล"), QStringLiteral("RM"));
        auto* risk = new TfrmWriteRisk();
        // Every page with its statements, not only those built with the window.
        risk->historyPage();
        risk->topicPage();
        risk->matrixPage();
        risk->inboxPage();
        risk->overviewPage();
        auto* search = new TfrmSearch(risk);
        auto* manage = new TfrmRiskMange();
        // The overview of every department and of one.
        manage->overviewPage();
        QList<Query*> queries = frmDataModule->findChildren<Query*>();
        queries += risk->findChildren<Query*>();
        queries += search->findChildren<Query*>();
        queries += manage->findChildren<Query*>();
        QVERIFY(queries.size() > 15);

        // A long list is read by its keys' statements too.
        QList<QPair<QString, QString>> reads;
        for (Query* q : std::as_const(queries)) {
            reads.append({ q->objectName(), q->sql() });
            if (q->isPaged()) {
                reads.append({ q->objectName() + QStringLiteral(" (keys)"), q->keysSql() });
                reads.append(
                    { q->objectName() + QStringLiteral(" (first keys)"), q->firstKeysSql() });
            }
        }

        QStringList failures;
        int reportReads = 0;
        for (const auto& [readName, sql] : std::as_const(reads)) {
            if (!isRead(sql))
                continue;
            Query explain(frmDataModule->TavrikConnect, QStringLiteral("explain ") + sql);
            for (const QString& name : explain.paramNames())
                explain.setParam(name, sampleValue(name));
            explain.execute();
            for (int row = 0; row < explain.recordCount(); ++row) {
                const QString table = Values::text(explain.value(row, QStringLiteral("table")));
                const QString type = Values::text(explain.value(row, QStringLiteral("type")));
                const QString extra = Values::text(explain.value(row, QStringLiteral("Extra")));
                if (table != u"risk_report")
                    continue;
                ++reportReads;
                if (type == u"ALL")
                    failures << QStringLiteral("%1 scans risk_report").arg(readName);
                if (explain.hasParam(QStringLiteral("xcid")) && extra.contains(u"filesort"))
                    failures << QStringLiteral("%1 sorts a writer's whole history").arg(readName);
            }
        }
        QVERIFY(reportReads >= 3);
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
        delete manage;
        delete risk;
    }

    // The history's keys come from the writer's index in its order whatever the filter strip
    // asks for: no filter (then from the index alone), each one alone, and all of them at once.
    void historyFiltersKeepTheWritersIndex_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("ack");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("level");
        QTest::newRow("none") << ""
                              << "*"
                              << "*"
                              << "*";
        QTest::newRow("search") << "ยา"
                                << "*"
                                << "*"
                                << "*";
        QTest::newRow("acknowledgement") << ""
                                         << "N"
                                         << "*"
                                         << "*";
        QTest::newRow("type") << ""
                              << "*"
                              << "CLINIC"
                              << "*";
        QTest::newRow("level") << ""
                               << "*"
                               << "*"
                               << "E";
        QTest::newRow("all") << "ยา"
                             << "-"
                             << "NON CLINIC"
                             << "-";
    }

    void historyFiltersKeepTheWritersIndex()
    {
        QFETCH(QString, search);
        QFETCH(QString, ack);
        QFETCH(QString, type);
        QFETCH(QString, level);
        AppFixture::login(QStringLiteral("1100000000077"), QStringLiteral("ผู้ทดสอบ"),
            QStringLiteral("พยาบาล"), QStringLiteral("RM"));
        auto* risk = new TfrmWriteRisk();
        HistoryPage* page = risk->historyPage();
        page->findChild<QLineEdit*>(QStringLiteral("edHistorySearch"))->setText(search);
        for (const auto& [name, code] : { std::pair { "cbHistoryAck", ack },
                 std::pair { "cbHistoryType", type }, std::pair { "cbHistoryLevel", level } }) {
            auto* box = page->findChild<QComboBox*>(QLatin1String(name));
            box->setCurrentIndex(box->findData(code));
            QVERIFY(box->currentIndex() >= 0);
        }
        risk->btnViewRiskClick();
        const Query* history = page->findChild<Query*>(QStringLiteral("QRisk_Report"));
        QVERIFY(history->isOpen());
        for (const QString& sql : { history->keysSql(), history->firstKeysSql() }) {
            Query explain(frmDataModule->TavrikConnect, QStringLiteral("explain ") + sql);
            // The values the page ran with.
            for (const QString& name : explain.paramNames())
                explain.setParam(name, history->param(name));
            explain.execute();
            bool found = false;
            for (int row = 0; row < explain.recordCount(); ++row) {
                if (Values::text(explain.value(row, QStringLiteral("table"))) != u"risk_report")
                    continue;
                found = true;
                QCOMPARE(Values::text(explain.value(row, QStringLiteral("key"))),
                    QStringLiteral("report_writer_date"));
                const QString extra = Values::text(explain.value(row, QStringLiteral("Extra")));
                QVERIFY2(!extra.contains(u"filesort"), qPrintable(extra));
                // Without a filter, the index alone answers.
                if (search.isEmpty() && ack == u"*" && type == u"*" && level == u"*")
                    QVERIFY2(extra.contains(u"Using index"), qPrintable(extra));
            }
            QVERIFY(found);
        }
        delete risk;
    }
};

QTEST_MAIN(TestExplain)
#include "tst_explain.moc"
