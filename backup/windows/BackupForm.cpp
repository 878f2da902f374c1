/*
 * Saves the whole database or the program's settings to one file and brings either back, on two
 * pages of one dialog. On the backup page the chosen kind decides the proposed file name, the
 * filter and which store does the writing. On the restore page a picked or typed path goes through
 * ExamineSource, whose answer is kept in SourceKind and SourceArchiveDate; UpdateControls turns
 * these into the labels and the state of the restore button. BRestoreClick relies on that answer,
 * asks for confirmation, runs the "before" callback, replaces the data and then runs the
 * "restored" callback. The reasons for a refusal are made into text by the helpers at the top, so
 * that the box and the line on the page word them alike.
 */
#include "BackupForm.h"

#include "ListRequery.h"
#include "StorageWndSupport.h"

#include "bindings/Guitransl.h"
#include "base/Clock.h"
#include "core/Dbappcommonsdateutils.h"
#include "core/Dbappcommonswin32fileutils.h"
#include "core/UserDataFile.h"
#include "core/UserErrorText.h"
#include "dbengine/Dataexchangecore.h"
#include "dbengine/Dbstoragecore.h"
#include "dbengine/Multistorage.h"
#include "shell/DataSaving.h"
#include "shell/FileDialogs.h"
#include "shell/GuardedApplication.h"
#include "shell/Messageboxes.h"
#include "shell/WaitCursor.h"
#include "shell/core/AppCommons.h"
#include "shell/core/AppSettings.h"
#include "dbengine/Dbservercore.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QStandardPaths>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cerrno>

namespace {

// First argument of the GTL lookups here; a text key used in this window has to exist under this
// section.
const QByteArray Section = "BACKUPWND";

QString Trimmed(const QLineEdit *AEdit)
{
    return AEdit->text().trimmed();
}

// The slash stays on the result, so a file name can be appended as it is: "/home/a/x.bck" gives
// "/home/a/". A bare "x.bck" gives an empty string, which SetDefaultDestination takes as a sign to
// use the default folder.
QString FolderOf(const QString &APath)
{
    const qsizetype slash = APath.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : APath.left(slash + 1);
}

// Collects the names of INI section lines in upper case, so that sets from two files can be
// compared whatever the case. Trimming each line also drops the carriage return of CRLF files.
// "[Head]" gives "HEAD"; "[]" has only two characters and is passed over.
QSet<QString> SectionNames(const QByteArray &AText)
{
    QSet<QString> names;
    for (QByteArray line : AText.split('\n')) {
        line = line.trimmed();
        if (line.size() > 2 && line.startsWith('[') && line.endsWith(']'))
            names.insert(QString::fromUtf8(line.mid(1, line.size() - 2)).toUpper());
    }
    return names;
}

// A refusal of a file: its reason, then the file on a line of its own.
QString FileMessage(const QString &AReason, const QString &APath)
{
    return AReason + QStringLiteral("\n\n") + GTL_LngStrW(Section, "ArchiveFileName", APath);
}

// Why a database archive cannot be read, for the exceptions of the store's archive reading.
QString ArchiveFault(const std::exception &AError)
{
    // A cast also matches derived types, so the order of these tests decides the text for an error
    // that fits more than one. Only the size error brings its own message into the text; what
    // matches none of the three gets the general wording.
    if (const auto *tooLarge = dynamic_cast<const Dbstorage::EArchiveTooLarge *>(&AError))
        return GTL_LngStrW(Section, "ErrorArchiveTooLarge", tooLarge->Message());
    if (dynamic_cast<const Dbstorage::EForeignArchive *>(&AError))
        return GTL_LngStrW(Section, "ErrorNotAnArchive");
    if (dynamic_cast<const Dbstorage::ECorruptedStorage *>(&AError))
        return GTL_LngStrW(Section, "ErrorInvalidArchive");
    return UserErrorText(AError);
}

// Why APath cannot be read, from opening it and reading its first byte; empty when it can.
QString UnreadableReason(const QString &APath)
{
    QFile file(APath);
    // Cleared first, because a successful call need not reset errno: a value left by earlier work
    // would otherwise be reported as the reason for this failure.
    errno = 0;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return FileReadReasonText(errno);
    char first = 0;
    errno = 0;
    // Only a negative result is a failure. An empty file reads 0 bytes and counts as readable
    // here; whether it holds a backup is decided later by ExamineSource.
    if (file.read(&first, 1) < 0)
        return FileReadReasonText(errno);
    return QString();
}

QToolButton *NewBrowseButton(QWidget *AParent, const char *AName)
{
    auto *button = new QToolButton(AParent);
    button->setObjectName(QString::fromLatin1(AName));
    // The text is shown only if the style supplies no folder icon: Qt falls back to it when an
    // icon-only button has no icon.
    button->setText(QStringLiteral("..."));
    button->setIcon(AParent->style()->standardIcon(QStyle::SP_DirOpenIcon));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    return button;
}

} // namespace

