#pragma once
// A temporary program folder with the companion modules (all, or all but some), a user
// data folder and a lock folder of its own, and an exit hook that unwinds instead of ending
// the test program.

#include "shell/main/MainWnd.h"
#include "shell/main/Startup.h"

#include "base/Clock.h"
#include "bindings/ModuleLoader.h"
#include "dbengine/Multistorage.h"
#include "shell/DataSaving.h"
#include "shell/core/AppSettings.h"
#include "testsupport/ChildTestFailures.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/TempDir.h"
#include "tripmodel/Tvdata.h"
#include "tripmodel/Tvdbstorage.h"
#include "windows/Xdi.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLocale>
#include <QRect>
#include <QStringList>
#include <gtest/gtest.h>

#include <sys/mount.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace ShellMainTest {

// A rectangle as a failed check prints it: "x,y wxh".
inline std::string Text(const QRect &ARect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(ARect.x()).arg(ARect.y()).arg(ARect.width()).arg(ARect.height()).toStdString();
}

// A rectangle of parts of pixels, likewise.
inline std::string Text(const QRectF &ARect)
{
    return QStringLiteral("%1,%2 %3x%4")
        .arg(ARect.x())
        .arg(ARect.y())
        .arg(ARect.width())
        .arg(ARect.height())
        .toStdString();
}

// A file's bytes, or "<none>" where it cannot be read, so that a gone file differs from any
// kept one.
inline QByteArray ReadFile(const QString &APath)
{
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// The texts of the message boxes shown while AWork ran, each answered with AAnswer.
inline QStringList Boxes(int AAnswer, const std::function<void()> &AWork)
{
    Messageboxes::TScriptedMessageBoxes boxes;
    for (int i = 0; i < 8; ++i)
        boxes.Answer(AAnswer);
    AWork();
    boxes.ExpectNoUnused();
    QStringList texts;
    for (const auto &shown : boxes.Shown())
        texts << shown.Request.Text;
    return texts;
}

// Every file under AFolder, hidden ones too, with its path.
inline QStringList FilesUnder(const QString &AFolder)
{
    QStringList files;
    QDirIterator it(AFolder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

struct TExitCalled
{
    int Code;
};

inline const QStringList &AllModules()
{
    static const QStringList modules = {"transl.so",      "strconv.so",    "docrender.so",
                                        "currexrates.so", "geometrics.so", "imagelib.so"};
    return modules;
}

class ProgramFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Clock::SetFixed(QDateTime(QDate(2024, 3, 5), QTime(17, 45, 10)));
        FirstActivation = false;
        MakeProgramFolder({});
        Startup::SetUserDataFolder(Dir.file("data"));
        QDir().mkpath(Dir.file("lock"));
        Startup::SetInstanceLockFolder(Dir.file("lock"));
        Startup::SetExitHook([](int ACode) { throw TExitCalled{ACode}; });
        MultiStorage()->FMode = msUndecided;
        MultiStorage()->FSelected = nullptr;
        SetDataFileReplaceable(true);
    }

    void TearDown() override
    {
        delete SplashWnd;
        SplashWnd = nullptr;
        Startup::SetExitHook(nullptr);
        Startup::ReleaseInstanceLock();
        Startup::SetInstanceLockFolder(QString());
        Startup::SetUserDataFolder(QString());
        Bindings::SetProgramFolder(QString());
        MultiStorage()->FMode = msUndecided;
        MultiStorage()->FSelected = nullptr;
        SetDataFileReplaceable(true);
        Dbstorage::TvTripDBStorage()->ClearAll();
        RecreateSettings();
        // The start gives the toolkit the language's locale when the environment names none.
        QLocale::setDefault(QLocale::system());
        Clock::Release();
    }

    // Links the modules of the build's program folder, leaving out AMissing.
    void MakeProgramFolder(const QStringList &AMissing)
    {
        const QString folder = Dir.file("program");
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const QString built = QCoreApplication::applicationDirPath();
        for (const QString &m : AllModules()) {
            if (!AMissing.contains(m)) {
                ASSERT_TRUE(QFile::link(built + QLatin1Char('/') + m, folder + QLatin1Char('/') + m))
                    << m.toStdString();
            }
        }
        Bindings::SetProgramFolder(folder);
    }

    QString DataFile(const QString &AName) const { return Dir.file(QStringLiteral("data/") + AName); }

    static void AddTrip(const QString &ANumber)
    {
        TTrip trip;
        trip.Type = 1u;
        trip.SeqNo = ANumber;
        Dbstorage::TvTripDBStorage()->InsertObjectTree(&trip);
    }
    static std::int32_t Trips() { return Dbstorage::TvTripDBStorage()->GetObjectCount(26); }
    static std::int32_t Countries() { return Dbstorage::TvTripDBStorage()->GetObjectCount(20); }

    // The child that a death test starts anew runs AWork after the program's own signal set-up
    // and ends with 0 when no check failed. The parent shows only the child's error stream, where
    // the failures go; a small disk the child mounted over the data folder goes with it.
    [[noreturn]] void InChild(const std::function<void()> &AWork)
    {
        try {
            // What a new process starts with: the program's start alone decides.
            std::signal(SIGXFSZ, SIG_DFL);
            Startup::PrepareProcess();
            AWork();
        } catch (const std::exception &e) {
            ADD_FAILURE() << "raised: " << e.what();
        } catch (const TExitCalled &e) {
            ADD_FAILURE() << "the start ended with " << e.Code;
        }
        testsupport::PrintFailuresOfThisTest();
        const bool failed = HasFailure();
        delete TV195MRV23;
        TV195MRV23 = nullptr;
        Startup::ReleaseInstanceLock();
        ::umount(QFile::encodeName(Dir.file("data")).constData());
        QDir(Dir.path()).removeRecursively();
        std::fflush(nullptr);
        std::_Exit(failed ? 1 : 0);
    }

    testsupport::TempDir Dir;
};

// The program as its own start path leaves it: the start-up routine has run, every window
// it makes exists and the main window is shown.
class StartedProgramTest : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        Messageboxes::TScriptedMessageBoxes boxes;
        Startup::ShowMainWindow();
        Wnd = TV195MRV23;
        ASSERT_NE(Wnd, nullptr);
    }
    void TearDown() override
    {
        MainWndHooks::NewTrip = nullptr;
        MainWndHooks::ShowDictionaryList = nullptr;
        XDI()->SetMode(0);
        delete TV195MRV23;
        ProgramFolderTest::TearDown();
    }

    TTV195MRV23 *Wnd = nullptr;
};

// The started program with the lists' first-time hint off, its windows shown.
class StartedListTest : public StartedProgramTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartedProgramTest::SetUp());
        Settings()->SetShowDictionariesHint(false);
        QCoreApplication::processEvents();
    }
};

} // namespace ShellMainTest
