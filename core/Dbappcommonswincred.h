#pragma once

// Secret byte strings kept under a name in the user's credential store: the refresh tokens
// of the cloud storage. Lookup is by the exact name. No operation raises; failure is false.

#include <QBuffer>
#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QString>

#include <memory>

// Where the secrets live. The program uses the desktop's keyring; tests put an in-memory
// store in its place. There is no fallback to a plain file.
class TCredentialStore
{
public:
    virtual ~TCredentialStore() = default;
    // Replaces an entry of the same name.
    virtual bool Write(const QString &ATarget, const QByteArray &ABlob) = 0;
    // False, ABlob untouched, when there is no entry.
    virtual bool Read(const QString &ATarget, QByteArray &ABlob) = 0;
    virtual bool Delete(const QString &ATarget) = 0;
};

// The user's keyring (Secret Service or KWallet) through qtkeychain.
class TKeychainCredentialStore : public TCredentialStore
{
public:
    explicit TKeychainCredentialStore(const QString &AService = QStringLiteral("trevio"));
    bool Write(const QString &ATarget, const QByteArray &ABlob) override;
    bool Read(const QString &ATarget, QByteArray &ABlob) override;
    bool Delete(const QString &ATarget) override;

private:
    QString FService;
};

// Entries for the life of the object only.
class TMemoryCredentialStore : public TCredentialStore
{
public:
    bool Write(const QString &ATarget, const QByteArray &ABlob) override;
    bool Read(const QString &ATarget, QByteArray &ABlob) override;
    bool Delete(const QString &ATarget) override;
    int Count() const { return static_cast<int>(FEntries.size()); }

private:
    QHash<QString, QByteArray> FEntries;
};

// The store the functions below use; null puts the keyring back.
void SetCredentialStore(std::shared_ptr<TCredentialStore> AStore);
std::shared_ptr<TCredentialStore> CredentialStore();

bool WriteCredentialText(const QString &ATarget, const QByteArray &AValue);
// The whole memory block of the stream is stored.
bool WriteCredentialStream(const QString &ATarget, const QBuffer &AStream);
// The bytes before the first zero byte; AValue is left as it was when nothing is found.
bool ReadCredentialText(const QString &ATarget, QByteArray &AValue);
// Appends the stored bytes to the stream.
bool ReadCredentialStream(const QString &ATarget, QIODevice &AStream);
bool CredentialExists(const QString &ATarget);
bool DeleteCredential(const QString &ATarget);
