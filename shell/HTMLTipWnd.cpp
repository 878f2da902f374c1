#include "HTMLTipWnd.h"

#include "GuardedApplication.h"
#include "Opener.h"
#include "ScreenFit.h"
#include "shell/core/AppCommons.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTextDocument>
#include <QTextBrowser>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

THTMLTipWnd *HTMLTipWnd = nullptr;

namespace {

// How long the typing in a field stops before the page beside it takes the keys: longer than
// the gaps between the keys of a number typed at once.
constexpr int TypingPauseMs = 1200;

// Keys that type or change the field's text; the rest (Esc, Enter, Tab, arrows, chords) are
// meant for the page once it stands beside the field.
bool TypesText(const QKeyEvent *AKey)
{
    if (AKey->key() == Qt::Key_Backspace || AKey->key() == Qt::Key_Delete)
        return true;
    const QString text = AKey->text();
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); });
}

bool ModifierOnly(const QKeyEvent *AKey)
{
    switch (AKey->key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_unknown:
        return true;
    default:
        return false;
    }
}

QRect OnScreen(const QWidget *AWidget)
{
    return QRect(AWidget->mapToGlobal(QPoint(0, 0)), AWidget->size());
}

// Where a rectangle of size ASize lies inside AArea clear of every one of AObstacles, as near
// as it can to APreferred (sideways moves count double: the page belongs below its field);
// none when no place is free. The places tried have their edges on the area's or an
// obstacle's edges.
std::optional<QRect> FreePlace(const QSize &ASize, const QRect &AArea, const QList<QRect> &AObstacles,
                               const QPoint &APreferred, int AGap)
{
    if (ASize.width() > AArea.width() || ASize.height() > AArea.height())
        return std::nullopt;
    QList<int> xs = {APreferred.x(), AArea.left(), AArea.right() + 1 - ASize.width()};
    QList<int> ys = {APreferred.y(), AArea.top(), AArea.bottom() + 1 - ASize.height()};
    for (const QRect &o : AObstacles) {
        xs << o.right() + 1 + AGap << o.left() - AGap - ASize.width();
        ys << o.bottom() + 1 + AGap << o.top() - AGap - ASize.height();
    }
    std::optional<QRect> best;
    long long bestCost = 0;
    for (const int x : std::as_const(xs)) {
        for (const int y : std::as_const(ys)) {
            const QRect place(QPoint(x, y), ASize);
            if (!AArea.contains(place))
                continue;
            if (std::any_of(AObstacles.cbegin(), AObstacles.cend(),
                            [&](const QRect &o) { return o.intersects(place); }))
                continue;
            const long long cost = 2LL * std::abs(x - APreferred.x()) + std::abs(y - APreferred.y())
                                   + (y < APreferred.y() ? AArea.height() : 0);
            if (!best || cost < bestCost) {
                best = place;
                bestCost = cost;
            }
        }
    }
    return best;
}

} // namespace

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

    ConnectCommand(BClose, &QPushButton::clicked, this, &THTMLTipWnd::BCloseClick);
    ConnectCommand(Browser, &QTextBrowser::anchorClicked, this, &THTMLTipWnd::BrowserBeforeNavigate2);
    ConnectCommand(this, &QDialog::finished, this, &THTMLTipWnd::BesideFieldClosed);
    FTypingPause = new QTimer(this);
    FTypingPause->setSingleShot(true);
    FTypingPause->setInterval(TypingPauseMs);
    ConnectCommand(FTypingPause, &QTimer::timeout, this, &THTMLTipWnd::TakeKeys);
    CenterOnDesktop();
}

THTMLTipWnd::~THTMLTipWnd()
{
    // Shown beside a field, the page belongs to that field's window and may go with it.
    if (HTMLTipWnd == this)
        HTMLTipWnd = nullptr;
}

void THTMLTipWnd::ShowBesideField(QWidget *AField, const QList<QWidget *> &AKeepClear,
                                  std::function<void(std::optional<bool> AShowAgain)> AOnClosed)
{
    QPointer<QWidget> field = AField;
    FOnBesideClosed = std::move(AOnClosed);
    FUnanswered = false;
    // A page of its own would be blocked by the modal window the field is in.
    if (field)
        InitializeDynamicPopup(field->window());
    setModal(false);
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    // A window manager keeps a modal window above the other windows of its program, and the
    // field's window is modal: only a page that stays on top stays in view beside it.
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (field) {
        FField = field;
        field->installEventFilter(this);
        PlaceBesideField(field, AKeepClear);
    }
    show();
    // Where the window system activates every new window anyway, the field takes it back.
    if (field) {
        field->window()->activateWindow();
        field->setFocus(Qt::OtherFocusReason);
    }
    FTypingPause->start();
}

void THTMLTipWnd::TakeKeys()
{
    FTypingPause->stop();
    if (!FOnBesideClosed || !isVisible())
        return;
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    raise();
    activateWindow();
    BClose->setFocus(Qt::OtherFocusReason);
}

bool THTMLTipWnd::FieldKey(QKeyEvent *AKey)
{
    if (ModifierOnly(AKey))
        return false;
    if (TypesText(AKey) && !(AKey->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        if (AKey->type() == QEvent::KeyPress)
            FTypingPause->start();
        return false;
    }
    AKey->accept();
    // Taken before any shortcut of the field's window: the key press itself comes next.
    if (AKey->type() != QEvent::KeyPress)
        return true;
    const int key = AKey->key();
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)
        BCloseClick();
    else
        TakeKeys();
    return true;
}

