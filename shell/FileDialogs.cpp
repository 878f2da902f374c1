#include "FileDialogs.h"

#include "core/Dbappcommonswin32fileutils.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStandardPaths>

namespace FileDialogs {

namespace {

TFileDialogBackend *GBackend = nullptr;

// The toolkit's Polish has one word for every count of bytes ("901 bajty"); Polish takes
// three: 1 bajt, 2-4 bajty (but 12-14 bajtów), 22-24 bajty, and bajtów for the rest. Larger
// sizes are written with unit symbols, which need no plural.
QString SizeText(qint64 ABytes)
{
    const QLocale locale;
    if (locale.language() != QLocale::Polish || ABytes < 0 || ABytes >= 1024)
        return locale.formattedDataSize(ABytes);
    const qint64 ones = ABytes % 10, tens = ABytes % 100;
    const char *word = ABytes == 1                                         ? "bajt"
                       : ones >= 2 && ones <= 4 && (tens < 12 || tens > 14) ? "bajty"
                                                                            : "bajtów";
    return locale.toString(ABytes) + u' ' + QString::fromUtf8(word);
}

// The toolkit writes the dates and sizes of the file view in the system's locale, which
// stays C when the environment names none; the default locale (the language's, set at
// start-up) writes them then.
class TFileDatesProxy : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &AIndex, int ARole) const override
    {
        auto *files = qobject_cast<QFileSystemModel *>(sourceModel());
        if (files && ARole == Qt::DisplayRole) {
            const QModelIndex source = mapToSource(AIndex);
            if (AIndex.column() == 3)
                return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
            if (AIndex.column() == 1 && !files->isDir(source))
                return SizeText(files->size(source));
        }
        return QIdentityProxyModel::data(AIndex, ARole);
    }
};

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
    const bool folder = ARequest.Kind == TFileDialogKind::fdFolder;
    QFileDialog dialog(ARequest.Parent, ARequest.Caption, ARequest.Directory, folder ? QString() : ARequest.Filter);
    // Only then: a proxy keeps the desktop's own dialog away.
    if (QLocale() != QLocale::system())
        dialog.setProxyModel(new TFileDatesProxy(&dialog));
    switch (ARequest.Kind) {
    case TFileDialogKind::fdOpen:
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case TFileDialogKind::fdSave:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!ARequest.DefaultSuffix.isEmpty())
            dialog.setDefaultSuffix(ARequest.DefaultSuffix);
        if (!ARequest.ConfirmOverwrite)
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
        break;
    case TFileDialogKind::fdFolder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (!folder && !selected.isEmpty())
        dialog.selectNameFilter(selected);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        answer.Path = dialog.selectedFiles().constFirst();
        if (!folder)
            selected = dialog.selectedNameFilter();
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
