/*
 * Edits one remark in a dictionary memo frame and can take the changes back. The text, the memo
 * tag and the dictionary id live in DictFrame, and the accessors pass them on. Each show keeps a
 * copy of the stored entries and of the text, and reject puts both back, so the caller sets the
 * text before the show.
 */
#include "RemarksWnd.h"

#include "ColumnTexts.h"
#include "DialogParts.h"
#include "DictionaryMemoFrame.h"
#include "core/Datacore2Properties.h"
#include "shell/GuardedApplication.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TRemarksWnd *RemarksWnd = nullptr;

TRemarksWnd::TRemarksWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("RemarksWnd"));
    setWindowTitle(QStringLiteral("RemarksWnd"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setMinimumSize(240, 200);
    resize(365, 263);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 6);
    DictFrame = new TDictionaryMemoFrame(this);
    DictFrame->setObjectName(QStringLiteral("DictFrame"));
    DictFrame->AutoLayout = false;
    layout->addWidget(DictFrame, 1);

    LSaved = new QLabel(QStringLiteral("Zapisane:"), this);
    LSaved->setObjectName(QStringLiteral("LSaved"));
    LSaved->setContentsMargins(6, 0, 0, 0);
    // The label joins the frame's own bottom row at its front, ahead of what the frame put there.
    DictFrame->BottomRow->insertWidget(0, LSaved);
    LSaved->setBuddy(DictFrame->CBDictionary);

    QHBoxLayout *buttons = NewOkCancelRow(this, BOK, "BOK", QStringLiteral("OK"), BCancel,
                                          {.MinWidth = 78, .OkDefault = false, .AutoDefault = false});
    buttons->setContentsMargins(6, 0, 6, 0);
    layout->addLayout(buttons);

    // The remarks and their stored entries are long-text columns.
    TieToColumn(DictFrame->MText, pkText);

    ConnectCommand(BOK, &QPushButton::clicked, this, &TRemarksWnd::BOKClick);
    ConnectCommand(BCancel, &QPushButton::clicked, this, &TRemarksWnd::BCancelClick);
}

void TRemarksWnd::SetText(const QString &AText)
{
    DictFrame->SetText(AText);
}

QString TRemarksWnd::GetText()
{
    return DictFrame->GetText();
}

void TRemarksWnd::SetMemoTag(std::int32_t ATag)
{
    DictFrame->MemoTag = ATag;
}

std::int32_t TRemarksWnd::GetMemoTag()
{
    return DictFrame->MemoTag;
}

void TRemarksWnd::SetDictionaryId(std::uint32_t AId)
{
    DictFrame->DictionaryId = AId;
}

std::uint32_t TRemarksWnd::GetDictionaryId()
{
    return DictFrame->DictionaryId;
}

void TRemarksWnd::SaveEntries()
{
    DictFrame->SaveEntries();
}

void TRemarksWnd::LoadEntries()
{
    DictFrame->LoadEntries();
}

void TRemarksWnd::showEvent(QShowEvent *AEvent)
{
    TBaseForm::showEvent(AEvent);
    FormShow();
}

void TRemarksWnd::FormShow()
{
    // Both copies are taken before FrameEnter, so a cancel goes back to the state from before the
    // frame was entered.
    DictFrame->KeepCopy();
    FTextBeforeShow = GetText();
    DictFrame->FrameEnter();
}

void TRemarksWnd::BOKClick()
{
    // A refusal keeps the window open with the text as typed; accept is not reached.
    if (!ConfirmColumnTexts(this))
        return;
    accept();
}

void TRemarksWnd::BCancelClick()
{
    reject();
}

void TRemarksWnd::reject()
{
    // Escape and the close box cancel as the button does; the remark typed is dropped too.
    DictFrame->RevertEntries();
    // Done before the base class closes the window, so a caller that reads GetText after a cancel
    // gets the remark it passed in.
    SetText(FTextBeforeShow);
    TBaseForm::reject();
}
