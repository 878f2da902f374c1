#pragma once
// The program's start-up: the companion libraries, the language, the company store, the
// settings and the database of the current company, and the splash that reports progress.

#include <QString>
#include <QWidget>
#include <functional>

class QLabel;

class TSplashWnd : public QWidget
{
    Q_OBJECT

public:
    explicit TSplashWnd(QWidget *AParent = nullptr);

    // Shows the text at once, also while start-up keeps the main thread busy.
    void SetLabel(const QByteArray &AText);
    QByteArray GetLabel() const;

    QLabel *Image = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;

public slots:
    void FormCreate();
};

extern TSplashWnd *SplashWnd;

namespace Startup {

// How start-up ends the process when it cannot go on (nothing saved; exit code 0, or 1 when
// the data folder is another instance's). Tests
// put a hook in place that unwinds instead; null puts the process exit back.
using TExitHook = std::function<void(int ACode)>;
void SetExitHook(TExitHook AHook);

// The folder the user's companies live in: the user's data folder, since an installed
// program cannot write into its own folder. Tests set their own; empty puts it back.
QString UserDataFolder();
void SetUserDataFolder(const QString &AFolder);

// Where the lock that marks a running instance lives; tests set their own.
void SetInstanceLockFolder(const QString &AFolder);
// Gives up this process's locks, of the instance and of the data folder (tests only).
void ReleaseInstanceLock();
// The lock file that keeps a second instance from writing over the data folder.
QString DataFolderLockFile();

// The steps of RunProgram up to its message loop. Before the application object: the
// signals (a write past a file-size limit fails rather than ending the program) and the heap
// of the new process. After it: the application's names for its folders and settings. Then
// the start routine and the windows, up to the shown main window.
void PrepareProcess();
void NameApplication();
void ShowMainWindow();

} // namespace Startup

// The first start (true) prepares every service; a company switch (false) re-creates the
// settings and remote storages and reads the three files of the now current company.
void StartApplication(bool AFirst);
// The settings file, then the remote accounts file; true when both loaded.
bool LoadSettings();
// True when another instance holds the lock named after the executable. The lock is then
// this process's for its whole life when it was free.
bool OtherInstanceRunning();
// Takes the data folder's lock for the life of the process; false when another running
// instance holds it.
bool LockDataFolder();
// Creates the program's windows, translates them and applies the stored view mode.
void CreateApplicationWindows();
// Everything the program does from its entry to its end.
int RunProgram(int argc, char **argv);
