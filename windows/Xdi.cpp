/*
 * Keeps one entry for each list window made here, tying the window to its menu item and to the
 * caller's variable that points at it. ShowForm makes or finds the window, loads it with RunQuery
 * and then FillGrid, and shows it modally in mode 0 or as an MDI child in mode 1. SetMode tears
 * these windows down under the old mode before it switches. Windows can vanish while their entries
 * remain, so entries hold guarded pointers and lookups are repeated after calls that may destroy
 * something.
 */
#include "Xdi.h"

#include "Objectlistbaseform.h"

#include "bindings/Guitransl.h"
#include "shell/FormRegistry.h"
#include "shell/GuardedApplication.h"
#include "shell/ScreenFit.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QStyle>

#include <algorithm>

TXDI *XDI()
{
    static TXDI manager;
    return &manager;
}

TXDI::TXDI() = default;

TXDI::~TXDI() = default;

// The pointer returned belongs to FForms and dies with the entry. A null AForm matches the first
// entry whose window is already gone.
TXDI::TFormData *TXDI::FindFormData(TObjectListBaseWnd *AForm)
{
    for (const auto &data : FForms)
        if (data->Form == AForm)
            return data.get();
    return nullptr;
}

void TXDI::MenuItemClick(QObject *ASender)
{
    // The null test keeps a null sender from matching an entry without a menu item.
    for (const auto &data : FForms)
        if (data->MenuItem != nullptr && data->MenuItem == ASender) {
            if (data->Form)
                data->Form->MakeActive();
            return;
        }
}

void TXDI::AddMenuItem(TFormData *AData)
{
    if (FWindowMenu && FMode == 1 && AData->Form) {
        auto *item = new QAction(AData->Form->GetCaption(), FWindowMenu);
        FWindowMenu->addAction(item);
        // The item passes itself as the sender, which is the key MenuItemClick searches by.
        ConnectCommand(item, &QAction::triggered, item, [this, item] { MenuItemClick(item); });
        AData->MenuItem = item;
    } else {
        AData->MenuItem = nullptr;
    }
}

void TXDI::PlaceInClient(int AClientWidth, int AClientHeight, int AScrollBar, int &ALeft, int &ATop, int &AWidth,
                         int &AHeight)
{
    // In a 1000 by 700 client with a bar of 20, a 1200 by 400 window becomes 980 by 400 at left
    // 10, top 150: the bar limits the size, but centring uses the whole client.
    if (AClientHeight - AScrollBar < AHeight)
        AHeight = AClientHeight - AScrollBar;
    if (AClientWidth - AScrollBar < AWidth)
        AWidth = AClientWidth - AScrollBar;
    ATop = std::max(0, (AClientHeight - AHeight) / 2);
    ALeft = std::max(0, (AClientWidth - AWidth) / 2);
}

void TXDI::ShowForm(const TFormClass &AClass, const TFormVariable &AVariable, int AArgument)
{
    if (AVariable.Address == nullptr)
        return;
    TObjectListBaseWnd *form = AVariable.Get ? AVariable.Get() : nullptr;
    TFormData *data = nullptr;
    bool created = false;
    if (form) {
        data = FindFormData(form);
    } else {
        // An MDI window starts without an owner because addSubWindow gives it its parent.
        form = AClass(FMode == 1 ? nullptr : FMainWindow.data());
        // Set before the events and the query run, so code they call already finds the window
        // through the variable.
        if (AVariable.Set)
            AVariable.Set(form);
        created = true;
        form->FCreatedByXDI = true;
        if (FMode == 1 && FMdiArea) {
            QMdiSubWindow *sub = FMdiArea->addSubWindow(form);
            sub->setAttribute(Qt::WA_DeleteOnClose);
        }
        form->ApplyXDIStyle();
        auto entry = std::make_unique<TFormData>();
        entry->Form = form;
        entry->FormVariable = AVariable;
        // The raw pointer stays good after the move into FForms, since moving a unique_ptr leaves
        // its object in place.
        data = entry.get();
        AddMenuItem(data);
        FForms.push_back(std::move(entry));
        if (FOnFormCreated)
            FOnFormCreated(form, AArgument);
    }
    // A reused modal window is queried again at each opening; an MDI window already open keeps its
    // rows and is just activated.
    if (created || FMode == 0) {
        if (GUITranslLoaded())
            GTL_UpdateMe(static_cast<TBaseForm *>(form));
        // The translation may have changed the caption after AddMenuItem copied it.
        if (data && data->MenuItem)
            data->MenuItem->setText(form->GetCaption());
        form->RunQuery();
        if (FOnFormQueried)
            FOnFormQueried(form, AArgument);
        form->FillGrid();
        if (FOnFormFilled)
            FOnFormFilled(form, AArgument);
    }
    // Placed just once, when made, so a later opening leaves the window where the user put it.
    if (FMode == 1 && created && FMdiArea) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget())) {
            // The part of the area on screen: a main window larger than the screen shows only a part.
            const QRect client = ScreenFit::AvailableArea(form);
            const int bar = FMdiArea->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
            // The window keeps its own size; the sub-window adds its frame and title.
            const QSize frame = sub->sizeHint() - form->sizeHint();
            // A 600 by 400 form with a frame of 8 by 30 asks for 608 by 430; a negative frame
            // difference counts as zero.
            const QSize size = form->size().expandedTo(form->minimumSize()) + frame.expandedTo(QSize(0, 0));
            int left = 0, top = 0, width = size.width(), height = size.height();
            PlaceInClient(client.width(), client.height(), bar, left, top, width, height);
            sub->setGeometry(client.left() + left, client.top() + top, width, height);
        }
    }
    if (FMode == 0)
        form->ShowModal();
    else
        form->MakeActive();
}

