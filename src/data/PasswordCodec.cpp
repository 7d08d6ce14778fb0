#include "PasswordCodec.h"

#include "BuildSettings.h"
#include "CryptoLibrary.h"
#include "DbError.h"

#include <QByteArray>

#include <array>
#include <cstring>
#include <gcrypt.h>

namespace {

constexpr int IdeaBlockSize = 8;
constexpr int IdeaKeySize = 16;

QByteArray utf16le(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar ch : text) {
        bytes.append(char(ch.unicode() & 0xFF));
        bytes.append(char(ch.unicode() >> 8));
    }
    return bytes;
}

[[noreturn]] void cipherFailed(gcry_error_t error)
{
    throw DbError(QStringLiteral("The IDEA cipher is not available: %1")
                      .arg(QString::fromUtf8(gcry_strerror(error))));
}

// IDEA in 8-bit cipher feedback over single-block ECB, so the register is exactly ours:
// it starts as the encipherment of eight zero bytes and takes in each cipher byte.
class IdeaCfb8 {
public:
    explicit IdeaCfb8(const QString& passPhrase)
    {
        CryptoLibrary::init();
        QByteArray phrase = utf16le(passPhrase);
        std::array<unsigned char, 20> digest {};
        gcry_md_hash_buffer(GCRY_MD_SHA1, digest.data(), phrase.constData(), size_t(phrase.size()));
        CryptoLibrary::wipe(phrase.data(), size_t(phrase.size()));

        gcry_error_t error = gcry_cipher_open(&m_cipher, GCRY_CIPHER_IDEA, GCRY_CIPHER_MODE_ECB, 0);
        if (!error)
            error = gcry_cipher_setkey(m_cipher, digest.data(), IdeaKeySize);
        CryptoLibrary::wipe(digest.data(), digest.size());
        if (!error)
            error = gcry_cipher_encrypt(m_cipher, m_register.data(), IdeaBlockSize, nullptr, 0);
        if (error) {
            gcry_cipher_close(m_cipher);
            cipherFailed(error);
        }
    }

    ~IdeaCfb8()
    {
        gcry_cipher_close(m_cipher); // wipes the key schedule
        CryptoLibrary::wipe(m_register.data(), m_register.size());
    }

    IdeaCfb8(const IdeaCfb8&) = delete;
    IdeaCfb8& operator=(const IdeaCfb8&) = delete;

    void encrypt(QByteArray& bytes) { run(bytes, true); }
    void decrypt(QByteArray& bytes) { run(bytes, false); }

private:
    void run(QByteArray& bytes, bool encrypting)
    {
        std::array<unsigned char, IdeaBlockSize> block {};
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const gcry_error_t error = gcry_cipher_encrypt(
                m_cipher, block.data(), block.size(), m_register.data(), m_register.size());
            if (error)
                cipherFailed(error);
            const auto in = static_cast<unsigned char>(bytes[i]);
            const auto out = static_cast<unsigned char>(in ^ block[0]);
            std::memmove(m_register.data(), m_register.data() + 1, IdeaBlockSize - 1);
            m_register[IdeaBlockSize - 1] = encrypting ? out : in;
            bytes[i] = char(out);
        }
        CryptoLibrary::wipe(block.data(), block.size());
    }

    gcry_cipher_hd_t m_cipher = nullptr;
    std::array<unsigned char, IdeaBlockSize> m_register {};
};

int hexDigit(QChar ch)
{
    const char16_t c = ch.unicode();
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

QString hashPhrase() { return QString::fromLatin1(BuildSettings::HashPhrase); }

} // namespace

QString EncryptText(const QString& InText) { return EncryptText(InText, hashPhrase()); }

QString DecrypTText(const QString& Intext) { return DecrypTText(Intext, hashPhrase()); }

QString EncryptText(const QString& InText, const QString& passPhrase)
{
    IdeaCfb8 cipher(passPhrase);
    QByteArray bytes = utf16le(InText);
    cipher.encrypt(bytes);
    return UUEncode(QString::fromLatin1(bytes.toBase64()), true);
}

QString DecrypTText(const QString& Intext, const QString& passPhrase)
{
    const QString base64 = UUEncode(Intext, false);
    // Whole groups of four only; every character is below 256, so Latin-1 keeps it as it is.
    QByteArray bytes = QByteArray::fromBase64(base64.left(base64.size() / 4 * 4).toLatin1());
    if (bytes.size() % 2)
        bytes.chop(1);

    IdeaCfb8 cipher(passPhrase);
    cipher.decrypt(bytes);
    QString text;
    text.reserve(bytes.size() / 2);
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text.append(QChar(char16_t(quint8(bytes[i]) | (quint8(bytes[i + 1]) << 8))));
    CryptoLibrary::wipe(bytes.data(), size_t(bytes.size()));
    return text;
}

QString UUEncode(const QString& Intext, bool encode)
{
    QString result;
    if (encode) {
        static constexpr char digits[] = "0123456789ABCDEF";
        result.reserve(Intext.size() * 2);
        for (QChar ch : Intext) {
            const int low = ch.unicode() & 0xFF;
            result.append(QLatin1Char(digits[low >> 4]));
            result.append(QLatin1Char(digits[low & 0x0F]));
        }
        return result;
    }
    qsizetype pos = 0;
    do {
        const qsizetype take = qMin<qsizetype>(2, Intext.size() - pos);
        result.append(QChar(char16_t(Hex2Dec(Intext.mid(pos, take)))));
        pos += take;
    } while (pos < Intext.size());
    return result;
}

int Hex2Dec(const QString& text)
{
    const QString s = text.contains(u'$') ? text : QLatin1Char('$') + text;
    qsizetype i = 0;
    while (i < s.size() && s[i] == u' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        negative = s[i++] == u'-';
    if (i >= s.size() || s[i] != u'$')
        return 0;
    if (++i >= s.size())
        return 0;
    quint32 value = 0;
    for (; i < s.size(); ++i) {
        const int digit = hexDigit(s[i]);
        if (digit < 0 || value > 0x0FFFFFFFu)
            return 0;
        value = value * 16 + quint32(digit);
    }
    if (negative)
        value = 0u - value;
    return static_cast<int>(value);
}

bool isStoredPasswordText(const QString& text)
{
    if (text.isEmpty())
        return true;
    for (QChar ch : text) {
        if (hexDigit(ch) < 0)
            return false;
    }
    const QString base64 = UUEncode(text, false);
    const auto decoded = QByteArray::fromBase64Encoding(
        base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Canonical Base64 only: padded, no stray characters.
    return decoded.decodingStatus == QByteArray::Base64DecodingStatus::Ok
        && decoded.decoded.size() % 2 == 0 && decoded.decoded.toBase64() == base64.toLatin1();
}
