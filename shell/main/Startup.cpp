#include "Startup.h"

#include "AppSettingsWnd.h"
#include "Calcs.h"
#include "MainWnd.h"
#include "SeqNoTemplatesWnd.h"
#include "TripWindowsSetup.h"

#include "backup/BackupEnvironment.h"
#include "backup/Emailfilestorage.h"
#include "backup/Ftpfilestorage.h"
#include "backup/Googledrivefilestorage.h"
#include "backup/Remotefilestoragecore.h"
#include "base/Exception.h"
#include "base/SaveFileCommit.h"
#include "bindings/Currexchngrates.h"
#include "bindings/Docrenderer.h"
#include "bindings/Geometrics.h"
#include "bindings/Guitransl.h"
#include "bindings/Imagelib.h"
#include "bindings/ModuleLoader.h"
#include "bindings/Strconv.h"
#include "core/Datacore2.h"
#include "core/Dbappcommonsnumutils.h"
#include "core/Dbappcommonswin32fileutils.h"
#include "core/FileError.h"
#include "core/HugePageHeap.h"
#include "core/ProcessMemory.h"
#include "core/UserDataFile.h"
#include "core/UserErrorText.h"
#include "dbengine/Dbstoragecore.h"
#include "dbengine/Multistorage.h"
#include "documents/DocumentSettings.h"
#include "shell/AboutWnd.h"
#include "shell/AltTypesNothing.h"
#include "shell/ButtonEnterKey.h"
#include "shell/CompanyWnds.h"
#include "shell/DataSaving.h"
#include "shell/FieldShowsStart.h"
#include "shell/FileDialogs.h"
#include "shell/GuardedApplication.h"
#include "shell/HTMLTipWnd.h"
#include "shell/IconCacheStyle.h"
#include "shell/KeysToModalWindow.h"
#include "shell/LangMessages.h"
#include "shell/LangWnd.h"
#include "shell/LicenceWnd.h"
#include "shell/Messageboxes.h"
#include "shell/OnceWindow.h"
#include "shell/QtTranslHost.h"
#include "shell/WheelNeedsFocus.h"
#include "shell/core/AppCommons.h"
#include "shell/core/AppSettings.h"
#include "shell/core/Languages.h"
#include "shell/core/SeqNoTemplates.h"
#include "shell/CurrExchngRatesUpdateWnd.h"
#include "tripwindows/AttachmentsFrm.h"
#include "tripmodel/BuiltInTables.h"
#include "tripmodel/Tvdata.h"
#include "tripmodel/Tvdbstorage.h"
#include "tripmodel/Tvnetwork.h"
#include "windows/AgreementWnd.h"
#include "windows/ExportReportWnds.h"
#include "windows/MultiLingualDictionaryEditWnd.h"
#include "windows/RemarksWnd.h"
#include "windows/SaveFileWnd.h"
#include "windows/ValueWnd.h"
#include "windows/Xdi.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLockFile>
#include <QSaveFile>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QSysInfo>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <new>

#include <signal.h>
#include <unistd.h>

TSplashWnd *SplashWnd = nullptr;

