/*
 * Secrets are written, read and deleted by name through one process-wide store, which is either
 * the keyring or a map in memory. The free functions refuse an empty name, then pass the call to
 * whatever store is current. The text calls wrap the stream calls, and the keyring store turns
 * each asynchronous job into a blocking call.
 */
#include "Dbappcommonswincred.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <qt6keychain/keychain.h>

namespace {

// Holds null until a store is set or first asked for.
std::shared_ptr<TCredentialStore> &Current()
{
    static std::shared_ptr<TCredentialStore> store;
    return store;
}

// qtkeychain works in jobs that finish through the event loop; the callers want an answer
// now, so each job runs in a local loop that lets no user input through meanwhile.
bool RunJob(QKeychain::Job &AJob)
{
    if (!QCoreApplication::instance())
        return false;
    // The callers keep the job on their stack and read its result after it finishes, so it must
    // not delete itself.
    AJob.setAutoDelete(false);
    AJob.setInsecureFallback(false);
    bool done = false;
    QEventLoop loop;
    QObject::connect(&AJob, &QKeychain::Job::finished, &loop, [&done, &loop] {
        done = true;
        loop.quit();
    });
    AJob.start();
    // A job may finish inside start(); quit() would then come before exec(), and the loop would
    // wait for a signal already sent.
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // If something else ends the loop, done is still false and the job's error says nothing yet.
    return done && AJob.error() == QKeychain::NoError;
}

} // namespace

TKeychainCredentialStore::TKeychainCredentialStore(const QString &AService) : FService(AService)
{
}

bool TKeychainCredentialStore::Write(const QString &ATarget, const QByteArray &ABlob)
{
    QKeychain::WritePasswordJob job(FService);
    job.setKey(ATarget);
    job.setBinaryData(ABlob);
    return RunJob(job);
}

bool TKeychainCredentialStore::Read(const QString &ATarget, QByteArray &ABlob)
{
    QKeychain::ReadPasswordJob job(FService);
    job.setKey(ATarget);
    if (!RunJob(job))
        return false;
    ABlob = job.binaryData();
    return true;
}

bool TKeychainCredentialStore::Delete(const QString &ATarget)
{
    QKeychain::DeletePasswordJob job(FService);
    job.setKey(ATarget);
    return RunJob(job);
}

bool TMemoryCredentialStore::Write(const QString &ATarget, const QByteArray &ABlob)
{
    FEntries.insert(ATarget, ABlob);
    return true;
}

bool TMemoryCredentialStore::Read(const QString &ATarget, QByteArray &ABlob)
{
    const auto it = FEntries.constFind(ATarget);
    if (it == FEntries.constEnd())
        return false;
    ABlob = it.value();
    return true;
}

bool TMemoryCredentialStore::Delete(const QString &ATarget)
{
    return FEntries.remove(ATarget) > 0;
}

void SetCredentialStore(std::shared_ptr<TCredentialStore> AStore)
{
    Current() = std::move(AStore);
}

// The returned copy keeps the store alive during a call, even if code run by the local event loop
// replaces it.
std::shared_ptr<TCredentialStore> CredentialStore()
{
    std::shared_ptr<TCredentialStore> &store = Current();
    if (!store)
        store = std::make_shared<TKeychainCredentialStore>();
    return store;
}

bool WriteCredentialStream(const QString &ATarget, const QBuffer &AStream)
{
    if (ATarget.isEmpty())
        return false;
    return CredentialStore()->Write(ATarget, AStream.data());
}

bool WriteCredentialText(const QString &ATarget, const QByteArray &AValue)
{
    QBuffer stream;
    stream.setData(AValue);
    return WriteCredentialStream(ATarget, stream);
}

bool ReadCredentialStream(const QString &ATarget, QIODevice &AStream)
{
    if (ATarget.isEmpty())
        return false;
    QByteArray blob;
    if (!CredentialStore()->Read(ATarget, blob))
        return false;
    // A stream opened here stays open for the caller.
    if (!AStream.isOpen() && !AStream.open(QIODevice::ReadWrite))
        return false;
    if (!AStream.isSequential())
        AStream.seek(AStream.size());
    return AStream.write(blob) == blob.size();
}

bool ReadCredentialText(const QString &ATarget, QByteArray &AValue)
{
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    if (!ReadCredentialStream(ATarget, stream))
        return false;
    const QByteArray &blob = stream.data();
    // Stored bytes "ab\0cd" give "ab"; without a zero byte the whole blob is returned.
    const qsizetype zero = blob.indexOf('\0');
    AValue = zero < 0 ? blob : blob.left(zero);
    return true;
}

// Reads the whole value and drops it; an entry of no bytes still counts, as writing 0 bytes
// returns 0.
bool CredentialExists(const QString &ATarget)
{
    QBuffer scratch;
    scratch.open(QIODevice::ReadWrite);
    return ReadCredentialStream(ATarget, scratch);
}

bool DeleteCredential(const QString &ATarget)
{
    if (ATarget.isEmpty())
        return false;
    return CredentialStore()->Delete(ATarget);
}
