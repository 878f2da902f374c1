#pragma once

#include "shell/BaseForm.h"
#include "shell/WaitCursor.h"

class QLabel;
class QProgressBar;
class QPushButton;

// A small window with a status text, a progress bar and an abort button. The caller checks
// FAborted before each step and processes pending events after it, so the button can be
// pressed while the work goes on.
class TProgressWnd : public TBaseForm
{
    Q_OBJECT

public:
    explicit TProgressWnd(QWidget *AOwner = nullptr);

    // Shows the text and repaints at once.
    virtual void SetMessage(const QByteArray &AMessage);
    // A percentage from 0 to 100; the bar repaints at once.
    virtual void SetPosition(int APosition);
    virtual int GetPosition();
    virtual QByteArray GetMessage();
    virtual void SetAbortEnabled(bool AEnabled);
    virtual bool GetAbortEnabled();
    virtual void Reset();

    bool FAborted = false;

    QLabel *LStatus = nullptr;
    QProgressBar *PBProgress = nullptr;
    QPushButton *BAbort = nullptr;

public slots:
    void FormShow();
    // Only marks the abort; the window stays until its caller closes it.
    void BAbortClick();
    // Escape is the abort button, while it may be pressed.
    void reject() override;

protected:
    void showEvent(QShowEvent *AEvent) override;
};

// The program's one progress window of long list operations; made on first use.
extern TProgressWnd *ProgressWnd;
TProgressWnd *TheProgressWnd();