namespace {

// What the start touches of new heap before the main window shows (libraries, language,
// windows; the tables grow on by themselves): taken at once, in huge pages.
constexpr std::size_t StartHeapRoom = std::size_t(64) << 20;

Startup::TExitHook &ExitHook()
{
    static Startup::TExitHook hook;
    return hook;
}

QString &UserDataFolderOverride()
{
    static QString folder;
    return folder;
}

QString &LockFolderOverride()
{
    static QString folder;
    return folder;
}

std::unique_ptr<QLockFile> &InstanceLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

std::unique_ptr<QLockFile> &DataFolderLock()
{
    static std::unique_ptr<QLockFile> lock;
    return lock;
}

// Takes ALock when it is free or was left by a run that is gone. The toolkit judges a lock
// by the process it names; a lock it cannot read (a run killed while making it, a machine
// stopped before it reached the disk) or one naming a process of this machine is taken over
// only when no live process holds the file, as the toolkit's owner does for its whole life.
// A lock of another machine is left alone: nothing here can tell whether that run is gone.
bool TakeLock(QLockFile &ALock)
{
    ALock.setStaleLockTime(0);
    if (ALock.tryLock(0))
        return true;
    if (ALock.error() != QLockFile::LockFailedError)
        return false;
    qint64 pid = 0;
    QString host;
    QString application;
    if (ALock.getLockInfo(&pid, &host, &application) && !host.isEmpty() && host != QSysInfo::machineHostName())
        return false;
    return ALock.removeStaleLockFile() && ALock.tryLock(0);
}

void EndProcess(int ACode = 0)
{
    if (ExitHook()) {
        ExitHook()(ACode);
        return;
    }
    // Nothing has been changed yet: no clean-up and no saving.
    std::_Exit(ACode);
}

void SetSplashLabel(const char *AKey)
{
    if (SplashWnd)
        SplashWnd->SetLabel(GTL_LngStr("INIT", AKey));
}

void MakePrivateFolder(const QString &AFolder)
{
    QDir().mkpath(AFolder);
    QFile::setPermissions(AFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

const char *const TranslFailureText =
    "Nie można załadować biblioteki transl.so lub jej wersja jest nieprawidłowa. Program nie może kontynuować pracy. "
    "Ponowna instalacja programu może rozwiązać problem.\r\n\r\n"
    "Cannot load transl.so or its version is other than required. The application will terminate. "
    "Reinstallation may fix the problem.";

void PrepareCompanyStore()
{
    const QString data = WithTrailingSlash(Startup::UserDataFolder());
    MakePrivateFolder(data);
    TMultiStorage *store = MultiStorage();
    store->FSingleDirectory = data;
    store->FMultiDirectory = data + QStringLiteral("companies/");
    MakePrivateFolder(store->FMultiDirectory);
    store->FInfoFile = data + QStringLiteral("multistorage.info");
    const QStringList files = {MyApp()->DataFile(), MyApp()->IniFile(),
                               QString::fromUtf8(MyApp()->RemoteFileStorageIniFile())};
    for (const QString &f : files)
        if (!store->FDataFiles.contains(f))
            store->FDataFiles.append(f);
    const QStringList folders = {QStringLiteral("Autobackup"),
                                 QStringLiteral("Remote"),
                                 QStringLiteral("Remote/Ftp"),
                                 QStringLiteral("Remote/Mailbox"),
                                 QStringLiteral("Remote/GoogleDrive"),
                                 QStringLiteral("Remote/GoogleDrive/Errors"),
                                 QStringLiteral("Remote/GoogleDrive/Errors/REST")};
    for (const QString &f : folders)
        if (!store->FDataFolders.contains(f))
            store->FDataFolders.append(f);
    store->LoadSettings();
}

bool LoadLibraries()
{
    struct TLib
    {
        const char *File;
        void (*Init)(const QByteArray &);
    };
    const TLib libs[] = {{"strconv.so", &Strconv::InitStrConv},
                         {"docrender.so", &InitDocRenderer},
                         {"currexrates.so", &InitCurrExchngRates},
                         {"geometrics.so", &InitGeometricsLib},
                         {"imagelib.so", &InitImageLib}};
    for (const TLib &lib : libs) {
        try {
            lib.Init(QByteArray(lib.File));
        } catch (...) {
            ErrorMsg(GTL_LngStr("INIT", "ErrorCantLoadLibrary", QByteArray(lib.File)));
            return false;
        }
    }
    return true;
}

// What the user may do about AError, which kept a data file as it is: the opening of a
// sentence that the kept-file message ends.
QByteArray DataFileAdvice(const std::exception &AError)
{
    const char *key = "AdviceUnknown";
    if (dynamic_cast<const std::bad_alloc *>(&AError)) {
        key = "AdviceMemory";
    } else if (const auto *file = dynamic_cast<const EFileError *>(&AError)) {
        switch (file->Kind == EFileError::Shortened ? -1 : file->Errno) {
        case -1:
            key = "AdviceFileShortened";
            break;
        case EACCES:
        case EPERM:
            key = file->Kind == EFileError::Writing ? "AdviceWriteAccess" : "AdviceReadAccess";
            break;
        case EIO:
            key = "AdviceDeviceError";
            break;
        case ENOSPC:
            key = "AdviceDiskFull";
            break;
#ifdef EDQUOT
        case EDQUOT:
            key = "AdviceQuota";
            break;
#endif
        case EFBIG:
            key = "AdviceFileSizeLimit";
            break;
        case EROFS:
            key = "AdviceReadOnlyDisk";
            break;
        case EISDIR:
            key = "AdviceFolderInTheWay";
            break;
        case EMFILE:
        case ENFILE:
            key = "AdviceTooManyFiles";
            break;
        default:
            break;
        }
    }
    return GTL_LngStr("INIT", key);
}

// What the user reads of a data file that could not be read and is kept: for want of memory,
// what the company needs and what the process may have; otherwise the reason and what to do.
QByteArray DataFileKeptMessage(const QString &APath, const std::exception &AError)
{
    const QByteArray path8 = QFile::encodeName(APath);
    const auto *tooLarge = dynamic_cast<const Dbstorage::EArchiveTooLarge *>(&AError);
    if (tooLarge || dynamic_cast<const std::bad_alloc *>(&AError)) {
        qint64 plain = tooLarge ? tooLarge->Size : -1;
        if (plain < 0)
            plain = QFileInfo(APath).size();
        // What the check counted against: the room left beside what the program holds.
        qint64 memory = 0;
        try {
            memory = ProcessMemoryRoom();
        } catch (const std::exception &) {
            memory = tooLarge ? tooLarge->Limit : 0;
        }
        return GTL_LngStr("INIT", "ErrorDataFileKeptMemory",
                          GTL_StrArgsA(path8, ReadableSize(RestoreMemoryNeed(plain), true),
                                       ReadableSize(memory, false)),
                          3);
    }
    const QByteArray reason = UserErrorText(AError).toUtf8();
    const QByteArray advice = DataFileAdvice(AError);
    return GTL_LngStr("INIT", "ErrorDataFileKept", GTL_StrArgsA(path8, reason, advice), 3);
}

// Gives an older copy ACopy a second name of its own beside it (ACopy followed by 1, 2, …),
// under which it stays when a new copy takes its name; the name, or empty when there is no
// older copy. A folder that holds no second names gets a copy of it instead.
QString KeepOlderCopy(const QString &ACopy)
{
    const QFileInfo older(ACopy);
    if (!older.exists() && !older.isSymLink())
        return QString();
    const QByteArray from = QFile::encodeName(ACopy);
    for (int n = 1;; ++n) {
        const QString kept = ACopy + QString::number(n);
        if (QFileInfo(kept).exists() || QFileInfo(kept).isSymLink())
            continue;
        errno = 0;
        if (::link(from.constData(), QFile::encodeName(kept).constData()) == 0)
            return kept;
        const int error = errno;
        if (error == EEXIST)
            continue;
        if (error != EPERM && error != EOPNOTSUPP && error != EXDEV)
            throw EFileError(FileWriteErrorText(kept, error, QString(), true), EFileError::Writing, error);
        QFile source(ACopy);
        QSaveFile copy(kept);
        errno = 0;
        if (!source.open(QIODevice::ReadOnly)) {
            const int readError = errno;
            throw EFileError(FileReadErrorText(ACopy, readError, true), EFileError::Reading, readError);
        }
        errno = 0;
        if (!OpenUserDataFile(copy)) {
            const int writeError = errno;
            throw EFileError(FileWriteErrorText(kept, writeError, copy.errorString(), true), EFileError::Writing,
                             writeError);
        }
        TSaveFileFailure failure;
        errno = 0;
        const QByteArray bytes = source.readAll();
        if (source.error() != QFileDevice::NoError) {
            const int readError = errno != 0 ? errno : EIO;
            copy.cancelWriting();
            throw EFileError(FileReadErrorText(ACopy, readError, false), EFileError::Reading, readError);
        }
        if (!CommitSaveFile(copy, bytes, failure))
            throw EFileError(FileWriteErrorText(kept, failure.Errno, failure.Text), EFileError::Writing, failure.Errno);
        return kept;
    }
}

// Copies a damaged data file aside as ACopy, raising EFileError when no whole copy can be
// made. The copy is made under a temporary name, and only once it holds every byte on the
// disk does it take the place of an older one, which then stays under the name put in AKept;
// otherwise it stays as it was.
void CopyAside(const QString &APath, const QString &ACopy, QString &AKept)
{
    QFile source(APath);
    errno = 0;
    if (!source.open(QIODevice::ReadOnly)) {
        const int error = errno;
        throw EFileError(FileReadErrorText(APath, error, true), EFileError::Reading, error);
    }
    const qint64 size = source.size();
    QSaveFile copy(ACopy);
    errno = 0;
    if (!OpenUserDataFile(copy)) {
        // A folder under the copy's name is refused by the toolkit, errno untouched.
        const int error = errno == 0 && QFileInfo(ACopy).isDir() ? EISDIR : errno;
        throw EFileError(FileWriteErrorText(ACopy, error, copy.errorString(), true), EFileError::Writing, error);
    }
    const auto failWrite = [&copy, &ACopy](int AErrno) {
        const QString fallback = copy.errorString();
        copy.cancelWriting();
        return EFileError(FileWriteErrorText(ACopy, AErrno, fallback), EFileError::Writing, AErrno);
    };
    // In pieces: a damaged file may be as large as the company was.
    QByteArray block(1 << 20, Qt::Uninitialized);
    qint64 copied = 0;
    for (;;) {
        errno = 0;
        const qint64 read = source.read(block.data(), block.size());
        if (read < 0) {
            const int error = errno != 0 ? errno : EIO;
            copy.cancelWriting();
            throw EFileError(FileReadErrorText(APath, error, false), EFileError::Reading, error);
        }
        if (read == 0)
            break;
        errno = 0;
        if (copy.write(block.constData(), read) != read)
            throw failWrite(errno);
        copied += read;
    }
    if (copied < size) {
        copy.cancelWriting();
        throw EFileError(FileReadErrorText(APath, FileShortenedReasonText()), EFileError::Shortened);
    }
    // A copy that a second damaged start puts aside never replaces the one the first put
    // there: that may be the only one that holds the company.
    const QString kept = KeepOlderCopy(ACopy);
    TSaveFileFailure failure;
    if (!CommitSaveFile(copy, QByteArray(), failure)) {
        if (!kept.isEmpty())
            QFile::remove(kept);
        throw EFileError(FileWriteErrorText(ACopy, failure.Errno, failure.Text), EFileError::Writing, failure.Errno);
    }
    AKept = kept;
}

void RestoreDataFile()
{
    Dbstorage::TTvDBStorage *db = Dbstorage::TvTripDBStorage();
    db->VersionSign = MyApp()->VersionSign().toUtf8();
    db->ArchiveVersionSign = MyApp()->ArchiveVersionSign().toUtf8();
    db->ClearAll();
    SetDataFileReplaceable(true);
    const QString path = MultiStorage()->GetDataDirectory() + MyApp()->DataFile();
    if (!QFile::exists(path))
        return;
    const QByteArray path8 = QFile::encodeName(path);
    try {
        db->RestoreArchiveFromFile(path);
        return;
    } catch (const Dbstorage::ECorruptedStorage &) {
    } catch (const std::exception &e) {
        // Not shown to be damaged: memory, permissions or the disk may let it be read another
        // time, so it is neither copied aside nor saved over while the program runs.
        db->ClearAll();
        SetDataFileReplaceable(false);
        WarnMsg(DataFileKeptMessage(path, e));
        return;
    }
    db->ClearAll();
    // The copy is made first, so that the warning can say where an older copy went.
    QString kept;
    QByteArray failure;
    try {
        CopyAside(path, path + QStringLiteral("_bck"), kept);
    } catch (const std::exception &e) {
        // Without a whole copy the damaged file is all that is left: it is kept as it is.
        SetDataFileReplaceable(false);
        const QByteArray reason = UserErrorText(e).toUtf8();
        const QByteArray advice = DataFileAdvice(e);
        failure = GTL_LngStr("INIT", "ErrorDataFileCopyKept", GTL_StrArgsA(path8, path8, reason, advice), 4);
    }
    QByteArray warning = GTL_LngStr("INIT", "ErrorInvalidDataFile", GTL_StrArgsA(path8, path8), 2);
    if (!kept.isEmpty())
        warning += ' ' + GTL_LngStr("INIT", "InvalidDataFileOlderCopyKept", GTL_StrArgsA(path8, QFile::encodeName(kept)), 2);
    WarnMsg(warning);
    if (!failure.isEmpty())
        WarnMsg(failure);
}

} // namespace

namespace Startup {

void SetExitHook(TExitHook AHook)
{
    ExitHook() = std::move(AHook);
}

QString UserDataFolder()
{
    if (!UserDataFolderOverride().isEmpty())
        return UserDataFolderOverride();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void SetUserDataFolder(const QString &AFolder)
{
    UserDataFolderOverride() = AFolder;
}

void SetInstanceLockFolder(const QString &AFolder)
{
    LockFolderOverride() = AFolder;
}

void ReleaseInstanceLock()
{
    InstanceLock().reset();
    DataFolderLock().reset();
}

QString DataFolderLockFile()
{
    return QDir(UserDataFolder()).filePath(QStringLiteral(".trevio.lock"));
}

} // namespace Startup

TSplashWnd::TSplashWnd(QWidget *AParent) : QWidget(AParent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("SplashWnd"));
    setFixedSize(533, 201);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    setPalette(palette);
    setCursor(Qt::WaitCursor);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(50, 24, 50, 24);
    Image = new QLabel(this);
    Image->setObjectName(QStringLiteral("Image"));
    Image->setAlignment(Qt::AlignCenter);
    QFont title = Image->font();
    title.setPixelSize(34);
    title.setBold(true);
    Image->setFont(title);
    Image->setText(MyApp()->Title());
    QPalette imagePalette = Image->palette();
    imagePalette.setColor(QPalette::WindowText, QColor(0x1f, 0x4e, 0x8c));
    Image->setPalette(imagePalette);
    layout->addWidget(Image, 1);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    QFont bold = Label2->font();
    bold.setPixelSize(12);
    bold.setBold(true);
    Label2->setFont(bold);
    layout->addWidget(Label2);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont plain = Label1->font();
    plain.setPixelSize(12);
    Label1->setFont(plain);
    layout->addWidget(Label1);

    FormCreate();
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect desk = screen->availableGeometry();
        move(desk.left() + (desk.width() - width()) / 2, desk.top() + (desk.height() - height()) / 2);
    }
}

void TSplashWnd::FormCreate()
{
    Label1->clear();
    Label2->setText(QString::fromUtf8(GTL_LngStr(
        "SPLASHWND", "VersionInfo", GTL_StrArgsA(MyApp()->Copyright().toUtf8(), MyApp()->FileVersion().toUtf8()), 2)));
}

void TSplashWnd::SetLabel(const QByteArray &AText)
{
    Label1->setText(QString::fromUtf8(AText));
    repaint();
    QCoreApplication::processEvents();
}

QByteArray TSplashWnd::GetLabel() const
{
    return Label1->text().toUtf8();
}

bool LoadSettings()
{
    bool result = true;
    const QString folder = MultiStorage()->GetDataDirectory();
    const QString iniPath = folder + MyApp()->IniFile();
    try {
        Settings()->LoadFromFile(iniPath);
    } catch (const std::exception &e) {
        WarnMsg(GTL_LngStr("ERRORS", "ErrorLoadSettings",
                           GTL_StrArgsA(QFile::encodeName(iniPath), EmbeddedErrorText(e).toUtf8()), 2));
        result = false;
    }
    const QByteArray remoteName = MyApp()->RemoteFileStorageIniFile();
    try {
        Remotefilestorage::RemoteFileStorage()->LoadFromFile(folder + QString::fromUtf8(remoteName));
    } catch (const std::exception &e) {
        WarnMsg(GTL_LngStr("REMOTEFILESTORAGEERRORS", "ErrorLoadSettings",
                           GTL_StrArgsA(remoteName, EmbeddedErrorText(e).toUtf8()), 2));
        result = false;
    }
    return result;
}

bool OtherInstanceRunning()
{
    if (InstanceLock())
        return false;
    QString folder = LockFolderOverride();
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(name + QStringLiteral(".lock")));
    if (TakeLock(*lock)) {
        InstanceLock() = std::move(lock);
        return false;
    }
    // Only a lock another live process holds is another instance. One that cannot be made (a
    // full folder, a file in the folder's place) says nothing of other runs, and the data
    // folder's own lock already keeps two writers apart.
    return lock->error() == QLockFile::LockFailedError;
}

