#pragma once

// Local backup: the whole database into an archive file (optionally ZIP-compressed) or the
// settings into a settings file, and a restore of either after its date and kind were shown.

#include "core/Systypes.h"
#include "shell/BaseForm.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWidget;

class TBackupWnd : public TBaseForm
{
    Q_OBJECT
public:
    explicit TBackupWnd(QWidget *AOwner = nullptr);

    virtual void UpdateControls();
    virtual void SetDefaultDestination();
    virtual int KindOfFile(const QString &APath);
    // The kind of a backup file that can be restored (1 data, 2 settings) with its date;
    // 0 for a file that is missing or holds no backup, with the reason in AError.
    int ExamineSource(const QString &APath, TDateTime &ADate, QString *AError = nullptr);
    // The user's documents folder (the home folder without one), ending in a slash.
    static QString DefaultBackupFolder();

    void OnShellLoaded() override;

    // Whether the file holds the program's settings: text with at least one of the sections
    // the settings object writes.
    static bool IsSettingsFile(const QString &APath, TDateTime &ACreated);

    int SourceKind = 0;
    TDateTime SourceArchiveDate = 0;
    std::function<void(QObject *)> OnSettingsRestored;
    std::function<void(QObject *)> OnBeforeSettingsRestore;
    std::function<void(QObject *)> OnDatabaseRestored;
    std::function<void(QObject *)> OnBeforeDatabaseRestore;

    QTabWidget *PGC = nullptr;
    QWidget *TSBackup = nullptr;
    QLabel *LBackup = nullptr;
    QLabel *LTargetType = nullptr;
    QRadioButton *RBDatabase = nullptr;
    QRadioButton *RBSettings = nullptr;
    QLabel *LDestinationFile = nullptr;
    QLineEdit *EDestinationFile = nullptr;
    QToolButton *SBDestinationFile = nullptr;
    QCheckBox *CBCompress = nullptr;
    QPushButton *BBackup = nullptr;
    QWidget *TSRestore = nullptr;
    QLabel *LRestore = nullptr;
    QLabel *LSourceFile = nullptr;
    QLineEdit *ESourceFile = nullptr;
    QToolButton *SBSourceFile = nullptr;
    QLabel *LArchiveDateTime = nullptr;
    QLabel *LSourceType = nullptr;
    QLabel *LSourceError = nullptr;
    QPushButton *BRestore = nullptr;
    QPushButton *BClose = nullptr;

public slots:
    void FormShow();
    void BCloseClick();
    void EDestinationFileChange();
    void SBDestinationFileClick();
    void RBDatabaseClick();
    void BBackupClick();
    void SBSourceFileClick();
    void ESourceFileEdited();
    void BRestoreClick();

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    void ShowSourceError(const QString &AError);
};
