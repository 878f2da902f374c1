#pragma once
// Where a label's Alt letter takes the keys: pressed through the window, as the keyboard's keys
// come, each label's letter must put the focus in the field the label stands for, and a
// character typed then must land there and change no other field.

#include "TabWalk.h"

#include "windows/AppSettingsWndBase.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>
#include <QWindow>
#include <QtTest/QTest>

#include <limits>

namespace ShellMainTest {

// The widget that takes the focus for AWidget: the end of its chain of focus proxies.
inline QWidget *FocusTarget(QWidget *AWidget)
{
    while (AWidget && AWidget->focusProxy())
        AWidget = AWidget->focusProxy();
    return AWidget;
}

// What a control holds, as a user sees it change.
inline QString ControlValue(QWidget *AControl)
{
    if (auto *edit = qobject_cast<QLineEdit *>(AControl))
        return edit->text();
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(AControl))
        return spin->text();
    if (auto *combo = qobject_cast<QComboBox *>(AControl))
        return QString::number(combo->currentIndex()) + QLatin1Char(':') + combo->currentText();
    if (auto *text = qobject_cast<QPlainTextEdit *>(AControl))
        return text->toPlainText();
    if (auto *text = qobject_cast<QTextEdit *>(AControl))
        return text->toPlainText();
    if (auto *button = qobject_cast<QAbstractButton *>(AControl))
        return button->isChecked() ? QStringLiteral("checked") : QStringLiteral("unchecked");
    if (auto *view = qobject_cast<QAbstractItemView *>(AControl))
        return QStringLiteral("%1,%2").arg(view->currentIndex().row()).arg(view->currentIndex().column());
    return QString();
}

// A field a typed character goes into as text.
inline bool TakesText(QWidget *AControl)
{
    if (auto *edit = qobject_cast<QLineEdit *>(AControl))
        return !edit->isReadOnly();
    if (auto *text = qobject_cast<QPlainTextEdit *>(AControl))
        return !text->isReadOnly();
    if (auto *text = qobject_cast<QTextEdit *>(AControl))
        return !text->isReadOnly();
    return false;
}

// The text field a frame holds, where AWidget is a frame around one rather than a control
// of its own (a date's field with its buttons); none otherwise.
inline QWidget *TextFieldIn(QWidget *AWidget)
{
    if (TakesText(AWidget) || qobject_cast<QAbstractSpinBox *>(AWidget) || qobject_cast<QComboBox *>(AWidget)
        || qobject_cast<QAbstractButton *>(AWidget) || qobject_cast<QAbstractItemView *>(AWidget))
        return nullptr;
    for (QWidget *w : AWidget->findChildren<QWidget *>())
        if (TakesText(w) && w->isVisible() && w->isEnabled() && !w->focusProxy())
            return w;
    return nullptr;
}

// The values of every control of AScope.
inline QMap<QWidget *, QString> ControlValues(QWidget *AScope)
{
    QMap<QWidget *, QString> values;
    for (QWidget *w : AScope->findChildren<QWidget *>())
        if (TabScope(w) == AScope && !qobject_cast<QLabel *>(w))
            values.insert(w, ControlValue(w));
    return values;
}

// The field a label stands beside: the nearest tab stop right of it on its line, or below it
// and under it; none when neither is there.
inline QWidget *FieldBeside(QLabel *ALabel, QWidget *AScope)
{
    const QRect label(ALabel->mapTo(AScope, QPoint(0, 0)), ALabel->size());
    QWidget *nearest = nullptr;
    int best = std::numeric_limits<int>::max();
    for (QWidget *w : TabStops(AScope)) {
        if (!w->isVisible())
            continue;
        const QRect field(w->mapTo(AScope, QPoint(0, 0)), w->size());
        int distance = std::numeric_limits<int>::min(); // neither beside nor below
        if (field.left() >= label.left() + label.width() / 2 && field.top() <= label.center().y()
            && field.bottom() >= label.center().y())
            distance = field.left() - label.right();
        else if (field.top() >= label.center().y() && field.left() <= label.right() && field.right() >= label.left())
            distance = field.top() - label.bottom();
        if (distance >= -4 && distance < best) {
            best = distance;
            nearest = w;
        }
    }
    return nearest;
}

