#include "BuildSettings.h"
#include "data/PasswordCodec.h"

#include <QRegularExpression>
#include <QTest>

#include <climits>

namespace {
const QString TestPhrase = QStringLiteral("TestPhrase1");

int paddingCount(const QString& stored)
{
    int count = 0;
    for (qsizetype i = stored.size() - 2; i >= 0 && stored.mid(i, 2) == u"3D"; i -= 2)
        ++count;
    return count;
}
} // namespace

class TestPasswordCodec : public QObject {
    Q_OBJECT
private slots:
    void knownStoredTexts_data();
    void knownStoredTexts();
    void buildPhraseIsDefault();
    void storedShape_data();
    void storedShape();
    void roundTrip_data();
    void roundTrip();
    void uuEncode();
    void oddLengthDecode();
    void hex2Dec_data();
    void hex2Dec();
    void garbledTextDecodes_data();
    void garbledTextDecodes();
};

void TestPasswordCodec::knownStoredTexts_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("stored");
    QTest::newRow("ab") << "ab"
                        << "4845526D45773D3D";
    QTest::newRow("sa") << "sa"
                        << "4474626E6F513D3D";
    // 22 bytes: the register is refilled almost three times; holds "+" and "/" in Base64.
    QTest::newRow("longer, Thai") << QStringLiteral("Pass-ก๑!xyz")
                                  << "4C586A39676C467965582B4B774A6C4475462F3256366334"
                                     "69654F7567413D3D";
}

void TestPasswordCodec::knownStoredTexts()
{
    QFETCH(QString, plain);
    QFETCH(QString, stored);
    QCOMPARE(EncryptText(plain, TestPhrase), stored);
    QCOMPARE(DecrypTText(stored, TestPhrase), plain);
    // Lower-case digits are read as well (files edited by hand).
    QCOMPARE(DecrypTText(stored.toLower(), TestPhrase), plain);
}

void TestPasswordCodec::buildPhraseIsDefault()
{
    const QString phrase = QString::fromLatin1(BuildSettings::HashPhrase);
    QCOMPARE(phrase.size(), 11);
    QCOMPARE(EncryptText(QStringLiteral("ab")), EncryptText(QStringLiteral("ab"), phrase));
    QVERIFY(EncryptText(QStringLiteral("ab")) != EncryptText(QStringLiteral("ab"), TestPhrase));
    QCOMPARE(DecrypTText(EncryptText(QStringLiteral("ab"), phrase)), QStringLiteral("ab"));
}

void TestPasswordCodec::storedShape_data()
{
    QTest::addColumn<int>("length");
    for (int n : { 0, 1, 2, 3, 4, 5, 6, 7, 8, 31 })
        QTest::addRow("%d characters", n) << n;
}

void TestPasswordCodec::storedShape()
{
    QFETCH(int, length);
    QString plain;
    for (int i = 0; i < length; ++i)
        plain.append(QChar(u'a' + i % 26));
    const QString stored = EncryptText(plain, TestPhrase);

    const int bytes = 2 * length;
    QCOMPARE(stored.size(), 8 * ((bytes + 2) / 3));
    QCOMPARE(paddingCount(stored), (3 - bytes % 3) % 3);
    // Every pair spells a Base64 character: upper-case digits between 2B and 7A.
    QVERIFY2(QRegularExpression(QStringLiteral("\\A([0-9A-F]{2})*\\z")).match(stored).hasMatch(),
        qPrintable(stored));
    for (qsizetype i = 0; i < stored.size(); i += 2) {
        const int code = stored.mid(i, 2).toInt(nullptr, 16);
        QVERIFY2(code >= 0x2B && code <= 0x7A, qPrintable(stored.mid(i, 2)));
    }
    QVERIFY(isStoredPasswordText(stored));
    QCOMPARE(DecrypTText(stored, TestPhrase), plain);
}

void TestPasswordCodec::roundTrip_data()
{
    QTest::addColumn<QString>("plain");
    QTest::newRow("empty") << QString();
    QTest::newRow("Thai") << QStringLiteral("รหัสผ่านโรงพยาบาล");
    QTest::newRow("Thai digits, tone marks") << QStringLiteral("๑๒๓ก่ก้ก๊ก๋");
    QTest::newRow("mixed") << QStringLiteral("p@ss=word;#[x] ก");
    QTest::newRow("outside the BMP") << QStringLiteral("a😀b");
    QTest::newRow("NUL inside") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    QTest::newRow("all Latin-1") << [] {
        QString s;
        for (int c = 1; c < 256; ++c)
            s.append(QChar(c));
        return s;
    }();
}

