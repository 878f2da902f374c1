#pragma once

// The rules' messages and questions as the program's message boxes.

#include "rules/TripRulesCommon.h"

#include <QPointer>
#include <QWidget>

// An error box with the message's text, after which the control the message names (looked
// up by objectName in AWindow) gets the focus; Yes/No questions with a question or warning
// icon. Every trip window talks to the user through one of these.
class TMessageBoxPrompter : public Triprules::TRulesPrompter
{
public:
    explicit TMessageBoxPrompter(QWidget *AWindow = nullptr) : FWindow(AWindow) {}

    void SetWindow(QWidget *AWindow) { FWindow = AWindow; }

    void ShowError(const Triprules::TRulesMessage &AMessage) override;
    void ShowErrorText(const QString &AText) override;
    bool AskYesNo(const Triprules::TRulesMessage &AMessage, bool ADestroys) override;
    bool AskWarningYesNo(const Triprules::TRulesMessage &AMessage, bool ADestroys) override;

    // Puts the focus into the named control of the window, when there is one.
    void FocusControl(const QByteArray &AName);

private:
    QPointer<QWidget> FWindow;
};
