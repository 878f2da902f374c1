#pragma once

#include <QString>

class QWidget;

// Open, save and folder dialogs of the whole program, through one replaceable backend so that
// tests choose the files instead of a person.
namespace FileDialogs {

enum class TFileDialogKind {
    fdOpen,
    fdSave,
    fdFolder
};

struct TFileDialogRequest
{
    TFileDialogKind Kind = TFileDialogKind::fdOpen;
    QWidget *Parent = nullptr;
    QString Caption;
    // Start folder, or a file path that proposes a name. An empty or relative one is taken in
    // the folder used last in this run, at first in the user's documents folder (else home),
    // never in the process's working folder; the backend gets it absolute.
    QString Directory;
    QString Filter;         // Qt form: "PDF (*.pdf);;Wszystkie pliki (*)"
    QString SelectedFilter; // the filter chosen at the start
    QString DefaultSuffix;  // added to a saved name typed without one
    bool ConfirmOverwrite = true;
};

struct TFileDialogAnswer
{
    QString Path;           // empty when the dialog was cancelled
    QString SelectedFilter; // the filter the user left chosen
};

class TFileDialogBackend
{
public:
    virtual ~TFileDialogBackend() = default;
    virtual TFileDialogAnswer Choose(const TFileDialogRequest &ARequest) = 0;
};

// Installs ABackend (null: the real QFileDialog) and returns the one it replaces.
TFileDialogBackend *SetBackend(TFileDialogBackend *ABackend);

TFileDialogAnswer Choose(const TFileDialogRequest &ARequest);

// The folder a dialog starts in when its caller names none: the folder of the last file or
// folder chosen in this run, else the user's documents folder, else the home folder.
QString StartFolder();
// Puts AFolder in place of the last folder used (an empty one forgets it): a new session.
void SetLastFolder(const QString &AFolder);

// Empty when cancelled. ASelectedFilter, when given, is the filter chosen at the start and
// receives the one the user left chosen.
QString GetOpenFileName(QWidget *AParent, const QString &ACaption, const QString &ADirectory, const QString &AFilter,
                        QString *ASelectedFilter = nullptr);
QString GetSaveFileName(QWidget *AParent, const QString &ACaption, const QString &ADirectory, const QString &AFilter,
                        QString *ASelectedFilter = nullptr, const QString &ADefaultSuffix = QString(),
                        bool AConfirmOverwrite = true);
QString GetExistingDirectory(QWidget *AParent, const QString &ACaption, const QString &ADirectory);

// Makes the company store's folder picker (BrowseForFolder) use these dialogs.
void InstallBrowseForFolderHandler();

} // namespace FileDialogs
