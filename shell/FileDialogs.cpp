#include "FileDialogs.h"

#include "ScreenFit.h"
#include "bindings/Guitransl.h"
#include "core/Dbappcommonsstrutils.h"
#include "core/Dbappcommonswin32fileutils.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QStandardPaths>
#include <QStyle>
#include <QTreeView>

#include <algorithm>

namespace FileDialogs {

namespace {

TFileDialogBackend *GBackend = nullptr;

// The toolkit has one word for every count of bytes in the system's locale ("901 bajty",
// or English ones); the program's language gives the forms by the count (1 bajt, 2 bajty,
// 5 bajtów). Larger sizes are written with unit symbols, which need no plural.
QString SizeText(qint64 ABytes)
{
    QStringList forms;
    for (int i = 0; i < 3; ++i)
        forms << QString::fromUtf8(GTL_GetListItem2("FILEDIALOGS", "Bytes", i)).trimmed();
    if (ABytes < 0 || ABytes >= 1024 || forms.contains(QString()))
        return QLocale().formattedDataSize(ABytes);
    return CountText(ABytes, forms[0], forms[1], forms[2]);
}

// Wide enough for the longest size the column writes, which the toolkit's own width (made
// for "128.88 GB") cuts short.
void WidenSizeColumn(QFileDialog &ADialog)
{
    auto *view = ADialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!view)
        return;
    const QFontMetrics metrics(view->font());
    int widest = 0;
    for (const qint64 bytes : {qint64(1000), qint64(1022), qint64(1023) * 1024 * 1024 * 1024 + 1023 * 1024 * 1024})
        widest = std::max(widest, metrics.horizontalAdvance(SizeText(bytes)));
    // The margins a cell keeps on both sides of its text.
    const int margins = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    QHeaderView *header = view->header();
    if (header->count() > 1 && header->sectionSize(1) < widest + margins + metrics.averageCharWidth())
        header->resizeSection(1, widest + margins + metrics.averageCharWidth());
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

// Keeps the toolkit's file window inside the screen, as the program's own windows are kept: it
// opens sized to the room its owner's frame leaves on the screen, and fits again once the window
// manager has framed it and whenever its size changes.
class TFileWindowFit : public QObject
{
public:
    explicit TFileWindowFit(QFileDialog *AWindow) : QObject(AWindow), FWindow(AWindow)
    {
        // The window manager frames it as it framed its owner, which is on screen already.
        const QWidget *owner = AWindow->parentWidget() ? AWindow->parentWidget()->window() : QApplication::activeWindow();
        const QSize frame = ScreenFit::Decoration(owner);
        const QRect area = ScreenFit::AvailableArea(AWindow);
        Fit(ScreenFit::Bounded(AWindow->size(), QRect(area.topLeft(), area.size() - frame)), false);
        AWindow->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::Resize
            || (AEvent->type() == QEvent::Move && ScreenFit::FrameMargins(FWindow) != FFitted))
            Fit(QSize(), true);
        return false;
    }

private:
    void Fit(const QSize &AWish, bool AOnScreen)
    {
        // The fit's own moves and resizes come back as events.
        if (FFitting)
            return;
        FFitting = true;
        FFitted = ScreenFit::FrameMargins(FWindow);
        if (const std::optional<QPoint> corner = ScreenFit::FitToScreen(FWindow, AWish, std::nullopt, AOnScreen))
            ScreenFit::MoveFrame(FWindow, *corner);
        FFitting = false;
    }

    QFileDialog *FWindow;
    QMargins FFitted;
    bool FFitting = false;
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
    // In every locale: the sizes are the language's words. The proxy keeps the desktop's own
    // dialog away, so the toolkit's dialog is the one shown.
    dialog.setProxyModel(new TFileDatesProxy(&dialog));
    WidenSizeColumn(dialog);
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
    new TFileWindowFit(&dialog);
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
