#include "DraftStore.h"

#include "CryptoLibrary.h"
#include "DbError.h"
#include "FolderSync.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <gcrypt.h>

namespace {

// The file: magic, format version, salt, nonce, cipher text, tag. The owner's citizen id and
// everything before the nonce are authenticated with it, so a file copied to another owner's
// name, or from another format, does not open.
constexpr char Magic[8] = { 'T', 'V', 'K', 'D', 'R', 'A', 'F', 'T' };
constexpr char FormatVersion = 1;
constexpr int SaltSize = 16;
constexpr int NonceSize = 12; // 96 bits: GCM's own size, new for every write
constexpr int TagSize = 16;
constexpr int HeaderSize = int(sizeof Magic) + 1 + SaltSize;
// Far above any typed report (its texts are at most a few TEXT columns): anything larger is not
// a draft, and is not read into memory.
constexpr qint64 MaxFileSize = 16 * 1024 * 1024;
// About a quarter of a second on a current PC: once per login, and per guess for anyone who
// holds a copy of the file.
constexpr unsigned long Iterations = 300000;

const QDataStream::Version StreamVersion = QDataStream::Qt_6_0;

QString& folderOverride()
{
    static QString folder;
    return folder;
}

[[noreturn]] void cryptoFailed(const char* step, gcry_error_t error)
{
    throw DbError(QStringLiteral("Draft cipher failed (%1): %2")
                      .arg(QLatin1String(step), QString::fromUtf8(gcry_strerror(error))));
}

QByteArray header(const QByteArray& salt)
{
    QByteArray bytes(Magic, sizeof Magic);
    bytes.append(FormatVersion);
    bytes.append(salt);
    return bytes;
}

// The salt of a file that starts as a draft of this format; empty otherwise.
QByteArray saltOf(const QByteArray& bytes)
{
    if (bytes.size() < HeaderSize || !bytes.startsWith(QByteArray(Magic, sizeof Magic))
        || bytes.at(sizeof Magic) != FormatVersion)
        return {};
    return bytes.mid(sizeof Magic + 1, SaltSize);
}

class Gcm {
public:
    Gcm(const std::array<unsigned char, 32>& key, const QByteArray& nonce,
        const QByteArray& associated)
    {
        CryptoLibrary::init();
        gcry_error_t error
            = gcry_cipher_open(&m_handle, GCRY_CIPHER_AES256, GCRY_CIPHER_MODE_GCM, 0);
        if (error)
            cryptoFailed("open", error);
        error = gcry_cipher_setkey(m_handle, key.data(), key.size());
        if (!error)
            error = gcry_cipher_setiv(m_handle, nonce.constData(), size_t(nonce.size()));
        if (!error)
            error = gcry_cipher_authenticate(
                m_handle, associated.constData(), size_t(associated.size()));
        if (error) {
            gcry_cipher_close(m_handle);
            cryptoFailed("key", error);
        }
    }
    ~Gcm() { gcry_cipher_close(m_handle); } // wipes the key schedule
    Gcm(const Gcm&) = delete;
    Gcm& operator=(const Gcm&) = delete;

    // In place; returns the tag.
    QByteArray encrypt(QByteArray& bytes)
    {
        gcry_error_t error
            = gcry_cipher_encrypt(m_handle, bytes.data(), size_t(bytes.size()), nullptr, 0);
        QByteArray tag(TagSize, '\0');
        if (!error)
            error = gcry_cipher_gettag(m_handle, tag.data(), size_t(tag.size()));
        if (error)
            cryptoFailed("encrypt", error);
        return tag;
    }

    // In place; false when the tag does not match (nothing of the text may then be used).
    bool decrypt(QByteArray& bytes, const QByteArray& tag)
    {
        gcry_error_t error
            = gcry_cipher_decrypt(m_handle, bytes.data(), size_t(bytes.size()), nullptr, 0);
        if (error)
            cryptoFailed("decrypt", error);
        error = gcry_cipher_checktag(m_handle, tag.constData(), size_t(tag.size()));
        if (gcry_err_code(error) == GPG_ERR_CHECKSUM)
            return false;
        if (error)
            cryptoFailed("tag", error);
        return true;
    }

private:
    gcry_cipher_hd_t m_handle = nullptr;
};

QByteArray associatedData(const QByteArray& fileHeader, const QString& owner)
{
    return fileHeader + owner.toUtf8();
}

void wipe(QByteArray& bytes)
{
    if (!bytes.isEmpty())
        CryptoLibrary::wipe(bytes.data(), size_t(bytes.size()));
}

void ensureFolder(const QString& folder)
{
    if (!QDir().mkpath(folder))
        throw DbError(QStringLiteral("Cannot make the drafts folder %1").arg(folder));
    // Only this account may list or open it, whatever the account's default.
    QFile::setPermissions(
        folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

DraftKey::~DraftKey() { CryptoLibrary::wipe(m_key.data(), m_key.size()); }

std::shared_ptr<const DraftKey> DraftKey::derive(const QString& owner, const QString& password)
{
    CryptoLibrary::init();
    std::shared_ptr<DraftKey> key(new DraftKey);
    key->m_owner = owner;

    // The draft already there keeps opening with the same password; a new owner gets a salt of
    // their own.
    QFile file(QDir(DraftStore::folder()).filePath(DraftStore::fileName(owner)));
    if (file.open(QIODevice::ReadOnly))
        key->m_salt = saltOf(file.read(HeaderSize));
    if (key->m_salt.isEmpty()) {
        key->m_salt.resize(SaltSize);
        gcry_randomize(key->m_salt.data(), size_t(SaltSize), GCRY_STRONG_RANDOM);
    }

    QByteArray secret = password.toUtf8();
    const gcry_error_t error = gcry_kdf_derive(secret.constData(), size_t(secret.size()),
        GCRY_KDF_PBKDF2, GCRY_MD_SHA256, key->m_salt.constData(), size_t(key->m_salt.size()),
        Iterations, key->m_key.size(), key->m_key.data());
    wipe(secret);
    if (error)
        cryptoFailed("derive", error);
    return key;
}

DraftStore::DraftStore(std::shared_ptr<const DraftKey> key)
    : m_key(std::move(key))
{
}

QString DraftStore::folder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("drafts"));
}

void DraftStore::setFolder(const QString& folder) { folderOverride() = folder; }

QString DraftStore::fileName(const QString& owner)
{
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayLiteral("TavrikDesk draft of ") + owner.toUtf8(), QCryptographicHash::Sha256);
    return QString::fromLatin1(digest.toHex().left(32)) + QStringLiteral(".draft");
}

