// The meeting's PDF as a reader sees it: Thai text that can be found and copied, fonts in the
// file, tables carried over pages under their header, pictures within the page, and a foot with
// the page number and the printed date on every page.
#include "widgets/PdfReport.h"

#include <QDate>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        QTest::qFail(qPrintable(program + u' ' + QString::fromUtf8(p.readAllStandardError())),
            __FILE__, __LINE__);
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of one page (1-based), or of all pages.
QString pdfText(const QString& path, int page = 0)
{
    QStringList args;
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
             << QString::number(page);
    return run(QStringLiteral("pdftotext"), args << path << QStringLiteral("-"));
}

int pdfPages(const QString& path)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                          .match(run(QStringLiteral("pdfinfo"), { path }));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

const QString title = QStringLiteral("รายงานความเสี่ยงประจำเดือน มิถุนายน 2569");

PdfReport::Table longTable(int rows)
{
    PdfReport::Table t;
    t.header = { QStringLiteral("ลำดับ"), QStringLiteral("หัวข้อความเสี่ยง"), QStringLiteral("จำนวน") };
    for (int i = 1; i <= rows; ++i)
        t.rows << QStringList { QStringLiteral("R%1").arg(i, 4, 10, QLatin1Char('0')),
            QStringLiteral("ผู้ป่วยพลัดตกหกล้มในห้องฉุกเฉิน"), QString::number(i) };
    return t;
}

} // namespace