// Every widget gets a parent and so is deleted by Qt along with the window. The call of
// UpdateControls has to stay last, as it uses controls of both pages.
TBackupWnd::TBackupWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("BackupWnd"));
    setWindowTitle(QStringLiteral("Archiwizacja lokalna"));
    SetDialogFlags(this);
    auto *layout = new QVBoxLayout(this);
    PGC = new QTabWidget(this);
    PGC->setObjectName(QStringLiteral("PGC"));
    layout->addWidget(PGC);

    TSBackup = new QWidget(PGC);
    TSBackup->setObjectName(QStringLiteral("TSBackup"));
    auto *backup = new QVBoxLayout(TSBackup);
    LBackup =
        NewLabel(TSBackup, "LBackup",
                 "Ta operacja pozwala na zapisanie całej bazy danych lub ustawień programu do jednego pliku. W razie "
                 "potrzeby będzie można z niego odzyskać utracone lub uszkodzone dane lub ustawienia korzystając z "
                 "funkcji Odzyskiwanie dostępnej obok.");
    LBackup->setWordWrap(true);
    backup->addWidget(LBackup);
    auto *kind = new QHBoxLayout;
    LTargetType = NewLabel(TSBackup, "LTargetType", "Typ archiwum:");
    RBDatabase = new QRadioButton(QStringLiteral("Baza danych"), TSBackup);
    RBDatabase->setObjectName(QStringLiteral("RBDatabase"));
    // The two radio buttons share a parent, so Qt keeps exactly one of them checked from here on.
    // That is why the other methods ask RBDatabase alone and take "not checked" to mean settings.
    RBDatabase->setChecked(true);
    RBSettings = new QRadioButton(QStringLiteral("Ustawienia"), TSBackup);
    RBSettings->setObjectName(QStringLiteral("RBSettings"));
    kind->addWidget(LTargetType);
    kind->addWidget(RBDatabase);
    kind->addWidget(RBSettings);
    kind->addStretch(1);
    backup->addLayout(kind);
    LDestinationFile = NewLabel(TSBackup, "LDestinationFile", "Plik docelowy:");
    backup->addWidget(LDestinationFile);
    auto *destination = new QHBoxLayout;
    EDestinationFile = NewEdit(TSBackup, "EDestinationFile");
    LDestinationFile->setBuddy(EDestinationFile);
    SBDestinationFile = NewBrowseButton(TSBackup, "SBDestinationFile");
    destination->addWidget(EDestinationFile, 1);
    destination->addWidget(SBDestinationFile);
    backup->addLayout(destination);
    CBCompress = NewCheck(TSBackup, "CBCompress", "Skompresuj plik (ZIP)");
    backup->addWidget(CBCompress);
    backup->addStretch(1);
    BBackup = NewButton(TSBackup, "BBackup", "Start");
    backup->addLayout(ButtonRow({BBackup}));
    PGC->addTab(TSBackup, QStringLiteral("Archiwizacja"));

    TSRestore = new QWidget(PGC);
    TSRestore->setObjectName(QStringLiteral("TSRestore"));
    auto *restore = new QVBoxLayout(TSRestore);
    LRestore = NewLabel(TSRestore, "LRestore",
                        "Ta operacja pozwala na przywrócenie poprzedniego stanu bazy danych lub ustawień z zapisanego "
                        "wcześniej archiwum.");
    LRestore->setWordWrap(true);
    restore->addWidget(LRestore);
    LSourceFile = NewLabel(TSRestore, "LSourceFile", "Plik źródłowy:");
    restore->addWidget(LSourceFile);
    auto *source = new QHBoxLayout;
    ESourceFile = NewEdit(TSRestore, "ESourceFile");
    LSourceFile->setBuddy(ESourceFile);
    SBSourceFile = NewBrowseButton(TSRestore, "SBSourceFile");
    source->addWidget(ESourceFile, 1);
    source->addWidget(SBSourceFile);
    restore->addLayout(source);
    LArchiveDateTime = NewLabel(TSRestore, "LArchiveDateTime", "");
    LSourceType = NewLabel(TSRestore, "LSourceType", "");
    restore->addWidget(LArchiveDateTime);
    restore->addWidget(LSourceType);
    // Why a typed path cannot be restored: a box at every key would stop the typing.
    LSourceError = NewLabel(TSRestore, "LSourceError", "");
    LSourceError->setWordWrap(true);
    LSourceError->setVisible(false);
    restore->addWidget(LSourceError);
    restore->addStretch(1);
    BRestore = NewButton(TSRestore, "BRestore", "Start");
    BRestore->setEnabled(false);
    restore->addLayout(ButtonRow({BRestore}));
    PGC->addTab(TSRestore, QStringLiteral("Odzyskiwanie"));

    BClose = NewButton(this, "BClose", "Zamknij");
    layout->addLayout(ButtonRow({BClose}));
    setMinimumSize(600, 320);

    ConnectCommand(BClose, &QPushButton::clicked, this, &TBackupWnd::BCloseClick);
    // textChanged also fires for text set by code, so the start button follows the proposed name
    // and a path picked in the dialog, not just typing.
    ConnectCommand(EDestinationFile, &QLineEdit::textChanged, this, &TBackupWnd::EDestinationFileChange);
    ConnectCommand(SBDestinationFile, &QToolButton::clicked, this, &TBackupWnd::SBDestinationFileClick);
    // Both buttons share a handler on clicked rather than toggled: toggled would fire twice for
    // one change, once for the button switched off and once for the one switched on.
    ConnectCommand(RBDatabase, &QRadioButton::clicked, this, &TBackupWnd::RBDatabaseClick);
    ConnectCommand(RBSettings, &QRadioButton::clicked, this, &TBackupWnd::RBDatabaseClick);
    ConnectCommand(BBackup, &QPushButton::clicked, this, &TBackupWnd::BBackupClick);
    ConnectCommand(SBSourceFile, &QToolButton::clicked, this, &TBackupWnd::SBSourceFileClick);
    // textEdited fires for the user's typing only. The setText in SBSourceFileClick therefore does
    // not examine the picked file a second time.
    ConnectCommand(ESourceFile, &QLineEdit::textEdited, this, &TBackupWnd::ESourceFileEdited);
    ConnectCommand(BRestore, &QPushButton::clicked, this, &TBackupWnd::BRestoreClick);
    UpdateControls();
}

