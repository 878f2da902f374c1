#include "HTMLTipWnd.h"

#include "Opener.h"
#include "shell/core/AppCommons.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

THTMLTipWnd *HTMLTipWnd = nullptr;

THTMLTipWnd::THTMLTipWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("HTMLTipWnd"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setMinimumSize(544, 384);
    resize(784, 521);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    Browser->setOpenLinks(false);
    Browser->setOpenExternalLinks(false);
    layout->addWidget(Browser, 1);

    BottomPanel = new QFrame(this);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    auto *bottom = new QHBoxLayout(BottomPanel);
    bottom->setContentsMargins(10, 8, 10, 8);
    CBDontShow = new QCheckBox(QStringLiteral("Nie pokazuj więcej tej porady"), BottomPanel);
    CBDontShow->setObjectName(QStringLiteral("CBDontShow"));
    CBDontShow->setChecked(true);
    bottom->addWidget(CBDontShow);
    bottom->addStretch(1);
    BClose = new QPushButton(QStringLiteral("OK"), BottomPanel);
    BClose->setObjectName(QStringLiteral("BClose"));
    BClose->setMinimumWidth(90);
    BClose->setDefault(true);
    bottom->addWidget(BClose);
    layout->addWidget(BottomPanel);
    setTabOrder(BClose, CBDontShow);
    setTabOrder(CBDontShow, Browser);

    connect(BClose, &QPushButton::clicked, this, &THTMLTipWnd::BCloseClick);
    connect(Browser, &QTextBrowser::anchorClicked, this, &THTMLTipWnd::BrowserBeforeNavigate2);
    CenterOnDesktop();
}

void THTMLTipWnd::SetURL(const QByteArray &AURL)
{
    FURL = AURL;
    Browser->setSource(QUrl::fromEncoded(AURL));
}

QByteArray THTMLTipWnd::GetURL()
{
    return Browser->source().toEncoded();
}

bool THTMLTipWnd::DoBeforeNavigate(QByteArray &)
{
    return true;
}

void THTMLTipWnd::DoProcessClickedURL(QByteArray &)
{
}

void THTMLTipWnd::BrowserBeforeNavigate2(const QUrl &AUrl)
{
    // A link within the page (an anchor) stays in it.
    if (AUrl.isRelative() && AUrl.path().isEmpty() && AUrl.hasFragment()) {
        Browser->scrollToAnchor(AUrl.fragment());
        return;
    }
    const QUrl target = Browser->source().resolved(AUrl);
    QByteArray address = target.toEncoded();
    if (FURL.toLower().contains(address.toLower())) {
        Browser->setSource(target); // the page itself or a part of it
        return;
    }
    DoProcessClickedURL(address);
    if (DoBeforeNavigate(address))
        Opener::OpenLink(QUrl::fromEncoded(address));
}

void THTMLTipWnd::showEvent(QShowEvent *AEvent)
{
    TBaseForm::showEvent(AEvent);
    FormShow();
}

void THTMLTipWnd::FormShow()
{
    setWindowTitle(MyApp()->ShortName());
    BClose->setFocus();
    raise();
    activateWindow();
}

void THTMLTipWnd::BCloseClick()
{
    done(CBDontShow->isChecked() ? QDialog::Rejected : QDialog::Accepted);
}

void THTMLTipWnd::reject()
{
    BCloseClick();
}