class TestPdfReport : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    void thaiTextIsInTheFile()
    {
        PdfReport report(title, QStringLiteral("ทั้งโรงพยาบาล 01/06/2569 - 30/06/2569"));
        report.addSection({ QStringLiteral("สิบหัวข้อที่รายงานมากที่สุด"), QImage(), longTable(3) });
        const QString path = dir.filePath(QStringLiteral("thai.pdf"));
        QString error;
        QVERIFY2(report.write(path, &error), qPrintable(error));
        QCOMPARE(report.pageCount(), 1);
        QCOMPARE(pdfPages(path), 1);

        const QString text = pdfText(path);
        for (const QString& expected : { title, QStringLiteral("สิบหัวข้อที่รายงานมากที่สุด"),
                 QStringLiteral("ผู้ป่วยพลัดตกหกล้มในห้องฉุกเฉิน"), QStringLiteral("หน้า 1 / 1"),
                 QStringLiteral("พิมพ์วันที่") })
            QVERIFY2(text.contains(expected), qPrintable(expected + u'\n' + text));
        // The date printed, in the Buddhist era.
        QVERIFY2(
            text.contains(QString::number(QDate::currentDate().year() + 543)), qPrintable(text));

        // Every font is in the file: the reader needs none of its own for the Thai text.
        const QStringList fonts = run(QStringLiteral("pdffonts"), { path }).split(u'\n').mid(2);
        QVERIFY(!fonts.join(QString()).trimmed().isEmpty());
        for (const QString& line : fonts) {
            if (line.trimmed().isEmpty())
                continue;
            // name type encoding emb sub uni object ID
            const QStringList cols = line.split(u' ', Qt::SkipEmptyParts);
            QVERIFY2(cols.size() >= 7 && cols.at(cols.size() - 5) == u"yes", qPrintable(line));
        }
    }

    void longTableGoesOnUnderItsHeader()
    {
        PdfReport report(title, QString());
        report.addSection({ QStringLiteral("รายงานทั้งหมด"), QImage(), longTable(150) });
        const QString path = dir.filePath(QStringLiteral("long.pdf"));
        QString error;
        QVERIFY2(report.write(path, &error), qPrintable(error));
        const int pages = report.pageCount();
        QVERIFY2(pages >= 3, qPrintable(QString::number(pages)));
        QCOMPARE(pdfPages(path), pages);

        QStringList seen;
        for (int n = 1; n <= pages; ++n) {
            const QString text = pdfText(path, n);
            QVERIFY2(
                text.contains(QStringLiteral("หน้า %1 / %2").arg(n).arg(pages)), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("หัวข้อความเสี่ยง")), qPrintable(QString::number(n)));
            for (const QRegularExpressionMatch& m :
                QRegularExpression(QStringLiteral("R\\d{4}")).globalMatch(text))
                seen << m.captured();
        }
        // Every row once, in order, none lost at a page's end.
        QCOMPARE(seen, [] {
            QStringList all;
            for (const QStringList& row : longTable(150).rows)
                all << row.first();
            return all;
        }());
    }

    void rowTallerThanAPageIsCarriedOn()
    {
        // An event text of a hundred lines: none of it is cut off at a page's end.
        QStringList event;
        for (int i = 1; i <= 100; ++i)
            event << QStringLiteral("L%1 ผู้ป่วยลื่นล้มในห้องน้ำ").arg(i, 3, 10, QLatin1Char('0'));
        PdfReport::Table t;
        t.header = { QStringLiteral("เลขที่"), QStringLiteral("เหตุการณ์") };
        t.rows = { { QStringLiteral("R0001"), QStringLiteral("สั้น") },
            { QStringLiteral("R0002"), event.join(u'\n') },
            { QStringLiteral("R0003"), QStringLiteral("สั้น") } };
        PdfReport report(title, QString());
        report.addSection({ QStringLiteral("รายงาน"), QImage(), t });
        const QString path = dir.filePath(QStringLiteral("tall.pdf"));
        QString error;
        QVERIFY2(report.write(path, &error), qPrintable(error));
        QVERIFY(report.pageCount() >= 3);

        QStringList seen;
        for (int n = 1; n <= report.pageCount(); ++n) {
            const QString text = pdfText(path, n);
            QVERIFY2(text.contains(QStringLiteral("เหตุการณ์")), qPrintable(QString::number(n)));
            for (const QRegularExpressionMatch& m :
                QRegularExpression(QStringLiteral("[LR]\\d{3,4}")).globalMatch(text))
                seen << m.captured();
        }
        QStringList expected { QStringLiteral("R0001"), QStringLiteral("R0002") };
        for (const QString& line : event)
            expected << line.left(4);
        expected << QStringLiteral("R0003");
        QCOMPARE(seen, expected);
    }

    void pictureFitsThePage()
    {
        // Far larger than the page: scaled down whole, never stretched past the margins.
        QImage big(6000, 1500, QImage::Format_RGB32);
        big.fill(Qt::red);
        PdfReport report(title, QString());
        report.addSection({ QStringLiteral("แผนภูมิ"), big, {} });
        const QString path = dir.filePath(QStringLiteral("picture.pdf"));
        QString error;
        QVERIFY2(report.write(path, &error), qPrintable(error));
        QCOMPARE(report.pageCount(), 1);

        run(QStringLiteral("pdftoppm"),
            { QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-png"),
                QStringLiteral("-singlefile"), path, dir.filePath(QStringLiteral("picture")) });
        const QImage page(dir.filePath(QStringLiteral("picture.png")));
        QVERIFY(!page.isNull());
        QVERIFY(page.width() > page.height()); // landscape
        QRect red;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                const QColor c = page.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                    red |= QRect(x, y, 1, 1);
            }
        // Across the width between the margins (12 mm of 297 mm each side), with the picture's
        // own proportions.
        const double margin = page.width() * 12.0 / 297.0;
        QVERIFY2(red.left() >= margin - 2 && red.right() <= page.width() - margin + 2,
            qPrintable(
                QStringLiteral("%1..%2 of %3").arg(red.left()).arg(red.right()).arg(page.width())));
        QVERIFY2(
            red.width() > page.width() - 2 * margin - 4, qPrintable(QString::number(red.width())));
        QVERIFY(qAbs(double(red.width()) / red.height() - 4.0) < 0.3);

        // A heat map and its short table stay together: the picture gives way.
        PdfReport matrix(title, QString());
        matrix.addSection(
            { QStringLiteral("Matrix"), QImage(800, 560, QImage::Format_RGB32), longTable(6) });
        QVERIFY2(matrix.write(path, &error), qPrintable(error));
        QCOMPARE(matrix.pageCount(), 1);
        QVERIFY(pdfText(path, 1).contains(QStringLiteral("R0006")));
    }

    void unwritablePathFails()
    {
        PdfReport report(title, QString());
        QString error;
        QVERIFY(!report.write(dir.filePath(QStringLiteral("missing/x.pdf")), &error));
        QVERIFY(!error.isEmpty());
        QCOMPARE(report.pageCount(), 0);
    }
};

QTEST_MAIN(TestPdfReport)
#include "tst_pdfreport.moc"