bool LockDataFolder()
{
    if (DataFolderLock())
        return true;
    auto lock = std::make_unique<QLockFile>(Startup::DataFolderLockFile());
    // Held for the life of the process; a lock left by a run that was killed is taken over
    // without a word.
    if (TakeLock(*lock)) {
        DataFolderLock() = std::move(lock);
        return true;
    }
    // Only another live process stops the start: a folder where no lock can be made is
    // reported by the first write into it.
    return lock->error() != QLockFile::LockFailedError;
}

void StartApplication(bool AFirst)
{
    if (AFirst) {
        // Every window without an icon of its own (the list windows of the advanced view
        // included) shows the program's rather than the toolkit's.
        QApplication::setWindowIcon(QIcon(QStringLiteral(":/images/about_logo.png")));
        RegisterDataObjectFactory(InitTvObjectFactory());
        InitTvDatabase();
        SetTripNumberSource(&TvNextTripNumber, &TvLastTripNumber);
        TBackupEnvironment environment = BackupEnvironment();
        FillBackupEnvironment(environment);
        SetBackupEnvironment(environment);
        PrepareCompanyStore();

        try {
            InitGUITransl("transl.so");
        } catch (...) {
            ErrorMsg(TranslFailureText);
            EndProcess();
            return;
        }
        InstallTranslHost();
        LoadEmbeddedGUILang(0, QList<std::int32_t>{10102, 10002, 10202, 10402});
        if (TLanguageRecord *lang = GUILanguages()->FindByCode(0)) {
            lang->Load();
            InstallToolkitTranslations(lang->ISOCode());
            // With no locale named by the environment, the toolkit's own windows (the dates of
            // the file dialog) would speak C: they get the language's locale instead.
            const QLocale toolkit(QString::fromLatin1(lang->ISOCode()).trimmed().toLower());
            if (!UserChoseNumberLocale() && !UserChoseTimeLocale() && toolkit.language() != QLocale::C)
                QLocale::setDefault(toolkit);
        }
        InstallLangMessageProc();
        InstallFieldShowsStart();
        FileDialogs::InstallBrowseForFolderHandler();
        // The program's application object puts its style in place as it is made; one made
        // elsewhere gets it here, before the first window.
        InstallIconCacheStyle();
        InstallButtonEnterKey();
        InstallKeysToModalWindow();
        InstallWheelNeedsFocus();
        InstallAltTypesNothing();
        if (MultiStorage()->SelectionReplaced())
            WarnMsg(GTL_LngStr("INIT", "WarnCompanyReplaced"));

        delete SplashWnd;
        SplashWnd = new TSplashWnd;
        SplashWnd->show();
        SetSplashLabel("InitializingApplication");
        if (!LoadLibraries()) {
            EndProcess();
            return;
        }
        // The data folder takes one writer only: a folder in use is refused at once, and
        // the question below is left for an instance that works on another folder.
        if (!LockDataFolder()) {
            ErrorMsg(GTL_LngStr("INIT", "ErrorDataFolderInUse", Startup::UserDataFolder().toUtf8()));
            // A start refused is a failure to whatever started the program.
            EndProcess(1);
            return;
        }
        if (OtherInstanceRunning()
            && MsgBox(GTL_LngStr("INIT", "MultipleInstancesPrompt"), MB_YESNO | MB_ICONWARNING) != IDYES) {
            DataFolderLock().reset();
            EndProcess();
            return;
        }
        SetSplashLabel("LoadingSettings");
    }

    const std::int32_t view = Settings()->View();
    RecreateSettings();
    Settings()->SetView(view);
    using namespace Remotefilestorage;
    RecreateRemoteFileStorage();
    RecreateFtpStorageClient();
    RecreateEmailStorageClient();
    RecreateGoogleDriveStorageClient();
    RemoteFileStorage()->RegisterClient(FtpStorageClient());
    RemoteFileStorage()->RegisterClient(EmailStorageClient());
    RemoteFileStorage()->RegisterClient(GoogleDriveStorageClient());
    EmailStorageClient()->MailboxFolder = MultiStorage()->GetDataDirectory() + QStringLiteral("Remote/Mailbox");
    LoadSettings();
    DocumentSettings().Footer = Settings()->Footer();

    if (AFirst)
        SetSplashLabel("LoadingDatabase");
    RestoreDataFile();
    FillBuiltInTables();
}

