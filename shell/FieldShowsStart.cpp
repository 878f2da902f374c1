#include "FieldShowsStart.h"

#include "AppFilterOnce.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>

namespace {

// Where the cursor stood when it was sent home, and the text it stood in.
const char *const KHeldCursor = "trevioHeldCursor";
const char *const KHeldText = "trevioHeldText";

// The one-line field an event to AObject concerns: a field of its own, or the field of an
// editable drop-down, which takes the focus for it. A spin box's field is its own business:
// its cursor picks the part the arrows turn.
QLineEdit *FieldOf(QObject *AObject)
{
    if (auto *combo = qobject_cast<QComboBox *>(AObject))
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    auto *field = qobject_cast<QLineEdit *>(AObject);
    if (!field || qobject_cast<QAbstractSpinBox *>(field->parentWidget()))
        return nullptr;
    return field;
}

// Whether AField is where its window's keys go, now or once the window is active again.
bool HoldsKeys(QLineEdit *AField)
{
    QWidget *holder = AField;
    if (auto *combo = qobject_cast<QComboBox *>(AField->parentWidget()); combo && combo->lineEdit() == AField)
        holder = combo;
    while (QWidget *proxy = holder->focusProxy())
        holder = proxy;
    return holder->window()->focusWidget() == holder;
}

void SendHome(QLineEdit *AField)
{
    AField->setProperty(KHeldCursor, AField->cursorPosition());
    AField->setProperty(KHeldText, AField->text());
    AField->setCursorPosition(0);
}

// A field the program gives the keys back to gets its cursor back where the user left it,
// unless its text or cursor changed since.
void PutBack(QLineEdit *AField, Qt::FocusReason AReason)
{
    const QVariant held = AField->property(KHeldCursor);
    if (!held.isValid())
        return;
    const bool same = AField->cursorPosition() == 0 && !AField->hasSelectedText()
                      && AField->property(KHeldText).toString() == AField->text();
    AField->setProperty(KHeldCursor, QVariant());
    AField->setProperty(KHeldText, QVariant());
    switch (AReason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::MouseFocusReason:
        return;
    default:
        if (same)
            AField->setCursorPosition(held.toInt());
    }
}

class TFieldShowsStart : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        const QEvent::Type type = AEvent->type();
        if (type != QEvent::Paint && type != QEvent::FocusOut && type != QEvent::FocusIn)
            return false;
        QLineEdit *field = FieldOf(AWatched);
        if (!field)
            return false;
        switch (type) {
        case QEvent::FocusIn:
            PutBack(field, static_cast<QFocusEvent *>(AEvent)->reason());
            break;
        case QEvent::FocusOut:
            switch (static_cast<QFocusEvent *>(AEvent)->reason()) {
            // Another window, a menu or a pop-up list holding the keys for a while is no leaving.
            case Qt::ActiveWindowFocusReason:
            case Qt::PopupFocusReason:
            case Qt::MenuBarFocusReason:
                break;
            default:
                if (field->cursorPosition() != 0 && !HoldsKeys(field))
                    SendHome(field);
            }
            break;
        default:
            // A value set while the keys are elsewhere puts the cursor at its end, also where
            // the field's signals were blocked for it: the field is sent home before it shows
            // the value. A selection made for the keys to come is kept.
            if (field->cursorPosition() != 0 && !field->hasSelectedText() && !HoldsKeys(field))
                SendHome(field);
        }
        return false;
    }
};

} // namespace

void InstallFieldShowsStart()
{
    InstallAppFilterOnce<TFieldShowsStart>();
}
