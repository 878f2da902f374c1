#pragma once

#include "shell/BaseForm.h"

class QCheckBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QToolButton;

// Asks for a file to save and whether to open it afterwards.
class TSaveFileWnd : public TBaseForm
{
    Q_OBJECT

public:
    explicit TSaveFileWnd(QWidget *AOwner = nullptr);

    // The trimmed path (UTF-8).
    virtual QByteArray GetFileName();
    virtual void SetFileName(const QByteArray &AFileName);
    virtual bool GetOpenAfterSave();
    virtual void UpdateSaveButton();

    // What the save dialog proposes (nothing sets them yet).
    QByteArray DefaultExt;
    QByteArray Filter;

    QLineEdit *EPath = nullptr;
    QToolButton *SBPath = nullptr;
    QCheckBox *CBOpen = nullptr;
    QFrame *Bevel1 = nullptr;
    QPushButton *BSave = nullptr;
    QPushButton *BCancel = nullptr;

public slots:
    void EPathChange();
    void SBPathClick();
    void BSaveClick();
    void BCancelClick();
    void FormShow();

protected:
    void showEvent(QShowEvent *AEvent) override;
};

extern TSaveFileWnd *SaveFileWnd;