void CreateApplicationWindows()
{
    if (!TV195MRV23)
        new TTV195MRV23;
    QWidget *owner = TV195MRV23;
    // The windows the list windows and editors take when they are made, or look up when
    // they need them. The calendars, the trip's small dialogs, the progress, preview and
    // signature windows and the storage windows are made where they are first needed.
    MakeWindowOnce<TCurrExchngRatesUpdateWnd>(CurrExchngRatesUpdateWnd, owner);
    MakeWindowOnce<TAboutWnd>(AboutWnd, owner);
    MakeWindowOnce<THTMLTipWnd>(HTMLTipWnd, owner);
    MakeWindowOnce<TLicenceWnd>(LicenceWnd, owner);
    MakeWindowOnce<TMultiLingualDictionaryEditWnd>(MultiLingualDictionaryEditWnd, owner);
    MakeWindowOnce<TRemarksWnd>(RemarksWnd, owner);
    MakeWindowOnce<TSaveFileWnd>(SaveFileWnd, owner);
    MakeWindowOnce<TValueWnd>(ValueWnd, owner);
    CreateExportReportWindows(owner);
    MakeWindowOnce<TLangWnd>(LangWnd, owner);
    CreateCompanyWindows(owner);
    MakeWindowOnce<TAppSettingsWnd>(AppSettingsWnd, owner);
    MakeWindowOnce<TAttachmentWnd>(AttachmentWnd, owner);
    MakeWindowOnce<TSeqNoTemplatesWnd>(SeqNoTemplatesWnd, owner);
    CreateTripWindows(owner);
    MakeWindowOnce<TAgreementWnd>(AgreementWnd, owner);
    GTL_UpdateAll();
    XDI()->SetMode(Settings()->View());
}

