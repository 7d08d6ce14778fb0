// Saves N reports the way the entry page does (serial from the server's clock, insert, read the
// row back by its serial and pick this attempt's own row), to run in several processes at once:
//   bench/soak-save 2 500
// Every process must find each of its rows exactly once, although many share a serial. With
// TAVRIK_SOAK_TIMES set, each save's time (ms, from taking the serial to the row read back) is
// appended to that file, one per line, for the script's percentiles.
#include "data/Connection.h"
#include "data/Query.h"
#include "data/frm_DataModule.h"
#include "hospital/BenchKit.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTime>

#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_soak_save WRITER-NUMBER COUNT\n");
        return 2;
    }
    const int writer = std::atoi(argv[1]);
    const int count = std::atoi(argv[2]);
    TfrmDataModule dm;
    Connection& c = *dm.TavrikConnect;
    BenchKit::Server::fromLine(qEnvironmentVariable("TAVRIK_TEST_DB"))
        .apply(c, qEnvironmentVariable("TAVRIK_SOAK_DB", QStringLiteral("tavrik_test_soak")));

    const QString cid = QStringLiteral("9%1").arg(writer, 12, 10, QLatin1Char('0'));
    int verified = 0;
    QList<double> times;
    times.reserve(count);
    for (int i = 0; i < count; ++i) {
        QElapsedTimer clock;
        clock.start();
        dm.GetSerial->close();
        dm.GetSerial->execute();
        const QString serial
            = dm.GetSerial->field(QStringLiteral("now()")).toDateTime().toString(u"ddMMyyyyHHmmss");
        const QString event = QStringLiteral("เหตุการณ์ที่ %1 ของผู้เขียน %2").arg(i).arg(writer);
        Query* post = dm.PostRiskReport;
        post->close();
        const QVariantMap values { { "xserial", serial }, { "xcid", cid },
            { "xwrite_date_thai", QStringLiteral("") }, { "xhn", QStringLiteral("") },
            { "xeffect", 1 }, { "xclinic_choice", QStringLiteral("CLINIC") },
            { "xrisk_main_choice", 1 }, { "xrisk_second_choice", 1 },
            { "xrisk_level", QStringLiteral("A") }, { "xrisk_clinic", QStringLiteral("") },
            { "xevent", event }, { "xproblem_solving", QStringLiteral("") },
            { "xevent_date", QDate::currentDate() }, { "xevent_time", QTime(10, 0) },
            { "xdes_department", QStringLiteral("") }, { "xdepartment", QStringLiteral("ER") },
            { "xdes_appove", QStringLiteral("Y") } };
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            post->setParam(it.key(), it.value());
        post->execute();
        const QVariant id = post->lastInsertId();
        Query* recheck = dm.QRecheckPost;
        recheck->close();
        recheck->setParam(QStringLiteral("xserial"), serial);
        recheck->execute();
        int mine = 0;
        for (int r = 0; r < recheck->recordCount(); ++r) {
            if (recheck->value(r, QStringLiteral("id")).toLongLong() == id.toLongLong()
                && recheck->value(r, QStringLiteral("cid")).toString() == cid
                && recheck->value(r, QStringLiteral("event")).toString() == event)
                ++mine;
        }
        if (mine == 1)
            ++verified;
        times << double(clock.nsecsElapsed()) / 1e6;
    }
    const QString timesFile = qEnvironmentVariable("TAVRIK_SOAK_TIMES");
    if (!timesFile.isEmpty()) {
        QFile f(timesFile);
        if (!f.open(QIODevice::Append | QIODevice::Text))
            BenchKit::fail(QStringLiteral("cannot write %1").arg(timesFile));
        QByteArray lines;
        for (double t : std::as_const(times))
            lines += QByteArray::number(t, 'f', 3) + '\n';
        // One write per process: lines of several processes never interleave.
        f.write(lines);
    }
    std::printf("writer %d: %d of %d saves verified by their own row\n", writer, verified, count);
    return verified == count ? 0 : 1;
}
