#include "AltTypesNothing.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {

// The text a key event carries; the event itself offers no way to change it.
struct TKeyText : QKeyEvent
{
    static QString QKeyEvent::*Member() { return &TKeyText::m_text; }
};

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
        // Shortcuts have had the key before it is pressed into a control; the control gets it
        // without its text. An open menu finds its items' letters by the text, Alt held or not.
        if (AEvent->type() == QEvent::KeyPress && !qobject_cast<QMenu *>(AWatched)
            && !qobject_cast<QMenuBar *>(AWatched)) {
            auto *key = static_cast<QKeyEvent *>(AEvent);
            if (TypedWithAlt(key))
                (key->*TKeyText::Member()).clear();
        }
        return false;
    }
};

} // namespace

void InstallAltTypesNothing()
{
    static QPointer<TAltTypesNothing> installed;
    if (installed || !qApp)
        return;
    installed = new TAltTypesNothing(qApp);
    qApp->installEventFilter(installed);
}
