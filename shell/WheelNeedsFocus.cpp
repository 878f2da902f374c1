#include "WheelNeedsFocus.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

bool TurnsByWheel(const QObject *AObject)
{
    return qobject_cast<const QComboBox *>(AObject) || qobject_cast<const QAbstractSpinBox *>(AObject);
}

// The toolkit gives the wheel's widget the focus before the widget sees the wheel; without
// the wheel in its focus policy a control under a scrolling pointer stays unfocused.
void TakeWheelFocusAway(QWidget *AWidget)
{
    if (AWidget->focusPolicy() == Qt::WheelFocus)
        AWidget->setFocusPolicy(Qt::StrongFocus);
}

class TWheelNeedsFocus : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override
    {
        const QEvent::Type type = AEvent->type();
        if (type != QEvent::Wheel && type != QEvent::Polish)
            return false;
        if (!TurnsByWheel(AWatched))
            return false;
        auto *widget = static_cast<QWidget *>(AWatched);
        if (type == QEvent::Polish) {
            TakeWheelFocusAway(widget);
            return false;
        }
        if (widget->hasFocus())
            return false;
        // Left unaccepted, the wheel goes on to the parents.
        AEvent->ignore();
        return true;
    }
};

} // namespace

void InstallWheelNeedsFocus()
{
    static QPointer<TWheelNeedsFocus> installed;
    if (installed || !qApp)
        return;
    installed = new TWheelNeedsFocus(qApp);
    qApp->installEventFilter(installed);
    for (QWidget *widget : QApplication::allWidgets())
        if (TurnsByWheel(widget))
            TakeWheelFocusAway(widget);
}