void THTMLTipWnd::PlaceBesideField(QWidget *AField, const QList<QWidget *> &AKeepClear)
{
    const QRect field = OnScreen(AField);
    const QRect area = ScreenFit::AvailableArea(AField->window());
    // Not framed before it is shown: the frame of the field's window stands in for its own.
    const QMargins frame = ScreenFit::FrameMargins(AField->window());
    const QSize decoration(frame.left() + frame.right(), frame.top() + frame.bottom());
    const int gap = fontMetrics().height() / 3;
    QList<QRect> obstacles = {field};
    for (const QWidget *control : AKeepClear)
        if (control && control->isVisible())
            obstacles.append(OnScreen(control));
    // Below the field, from its left edge, where it is free.
    const QPoint preferred(field.left(), field.bottom() + 1 + gap);

    // The page is as large as its text: the height the text takes at a width, with the row
    // of the check box and OK below it.
    const int border = 2 * Browser->frameWidth();
    const int panel = BottomPanel->sizeHint().height();
    const auto textHeight = [&](int AWidth) {
        const std::unique_ptr<QTextDocument> text(Browser->document()->clone());
        text->setTextWidth(AWidth - border);
        return int(std::ceil(text->size().height())) + border + panel;
    };
    const int line = fontMetrics().lineSpacing();
    const int row = BottomPanel->minimumSizeHint().width();
    const int widest = std::max(ScreenFit::TextSize(this, 60, 0).width(), row);
    const int narrowest = std::min(widest, std::max(ScreenFit::TextSize(this, 30, 0).width(), row));
    const int shortest = panel + border + 3 * line;
    const int step = std::max(1, ScreenFit::TextSize(this, 6, 0).width());
    std::optional<QRect> place;
    QSize size;
    // The whole text in the widest lines that find room, else a shorter page that scrolls.
    for (int pass = 0; pass < 2 && !place; ++pass) {
        for (int width = widest; !place; width = std::max(narrowest, width - step)) {
            const int full = std::max(textHeight(width), shortest);
            for (int height = full; !place && height >= (pass == 0 ? full : shortest); height -= line) {
                size = QSize(width, height);
                place = FreePlace(size + decoration, area, obstacles, preferred, gap);
            }
            if (width == narrowest)
                break;
        }
    }
    // A screen too small to leave the controls free: below the field as far as it lets.
    if (!place) {
        size = QSize(narrowest, shortest);
        QRect outer(preferred, size + decoration);
        if (!area.isEmpty()) {
            outer.moveRight(std::min(outer.right(), area.right()));
            outer.moveBottom(std::min(outer.bottom(), area.bottom()));
            outer.moveLeft(std::max(outer.left(), area.left()));
            outer.moveTop(std::max(outer.top(), area.top()));
        }
        place = outer;
    }
    setMinimumSize(size.boundedTo(QSize(narrowest, shortest)));
    resize(size);
    ScreenFit::MoveFrame(this, place->topLeft());
}

int THTMLTipWnd::ShowModalOver(QWidget *AWindow)
{
    if (FOnBesideClosed)
        CloseUnanswered();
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
    const std::function<void(std::optional<bool>)> onClosed = std::move(FOnBesideClosed);
    FOnBesideClosed = nullptr;
    const bool unanswered = std::exchange(FUnanswered, false);
    FTypingPause->stop();
    if (FField)
        FField->removeEventFilter(this);
    FField = nullptr;
    // A page the user clicked into hands the keyboard back to the field's window.
    const QPointer<QWidget> back = FActiveWhenClosed ? PopupParent() : nullptr;
    setAttribute(Qt::WA_ShowWithoutActivating, false);
    setWindowFlag(Qt::WindowStaysOnTopHint, false);
    if (PopupParent())
        UninitializeDynamicPopup();
    // The next page may be shown over a window: at the window's own size, centred again.
    setMinimumSize(ScreenFit::TextSize(this, 64, 18));
    resize(ScreenFit::TextSize(this, 104, 30));
    CenterOnDesktop();
    GiveBackFocus(back);
    onClosed(unanswered ? std::nullopt : std::optional<bool>(AResult == QDialog::Accepted));
}

void THTMLTipWnd::CloseUnanswered()
{
    FUnanswered = true;
    FActiveWhenClosed = false;
    done(QDialog::Rejected);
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
    // would stand over that window with an OK that does nothing. It goes at once, and once the
    // opening is over it closes unanswered: the user never got to answer it.
    if (AEvent->type() == QEvent::WindowBlocked && FOnBesideClosed && isVisible()) {
        hide();
        SingleShotCommand(
            0, this,
            [this] {
                if (FOnBesideClosed)
                    CloseUnanswered();
            });
    }
    return TBaseForm::event(AEvent);
}

bool THTMLTipWnd::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == FField && FOnBesideClosed && isVisible()
        && (AEvent->type() == QEvent::KeyPress || AEvent->type() == QEvent::ShortcutOverride)
        && FieldKey(static_cast<QKeyEvent *>(AEvent)))
        return true;
    // The field hidden (its tab left, its window closed): the page has nothing to stand by.
    // Looked at once the event is over, since a field moved to a new parent is shown again.
    if (AWatched == FField && AEvent->type() == QEvent::Hide && FOnBesideClosed) {
        SingleShotCommand(
            0, this,
            [this] {
                if (FOnBesideClosed && !(FField && FField->isVisible()))
                    CloseUnanswered();
            });
    }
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