void TXDI::RequeryAll()
{
    // In mode 0 ShowForm queries at each opening anyway.
    if (FMode != 1)
        return;
    // A query may open no window, but the list is copied so an entry removed meanwhile is safe.
    std::vector<QPointer<TObjectListBaseWnd>> forms;
    for (const auto &data : FForms)
        forms.push_back(data->Form);
    for (const QPointer<TObjectListBaseWnd> &form : forms)
        if (form && form->FCreatedByXDI) {
            form->RunQuery();
            form->FillGrid();
        }
}

void TXDI::RenameMenuItem(TObjectListBaseWnd *AForm, const QString &ACaption)
{
    TFormData *data = FindFormData(AForm);
    if (data && data->MenuItem)
        data->MenuItem->setText(ACaption);
}

void TXDI::EraseEntry(TFormData *AData)
{
    // Erasing frees the entry, so AData must not be used afterwards.
    auto it = std::find_if(FForms.begin(), FForms.end(), [AData](const auto &p) { return p.get() == AData; });
    if (it != FForms.end())
        FForms.erase(it);
}

void TXDI::RemoveForm(TObjectListBaseWnd *AForm)
{
    TFormData *data = FindFormData(AForm);
    if (!data)
        return;
    if (data->MenuItem) {
        delete data->MenuItem;
        data->MenuItem = nullptr;
    }
    // In mode 0 the entry and the variable stay, which lets ShowForm reuse the hidden window.
    if (FMode == 1) {
        if (data->FormVariable.Address && data->FormVariable.Set)
            data->FormVariable.Set(nullptr);
        EraseEntry(data);
    }
}

bool TXDI::CloseAll()
{
    if (FMode != 1) {
        // Hidden modal windows stay for their next opening; a shown one is asked to close.
        for (const auto &data : FForms) {
            TObjectListBaseWnd *w = data->Form;
            if (w && w->isVisible()) {
                w->close();
                if (w->isVisible())
                    return false;
            }
        }
        return true;
    }
    while (!FForms.empty()) {
        TFormData *data = FForms.front().get();
        // Closing may free both the window and its entry. The guarded copy shows whether the
        // window survived, and data is afterwards compared as an address, not read.
        QPointer<TObjectListBaseWnd> w = data->Form;
        if (w && w->isVisible()) {
            if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
                sub->close();
            else
                w->close();
            // Still listed and still visible means the window refused to close, which stops the
            // whole run.
            if (w && FindFormData(w) && w->isVisible())
                return false;
        }
        if (w)
            RemoveForm(w);
        else if (!FForms.empty() && FForms.front().get() == data)
            EraseEntry(data);
    }
    return true;
}

void TXDI::DestroyForm(TObjectListBaseWnd *AForm)
{
    // An MDI child goes with its sub-window.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(AForm->parentWidget())) {
        // The form is a child of the sub-window and is deleted with it.
        delete sub;
        return;
    }
    delete AForm;
}

void TXDI::SetMode(int AMode)
{
    // FMode starts at 0, so without FModeApplied a first SetMode(0) would return here and the
    // forms would not be notified.
    if (AMode == FMode && FModeApplied)
        return;
    FModeApplied = true;
    // Each form is looked up again before use: destroying one may take others with it.
    const QList<TBaseForm *> before = FormRegistry::Forms();
    for (TBaseForm *f : before) {
        TBaseForm *form = FormRegistry::Find(f);
        if (!form)
            continue;
        form->OnBeforeXDIChange();
        auto *list = qobject_cast<TObjectListBaseWnd *>(form);
        if (!list || !list->FCreatedByXDI)
            continue;
        TFormData *data = FindFormData(list);
        // Cleared here because RemoveForm clears the variable in mode 1 alone.
        if (data && data->FormVariable.Address && data->FormVariable.Set)
            data->FormVariable.Set(nullptr);
        RemoveForm(list);
        // Looked up again: in mode 1 RemoveForm has already freed the entry, in mode 0 it is still
        // there.
        data = FindFormData(list);
        if (data)
            EraseEntry(data);
        DestroyForm(list);
    }
    // Entries whose windows went some other way.
    while (std::any_of(FForms.begin(), FForms.end(), [](const auto &d) { return !d->Form; }))
        FormDestroyed(nullptr);
    // Changed after the teardown, because RemoveForm acts by the mode the windows were made in.
    FMode = AMode;
    const QList<TBaseForm *> after = FormRegistry::Forms();
    for (TBaseForm *f : after)
        if (TBaseForm *form = FormRegistry::Find(f))
            form->OnXDIChanged();
}

void TXDI::FormDestroyed(TObjectListBaseWnd *AForm)
{
    TFormData *data = nullptr;
    for (const auto &d : FForms)
        if (d->Form == AForm || (AForm == nullptr && !d->Form)) {
            data = d.get();
            break;
        }
    if (!data)
        return;
    // A variable that already holds another window is left as it is.
    if (data->FormVariable.Address && data->FormVariable.Get && data->FormVariable.Set
        && (AForm == nullptr || data->FormVariable.Get() == AForm))
        data->FormVariable.Set(nullptr);
    delete data->MenuItem;
    data->MenuItem = nullptr;
    EraseEntry(data);
}