// The base class goes first, so that the texts and states UpdateControls sets are the ones that
// remain.
void TBackupWnd::OnShellLoaded()
{
    TBaseForm::OnShellLoaded();
    UpdateControls();
}

void TBackupWnd::showEvent(QShowEvent *AEvent)
{
    TBaseForm::showEvent(AEvent);
    FormShow();
}

// Each showing starts on the backup page with a freshly proposed name. The source path, SourceKind
// and SourceArchiveDate are not reset, so a file examined earlier is still offered on the other
// page. The destination is set before UpdateControls, which reads it.
void TBackupWnd::FormShow()
{
    SetDefaultDestination();
    UpdateControls();
    PGC->setCurrentWidget(TSBackup);
    RBDatabase->setFocus();
}

void TBackupWnd::BCloseClick()
{
    reject();
}

// Keeps the folder already in the field and replaces only the file name, including one the user
// typed. With "/home/a/old.bck" in the field, settings chosen and the clock at 14:07 on 5 March
// 2024, the field ends in "/home/a/", the product name and " - ustawienia - 20240305 1407.ini".
// The product name passes through ReplaceInvalidFileNameChars because it becomes part of a file
// name.
void TBackupWnd::SetDefaultDestination()
{
    QString folder = FolderOf(Trimmed(EDestinationFile));
    if (folder.isEmpty())
        folder = DefaultBackupFolder();
    const bool database = RBDatabase->isChecked();
    const QString name =
        ReplaceInvalidFileNameChars(MyApp()->ProductName())
        + (database ? QStringLiteral(" - baza danych - ") : QStringLiteral(" - ustawienia - "))
        + Dataexchange::FormatDateTime(QStringLiteral("yyyymmdd hhnn"), QDateTimeToDateTime(Clock::CurrentDateTime()))
        + (database ? QStringLiteral(".bck") : QStringLiteral(".ini"));
    EDestinationFile->setText(folder + name);
    // With the cursor at the end, a path longer than the field shows its file name rather than its
    // first folders.
    EDestinationFile->setCursorPosition(int(EDestinationFile->text().size()));
    EDestinationFile->deselect();
}

