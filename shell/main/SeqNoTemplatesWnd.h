#pragma once
// The four numbering templates of the two trip kinds. The window edits a working copy that
// reaches the settings only when the settings window stores its pages.

#include "shell/BaseForm.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TSeqNoTemplatesWnd : public TBaseForm
{
    Q_OBJECT

public:
    explicit TSeqNoTemplatesWnd(QWidget *AOwner = nullptr);

    void OnShellLoaded() override;

    virtual void SaveState();
    virtual void RestoreState();
    virtual void ShowTemplate();
    virtual void StoreTemplate();
    virtual void UpdateExample();
    virtual void LoadFromSettings();
    virtual void StoreToSettings();

    QGroupBox *GBTripType = nullptr;
    QComboBox *CBTripType = nullptr;
    QGroupBox *GBTemplate = nullptr;
    QLabel *LPrefix = nullptr;
    QLineEdit *EPrefix = nullptr;
    QLabel *LSuffix = nullptr;
    QLineEdit *ESuffix = nullptr;
    QLabel *LFixedRemark = nullptr;
    QGroupBox *GBExample = nullptr;
    QLineEdit *EExample = nullptr;
    QPushButton *BOK = nullptr;
    QPushButton *BCancel = nullptr;

    // Domestic prefix, domestic suffix, foreign prefix, foreign suffix.
    QByteArray Current[4];
    QByteArray Saved[4];

public slots:
    void FormShow();
    void CBTripTypeSelect();
    void EPrefixChange();
    void BOKClick();
    void BCancelClick();

protected:
    void showEvent(QShowEvent *AEvent) override;
    // Escape cancels like the Cancel button.
    void reject() override;

private:
    bool FLoading = false;
};

extern TSeqNoTemplatesWnd *SeqNoTemplatesWnd;