void TestPasswordCodec::roundTrip()
{
    QFETCH(QString, plain);
    QCOMPARE(DecrypTText(EncryptText(plain)), plain);
    QCOMPARE(DecrypTText(EncryptText(plain, TestPhrase), TestPhrase), plain);
    if (plain.isEmpty())
        QCOMPARE(EncryptText(plain), QString(""));
}

void TestPasswordCodec::uuEncode()
{
    QCOMPARE(UUEncode(QStringLiteral("AB=+"), true), QStringLiteral("41423D2B"));
    // Only the low byte of a character is kept.
    QCOMPARE(UUEncode(QStringLiteral("ก"), true), QStringLiteral("01"));
    QCOMPARE(UUEncode(QStringLiteral("41423D2B"), false), QStringLiteral("AB=+"));
    QCOMPARE(UUEncode(QStringLiteral("6a7A"), false), QStringLiteral("jz"));
    // The empty text decodes to one character of code 0.
    QCOMPARE(UUEncode(QString(), false), QString(QChar(0)));
    // A pair that is no number gives code 0.
    QCOMPARE(
        UUEncode(QStringLiteral("41ZZ42"), false), QString(QStringLiteral("A") + QChar(0) + "B"));
}

void TestPasswordCodec::oddLengthDecode()
{
    // The last single digit is a number by itself.
    QCOMPARE(UUEncode(QStringLiteral("414"), false), QString(QStringLiteral("A") + QChar(4)));
    // Its character starts an incomplete Base64 group, which is not read.
    QCOMPARE(DecrypTText(QStringLiteral("4845526D45773D3D4"), TestPhrase), QStringLiteral("ab"));
    QVERIFY(!isStoredPasswordText(QStringLiteral("4845526D45773D3D4")));
}

void TestPasswordCodec::hex2Dec_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("plain digits") << "1F" << 31;
    QTest::newRow("lower case") << "ff" << 255;
    QTest::newRow("single digit") << "7" << 7;
    QTest::newRow("leading zeros") << "0000000001" << 1;
    QTest::newRow("dollar in front") << "$1F" << 31;
    QTest::newRow("negative with dollar") << "-$1F" << -31;
    QTest::newRow("leading spaces with dollar") << "  $1F" << 31;
    QTest::newRow("largest") << "7FFFFFFF" << INT_MAX;
    QTest::newRow("wraps round") << "FFFFFFFF" << -1;
    QTest::newRow("too large") << "100000000" << 0;
    QTest::newRow("dollar inside") << "1$F" << 0;
    QTest::newRow("two dollars") << "$$1" << 0;
    QTest::newRow("dollar alone") << "$" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("sign without dollar") << "-1" << 0;
    QTest::newRow("leading space without dollar") << " 1F" << 0;
    QTest::newRow("trailing space") << "1F " << 0;
    QTest::newRow("not hex") << "G1" << 0;
    QTest::newRow("C prefix") << "0x1F" << 0;
    QTest::newRow("Thai digit") << QStringLiteral("๑") << 0;
}

void TestPasswordCodec::hex2Dec()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(Hex2Dec(text), value);
}

void TestPasswordCodec::garbledTextDecodes_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("not hex") << "ZZZZZZZZ";
    QTest::newRow("plain password") << "secret";
    QTest::newRow("dollars") << "$$$$$$$$";
    QTest::newRow("padding only") << "3D3D3D3D";
    QTest::newRow("padding in the middle") << "48453D3D45773D3D";
    QTest::newRow("odd byte count") << "48455267"; // "HERg": 3 bytes
    QTest::newRow("non-ASCII") << QStringLiteral("รหัสผ่านรหัส");
    QTest::newRow("high pairs") << "FFFEFDFCFBFAF9F8";
    QTest::newRow("long") << QString(4000, u'A');
}

void TestPasswordCodec::garbledTextDecodes()
{
    QFETCH(QString, stored);
    // Some other text, never a crash; the stored-text check tells it apart.
    const QString plain = DecrypTText(stored, TestPhrase);
    QVERIFY(plain.size() <= stored.size());
    QVERIFY(!isStoredPasswordText(stored));
}

QTEST_GUILESS_MAIN(TestPasswordCodec)
#include "tst_passwordcodec.moc"
