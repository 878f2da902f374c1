#include "PageKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QWidget>

TPageKeys::TPageKeys(QWidget *AWindow, std::function<void(bool ABack)> ATurn)
    : QObject(AWindow), FWindow(AWindow), FTurn(std::move(ATurn))
{
    QApplication::instance()->installEventFilter(this);
}

bool TPageKeys::IsPageKey(const QKeyEvent *AEvent, bool *ABack)
{
    const Qt::KeyboardModifiers modifiers = AEvent->modifiers();
    if (!(modifiers & Qt::ControlModifier) || (modifiers & (Qt::AltModifier | Qt::MetaModifier)))
        return false;
    const int key = AEvent->key();
    const bool back = key == Qt::Key_Backtab || key == Qt::Key_PageUp
                      || (key == Qt::Key_Tab && (modifiers & Qt::ShiftModifier));
    if (key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_PageDown && key != Qt::Key_PageUp)
        return false;
    if (ABack)
        *ABack = back;
    return true;
}

bool TPageKeys::Ours(QObject *AReceiver) const
{
    if (!FWindow || !FWindow->isVisible() || !AReceiver->isWidgetType())
        return false;
    QWidget *window = static_cast<QWidget *>(AReceiver)->window();
    // A popup's keys belong to the window it was opened from; a dialog's are its own.
    while (window && window->windowType() == Qt::Popup && window->parentWidget())
        window = window->parentWidget()->window();
    return window == FWindow;
}

bool TPageKeys::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    const QEvent::Type type = AEvent->type();
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return false;
    auto *key = static_cast<QKeyEvent *>(AEvent);
    bool back = false;
    if (!IsPageKey(key, &back) || !Ours(AWatched))
        return false;
    key->accept();
    // Taken before any shortcut: the key press itself comes next, and turns the page.
    if (type == QEvent::ShortcutOverride)
        return true;
    // An open drop-down closes as Esc closes it, its value as it was.
    for (int i = 0; i < 8; ++i) {
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup)
            break;
        auto *combo = popup->parentWidget() ? qobject_cast<QComboBox *>(popup->parentWidget()) : nullptr;
        if (combo)
            combo->hidePopup();
        else
            popup->close();
    }
    FTurn(back);
    return true;
}
