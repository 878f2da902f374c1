// The locks of a run that was killed (by a file-size limit, say, or a machine switched off) stay
// on disk. The next start takes them over without a word, whatever they hold; only a lock a
// live process holds stops it, with the refusal for the data folder and the question for
// another instance. A lock that cannot be made at all is no other instance either.

#include "ShellMainTestSupport.h"

#include "bindings/Guitransl.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/ScriptedMessageBoxes.h"

#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>

#include <optional>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;

namespace {

class LeftLock : public ProgramFolderTest
{
protected:
    QString InstanceLockFile() const
    {
        return Dir.file(QStringLiteral("lock/")) + QFileInfo(QCoreApplication::applicationFilePath()).fileName()
               + QStringLiteral(".lock");
    }

    // The number of a process that has ended.
    static qint64 EndedProcess()
    {
        QProcess process;
        process.start(QStringLiteral("true"), {});
        process.waitForFinished(120000);
        return process.processId() > 0 ? process.processId() : 0;
    }
};

} // namespace

TEST_F(LeftLock, ALockOfARunThatIsGoneIsTakenOverAndOnlyALiveOneStopsTheStart)
{
    struct TLock
    {
        const char *Name;
        QString File;
        const char *Refusal;
        QString Argument;
    };
    const TLock locks[] = {
        {"data folder", Startup::DataFolderLockFile(), "ErrorDataFolderInUse", Startup::UserDataFolder()},
        {"instance", InstanceLockFile(), "MultipleInstancesPrompt", QString()},
    };
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    struct TLeft
    {
        const char *Name;
        QByteArray Content;
    };
    const TLeft left[] = {
        {"empty, as a run killed while making it leaves it", QByteArray()},
        {"cut short in its first line", QByteArray("4")},
        {"naming a process that has ended", QByteArray::number(EndedProcess()) + "\ntrevio\n" + host + "\n"},
    };
    for (const TLock &lock : locks) {
        SCOPED_TRACE(lock.Name);
        for (const TLeft &l : left) {
            SCOPED_TRACE(l.Name);
            Dir.write(QDir(Dir.path()).relativeFilePath(lock.File), l.Content);
            TScriptedMessageBoxes boxes;
            EXPECT_NO_THROW(StartApplication(true));
            EXPECT_TRUE(boxes.Shown().isEmpty());
            QLockFile taken(lock.File);
            qint64 pid = 0;
            QString hostName;
            QString application;
            EXPECT_TRUE(taken.getLockInfo(&pid, &hostName, &application));
            EXPECT_EQ(pid, QCoreApplication::applicationPid());
            Startup::ReleaseInstanceLock();
        }

        // A lock a live process holds.
        QLockFile held(lock.File);
        ASSERT_TRUE(held.tryLock(0));
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDNO);
        try {
            StartApplication(true);
            ADD_FAILURE() << "the start went on";
        } catch (const TExitCalled &) {
        }
        ASSERT_EQ(boxes.Shown().size(), 1);
        EXPECT_EQ(boxes.Shown()[0].Request.Text.toStdString(),
                  GTL_LngStrW("INIT", lock.Refusal, lock.Argument).toStdString());
        EXPECT_TRUE(QFile::exists(lock.File));
        Startup::ReleaseInstanceLock();
    }
}

TEST_F(LeftLock, ALockThatCannotBeMadeIsNoOtherInstance)
{
    struct TCase
    {
        const char *Name;
        bool FullFolder;
    };
    const TCase cases[] = {
        {"a full folder", true},
        {"a file where the folder should be", false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        if (!c.FullFolder) {
            ASSERT_TRUE(QDir(Dir.file(QStringLiteral("lock"))).removeRecursively());
            Dir.write(QStringLiteral("lock"), "zwykły plik");
        }
        TScriptedMessageBoxes boxes;
        {
            // As a full disk, the limit lets the lock file be opened and refuses its bytes.
            std::optional<testsupport::ScopedFileSizeLimit> full;
            if (c.FullFolder) {
                full.emplace(0);
                ASSERT_TRUE(full->Set());
            }
            try {
                StartApplication(true);
            } catch (const TExitCalled &e) {
                ADD_FAILURE() << "the start ended with " << e.Code;
            }
        }
        // No question, and the start went on to its end.
        EXPECT_TRUE(boxes.Shown().isEmpty());
        EXPECT_FALSE(QFileInfo(InstanceLockFile()).isFile());
        EXPECT_GT(Countries(), 100);
        Startup::ReleaseInstanceLock();
    }
}
