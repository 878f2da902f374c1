/*
 * Lets the translation code set texts on Qt windows that it knows just as opaque pointers and
 * component names. A call finds the form in FormRegistry, looks the component up in a per-form
 * index of names, and picks the setter by the component's class. The index is built at the first
 * look-up and dropped both before and after a form's texts are loaded, so components added in
 * between loads are found. An unknown form or name changes nothing.
 */
#include "QtTranslHost.h"

#include "BaseForm.h"
#include "FormRegistry.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBox>
#include <QTreeWidget>

namespace {

QByteArray IndexKey(const QByteArray &AName)
{
    return AName.toLower(); // component names are compared regardless of case
}

// A page of a tab widget or tool box: its text lives in the container.
bool SetPageText(QWidget *APage, const QString &AText)
{
    QWidget *stack = APage->parentWidget();
    if (!stack)
        return false;
    // A tab page is a child of the tab widget's inner stack, so the tab widget is the page's
    // grandparent.
    if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget())) {
        const int index = tabs->indexOf(APage);
        if (index >= 0) {
            tabs->setTabText(index, AText);
            return true;
        }
    }
    // A tool box wraps its pages in further widgets, so the search climbs until it meets one. The
    // nearest tool box decides: a widget that merely lies somewhere inside a page has no index
    // there and the answer is false.
    for (QWidget *w = stack; w; w = w->parentWidget()) {
        if (auto *box = qobject_cast<QToolBox *>(w)) {
            const int index = box->indexOf(APage);
            if (index >= 0) {
                box->setItemText(index, AText);
                return true;
            }
            break;
        }
    }
    return false;
}

// Replaces the texts of the first items; items beyond the list keep theirs, missing ones
// are added. The selection stays and no change is signalled.
void SetComboItems(QComboBox *ACombo, const QStringList &AItems)
{
    const QSignalBlocker blocker(ACombo);
    const int current = ACombo->currentIndex();
    // With three items and five texts, three are renamed and two added; with five items and three
    // texts, the last two keep theirs.
    for (int i = 0; i < AItems.size(); ++i) {
        if (i < ACombo->count())
            ACombo->setItemText(i, AItems.at(i));
        else
            ACombo->addItem(AItems.at(i));
    }
    if (current >= 0 && current < ACombo->count())
        ACombo->setCurrentIndex(current);
}

void SetListItems(QListWidget *AList, const QStringList &AItems)
{
    // This silences the list's own signals, such as itemChanged. The model is a separate object
    // and still tells the view to repaint.
    const QSignalBlocker blocker(AList);
    for (int i = 0; i < AItems.size(); ++i) {
        if (i < AList->count())
            AList->item(i)->setText(AItems.at(i));
        else
            AList->addItem(AItems.at(i));
    }
}

void SetHeaderTexts(QAbstractItemView *AView, const QStringList &AItems)
{
    if (auto *tree = qobject_cast<QTreeWidget *>(AView)) {
        QTreeWidgetItem *header = tree->headerItem();
        // A tree widget can grow, so missing columns are added; for other views the model fixes
        // the number of columns and surplus texts are dropped.
        if (tree->columnCount() < AItems.size())
            tree->setColumnCount(int(AItems.size()));
        for (int i = 0; i < AItems.size(); ++i)
            header->setText(i, AItems.at(i));
        return;
    }
    QAbstractItemModel *model = AView->model();
    if (!model)
        return;
    // The blocked model cannot announce the new header texts either, which is why the header is
    // repainted by hand afterwards.
    const QSignalBlocker blocker(model);
    const int columns = model->columnCount();
    for (int i = 0; i < AItems.size() && i < columns; ++i)
        model->setHeaderData(i, Qt::Horizontal, AItems.at(i));
    if (auto *header = AView->findChild<QHeaderView *>())
        header->viewport()->update();
}

void SetGroupTexts(QButtonGroup *AGroup, const QStringList &AItems)
{
    // Texts are matched to buttons by their position in the group's list, not by their ids.
    const QList<QAbstractButton *> buttons = AGroup->buttons();
    for (int i = 0; i < AItems.size() && i < buttons.size(); ++i)
        buttons.at(i)->setText(AItems.at(i));
}

} // namespace

QList<void *> TQtTranslHost::Forms()
{
    QList<void *> forms;
    for (TBaseForm *form : FormRegistry::Forms())
        forms << static_cast<void *>(form);
    return forms;
}

QByteArray TQtTranslHost::FormName(void *AForm)
{
    const TBaseForm *form = FormRegistry::Find(AForm);
    return form ? form->objectName().toUtf8() : QByteArray();
}

int TQtTranslHost::KindOf(QObject *AComponent)
{
    // A component that implements TTranslTarget decides its own kind, whatever Qt class it derives
    // from. The setters below ask in the same order.
    if (auto *target = dynamic_cast<TTranslTarget *>(AComponent))
        return target->TranslListLike() ? gtlListLike : gtlCaptioned;
    if (qobject_cast<QComboBox *>(AComponent) || qobject_cast<QListWidget *>(AComponent)
        || qobject_cast<QButtonGroup *>(AComponent))
        return gtlListLike;
    // QHeaderView is itself an item view, so it has to be excluded by name.
    if (qobject_cast<QAbstractItemView *>(AComponent) && !qobject_cast<QHeaderView *>(AComponent))
        return gtlListLike; // tree and table headers
    return gtlCaptioned;
}

