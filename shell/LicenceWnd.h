#pragma once

#include "BaseForm.h"

class QFrame;
class QPlainTextEdit;
class QPushButton;

// Shows the licence agreement (built-in text 1001) in a read-only field.
class TLicenceWnd : public TBaseForm
{
    Q_OBJECT

public:
    explicit TLicenceWnd(QWidget *AOwner = nullptr);

    // The licence text as built into the program.
    static QString LicenceText();

    QFrame *Panel1 = nullptr;
    QPushButton *BClose = nullptr;
    QPlainTextEdit *Memo = nullptr;

    // The smallest size the window may take: its design size.
    int FMinWidth = 0;
    int FMinHeight = 0;

public slots:
    void FormCreate();
    void FormShow();
    void BCloseClick();

protected:
    void showEvent(QShowEvent *AEvent) override;
};

extern TLicenceWnd *LicenceWnd;