// The faults of the labels with an Alt letter shown in AScope as it stands: each label's
// letter, pressed from another field, takes the keys to the label's own field, a character
// typed then lands there, and no other control changes.
inline QStringList LabelsNotLeadingToTheirFields(QWidget *AScope)
{
    QStringList faults;
    QWidget *top = AScope->window();
    for (QLabel *label : AScope->findChildren<QLabel *>()) {
        if (TabScope(label) != AScope || !label->isVisible())
            continue;
        const QKeySequence letter = QKeySequence::mnemonic(label->text());
        if (letter.isEmpty())
            continue;
        const QString name = ControlName(label) + QStringLiteral(" \"") + label->text() + QStringLiteral("\"");
        QWidget *beside = FieldBeside(label, AScope);
        QWidget *field = FocusTarget(label->buddy());
        // A frame that takes the focus itself would keep the keys where nothing can be typed:
        // its letter must reach the field in it.
        if (QWidget *inner = field ? TextFieldIn(field) : nullptr)
            field = inner;
        if (!field) {
            faults << name + QStringLiteral(" leads nowhere (beside it: ") + ControlName(beside) + QLatin1Char(')');
            continue;
        }
        if (!field->isEnabled() || !field->isVisible())
            continue;
        if (beside && beside != field && !beside->isAncestorOf(field) && !field->isAncestorOf(beside)) {
            const auto at = [AScope](QWidget *AWidget) {
                const QRect r(AWidget->mapTo(AScope, QPoint(0, 0)), AWidget->size());
                return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
            };
            faults << name + QStringLiteral(" at ") + at(label) + QStringLiteral(" leads to ") + ControlName(field)
                          + QStringLiteral(" at ") + at(field) + QStringLiteral(", not to ") + ControlName(beside)
                          + QStringLiteral(" beside it at ") + at(beside);
        }
        // A button's letter presses it; where the focus goes is all that is asked of it here.
        if (qobject_cast<QAbstractButton *>(field))
            continue;
        // The keys start in another field.
        QWidget *before = nullptr;
        for (QWidget *w : TabStops(AScope))
            if (w->isVisible() && w != field && !field->isAncestorOf(w) && !w->isAncestorOf(field)
                && !qobject_cast<QAbstractButton *>(w)) {
                before = w;
                break;
            }
        if (before)
            before->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        const QMap<QWidget *, QString> was = ControlValues(AScope);
        QTest::keyClick(top->windowHandle(), letter[0].key(), letter[0].keyboardModifiers());
        QApplication::processEvents();
        QWidget *now = QApplication::focusWidget();
        if (now != field && !field->isAncestorOf(now)) {
            faults << QStringLiteral("%1 (Alt+%2) left the keys in %3")
                          .arg(name, QKeySequence(letter[0].key()).toString(), ControlName(now));
            continue;
        }
        if (!TakesText(field))
            continue;
        QTest::keyClick(top->windowHandle(), Qt::Key_7);
        QApplication::processEvents();
        const QMap<QWidget *, QString> is = ControlValues(AScope);
        for (auto it = is.cbegin(); it != is.cend(); ++it)
            if (was.value(it.key()) != it.value() && it.key() != field && !field->isAncestorOf(it.key()))
                faults << name + QStringLiteral(": a 7 typed after its letter changed ") + ControlName(it.key());
        if (!ControlValue(field).contains(QLatin1Char('7')))
            faults << name + QStringLiteral(": a 7 typed after its letter is not in ") + ControlName(field);
        // The field as it was, so that the next label finds the window unchanged.
        if (auto *edit = qobject_cast<QLineEdit *>(field))
            edit->undo();
        else if (auto *text = qobject_cast<QPlainTextEdit *>(field))
            text->undo();
        else if (auto *rich = qobject_cast<QTextEdit *>(field))
            rich->undo();
        QApplication::processEvents();
    }
    return faults;
}

// The same on every page of the window's page controls and of a settings window, the window
// shown and active for it, and hidden again when it was hidden.
inline QStringList LabelsNotLeadingToTheirFieldsOnEveryPage(QWidget *AScope)
{
    QWidget *top = AScope->window();
    // A window without such labels is not shown: some start their work when shown.
    bool lettered = false;
    for (QLabel *label : AScope->findChildren<QLabel *>())
        lettered = lettered || (TabScope(label) == AScope && !QKeySequence::mnemonic(label->text()).isEmpty());
    if (!lettered)
        return {};
    const bool wasShown = top->isVisible();
    top->show();
    top->activateWindow();
    QApplication::setActiveWindow(top);
    QApplication::processEvents();
    QStringList faults;
    const auto check = [&] {
        for (const QString &f : LabelsNotLeadingToTheirFields(AScope))
            if (!faults.contains(f))
                faults << f;
    };
    check();
    for (QTabWidget *pages : AScope->findChildren<QTabWidget *>()) {
        if (TabScope(pages) != AScope || !pages->isVisible())
            continue;
        const int shown = pages->currentIndex();
        for (int i = 0; i < pages->count(); ++i) {
            if (i == shown || !pages->isTabVisible(i) || !pages->isTabEnabled(i))
                continue;
            pages->setCurrentIndex(i);
            QApplication::processEvents();
            check();
        }
        pages->setCurrentIndex(shown);
    }
    if (auto *settings = qobject_cast<TAppSettingsWndBase *>(AScope)) {
        TAppSettingsFrame *shown = settings->GetSelectedPage();
        for (int i = 0; i < settings->GetPageCount(); ++i) {
            if (settings->GetPage(i) == shown)
                continue;
            settings->SelectPage(settings->GetPage(i));
            QApplication::processEvents();
            check();
        }
        settings->SelectPage(shown);
    }
    if (!wasShown)
        top->hide();
    QApplication::processEvents();
    return faults;
}

} // namespace ShellMainTest
