/*
 * Shows a trip's attachments as rows and lets the user add, change and delete them through one
 * modal window that serves both adding and editing. The frame lends that window a pointer to an
 * attachment, has it load its controls, shows it, and only after Accepted has it store the
 * controls back; saving in the window just checks the input and closes. Each row keeps the address
 * of its attachment, so LoadList has to run again whenever FAttachments is pointed at another
 * list. Which buttons are enabled follows from the number of selected rows.
 */
#include "AttachmentsFrm.h"

#include "bindings/Guitransl.h"
#include "core/Datacore2.h"
#include "shell/GuardedApplication.h"
#include "tripmodel/Tvdata.h"
#include "windows/ColumnTexts.h"
#include "windows/DialogParts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

// Stays null until somebody sets it; TAttachmentsFrame::Window() copes with that by making a
// window of its own.
TAttachmentWnd *AttachmentWnd = nullptr;

TAttachmentWnd::TAttachmentWnd(QWidget *AOwner) : TBaseForm(AOwner), FPrompter(this)
{
    setObjectName(QStringLiteral("AttachmentWnd"));
    setWindowTitle(QStringLiteral("Załącznik"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    CBType = new QComboBox(this);
    CBType->setObjectName(QStringLiteral("CBType"));
    // The three kinds are suggestions: the user may type another one, and NoInsert keeps typed
    // kinds from being added to the drop-down.
    CBType->setEditable(true);
    CBType->setInsertPolicy(QComboBox::NoInsert);
    CBType->addItems({QStringLiteral("rachunek"), QStringLiteral("faktura"), QStringLiteral("bilet")});
    ESignature = new QLineEdit(this);
    ESignature->setObjectName(QStringLiteral("ESignature"));
    EDescription = new QLineEdit(this);
    EDescription->setObjectName(QStringLiteral("EDescription"));
    // The table copies the field pointers, so the three fields have to exist before it is built.
    // Each pass of the loop below gives one field its label, buddy and grid row.
    const struct
    {
        const char *Name;
        const char *Caption;
        QWidget *Field;
    } rows[] = {{"LType", "Rodzaj:", CBType},
                {"LSignature", "Sygnatura:", ESignature},
                {"LDescription", "Opis:", EDescription}};
    int r = 0;
    for (const auto &row : rows) {
        auto *label = new QLabel(QString::fromUtf8(row.Caption), this);
        label->setObjectName(QString::fromLatin1(row.Name));
        label->setBuddy(row.Field);
        SetNavyText(row.Field);
        grid->addWidget(label, r, 0);
        grid->addWidget(row.Field, r, 1);
        ++r;
    }
    grid->setColumnMinimumWidth(1, 300);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    // Sets BSave and BCancel, which are null until here, so the connections below must come after
    // it.
    layout->addLayout(NewOkCancelRow(this, BSave, "BSave", QStringLiteral("Zapisz"), BCancel));
    // The window takes the size its layout asks for and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ConnectCommand(BSave, &QPushButton::clicked, this, &TAttachmentWnd::BSaveClick);
    ConnectCommand(BCancel, &QPushButton::clicked, this, &TAttachmentWnd::BCancelClick);
}

// Copies the attachment into the controls. FAttachment must be set before the call; without it the
// controls keep what the previous use left in them.
void TAttachmentWnd::LoadControls()
{
    if (!FAttachment)
        return;
    // setEditText shows a stored kind even when it is not among the items of the drop-down.
    CBType->setEditText(FAttachment->Type.AsString());
    TieToColumn(CBType, FAttachment->Type);
    ShowColumnText(ESignature, FAttachment->Signature);
    ShowColumnText(EDescription, FAttachment->Description);
    CBType->setFocus();
}

// Copies the trimmed controls into the attachment. The frame calls it after the window was
// accepted and while FAttachment is still set, so a cancelled window changes nothing.
void TAttachmentWnd::StoreControls()
{
    if (!FAttachment)
        return;
    FAttachment->Type = CBType->currentText().trimmed();
    FAttachment->Signature = ESignature->text().trimmed();
    FAttachment->Description = EDescription->text().trimmed();
}

// Checks the input and closes with Accepted, writing nothing into the attachment. A kind of blanks
// only counts as empty, in line with the trimming in StoreControls.
void TAttachmentWnd::BSaveClick()
{
    if (CBType->currentText().trimmed().isEmpty()) {
        FPrompter.ShowError({"ATTACHMENTWND", "ErrorNoType", "CBType"});
        return;
    }
    if (!ConfirmColumnTexts(this))
        return;
    accept();
}

void TAttachmentWnd::BCancelClick()
{
    reject();
}

// ---------------------------------------------------------------------------------------

TAttachmentsFrame::TAttachmentsFrame(QWidget *AParent) : QFrame(AParent)
{
    setObjectName(QStringLiteral("AttachmentsFrame"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    List = new QTreeWidget(this);
    List->setObjectName(QStringLiteral("List"));
    List->setColumnCount(3);
    List->setHeaderLabels({QStringLiteral("Rodzaj"), QStringLiteral("Sygnatura"), QStringLiteral("Opis")});
    SetUpRowList(List);
    // Rows stay in the order of FAttachments, with new ones at the end; the header is not
    // clickable for the same reason.
    List->setSortingEnabled(false);
    List->header()->setSectionsClickable(false);
    QFont font(QStringLiteral("Arial"));
    List->setFont(font);
    layout->addWidget(List, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BAdd = new QPushButton(QStringLiteral("Dodaj..."), this);
    BAdd->setObjectName(QStringLiteral("BAdd"));
    BEdit = new QPushButton(QStringLiteral("Zmień..."), this);
    BEdit->setObjectName(QStringLiteral("BEdit"));
    BDelete = new QPushButton(QStringLiteral("Usuń"), this);
    BDelete->setObjectName(QStringLiteral("BDelete"));
    for (QPushButton *b : {BAdd, BEdit, BDelete}) {
        b->setMinimumWidth(84);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    // Column widths once: 30, 25 and 45 per cent of the width beside a scroll bar.
    const int width = 560 - style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The base is a fixed 560 pixels, as the frame has no final width inside its constructor. With
    // a scroll bar of 16 pixels the width is 544 and the columns get 163, 136 and 244, fractions
    // being cut off.
    List->setColumnWidth(0, int(width * 0.30));
    List->setColumnWidth(1, int(width * 0.25));
    List->setColumnWidth(2, int(width * 0.45));
    ConnectCommand(BAdd, &QPushButton::clicked, this, &TAttachmentsFrame::BAddClick);
    ConnectCommand(BEdit, &QPushButton::clicked, this, &TAttachmentsFrame::BEditClick);
    ConnectCommand(BDelete, &QPushButton::clicked, this, &TAttachmentsFrame::BDeleteClick);
    ConnectCommand(List, &QTreeWidget::itemSelectionChanged, this, &TAttachmentsFrame::ListSelectItem);
    ConnectCommand(List, &QTreeWidget::itemDoubleClicked, this, &TAttachmentsFrame::BEditClick);
    // The list is still empty here, so this leaves only the add button enabled.
    UpdateButtons();
}

// Turns the number kept in column 0 back into the pointer. A null item or a row without that
// number gives null, which the callers test for.
TAttachment *TAttachmentsFrame::ItemAttachment(QTreeWidgetItem *AItem)
{
    return AItem ? reinterpret_cast<TAttachment *>(AItem->data(0, Qt::UserRole).value<quintptr>()) : nullptr;
}

void TAttachmentsFrame::FillItem(QTreeWidgetItem *AItem)
{
    TAttachment *attachment = ItemAttachment(AItem);
    if (!attachment)
        return;
    AItem->setText(0, attachment->Type.AsString());
    AItem->setText(1, attachment->Signature.AsString());
    // One line in the list: a description with line breaks shows them as blanks.
    QString description = attachment->Description.AsString();
    // The pair goes first so that a Windows line break becomes one blank: "a\r\nb" turns into "a
    // b". Replacing the single line feed first would leave the carriage return in the text.
    description.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    AItem->setText(2, description);
}

// Nothing selected leaves only adding, one row allows everything, and several rows allow adding
// and deleting but no editing, because the window shows one attachment at a time.
void TAttachmentsFrame::UpdateButtons()
{
    const int selected = int(List->selectedItems().size());
    BDelete->setEnabled(selected >= 1);
    BEdit->setEnabled(selected == 1);
    BAdd->setEnabled(true);
}

// Rebuilds the rows from FAttachments. Attachments marked as deleted are skipped, since both the
// count and the index run over the others only.
void TAttachmentsFrame::LoadList()
{
    List->setUpdatesEnabled(false);
    {
        // Clearing a list with a selection would call ListSelectItem halfway through; the buttons
        // are brought up to date once, after the rows are complete.
        const QSignalBlocker blocker(List);
        // Without a list nothing is shown: the rows would point at the attachments before.
        List->clear();
        const std::int32_t count = FAttachments ? FAttachments->CountNotDeleted() : 0;
        for (std::int32_t i = 0; i < count; ++i) {
            TAttachment *attachment = FAttachments->NotDeletedItem(i);
            if (!attachment)
                continue;
            auto *item = new QTreeWidgetItem(List);
            item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(attachment)));
            FillItem(item);
        }
    }
    List->setUpdatesEnabled(true);
    UpdateButtons();
}

// Prefers the shared window. Otherwise the frame makes its own at the first need, as a child of
// its top-level window; the QPointer turns null when that child is destroyed, and the next call
// makes a new one.
TAttachmentWnd *TAttachmentsFrame::Window()
{
    if (AttachmentWnd)
        return AttachmentWnd;
    if (!FOwnWindow) {
        FOwnWindow = new TAttachmentWnd(this->window());
        GTL_UpdateMe(FOwnWindow.data());
    }
    return FOwnWindow;
}

void TAttachmentsFrame::BAddClick()
{
    if (!FAttachments)
        return;
    // The unique_ptr owns the new attachment until the list takes it, so each early return frees
    // it.
    std::unique_ptr<TAttachment> attachment(dynamic_cast<TAttachment *>(CreateDataObject(otAttachment)));
    if (!attachment)
        return;
    TAttachmentWnd *wnd = Window();
    wnd->FAttachment = attachment.get();
    wnd->LoadControls();
    const int result = wnd->ShowModal();
    // Cleared at once because a cancelled attachment is freed on return and the window must not
    // keep its address. An accepted one is lent again just for StoreControls.
    wnd->FAttachment = nullptr;
    if (result != QDialog::Accepted)
        return; // the new attachment goes with the pointer
    wnd->FAttachment = attachment.get();
    wnd->StoreControls();
    wnd->FAttachment = nullptr;
    // Marked as inserted before the list gets it; BDeleteClick depends on how the list treats such
    // attachments.
    attachment->FInserted = true;
    // From here on the list is the owner, and the plain pointer serves only to fill the new row.
    TAttachment *added = attachment.release();
    FAttachments->AddItem(added);
    auto *item = new QTreeWidgetItem(List);
    item->setData(0, Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(added)));
    FillItem(item);
    UpdateButtons();
}

// Also runs on a double click. The selection is read afresh, so anything but exactly one row does
// nothing.
void TAttachmentsFrame::BEditClick()
{
    const QList<QTreeWidgetItem *> selected = List->selectedItems();
    if (selected.size() != 1)
        return;
    QTreeWidgetItem *item = selected.first();
    TAttachment *attachment = ItemAttachment(item);
    if (!attachment)
        return;
    TAttachmentWnd *wnd = Window();
    wnd->FAttachment = attachment;
    wnd->LoadControls();
    if (wnd->ShowModal() == QDialog::Accepted) {
        // FAttachment has to be still set here, as StoreControls writes through it. The row is
        // then refilled from the attachment, so it shows the trimmed texts.
        wnd->StoreControls();
        FillItem(item);
    }
    wnd->FAttachment = nullptr;
}

void TAttachmentsFrame::BDeleteClick()
{
    const QList<QTreeWidgetItem *> selected = List->selectedItems();
    if (selected.isEmpty() || !FAttachments)
        return;
    QTreeWidgetItem *item = selected.first();
    // Taken before the row is deleted, because the row is where the pointer is kept.
    TAttachment *attachment = ItemAttachment(item);
    // The row goes first: an inserted attachment is freed by the list at once.
    delete item;
    FAttachments->MarkDeleted(attachment);
    // No other row takes over the selection: the buttons wait for the user's next choice.
    List->selectionModel()->clear();
    UpdateButtons();
}

void TAttachmentsFrame::ListSelectItem()
{
    UpdateButtons();
}
