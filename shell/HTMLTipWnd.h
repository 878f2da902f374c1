#pragma once

#include "BaseForm.h"

#include <QByteArray>
#include <QUrl>

class QCheckBox;
class QFrame;
class QPushButton;
class QTextBrowser;

// Shows one hint page of the program's Hints folder with a "do not show again" box. Links
// stay inside the window only when they lead to the page itself (or a part of it); any other
// link goes to the user's browser.
class THTMLTipWnd : public TBaseForm
{
    Q_OBJECT

public:
    explicit THTMLTipWnd(QWidget *AOwner = nullptr);

    virtual void SetURL(const QByteArray &AURL);
    virtual QByteArray GetURL();
    // Hooks for subclasses: whether a clicked link is opened, and what else it does.
    virtual bool DoBeforeNavigate(QByteArray &AURL);
    virtual void DoProcessClickedURL(QByteArray &AURL);

    QFrame *BottomPanel = nullptr;
    QPushButton *BClose = nullptr;
    QCheckBox *CBDontShow = nullptr;
    QTextBrowser *Browser = nullptr;

public slots:
    void FormShow();
    // OK when the box was cleared (show the hint again), Cancel when it stays checked.
    void BCloseClick();
    void BrowserBeforeNavigate2(const QUrl &AUrl);
    // Every way of closing answers by the check box.
    void reject() override;

protected:
    void showEvent(QShowEvent *AEvent) override;

private:
    QByteArray FURL;
};

extern THTMLTipWnd *HTMLTipWnd;