QObject *TQtTranslHost::Component(void *AForm, const QByteArray &AName)
{
    // The form is checked before the index is consulted, so a pointer that is no longer registered
    // gets no answer from an old index.
    TBaseForm *form = FormRegistry::Find(AForm);
    if (!form || AName.isEmpty())
        return nullptr;
    auto it = FIndexes.find(AForm);
    if (it == FIndexes.end()) {
        // One walk over the window per translation instead of a search per key.
        TIndex index;
        const QList<QObject *> all = form->findChildren<QObject *>();
        for (QObject *o : all) {
            // Names that begin with "qt_" belong to Qt's inner widgets, such as the viewport of a
            // scroll area, and are not offered for translation.
            const QString name = o->objectName();
            if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
                continue;
            const QByteArray key = IndexKey(name.toUtf8());
            // When two components share a name, or differ just in case, the first one found wins.
            if (!index.contains(key))
                index.insert(key, o);
        }
        ++FIndexBuilds;
        it = FIndexes.insert(AForm, index);
    }
    // A name that is not in the index comes out as null.
    return it->value(IndexKey(AName)).data();
}

int TQtTranslHost::ComponentKind(void *AForm, const QByteArray &AName)
{
    QObject *component = Component(AForm, AName);
    return component ? KindOf(component) : gtlNoComponent;
}

QString TQtTranslHost::StripAccelerators(const QString &ACaption)
{
    QString result;
    result.reserve(ACaption.size());
    // "&Save && exit" gives "Save & exit": the first mark is skipped and "S" copied, then of the
    // pair the second mark is copied. A lone "&" at the very end has nothing after it and is kept.
    for (qsizetype i = 0; i < ACaption.size(); ++i) {
        if (ACaption.at(i) == QLatin1Char('&') && i + 1 < ACaption.size())
            ++i; // "&&" gives "&", "&x" gives "x"
        result += ACaption.at(i);
    }
    return result;
}

void TQtTranslHost::SetCaption(void *AForm, const QByteArray &AName, const QString &AText)
{
    // An empty name means the form itself.
    if (AName.isEmpty()) {
        if (TBaseForm *form = FormRegistry::Find(AForm))
            form->setWindowTitle(AText);
        return;
    }
    QObject *c = Component(AForm, AName);
    if (!c)
        return;
    // The order of the tests matters: labels, buttons, group boxes, menus and docks are widgets
    // too, so the general QWidget case must come last.
    if (auto *target = dynamic_cast<TTranslTarget *>(c)) {
        target->TranslSetCaption(AText);
    } else if (auto *label = qobject_cast<QLabel *>(c)) {
        // QLabel treats "&" as a shortcut mark when it has a buddy; without one it would show the
        // mark as written, so it is taken out.
        label->setText(label->buddy() ? AText : StripAccelerators(AText));
    } else if (auto *button = qobject_cast<QAbstractButton *>(c)) {
        button->setText(AText);
    } else if (auto *group = qobject_cast<QGroupBox *>(c)) {
        group->setTitle(AText);
    } else if (auto *action = qobject_cast<QAction *>(c)) {
        action->setText(AText);
    } else if (auto *menu = qobject_cast<QMenu *>(c)) {
        menu->setTitle(AText);
    } else if (auto *dock = qobject_cast<QDockWidget *>(c)) {
        dock->setWindowTitle(AText);
    } else if (auto *widget = qobject_cast<QWidget *>(c)) {
        // The container is tried first, since the text of a tab or tool box page is shown there. A
        // plain widget that is neither a page nor a form keeps what it has.
        if (!SetPageText(widget, AText) && qobject_cast<TBaseForm *>(widget))
            widget->setWindowTitle(AText); // a page form placed on the window
    }
}

void TQtTranslHost::SetItems(void *AForm, const QByteArray &AName, const QStringList &AItems)
{
    QObject *c = Component(AForm, AName);
    if (!c)
        return;
    // QListWidget must be tested before QAbstractItemView, from which it derives; otherwise its
    // texts would go to a header instead of the items.
    if (auto *target = dynamic_cast<TTranslTarget *>(c))
        target->TranslSetItems(AItems);
    else if (auto *combo = qobject_cast<QComboBox *>(c))
        SetComboItems(combo, AItems);
    else if (auto *list = qobject_cast<QListWidget *>(c))
        SetListItems(list, AItems);
    else if (auto *group = qobject_cast<QButtonGroup *>(c))
        SetGroupTexts(group, AItems);
    else if (auto *view = qobject_cast<QAbstractItemView *>(c))
        SetHeaderTexts(view, AItems);
}

void TQtTranslHost::SetHint(void *AForm, const QByteArray &AName, const QString &AText)
{
    // The form is cast to QObject so that both branches have one type. A null result fails both
    // casts below, and nothing is set.
    QObject *c = AName.isEmpty() ? static_cast<QObject *>(FormRegistry::Find(AForm)) : Component(AForm, AName);
    if (auto *widget = qobject_cast<QWidget *>(c))
        widget->setToolTip(AText);
    else if (auto *action = qobject_cast<QAction *>(c))
        action->setToolTip(AText);
}

void TQtTranslHost::OnBeforeShellLoad(void *AForm)
{
    TBaseForm *form = FormRegistry::Find(AForm);
    if (!form)
        return;
    form->OnBeforeShellLoad();
    // Indexed after the hook: it may add components.
    FIndexes.remove(AForm);
}

void TQtTranslHost::OnShellLoaded(void *AForm)
{
    // Dropped before the hook, so that a look-up made from it sees the current components, and
    // dropped even if the form is no longer registered, so that no index stays behind under its
    // address.
    FIndexes.remove(AForm);
    if (TBaseForm *form = FormRegistry::Find(AForm))
        form->OnShellLoaded();
}

// One static host serves all forms, so they share one set of indexes.
TQtTranslHost *TranslHost()
{
    static TQtTranslHost host;
    return &host;
}

void InstallTranslHost()
{
    GTL_SetAppObject(TranslHost()->Table());
}