// Derives all states anew from the fields and the checked kind, so it can be called at any time
// and in any order after a change. It must be called after SourceKind or SourceArchiveDate is
// assigned, as nothing else brings the labels up to date.
void TBackupWnd::UpdateControls()
{
    BBackup->setEnabled(!Trimmed(EDestinationFile).isEmpty());
    CBCompress->setEnabled(RBDatabase->isChecked());
    const QString date = SourceArchiveDate == 0
                             ? QStringLiteral("???")
                             : Dataexchange::FormatDateTime(QStringLiteral("dd-mm-yyyy hh:nn"), SourceArchiveDate);
    LArchiveDateTime->setText(GTL_LngStrW(Section, "ArchiveDateTime", date));
    LArchiveDateTime->setEnabled(SourceKind != 0);
    const char *types[] = {"LSourceTypeUnknown", "LSourceTypeData", "LSourceTypeSettings"};
    // SourceKind is a public field, so it is checked against the table's range before it is used
    // as an index: 2 picks the settings text, while 3 or -1 falls back to the unknown one.
    LSourceType->setText(GTL_LngStrW(Section, types[SourceKind >= 0 && SourceKind <= 2 ? SourceKind : 0]));
    LSourceType->setEnabled(SourceKind != 0);
    BRestore->setEnabled(SourceKind != 0);
}

void TBackupWnd::EDestinationFileChange()
{
    UpdateControls();
}

// The extension and the wording of the name depend on the kind, so the name is built again;
// UpdateControls then switches the compression box, which applies to the database only.
void TBackupWnd::RBDatabaseClick()
{
    SetDefaultDestination();
    UpdateControls();
}

void TBackupWnd::SBDestinationFileClick()
{
    const bool database = RBDatabase->isChecked();
    const QString filter = database ? QStringLiteral("Kopie zapasowe danych (*.bck);;Wszystkie pliki (*)")
                                    : QStringLiteral("Pliki konfiguracyjne (*.ini);;Wszystkie pliki (*)");
    // An existing file is only replaced after the user agreed.
    const QString path = FileDialogs::GetSaveFileName(this, QString(), Trimmed(EDestinationFile), filter, nullptr,
                                                      database ? QStringLiteral("bck") : QStringLiteral("ini"), true);
    // An empty result means that nothing was chosen, and the field keeps its path. Otherwise
    // setText triggers EDestinationFileChange, so no call of UpdateControls is needed here.
    if (!path.isEmpty())
        EDestinationFile->setText(path);
}

// Writes the kind chosen on the page to the path in the field. The check of the data file applies
// to the database only: settings can be saved even when the data file could not be read. Only the
// size refusal is handled here; other errors leave the method, so the success message is reached
// only after a completed save.
void TBackupWnd::BBackupClick()
{
    const QString path = Trimmed(EDestinationFile);
    if (path.isEmpty())
        return;
    // The tables in memory are not the company's when its data file could not be read.
    if (RBDatabase->isChecked() && !DataFileReplaceable()) {
        ErrorMsg(FileMessage(GTL_LngStrW(Section, "ErrorArchiveNotCreated", DataFileKeptText()), path));
        return;
    }
    try {
        // Lives in the try block only, so it has ended before either message box opens.
        TWaitCursor wait;
        if (RBDatabase->isChecked())
            Dbstorage::TvDBStorage()->SaveArchiveToFile(path, CBCompress->isChecked());
        else
            Settings()->SaveToNewFile(path);
    } catch (const Dbstorage::EArchiveTooLarge &e) {
        // Refused before writing: an archive that could not be read back is no backup.
        ErrorMsg(FileMessage(GTL_LngStrW(Section, "ErrorArchiveNotCreated", e.Message()), path));
        return;
    }
    NotifyMsg(GTL_LngStr(Section, "CreatedSuccessfully"));
}

// Judges by the name alone and never answers 0: "copy.INI" gives 2, while "copy.bck", "copy" and
// "copy.ini.bck" give 1, as only the part after the last dot counts. Whether the content fits is
// left to ExamineSource.
int TBackupWnd::KindOfFile(const QString &APath)
{
    // The extension in any case: a settings file named ".INI" is still a settings file.
    return QFileInfo(APath).suffix().compare(QLatin1String("ini"), Qt::CaseInsensitive) == 0 ? 2 : 1;
}

