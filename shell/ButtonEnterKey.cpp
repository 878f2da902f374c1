/*
 * Turns a plain Enter on a push or tool button into a click, through an application-wide filter
 * that sees the key before the button does. A button marked by LeaveEnterKeyToOwner carries a
 * property that makes the filter pass it by.
 */
#include "ButtonEnterKey.h"

#include "AppFilterOnce.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace {

const char *const KEnterKeyToOwner = "trevioEnterKeyToOwner";

class TButtonEnterKey : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        if (AEvent->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(AEvent);
        // The keypad's Enter carries KeypadModifier, so that bit is masked out; Ctrl+Enter still
        // goes on to the button.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto *button = qobject_cast<QAbstractButton *>(AWatched);
        if (!button || (!qobject_cast<QPushButton *>(button) && !qobject_cast<QToolButton *>(button))
            || button->property(KEnterKeyToOwner).toBool())
            return false;
        // A held key presses once.
        if (!key->isAutoRepeat() && button->isEnabled() && button->isVisible())
            button->click();
        // Swallowed for a disabled button too, or the dialog's default button could answer
        // instead.
        return true;
    }
};

} // namespace

void InstallButtonEnterKey()
{
    InstallAppFilterOnce<TButtonEnterKey>();
}

void LeaveEnterKeyToOwner(QAbstractButton *AButton)
{
    if (AButton)
        AButton->setProperty(KEnterKeyToOwner, true);
}
