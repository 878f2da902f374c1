#include "HTMLTipWnd.h"

#include "Opener.h"
#include "ScreenFit.h"
#include "shell/core/AppCommons.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>
#include <QWindow>

THTMLTipWnd *HTMLTipWnd = nullptr;

THTMLTipWnd::THTMLTipWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("HTMLTipWnd"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Room for a readable page: lines of some eighty characters.
    setMinimumSize(ScreenFit::TextSize(this, 64, 18));
    resize(ScreenFit::TextSize(this, 104, 30));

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
    connect(this, &QDialog::finished, this, &THTMLTipWnd::BesideFieldClosed);
    CenterOnDesktop();
}

THTMLTipWnd::~THTMLTipWnd()
{
    // Shown beside a field, the page belongs to that field's window and may go with it.
    if (HTMLTipWnd == this)
        HTMLTipWnd = nullptr;
}

void THTMLTipWnd::ShowBesideField(QWidget *AField, std::function<void(bool AShowAgain)> AOnClosed)
{
    QPointer<QWidget> field = AField;
    FOnBesideClosed = std::move(AOnClosed);
    // A page of its own would be blocked by the modal window the field is in.
    if (field)
        InitializeDynamicPopup(field->window());
    setModal(false);
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    // A window manager keeps a modal window above the other windows of its program, and the
    // field's window is modal: only a page that stays on top stays in view beside it.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    show();
    // Where the window system activates every new window anyway, the field takes it back.
    if (field) {
        field->window()->activateWindow();
        field->setFocus(Qt::OtherFocusReason);
    }
}

int THTMLTipWnd::ShowModalOver(QWidget *AWindow)
{
    if (FOnBesideClosed)
        BCloseClick();
    // Owned by a window below the one it is for, the page could open under that one.
    QWidget *over = AWindow && AWindow != this ? AWindow->window() : nullptr;
    const bool attach = over && over != this && over != parentWidget();
    if (attach)
        InitializeDynamicPopup(over);
    const QPointer<QWidget> back = over;
    const int result = ShowModal();
    if (attach)
        UninitializeDynamicPopup();
    GiveBackFocus(back);
    return result;
}

void THTMLTipWnd::GiveBackFocus(QWidget *AWindow)
{
    // Neither the toolkit nor every window manager hands the activation back to the window
    // below a closed one: without this the window the page was over misses its shortcuts
    // until it is clicked.
    if (!AWindow || !AWindow->isVisible())
        return;
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal != AWindow)
        return;
    AWindow->activateWindow();
}

void THTMLTipWnd::BesideFieldClosed(int AResult)
{
    if (!FOnBesideClosed)
        return;
    const std::function<void(bool)> onClosed = std::move(FOnBesideClosed);
    FOnBesideClosed = nullptr;
    // A page the user clicked into hands the keyboard back to the field's window.
    const QPointer<QWidget> back = FActiveWhenClosed ? PopupParent() : nullptr;
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    if (PopupParent())
        UninitializeDynamicPopup();
    GiveBackFocus(back);
    onClosed(AResult == QDialog::Accepted);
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
    // A re-parented window has a new native window: watched anew each time.
    if (QWindow *window = windowHandle()) {
        FRaiseWhenExposed = true;
        window->installEventFilter(this);
    }
    FormShow();
}

void THTMLTipWnd::FormShow()
{
    setWindowTitle(MyApp()->ShortName());
    raise();
    if (FOnBesideClosed)
        return; // the field keeps the focus
    BClose->setFocus();
    activateWindow();
}

bool THTMLTipWnd::event(QEvent *AEvent)
{
    // A modal window opened over the field's window blocks the page beside the field: it
    // would stand over that window with an OK that does nothing. It goes at once and is
    // answered by its box once the opening is over, as Escape would answer it.
    if (AEvent->type() == QEvent::WindowBlocked && FOnBesideClosed && isVisible()) {
        hide();
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (FOnBesideClosed)
                    BCloseClick();
            },
            Qt::QueuedConnection);
    }
    return TBaseForm::event(AEvent);
}

bool THTMLTipWnd::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (FRaiseWhenExposed && AEvent->type() == QEvent::Expose && AWatched == windowHandle()
        && windowHandle()->isExposed()) {
        FRaiseWhenExposed = false;
        // Now the window manager has the window, it takes the raise as the window's own
        // request; a raise before that is lost, and a page shown without activation may
        // stay under the window it is for.
        raise();
        if (!FOnBesideClosed)
            activateWindow();
    }
    return TBaseForm::eventFilter(AWatched, AEvent);
}

void THTMLTipWnd::BCloseClick()
{
    FActiveWhenClosed = isActiveWindow();
    done(CBDontShow->isChecked() ? QDialog::Rejected : QDialog::Accepted);
}

void THTMLTipWnd::reject()
{
    BCloseClick();
}
