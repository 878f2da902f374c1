#pragma once

#include "shell/BaseForm.h"

#include <QTextBrowser>

class QFrame;
class QLabel;
class QPushButton;

// A browser for documents that come from outside: it shows the HTML as it is, runs no
// scripts and fetches nothing (no remote images, styles or files).
class TOfflineBrowser : public QTextBrowser
{
    Q_OBJECT

public:
    explicit TOfflineBrowser(QWidget *AParent = nullptr);
    QVariant loadResource(int AType, const QUrl &AName) override;
};

// Shows an HTML document with a notice line and an accept button. The document is given
// to the browser directly, never written to a temporary file.
class TAgreementWnd : public TBaseForm
{
    Q_OBJECT

public:
    explicit TAgreementWnd(QWidget *AOwner = nullptr);

    virtual QString GetTitle();
    // An empty or blank title hides the notice line.
    virtual void SetTitle(const QString &ATitle);
    virtual QString GetAcceptCaption();
    virtual void SetAcceptCaption(const QString &ACaption);
    virtual void LoadDocument(const QStringList &ALines);
    virtual void SetDocumentText(const QString &AText);
    virtual void SetDocumentTextA(const QByteArray &AText);

    QFrame *NoticePanel = nullptr;
    QLabel *Image1 = nullptr;
    QLabel *LNotice = nullptr;
    TOfflineBrowser *Browser = nullptr;
    QFrame *BottomPanel = nullptr;
    QPushButton *BAccept = nullptr;
    QPushButton *BCancel = nullptr;

public slots:
    void BAcceptClick();
    void BCancelClick();
    // Links of the document open in the user's browser (http, https and mailto only).
    void BrowserAnchorClicked(const QUrl &AUrl);
};

extern TAgreementWnd *AgreementWnd;
