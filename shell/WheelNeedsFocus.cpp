#include "WheelNeedsFocus.h"

#include "AppFilterOnce.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QTabBar>
#include <QWidget>

namespace {

const char *const KTabbedTo = "trevioTabbedTo";

bool TurnsByWheel(const QObject *AObject)
{
    return qobject_cast<const QComboBox *>(AObject) || qobject_cast<const QAbstractSpinBox *>(AObject)
           || qobject_cast<const QTabBar *>(AObject);
}

// The toolkit gives the wheel's widget the focus before the widget sees the wheel; without
// the wheel in its focus policy a control under a scrolling pointer stays unfocused.
void TakeWheelFocusAway(QWidget *AWidget)
{
    if (AWidget->focusPolicy() == Qt::WheelFocus)
        AWidget->setFocusPolicy(Qt::StrongFocus);
}

// A row of tabs takes no focus from a click: the user gives it the focus with the Tab key
// alone. The focus a page switch hands on to the first control of the page shown is not the
// user's aim; coming back with its window, the focus stays what it was.
void NoteFocus(QWidget *ATabs, Qt::FocusReason AReason)
{
    switch (AReason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
        ATabs->setProperty(KTabbedTo, true);
        break;
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        break;
    default:
        ATabs->setProperty(KTabbedTo, false);
    }
}

bool TakesWheel(const QWidget *AWidget)
{
    return AWidget->hasFocus() && (!qobject_cast<const QTabBar *>(AWidget) || AWidget->property(KTabbedTo).toBool());
}

class TWheelNeedsFocus : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        const QEvent::Type type = AEvent->type();
        if (type != QEvent::Wheel && type != QEvent::Polish && type != QEvent::FocusIn)
            return false;
        if (!TurnsByWheel(AWatched))
            return false;
        auto *widget = static_cast<QWidget *>(AWatched);
        if (type == QEvent::Polish) {
            TakeWheelFocusAway(widget);
            return false;
        }
        if (type == QEvent::FocusIn) {
            if (qobject_cast<QTabBar *>(widget))
                NoteFocus(widget, static_cast<QFocusEvent *>(AEvent)->reason());
            return false;
        }
        if (TakesWheel(widget))
            return false;
        // Left unaccepted, the wheel goes on to the parents.
        AEvent->ignore();
        return true;
    }
};

} // namespace

void InstallWheelNeedsFocus()
{
    if (!InstallAppFilterOnce<TWheelNeedsFocus>())
        return;
    for (QWidget *widget : QApplication::allWidgets())
        if (TurnsByWheel(widget))
            TakeWheelFocusAway(widget);
}