// Accepts a file by its section names, not by its extension. ACreated is 0 on every refusal and
// also for an accepted file that has no creation date, so callers must go by the result and not by
// the date.
bool TBackupWnd::IsSettingsFile(const QString &APath, TDateTime &ACreated)
{
    ACreated = 0;
    QFile file(APath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    // A zero byte does not occur in a text file of this kind, so binary data is turned away before
    // any line is looked at.
    if (text.contains('\0'))
        return false;
    // The known sections come from writing out the settings in use, so the test follows the
    // settings object without a list to maintain here.
    QBuffer written;
    Settings()->SaveToStream(written);
    QSet<QString> known = SectionNames(written.data());
    // HEAD does not count as proof: a file with [HEAD] and no other known section is refused, as
    // it would bring no setting back.
    known.remove(QStringLiteral("HEAD"));
    if (!SectionNames(text).intersects(known))
        return false;
    for (QByteArray line : text.split('\n')) {
        line = line.trimmed();
        const qsizetype equals = line.indexOf('=');
        // The first line with this key wins, whatever section it stands in. "CreationDateTime = x"
        // has its equals sign at 17; the part before it is trimmed to the key and the part after
        // it to "x". A line starting with "=" has no key and is passed over.
        if (equals > 0 && line.left(equals).trimmed() == "CreationDateTime") {
            ACreated = DBStringToDateTime(QString::fromUtf8(line.mid(equals + 1).trimmed()));
            break;
        }
    }
    return true;
}

void TBackupWnd::SBSourceFileClick()
{
    TWaitCursor wait;
    const QString current = Trimmed(ESourceFile);
    const QString start = current.isEmpty() ? DefaultBackupFolder() : current;
    const QString path = FileDialogs::GetOpenFileName(
        this, QString(), start,
        QStringLiteral("Kopie zapasowe bazy danych i konfiguracji (*.bck *.ini *.BCK *.INI);;Wszystkie pliki (*)"));
    if (path.isEmpty())
        return;
    TDateTime date = 0;
    QString error;
    const int kind = ExamineSource(path, date, &error);
    if (kind == 0) {
        ErrorMsg(FileMessage(error, path));
        return;
    }
    // Assigned only after the file was accepted: a refused pick returns above and leaves the
    // earlier path, kind and date in place together.
    SourceArchiveDate = date;
    SourceKind = kind;
    ShowSourceError(QString());
    ESourceFile->setText(path);
    ESourceFile->setCursorPosition(int(path.size()));
    UpdateControls();
}

void TBackupWnd::ESourceFileEdited()
{
    // A typed path is looked at as a picked one; the reason it cannot be restored is shown
    // on the page, without a box for every key pressed.
    TDateTime date = 0;
    QString error;
    const QString path = Trimmed(ESourceFile);
    // Unlike a refused pick, a refused typed path clears the kind, because the field already holds
    // the new text. BRestoreClick takes its path from the field, so a kind left over from the
    // previous path would be applied to the wrong file. An empty field is no error and shows no
    // reason.
    SourceKind = path.isEmpty() ? 0 : ExamineSource(path, date, &error);
    SourceArchiveDate = SourceKind == 0 ? 0 : date;
    ShowSourceError(error);
    UpdateControls();
}

void TBackupWnd::ShowSourceError(const QString &AError)
{
    LSourceError->setText(AError);
    LSourceError->setVisible(!AError.isEmpty());
}

// Goes from the cheapest test to the dearest and returns at the first refusal, with ADate still 0
// and the reason in AError if the caller passed one. The fields of the window are not touched, so
// the caller decides whether a refusal clears the earlier choice.
int TBackupWnd::ExamineSource(const QString &APath, TDateTime &ADate, QString *AError)
{
    ADate = 0;
    if (AError != nullptr)
        AError->clear();
    // Only a typed path can name nothing, or a folder.
    const QFileInfo info(APath);
    // FileReadReasonText works from errno values, so the two states found here are handed over as
    // the codes a failed read would have given.
    if (!info.exists() || info.isDir()) {
        if (AError != nullptr)
            *AError = GTL_LngStrW(Section, "ErrorArchiveUnreadable", FileReadReasonText(info.isDir() ? EISDIR : ENOENT));
        return 0;
    }
    // What is left here is neither a folder nor an ordinary file, such as a named pipe. It is
    // refused before UnreadableReason opens it, as opening a pipe can wait for a writer.
    if (!info.isFile()) {
        if (AError != nullptr)
            *AError = GTL_LngStrW(Section, "ErrorNotAnArchive");
        return 0;
    }
    // A file the system will not give is told as such, not taken for a damaged archive.
    const QString unreadable = UnreadableReason(APath);
    if (!unreadable.isEmpty()) {
        if (AError != nullptr)
            *AError = GTL_LngStrW(Section, "ErrorArchiveUnreadable", unreadable);
        return 0;
    }
    const int kind = KindOfFile(APath);
    if (kind == 1) {
        // The store reads the archive's head only, so this costs the same for any size.
        try {
            // Any standard exception of the reading ends as a reason text, so examining a
            // half-typed path does not throw out of the edit handler on that account.
            Dbstorage::TArchiveInformation information;
            Dbstorage::TvDBStorage()->ReadArchiveFileInformation(APath, information);
            ADate = information.Date;
        } catch (const std::exception &e) {
            if (AError != nullptr)
                *AError = ArchiveFault(e);
            return 0;
        }
        return kind;
    }
    // Restoring anything else would put the defaults in place of every setting.
    if (IsSettingsFile(APath, ADate))
        return kind;
    if (AError != nullptr)
        *AError = GTL_LngStrW(Section, "ErrorNotAnArchive");
    return 0;
}

QString TBackupWnd::DefaultBackupFolder()
{
    // Copies belong with the user's documents: a copy inside the data folder goes when it goes.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    // The slash is added here because SetDefaultDestination puts the file name straight after the
    // folder.
    return QDir(folder).absolutePath() + QLatin1Char('/');
}

// Acts on the kind found when the path was examined, with database and settings handled in two
// separate branches. In both, nothing is touched before the user confirmed, and the lists of open
// windows are queried again only after a completed restore.
void TBackupWnd::BRestoreClick()
{
    const QString path = Trimmed(ESourceFile);
    if (path.isEmpty() || SourceKind == 0)
        return;
    if (SourceKind == 1) {
        if (!ConfirmDestructiveMsg(GTL_LngStr(Section, "DataRestoreWarning")))
            return;
        {
            TWaitCursor wait;
            // Runs after the confirmation and before the store is changed. When the archive is
            // then refused, OnDatabaseRestored does not follow, so a handler must not count on the
            // two coming in pairs.
            if (OnBeforeDatabaseRestore)
                OnBeforeDatabaseRestore(this);
            // ExamineSource had only the archive's head read, so damage further on comes to light
            // here for the first time.
            try {
                Dbstorage::TvDBStorage()->RestoreArchiveFromFile(path);
            } catch (const Dbstorage::ECorruptedStorage &e) {
                ErrorMsg(FileMessage(ArchiveFault(e), path));
                return;
            } catch (const Dbstorage::EArchiveTooLarge &e) {
                ErrorMsg(FileMessage(ArchiveFault(e), path));
                return;
            }
            if (OnDatabaseRestored)
                OnDatabaseRestored(this);
        }
        NotifyMsg(GTL_LngStr(Section, "DataRestoredSuccessfully"));
        RequeryAllListWindows();
        return;
    }
    if (!ConfirmDestructiveMsg(GTL_LngStr(Section, "SettingsRestoreWarning")))
        return;
    {
        TWaitCursor wait;
        TDateTime created = 0;
        // Checked again because the file may have changed since it was examined. The date is
        // needed by the signature only.
        if (!IsSettingsFile(path, created)) {
            ErrorMsg(FileMessage(GTL_LngStrW(Section, "ErrorNotAnArchive"), path));
            return;
        }
        QFile file(path);
        errno = 0;
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(FileReadErrorText(path, errno, true));
        QBuffer buffer;
        // The whole file is taken into memory before the callback runs. setData has to come before
        // open, as QBuffer does not accept new data while it is open.
        buffer.setData(file.readAll());
        buffer.open(QIODevice::ReadOnly);
        if (OnBeforeSettingsRestore)
            OnBeforeSettingsRestore(this);
        // Read into a new settings object; the one in use is replaced only when all was read.
        RecreateSettingsFromStream(buffer);
        // Reached only when RecreateSettingsFromStream returned without an exception, so the
        // handler finds the new settings in use.
        if (OnSettingsRestored)
            OnSettingsRestored(this);
    }
    NotifyMsg(GTL_LngStr(Section, "SettingsRestoredSuccessfully"));
    RequeryAllListWindows();
}
