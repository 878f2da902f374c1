#pragma once

#include "shell/BaseForm.h"

#include <functional>

class QLineEdit;
class QPushButton;

// Asks for one line of text (a dictionary value, a user name, a password, a folder name).
class TValueWnd : public TBaseForm
{
    Q_OBJECT

public:
    explicit TValueWnd(QWidget *AOwner = nullptr);

    // The text without surrounding blanks; a password exactly as typed.
    virtual QString GetValue();
    virtual void SetValue(const QString &AValue);
    // OK is enabled for a text that is not blank (a password that is not empty), or for any
    // text while empty ones are allowed.
    virtual void UpdateOkButton();
    virtual void SetAllowEmpty(bool AValue);
    virtual QChar GetPasswordChar();
    virtual void SetPasswordChar(QChar AValue);

    bool AllowEmpty() const { return FAllowEmpty; }

    // Runs after the window's own show steps, when set.
    std::function<void()> OnShow;

    QLineEdit *EValue = nullptr;
    QPushButton *BOK = nullptr;
    QPushButton *BCancel = nullptr;

public slots:
    void EValueChange();
    void BOKClick();
    void BCancelClick();

protected:
    void showEvent(QShowEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;
    // Enter in the edit presses OK when it is enabled; otherwise nothing.
    virtual void EValueKeyDown(QKeyEvent *AEvent);

private:
    bool FAllowEmpty = true;
    QChar FPasswordChar;
};

extern TValueWnd *ValueWnd;
