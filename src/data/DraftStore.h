#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <array>
#include <memory>

// The key of one staff member's drafts, derived from the password typed at the login and kept
// in memory only, for the session; the password itself is not kept.
class DraftKey {
public:
    // PBKDF2-SHA256 (slow on purpose: a stolen file costs a guesser that much per password)
    // over the salt of the owner's draft when one is there, else over a new random salt.
    // Throws DbError when the cryptography library fails.
    static std::shared_ptr<const DraftKey> derive(const QString& owner, const QString& password);

    ~DraftKey();
    DraftKey(const DraftKey&) = delete;
    DraftKey& operator=(const DraftKey&) = delete;

    // The citizen id of the staff member whose drafts it opens.
    const QString& owner() const { return m_owner; }

private:
    friend class DraftStore;
    DraftKey() = default;

    QString m_owner;
    QByteArray m_salt;
    std::array<unsigned char, 32> m_key {};
};

// The one draft of a staff member: an entry typed but not saved yet, kept on this PC in the
// per-user application data folder (a "drafts" folder only the user's account can open), under
// a name that does not show whose it is, enciphered with AES-256-GCM under the owner's key, the
// owner's citizen id and the format bound to it. Written atomically: a crash leaves the old
// draft or the new one, never a mix. Every failure throws DbError with its reason.
class DraftStore {
public:
    enum class Found {
        Nothing, // no draft
        Draft, // read and opened: draft()
        SetAside, // there, but it could not be opened (another password, damage, another
                  // owner's file): renamed beside it, never deleted (setAsidePath())
    };
    struct Loaded {
        Found found = Found::Nothing;
        QVariantMap draft;
        QString setAsidePath;
    };

    explicit DraftStore(std::shared_ptr<const DraftKey> key);

    Loaded load() const;
    // Replaces the draft, on disk before it returns (a crash right after keeps it).
    void save(const QVariantMap& draft) const;
    void remove() const;
    // Renames the draft beside it (for a draft that opened but holds no entry the program can
    // take back); returns the new path.
    QString setAside() const;
    bool exists() const;
    QString path() const;

    // The folder of the drafts of everyone who uses this account on this PC.
    static QString folder();
    // Tests keep their drafts elsewhere; empty: the per-user application data folder again.
    static void setFolder(const QString& folder);
    // The file name of an owner's draft: a hash of the citizen id, not the id itself.
    static QString fileName(const QString& owner);

private:
    std::shared_ptr<const DraftKey> m_key;
};