QString DraftStore::path() const { return QDir(folder()).filePath(fileName(m_key->owner())); }

bool DraftStore::exists() const { return QFileInfo::exists(path()); }

DraftStore::Loaded DraftStore::load() const
{
    Loaded loaded;
    QFile file(path());
    if (!file.exists())
        return loaded;
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Cannot read the draft %1: %2")
                          .arg(file.fileName(), file.errorString()));
    const QByteArray bytes = file.size() <= MaxFileSize ? file.readAll() : QByteArray();
    file.close();

    // Another password (changed since), another owner's file, a file cut short or changed: set
    // aside whole, for nobody to half-read.
    const QByteArray salt = saltOf(bytes);
    bool opened = false;
    if (!salt.isEmpty() && salt == m_key->m_salt
        && bytes.size() >= HeaderSize + NonceSize + TagSize) {
        const QByteArray nonce = bytes.mid(HeaderSize, NonceSize);
        const QByteArray tag = bytes.right(TagSize);
        QByteArray text
            = bytes.mid(HeaderSize + NonceSize, bytes.size() - HeaderSize - NonceSize - TagSize);
        Gcm gcm(m_key->m_key, nonce, associatedData(header(salt), m_key->owner()));
        if (gcm.decrypt(text, tag)) {
            QDataStream in(text);
            in.setVersion(StreamVersion);
            in >> loaded.draft;
            opened = in.status() == QDataStream::Ok && in.atEnd();
        }
        wipe(text);
    }
    if (!opened) {
        loaded.draft.clear();
        loaded.found = Found::SetAside;
        loaded.setAsidePath = setAside();
        return loaded;
    }
    loaded.found = Found::Draft;
    return loaded;
}

void DraftStore::save(const QVariantMap& draft) const
{
    const QString dir = folder();
    ensureFolder(dir);

    QByteArray text;
    {
        QDataStream out(&text, QIODevice::WriteOnly);
        out.setVersion(StreamVersion);
        out << draft;
    }
    QByteArray nonce(NonceSize, '\0');
    gcry_create_nonce(nonce.data(), size_t(nonce.size()));
    const QByteArray fileHeader = header(m_key->m_salt);
    QByteArray tag;
    {
        Gcm gcm(m_key->m_key, nonce, associatedData(fileHeader, m_key->owner()));
        tag = gcm.encrypt(text);
    }

    QSaveFile file(path());
    const auto failed = [&file] {
        return DbError(QStringLiteral("Cannot write the draft %1: %2")
                           .arg(file.fileName(), file.errorString()));
    };
    if (!file.open(QIODevice::WriteOnly))
        throw failed();
    // Before anything is written into it: the owner alone may read it.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(fileHeader);
    file.write(nonce);
    file.write(text);
    file.write(tag);
    // QSaveFile puts the data on disk before it renames the file over the old draft.
    if (!file.commit())
        throw failed();
    FolderSync::sync(dir);
}

void DraftStore::remove() const
{
    QFile file(path());
    if (!file.exists())
        return;
    if (!file.remove())
        throw DbError(QStringLiteral("Cannot remove the draft %1: %2")
                          .arg(file.fileName(), file.errorString()));
    FolderSync::sync(folder());
}

QString DraftStore::setAside() const
{
    const QString from = path();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString to = from + QStringLiteral(".unreadable-") + stamp;
    for (int n = 2; QFileInfo::exists(to); ++n)
        to = from + QStringLiteral(".unreadable-%1-%2").arg(stamp).arg(n);
    if (!QFile::rename(from, to))
        throw DbError(QStringLiteral("Cannot set the unreadable draft %1 aside").arg(from));
    FolderSync::sync(folder());
    return to;
}