namespace Startup {

void PrepareProcess()
{
    // Past a file-size limit (ulimit -f) the system ends a writing process with SIGXFSZ;
    // caught, the signal leaves the write to fail with EFBIG, which takes the path of any
    // failed write: the old file stays whole and the user is told. A handler, unlike an
    // ignored signal, does not pass on to the programs started from here.
    struct sigaction action = {};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGXFSZ, &action, nullptr);
    BeginHugePageStart(StartHeapRoom);
}

void NameApplication()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Morvane"));
    QCoreApplication::setApplicationName(QStringLiteral("trevio"));
}

void ShowMainWindow()
{
    // Also when the start gives up: the room goes back.
    const auto endRoom = qScopeGuard([] { EndHugePageStart(); });
    StartApplication(true);
    SetSplashLabel("InitializingGUI");
    CreateApplicationWindows();
    delete SplashWnd;
    SplashWnd = nullptr;
    TV195MRV23->show();
}

} // namespace Startup

int RunProgram(int argc, char **argv)
{
    Startup::PrepareProcess();
    TGuardedApplication app(argc, argv);
    Startup::NameApplication();
    int code = 0;
    TGuardedApplication::Guard([&] {
        Startup::ShowMainWindow();
        // Once the main window has closed with the data saved, the program ends, whatever else
        // still stands or is counted as open: the toolkit's own end waits for the last window
        // it counts to close, and a window that refuses to close keeps its loop running.
        const auto end = [] { QCoreApplication::exit(0); };
        if (TV195MRV23)
            QObject::connect(TV195MRV23, &TTV195MRV23::Closed, &app, end, Qt::QueuedConnection);
        code = app.exec();
        return true;
    });
    delete TV195MRV23;
    return code;
}
