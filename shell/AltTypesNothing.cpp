#include "AltTypesNothing.h"

#include "AppFilterOnce.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>

namespace {

// The window system reports AltGr as the group switch, or as no modifier at all, never as
// Alt alone.
bool TypedWithAlt(const QKeyEvent *AKey)
{
    const Qt::KeyboardModifiers modifiers = AKey->modifiers();
    return (modifiers & Qt::AltModifier) && !(modifiers & (Qt::ControlModifier | Qt::GroupSwitchModifier))
           && !AKey->text().isEmpty();
}

class TAltTypesNothing : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        // Alt held down for a letter would close an open menu before the letter comes: the
        // menu stays, and takes the letter with Alt as without it. Escape closes it.
        if (AEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(AEvent)->key() == Qt::Key_Alt
            && qobject_cast<QMenu *>(AWatched))
            return true;
        // Shortcuts have had the key before it is pressed into a control, and no control takes
        // a letter with Alt as a command: the control does not get it. Only a control is kept
        // from it: the key passes a window first, and an open menu, which finds its items'
        // letters by the text with Alt held or not, gets it through its window.
        if (AEvent->type() != QEvent::KeyPress || !AWatched->isWidgetType() || qobject_cast<QMenu *>(AWatched)
            || qobject_cast<QMenuBar *>(AWatched))
            return false;
        auto *key = static_cast<QKeyEvent *>(AEvent);
        if (!TypedWithAlt(key))
            return false;
        key->accept();
        return true;
    }
};

} // namespace

void InstallAltTypesNothing()
{
    InstallAppFilterOnce<TAltTypesNothing>();
}
