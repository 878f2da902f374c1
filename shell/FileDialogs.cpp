#include "FileDialogs.h"

#include "core/Dbappcommonswin32fileutils.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace FileDialogs {

namespace {

TFileDialogBackend *GBackend = nullptr;

QString &LastFolder()
{
    static QString folder;
    return folder;
}

// ADirectory taken in the start folder where it names none of its own.
QString Placed(const QString &ADirectory)
{
    if (ADirectory.isEmpty())
        return StartFolder();
    if (QDir::isAbsolutePath(ADirectory))
        return ADirectory;
    return QDir(StartFolder()).filePath(ADirectory);
}

TFileDialogAnswer RunQtDialog(const TFileDialogRequest &ARequest)
{
    TFileDialogAnswer answer;
    QString selected = ARequest.SelectedFilter;
    switch (ARequest.Kind) {
    case TFileDialogKind::fdOpen:
        answer.Path = QFileDialog::getOpenFileName(ARequest.Parent, ARequest.Caption, ARequest.Directory,
                                                   ARequest.Filter, &selected);
        break;
    case TFileDialogKind::fdSave: {
        QFileDialog dialog(ARequest.Parent, ARequest.Caption, ARequest.Directory, ARequest.Filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!ARequest.DefaultSuffix.isEmpty())
            dialog.setDefaultSuffix(ARequest.DefaultSuffix);
        if (!ARequest.ConfirmOverwrite)
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (!selected.isEmpty())
            dialog.selectNameFilter(selected);
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            answer.Path = dialog.selectedFiles().constFirst();
            selected = dialog.selectedNameFilter();
        }
        break;
    }
    case TFileDialogKind::fdFolder:
        answer.Path = QFileDialog::getExistingDirectory(ARequest.Parent, ARequest.Caption, ARequest.Directory);
        break;
    }
    answer.SelectedFilter = selected;
    return answer;
}

} // namespace

TFileDialogBackend *SetBackend(TFileDialogBackend *ABackend)
{
    TFileDialogBackend *previous = GBackend;
    GBackend = ABackend;
    return previous;
}

QString StartFolder()
{
    if (!LastFolder().isEmpty() && QFileInfo(LastFolder()).isDir())
        return LastFolder();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

void SetLastFolder(const QString &AFolder)
{
    LastFolder() = AFolder;
}

TFileDialogAnswer Choose(const TFileDialogRequest &ARequest)
{
    TFileDialogRequest request = ARequest;
    request.Directory = Placed(ARequest.Directory);
    const TFileDialogAnswer answer = GBackend ? GBackend->Choose(request) : RunQtDialog(request);
    if (!answer.Path.isEmpty()) {
        const QFileInfo chosen(answer.Path);
        LastFolder() = request.Kind == TFileDialogKind::fdFolder ? chosen.absoluteFilePath() : chosen.absolutePath();
    }
    return answer;
}

namespace {

TFileDialogRequest Request(TFileDialogKind AKind, QWidget *AParent, const QString &ACaption, const QString &ADirectory,
                           const QString &AFilter = QString())
{
    TFileDialogRequest request;
    request.Kind = AKind;
    request.Parent = AParent;
    request.Caption = ACaption;
    request.Directory = ADirectory;
    request.Filter = AFilter;
    return request;
}

// A file chosen with the filter the caller offers first; the filter chosen goes back only
// with a file.
QString ChooseFile(TFileDialogRequest &ARequest, QString *ASelectedFilter)
{
    if (ASelectedFilter)
        ARequest.SelectedFilter = *ASelectedFilter;
    const TFileDialogAnswer answer = Choose(ARequest);
    if (ASelectedFilter && !answer.Path.isEmpty())
        *ASelectedFilter = answer.SelectedFilter;
    return answer.Path;
}

} // namespace

QString GetOpenFileName(QWidget *AParent, const QString &ACaption, const QString &ADirectory, const QString &AFilter,
                        QString *ASelectedFilter)
{
    TFileDialogRequest request = Request(TFileDialogKind::fdOpen, AParent, ACaption, ADirectory, AFilter);
    return ChooseFile(request, ASelectedFilter);
}

QString GetSaveFileName(QWidget *AParent, const QString &ACaption, const QString &ADirectory, const QString &AFilter,
                        QString *ASelectedFilter, const QString &ADefaultSuffix, bool AConfirmOverwrite)
{
    TFileDialogRequest request = Request(TFileDialogKind::fdSave, AParent, ACaption, ADirectory, AFilter);
    request.DefaultSuffix = ADefaultSuffix;
    request.ConfirmOverwrite = AConfirmOverwrite;
    return ChooseFile(request, ASelectedFilter);
}

QString GetExistingDirectory(QWidget *AParent, const QString &ACaption, const QString &ADirectory)
{
    return Choose(Request(TFileDialogKind::fdFolder, AParent, ACaption, ADirectory)).Path;
}

void InstallBrowseForFolderHandler()
{
    SetBrowseForFolderHandler([](QObject *AOwner, const QString &ATitle, const QString &AStart, QString &AChosen) {
        const QString chosen = GetExistingDirectory(qobject_cast<QWidget *>(AOwner), ATitle, AStart);
        if (chosen.isEmpty())
            return false;
        AChosen = chosen;
        return true;
    });
}

} // namespace FileDialogs
