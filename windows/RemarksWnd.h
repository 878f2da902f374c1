#pragma once

#include "shell/BaseForm.h"

#include <QString>

#include <cstdint>

class QLabel;
class QPushButton;
class TDictionaryMemoFrame;

// Edits a remark beside a dictionary of stored remarks. Cancel takes back the remark and the
// stored remarks added or deleted while the window was open.
class TRemarksWnd : public TBaseForm
{
    Q_OBJECT

public:
    explicit TRemarksWnd(QWidget *AOwner = nullptr);

    virtual void SetText(const QString &AText);
    virtual QString GetText();
    virtual void SetMemoTag(std::int32_t ATag);
    virtual std::int32_t GetMemoTag();
    virtual void SetDictionaryId(std::uint32_t AId);
    virtual std::uint32_t GetDictionaryId();
    virtual void SaveEntries();
    virtual void LoadEntries();

    TDictionaryMemoFrame *DictFrame = nullptr;
    QLabel *LSaved = nullptr;
    QPushButton *BOK = nullptr;
    QPushButton *BCancel = nullptr;

public slots:
    void FormShow();
    void BOKClick();
    void BCancelClick();
    void reject() override;

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    QString FTextBeforeShow;
};

extern TRemarksWnd *RemarksWnd;
