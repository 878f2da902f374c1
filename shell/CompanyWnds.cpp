/*
 * Builds the dialogs that switch the program between one company and several, and that open,
 * create, rename and delete the store's companies. Where a dialog offers a choice of actions it
 * reports through FOutcome: FormShow sets it to 0, a button's handler stores a number, and whoever
 * ran the dialog reads it afterwards. TMultipleCompaniesWnd is the centre: it runs the new-company
 * and edit windows itself, changes the store at once and stays open meanwhile. The lists hold bare
 * pointers to the store's items, so they have to be refilled once an item is gone. The windows are
 * shared global instances, made and deleted together at the end of the code.
 */
#include "CompanyWnds.h"

#include "CompanyCreation.h"
#include "GuardedApplication.h"
#include "Messageboxes.h"
#include "Named.h"
#include "OnceWindow.h"
#include "bindings/Guitransl.h"
#include "core/Dbappcommonswin32fileutils.h"
#include "dbengine/Multistorage.h"

#include <QCloseEvent>
#include <QCollator>
#include <QComboBox>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

// The shared instances, null until CreateCompanyWindows runs and null again once their window is
// deleted. Code that uses one makes sure of it first, as BEditClick and BNewClick do.
TSingleCompanyWnd *SingleCompanyWnd = nullptr;
TSingleToMultipleCompaniesWnd *SingleToMultipleCompaniesWnd = nullptr;
TNewCompanyParamsWnd *NewCompanyParamsWnd = nullptr;
TMultipleCompaniesWnd *MultipleCompaniesWnd = nullptr;
TMultipleToSingleCompanyWnd *MultipleToSingleCompanyWnd = nullptr;
TNewCompanyWnd *NewCompanyWnd = nullptr;
TEditCompanyWnd *EditCompanyWnd = nullptr;
TLoadingCompanyWnd *LoadingCompanyWnd = nullptr;

namespace {

const QByteArray KCompaniesSection = "MULTIPLECOMPANIESWND";

// Kept as UTF-8 bytes, so it goes through QString::fromUtf8 where it is shown; a Latin-1
// conversion would spoil the Polish letters.
const char *const KLegalNotice =
    "Uwaga: tryb obsługi wielu firm zmienia jedynie miejsce, w którym przechowywane są dane i ustawienia. "
    "Nie działa on prawidłowo, jeśli program jest uruchamiany na różnych komputerach z dysku przenośnego.";

// Word wrap lets the long texts follow the window's width; without it a label would ask for the
// full length of its longest line and stretch the dialog.
QLabel *MakeLabel(QWidget *AParent, const char *AName, const QString &AText)
{
    auto *label = Named(new QLabel(AText, AParent), AName);
    label->setWordWrap(true);
    return label;
}

QFrame *MakeBevel(QWidget *AParent, const char *AName)
{
    auto *bevel = Named(new QFrame(AParent), AName);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setFrameShadow(QFrame::Sunken);
    return bevel;
}

QPushButton *MakeButton(QWidget *AParent, const char *AName, const QString &AText)
{
    return Named(new QPushButton(AText, AParent), AName);
}

// OK-like and Cancel buttons at the right of a row.
QHBoxLayout *ButtonRow(QPushButton *AOk, QPushButton *ACancel)
{
    // The row has no parent yet; the addLayout call of the dialog's own layout takes it over, so a
    // row that is never added would leak. ACancel may be null, AOk may not.
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(AOk);
    if (ACancel)
        row->addWidget(ACancel);
    // Makes this the button that Enter presses while the focus is in a field such as the company's
    // name.
    AOk->setDefault(true);
    AOk->setAutoDefault(true);
    return row;
}

// A single button at the left of a row.
QHBoxLayout *LeftRow(QPushButton *AButton)
{
    auto *row = new QHBoxLayout;
    row->addWidget(AButton);
    row->addStretch(1);
    return row;
}

QLabel *MakeHeader(QWidget *AParent, const QString &AText)
{
    QLabel *header = MakeLabel(AParent, "LHeader", AText);
    // A copy of the label's own font is changed, so family and size stay those of the current
    // style and only the weight differs.
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    return header;
}

// The edit of a company's name, the label's buddy.
QLineEdit *MakeNameEdit(QWidget *AParent, QLabel *ALabel)
{
    auto *edit = Named(new QLineEdit(AParent), "EName");
    // QLineEdit cuts typed and assigned text at this length, so a longer description loaded into
    // the field comes back shortened.
    edit->setMaxLength(255);
    ALabel->setBuddy(edit);
    return edit;
}

// An entry of the list carries its company.
QVariant DataOf(TMultiStorageItem *AItem)
{
    // The pointer is stored as an integer because QVariant then needs no registered type and
    // findData can compare entries by value. The entry does not own the company: it is valid only
    // as long as the store keeps the item.
    return QVariant::fromValue(reinterpret_cast<quintptr>(AItem));
}

TMultiStorageItem *ItemOf(const QVariant &AData)
{
    // An invalid QVariant yields 0 and so a null pointer, which callers take as no company.
    return reinterpret_cast<TMultiStorageItem *>(AData.value<quintptr>());
}

} // namespace

// ---------------------------------------------------------------- TCompaniesFrame

TCompaniesFrame::TCompaniesFrame(QWidget *AOwner) : QFrame(AOwner)
{
    setObjectName(QStringLiteral("CompaniesFrame"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    CBCompanies = Named(new QComboBox(this), "CBCompanies");
    CBCompanies->setEditable(false);
    // The width follows the minimum of 20 characters set below, not the longest entry, so a very
    // long company name does not widen the window.
    CBCompanies->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CBCompanies->setMinimumContentsLength(20);
    layout->addWidget(CBCompanies);
    // setFocus on the frame lands in the combo box, which lets the windows treat the frame as one
    // control.
    setFocusProxy(CBCompanies);
    // Signal to signal: the frame passes on each change of the current entry as its own
    // SelectionChanged, unless the combo box is blocked during a refill.
    connect(CBCompanies, &QComboBox::currentIndexChanged, this, &TCompaniesFrame::SelectionChanged);
}

// The index is -1 when the list is empty or nothing is chosen; both give null.
TMultiStorageItem *TCompaniesFrame::GetSelectedItem()
{
    const int index = CBCompanies->currentIndex();
    return index < 0 ? nullptr : ItemOf(CBCompanies->itemData(index));
}

// Walks past the entries that sort before AText or equal to it, so the list must already be sorted
// when this is called. With "Alfa" and "Beta" in the list, "alfa" compares equal to "Alfa", passes
// it, stops at "Beta" and gets position 1. A text greater than all entries gets count(), which
// appends it.
int TCompaniesFrame::SortedPosition(const QString &AText) const
{
    // Polish rules put letters such as "Ł" in their alphabetical place; a plain comparison of
    // character codes would move them behind "Z". The locale is fixed, so the order does not
    // depend on the system's settings.
    QCollator collator{QLocale(QLocale::Polish, QLocale::Poland)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    int position = 0;
    while (position < CBCompanies->count() && collator.compare(CBCompanies->itemText(position), AText) <= 0)
        ++position;
    return position;
}

// Rebuilds the list from the store and selects the company that is open, whatever was selected
// before. Use RefreshCaptions when the user's own choice has to stay.
void TCompaniesFrame::FillList()
{
    // Clearing the combo box and inserting its first entry both change the current index. Blocked,
    // these steps do not reach the buttons while the list is half built.
    QSignalBlocker blocker(CBCompanies);
    CBCompanies->clear();
    TMultiStorage *store = MultiStorage();
    for (std::uint32_t i = 0; i < store->GetItemCount(); ++i) {
        TMultiStorageItem *item = store->GetItem(i);
        // Empty places in the store are passed over, so positions in the list and indexes in the
        // store can differ; companies are matched by pointer, never by position.
        if (!item)
            continue;
        CBCompanies->insertItem(SortedPosition(item->FDescription), item->FDescription, DataOf(item));
    }
    // Inserting into an empty combo box has already made its first entry current. With no open
    // company the selection is therefore taken back to -1, instead of leaving a company chosen
    // that nobody picked.
    CBCompanies->setCurrentIndex(store->FSelected ? CBCompanies->findData(DataOf(store->FSelected)) : -1);
    blocker.unblock();
    // Sent once for the whole refill, even when the index ends up where it was, because the
    // company behind that index may be another one.
    emit SelectionChanged();
}

// Puts the current descriptions back into the list after a rename. It works from the pointers
// already in the entries and not from the store, so it neither adds nor drops companies, and every
// item listed must still exist.
void TCompaniesFrame::RefreshCaptions()
{
    TMultiStorageItem *selected = GetSelectedItem();
    // The pointers are gathered first, since clear() throws the entries' data away.
    QList<TMultiStorageItem *> items;
    for (int i = 0; i < CBCompanies->count(); ++i)
        items.append(ItemOf(CBCompanies->itemData(i)));
    // Stays in force to the end and no SelectionChanged is sent, so the caller brings its buttons
    // up to date itself, as BEditClick does.
    const QSignalBlocker blocker(CBCompanies);
    CBCompanies->clear();
    // A renamed company moves to its place in the sorted list and stays selected.
    for (TMultiStorageItem *item : items)
        CBCompanies->insertItem(SortedPosition(item->FDescription), item->FDescription, DataOf(item));
    CBCompanies->setCurrentIndex(selected ? CBCompanies->findData(DataOf(selected)) : -1);
}

// ---------------------------------------------------------------- TCompanyDialog

TCompanyDialog::TCompanyDialog(QWidget *AOwner, const char *AName, const QString &ACaption, int AMinWidth)
    : TBaseForm(AOwner)
{
    setObjectName(QString::fromLatin1(AName));
    setWindowTitle(ACaption);
    // Replaces the default flags: with CustomizeWindowHint the title bar has just what is named
    // here, a title and a close button, and no maximize or help button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setMinimumWidth(AMinWidth);
}

void TCompanyDialog::showEvent(QShowEvent *AEvent)
{
    TBaseForm::showEvent(AEvent);
    // A spontaneous show comes from the window system, for example when a minimized window
    // returns. Running FormShow then would reset FOutcome and the user's choices in the middle of
    // the work.
    if (!AEvent->spontaneous())
        FormShow();
}

void TCompanyDialog::BCancelClick()
{
    // reject is virtual, so Cancel, Escape and the title bar's close button end in the same place,
    // including a derived window's own version.
    reject();
}

// ---------------------------------------------------------------- TCompanyNameWnd

TCompanyNameWnd::TCompanyNameWnd(QWidget *AOwner, const char *AName, const QString &ACaption, const QString &AOkCaption)
    : TCompanyDialog(AOwner, AName, ACaption, 420)
{
    // The base leaves EName's textChanged unconnected; each derived window connects it to its own
    // slot so that BOK follows the typing.
    auto *layout = new QVBoxLayout(this);
    LName = MakeLabel(this, "LName", QStringLiteral("Nazwa firmy (lub inny jej opis):"));
    EName = MakeNameEdit(this, LName);
    Bevel2 = MakeBevel(this, "Bevel2");
    BOK = MakeButton(this, "BOK", AOkCaption);
    BCancel = MakeButton(this, "BCancel", QStringLiteral("Anuluj"));
    layout->addWidget(LName);
    layout->addWidget(EName);
    layout->addWidget(Bevel2);
    layout->addLayout(ButtonRow(BOK, BCancel));
    ConnectCommand(BOK, &QPushButton::clicked, this, &TCompanyNameWnd::BOKClick);
    ConnectCommand(BCancel, &QPushButton::clicked, this, &TCompanyNameWnd::BCancelClick);
}

// The button is set here as well as on typing, because a text assigned in code that equals the old
// one sends no textChanged.
void TCompanyNameWnd::FormShow()
{
    UpdateButtons();
    EName->setFocus();
}

void TCompanyNameWnd::UpdateButtons()
{
    BOK->setEnabled(!GetName().isEmpty());
}

// Outer blanks do not count: "  Alfa " is read as "Alfa", and a name of blanks alone is empty and
// keeps BOK off. The duplicate check and the stored description use this trimmed form.
QString TCompanyNameWnd::GetName()
{
    return EName->text().trimmed();
}

void TCompanyNameWnd::BOKClick()
{
    // Enter reaches here even while the button is off.
    if (BOK->isEnabled())
        accept();
}

// ---------------------------------------------------------------- TSingleCompanyWnd

TSingleCompanyWnd::TSingleCompanyWnd(QWidget *AOwner)
    : TCompanyDialog(AOwner, "SingleCompanyWnd", QStringLiteral("Firmy"), 520)
{
    auto *layout = new QVBoxLayout(this);
    LHeader = MakeHeader(this, QStringLiteral("Program działa w trybie obsługi jednej firmy"));
    LInformation = MakeLabel(this, "LInformation",
                             QStringLiteral("Obsługa jednej firmy jest standardowym ustawieniem programu i nie należy "
                                            "go zmieniać, jeśli nie jest to naprawdę potrzebne. Przycisk poniżej "
                                            "przełącza program w tryb obsługi wielu firm przy użyciu jednej kopii "
                                            "programu.\n\n")
                                 + QString::fromUtf8(KLegalNotice));
    Bevel2 = MakeBevel(this, "Bevel2");
    BSwitch = MakeButton(this, "BSwitch", QStringLiteral("Przełącz na obsługę wielu firm..."));
    layout->addWidget(LHeader);
    layout->addWidget(LInformation);
    layout->addWidget(Bevel2);
    layout->addLayout(LeftRow(BSwitch));
    ConnectCommand(BSwitch, &QPushButton::clicked, this, &TSingleCompanyWnd::BSwitchClick);
}

void TSingleCompanyWnd::FormShow()
{
    // The window object is reused, so the number left by the previous showing has to go; 0 means
    // closed without a choice.
    FOutcome = 0;
}

void TSingleCompanyWnd::BSwitchClick()
{
    // Set before accept(), which ends the modal loop and lets the caller read it.
    FOutcome = 1;
    accept();
}

// ---------------------------------------------------------------- TSingleToMultipleCompaniesWnd

TSingleToMultipleCompaniesWnd::TSingleToMultipleCompaniesWnd(QWidget *AOwner)
    : TCompanyDialog(AOwner, "SingleToMultipleCompaniesWnd", QStringLiteral("Przełączenie w tryb obsługi wielu firm"),
                     560)
{
    auto *layout = new QVBoxLayout(this);
    LInformation =
        MakeLabel(this, "LInformation", QStringLiteral("Wybierz sposób przełączenia się na obsługę wielu firm:"));
    Bevel1 = MakeBevel(this, "Bevel1");
    // The three radio buttons share one parent, which is what makes Qt keep exactly one of them
    // checked; moving one into a container of its own would break that.
    RBCreateWithImport = Named(new QRadioButton(QStringLiteral("Utwórz nową firmę importując do niej bazę danych i "
                                                               "ustawienia z obecnej jednej firmy *"),
                                                this),
                               "RBCreateWithImport");
    RBCreateEmpty =
        Named(new QRadioButton(QStringLiteral("Utwórz nową firmę z pustą bazą danych i ustawieniami *"), this),
              "RBCreateEmpty");
    RBSwitchOnly = Named(new QRadioButton(QStringLiteral("Po prostu przełącz bez tworzenia nowej firmy ani "
                                                         "importowania czegokolwiek"),
                                          this),
                         "RBSwitchOnly");
    LStorageInfo = MakeLabel(this, "LStorageInfo",
                             QStringLiteral("*) Jeśli w magazynie wielu firm znajdują się już jakieś dane, zostaną one "
                                            "udostępnione niezależnie od ewentualnego utworzenia nowej firmy."));
    Bevel2 = MakeBevel(this, "Bevel2");
    BNext = MakeButton(this, "BNext", QStringLiteral("Dalej >>"));
    BCancel = MakeButton(this, "BCancel", QStringLiteral("Anuluj"));
    layout->addWidget(LInformation);
    layout->addWidget(Bevel1);
    layout->addWidget(RBCreateWithImport);
    layout->addWidget(RBCreateEmpty);
    layout->addWidget(RBSwitchOnly);
    layout->addSpacing(6);
    layout->addWidget(LStorageInfo);
    layout->addWidget(Bevel2);
    layout->addLayout(ButtonRow(BNext, BCancel));
    RBCreateWithImport->setChecked(true);
    ConnectCommand(BNext, &QPushButton::clicked, this, &TSingleToMultipleCompaniesWnd::BNextClick);
    ConnectCommand(BCancel, &QPushButton::clicked, this, &TSingleToMultipleCompaniesWnd::BCancelClick);
}

void TSingleToMultipleCompaniesWnd::FormShow()
{
    // The import is checked again before the last choice may be switched off below, so a choice
    // remembered from an earlier showing cannot stay checked while disabled.
    RBCreateWithImport->setChecked(true);
    FOutcome = 0;
    // Switching without creating a company makes sense only if the store already has one; with a
    // count of 0 the program would have nothing to open.
    RBSwitchOnly->setEnabled(MultiStorage()->GetItemCount() != 0);
}

// Translates the checked choice into a number: 1 creates a company with the present data imported,
// 2 creates an empty one, 3 switches only. Nothing is done to the store here; that is left to
// whoever ran the window.
void TSingleToMultipleCompaniesWnd::BNextClick()
{
    if (RBCreateWithImport->isChecked())
        FOutcome = 1;
    else if (RBCreateEmpty->isChecked())
        FOutcome = 2;
    else if (RBSwitchOnly->isChecked())
        FOutcome = 3;
    accept();
}

// ---------------------------------------------------------------- TNewCompanyParamsWnd

TNewCompanyParamsWnd::TNewCompanyParamsWnd(QWidget *AOwner)
    : TCompanyNameWnd(AOwner, "NewCompanyParamsWnd", QStringLiteral("Nowa firma"), QStringLiteral("Dalej >>"))
{
    ConnectCommand(EName, &QLineEdit::textChanged, this, &TNewCompanyParamsWnd::ENameChange);
}

void TNewCompanyParamsWnd::ENameChange()
{
    UpdateButtons();
}

// Fills the field before the window is shown. FormShow then sets BOK from it, so an empty name
// opens the window with the button off.
void TNewCompanyParamsWnd::SetName(const QString &AText)
{
    EName->setText(AText);
}

// ---------------------------------------------------------------- TMultipleCompaniesWnd

TMultipleCompaniesWnd::TMultipleCompaniesWnd(QWidget *AOwner)
    : TCompanyDialog(AOwner, "MultipleCompaniesWnd", QStringLiteral("Firmy"), 560)
{
    auto *layout = new QVBoxLayout(this);
    LHeader = MakeHeader(this, QStringLiteral("Program działa w trybie obsługi wielu firm"));
    LInformation = MakeLabel(this, "LInformation",
                             QStringLiteral("Poniżej znajduje się lista dostępnych firm z możliwością przełączenia się "
                                            "na wybraną z nich oraz opcje pozwalające dokonywać w nich zmian. Możesz "
                                            "także wrócić do trybu obsługi jednej firmy."));
    Bevel1 = MakeBevel(this, "Bevel1");
    CompaniesFrame = new TCompaniesFrame(this);
    BOpen = MakeButton(this, "BOpen", QStringLiteral("Otwórz"));
    BEdit = MakeButton(this, "BEdit", QStringLiteral("Edytuj..."));
    BDelete = MakeButton(this, "BDelete", QStringLiteral("Usuń"));
    BNew = MakeButton(this, "BNew", QStringLiteral("Nowa..."));
    Bevel2 = MakeBevel(this, "Bevel2");
    LLegalNotice = MakeLabel(this, "LLegalNotice", QString::fromUtf8(KLegalNotice));
    BSwitch = MakeButton(this, "BSwitch", QStringLiteral("Przełącz na obsługę jednej firmy..."));
    // An auto-default button becomes the default as soon as it has the focus. Switched off, BOpen
    // remains the window's default while the user moves among the others.
    for (QPushButton *b : {BOpen, BEdit, BDelete, BNew, BSwitch})
        b->setAutoDefault(false);
    BOpen->setDefault(true);

    layout->addWidget(LHeader);
    layout->addWidget(LInformation);
    layout->addWidget(Bevel1);
    layout->addWidget(CompaniesFrame);
    auto *actions = new QHBoxLayout;
    actions->addWidget(BOpen);
    actions->addWidget(BEdit);
    actions->addWidget(BDelete);
    actions->addWidget(BNew);
    actions->addStretch(1);
    layout->addLayout(actions);
    layout->addWidget(Bevel2);
    layout->addWidget(LLegalNotice);
    layout->addLayout(LeftRow(BSwitch));

    ConnectCommand(BOpen, &QPushButton::clicked, this, &TMultipleCompaniesWnd::BOpenClick);
    ConnectCommand(BEdit, &QPushButton::clicked, this, &TMultipleCompaniesWnd::BEditClick);
    ConnectCommand(BDelete, &QPushButton::clicked, this, &TMultipleCompaniesWnd::BDeleteClick);
    ConnectCommand(BNew, &QPushButton::clicked, this, &TMultipleCompaniesWnd::BNewClick);
    ConnectCommand(BSwitch, &QPushButton::clicked, this, &TMultipleCompaniesWnd::BSwitchClick);
    // Choosing another entry and refilling the list both arrive here, so the three buttons that
    // need a company follow the list.
    ConnectCommand(CompaniesFrame, &TCompaniesFrame::SelectionChanged, this, &TMultipleCompaniesWnd::UpdateButtons);
}

// The list is filled before the buttons are set, because they depend on its selection. FOutcome
// starts at 0, on which reject relies to tell whether anything was changed during this showing.
void TMultipleCompaniesWnd::FormShow()
{
    CompaniesFrame->FillList();
    UpdateButtons();
    FOutcome = 0;
    CompaniesFrame->setFocus();
}

// Opening, editing and deleting need a selected company. Creating one and switching modes do not,
// so those two buttons are left alone.
void TMultipleCompaniesWnd::UpdateButtons()
{
    const bool selected = GetSelectedItem() != nullptr;
    BOpen->setEnabled(selected);
    BEdit->setEnabled(selected);
    BDelete->setEnabled(selected);
}

TMultiStorageItem *TMultipleCompaniesWnd::GetSelectedItem()
{
    return CompaniesFrame->GetSelectedItem();
}

// Opens nothing itself: after a yes it closes the window with 2, and the chosen company can still
// be read through GetSelectedItem. A no leaves the window and an earlier outcome as they were.
void TMultipleCompaniesWnd::BOpenClick()
{
    TMultiStorageItem *item = GetSelectedItem();
    if (!item)
        return;
    if (item == MultiStorage()->FSelected) {
        // A notice, though the language key is named as an error: nothing is refused, the
        // company asked for is already open.
        NotifyMsg(GTL_LngStr(KCompaniesSection, "ErrorOpeningActiveCompany"));
        return;
    }
    if (MsgBox(GTL_LngStr(KCompaniesSection, "OpenCompanyPrompt"), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Replaces a 3, 4 or 5 left by an earlier change in the same showing: opening is what the
    // caller has to act on.
    FOutcome = 2;
    accept();
}

// Renames the selected company. The name is loaded once, before the loop, so after a refusal the
// window returns with what the user typed, and the item is not touched until a name is accepted.
void TMultipleCompaniesWnd::BEditClick()
{
    TMultiStorageItem *item = GetSelectedItem();
    if (!item)
        return;
    // Called before EditCompanyWnd is used, since this window may have been made on its own and
    // the pointer still be null.
    CreateCompanyWindows();
    EditCompanyWnd->FItem = item;
    EditCompanyWnd->LoadFromItem();
    for (;;) {
        if (EditCompanyWnd->ShowModal() != QDialog::Accepted)
            return;
        // The company's own name, in any case, is no duplicate.
        const TMultiStorageItem *same = MultiStorage()->FindItemByDescription(EditCompanyWnd->GetName());
        // An unchanged name finds the item itself and passes. With "Alfa" being edited and "Beta"
        // typed, the search finds the other company, the message appears and the window is shown
        // again.
        if (!same || same == item)
            break;
        ErrorMsg(GTL_LngStr(KCompaniesSection, "ErrorCompanyAlreadyExists"));
    }
    EditCompanyWnd->StoreToItem();
    GuardedStoreOperation([&] { return item->SaveInfo(); }); // a failure here is not reported
    // FillList would jump back to the open company; this keeps the edited one selected, which need
    // not be the open one.
    CompaniesFrame->RefreshCaptions();
    UpdateButtons();
    // The window stays open; the number waits until it is closed and makes reject report the
    // change.
    FOutcome = 5;
}

// Deletes after two refusals and a question. The open company is tested first, so the single
// company that is also open gets the message about being open, not the one about being the last.
void TMultipleCompaniesWnd::BDeleteClick()
{
    TMultiStorageItem *item = GetSelectedItem();
    if (!item)
        return;
    TMultiStorage *store = MultiStorage();
    if (item == store->FSelected) {
        ErrorMsg(GTL_LngStr(KCompaniesSection, "ErrorDeletingActiveCompany"));
        return;
    }
    // Reached when the one company left is not the open one; the mode for several companies keeps
    // at least one.
    if (store->GetItemCount() == 1) {
        ErrorMsg(GTL_LngStr(KCompaniesSection, "ErrorDeletingLastCompany"));
        return;
    }
    // MB_DEFBUTTON2 puts the default on No, so a hasty Enter deletes nothing.
    if (MsgBox(GTL_LngStr(KCompaniesSection, "DeleteCompanyPrompt"), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
        return;
    if (!GuardedStoreOperation([&] { return item->Delete(); }))
        ErrorMsg(GTL_LngStr(KCompaniesSection, "ErrorDeletingCompany"));
    // The entry's pointer may no longer be valid after Delete, so the list is built anew from the
    // store, after a failure too, and item is not used again.
    CompaniesFrame->FillList();
    UpdateButtons();
    FOutcome = 4;
}

// Asks for a name and a source until the name is free, then creates the company and stays open.
// The fields are emptied before the loop and not inside it, so a name already taken can be
// corrected instead of typed again.
void TMultipleCompaniesWnd::BNewClick()
{
    CreateCompanyWindows();
    TMultiStorage *store = MultiStorage();
    NewCompanyWnd->SetName(QString());
    NewCompanyWnd->SetImportDirectory(QString());
    for (;;) {
        if (NewCompanyWnd->ShowModal() != QDialog::Accepted)
            return;
        // Unlike in editing there is no item of its own to exempt: any company found under this
        // name is a duplicate.
        if (!store->FindItemByDescription(NewCompanyWnd->GetName()))
            break;
        ErrorMsg(GTL_LngStr(KCompaniesSection, "ErrorCompanyAlreadyExists"));
    }
    // Stays empty for outcome 1, the empty company; CreateStoreCompany then skips the filling and
    // just saves the company's information.
    std::function<bool(TMultiStorageItem *)> fill;
    switch (NewCompanyWnd->FOutcome) {
    case 2:
        fill = [](TMultiStorageItem *AItem) { return AItem->ImportFromSingle(); };
        break;
    case 3:
        // The folder is captured by value, as text read once here, so the filling does not depend
        // on the window's field any more.
        fill = [from = NewCompanyWnd->GetImportDirectory()](TMultiStorageItem *AItem) {
            return AItem->CopyDataFrom(from);
        };
        break;
    default:
        break;
    }
    // CreateStoreCompany has already told the user the reason and removed the unfinished company.
    // The list still matches the store, and an outcome from an earlier change is kept.
    if (!CreateStoreCompany(NewCompanyWnd->GetName(), fill, KCompaniesSection, "ErrorImporingData"))
        return;
    // The new company appears in its sorted place, but the selection goes to the open company; the
    // user has to pick the new one to open it.
    CompaniesFrame->FillList();
    FOutcome = 3;
    UpdateButtons();
    NotifyMsg(GTL_LngStr(KCompaniesSection, "CompanySuccessfullyCreated"));
}

void TMultipleCompaniesWnd::BSwitchClick()
{
    FOutcome = 1;
    accept();
}

// Closing the window after a change counts as accepted, so the caller learns of it: 3 for a
// company created, 4 after a deletion, 5 for an edit. Only the last is kept: creating one company
// and then renaming it reports 5. Without this override, Escape after a deletion would look like a
// plain cancel.
void TMultipleCompaniesWnd::reject()
{
    if (FOutcome != 0)
        accept();
    else
        TBaseForm::reject();
}

// ---------------------------------------------------------------- TMultipleToSingleCompanyWnd

TMultipleToSingleCompanyWnd::TMultipleToSingleCompanyWnd(QWidget *AOwner)
    : TCompanyDialog(AOwner, "MultipleToSingleCompanyWnd", QStringLiteral("Przełączenie w tryb obsługi jednej firmy"),
                     480)
{
    auto *layout = new QVBoxLayout(this);
    LInformation =
        MakeLabel(this, "LInformation", QStringLiteral("Wybierz sposób przełączenia się na obsługę jednej firmy:"));
    // Shares the dialog as parent with RBSwitchOnly, so the two exclude each other although the
    // company list stands between them.
    RBImport =
        Named(new QRadioButton(QStringLiteral("Zaimportuj dane i ustawienia z następującej firmy:"), this), "RBImport");
    CompaniesFrame = new TCompaniesFrame(this);
    RBSwitchOnly = Named(new QRadioButton(QStringLiteral("Po prostu przełącz bez importowania czegokolwiek"), this),
                         "RBSwitchOnly");
    Bevel2 = MakeBevel(this, "Bevel2");
    BOK = MakeButton(this, "BOK", QStringLiteral("Dalej >>"));
    BCancel = MakeButton(this, "BCancel", QStringLiteral("Anuluj"));
    layout->addWidget(LInformation);
    layout->addWidget(RBImport);
    auto *indented = new QHBoxLayout;
    indented->addSpacing(22);
    indented->addWidget(CompaniesFrame, 1);
    layout->addLayout(indented);
    layout->addWidget(RBSwitchOnly);
    layout->addWidget(Bevel2);
    layout->addLayout(ButtonRow(BOK, BCancel));
    RBImport->setChecked(true);
    ConnectCommand(BOK, &QPushButton::clicked, this, &TMultipleToSingleCompanyWnd::BOKClick);
    ConnectCommand(BCancel, &QPushButton::clicked, this, &TMultipleToSingleCompanyWnd::BCancelClick);
}

// The order matters: UpdateButtons looks at both the checked choice and the selected company, so
// the import is checked and the list filled first.
void TMultipleToSingleCompanyWnd::FormShow()
{
    RBImport->setChecked(true);
    FOutcome = 0;
    CompaniesFrame->FillList();
    UpdateButtons();
}

void TMultipleToSingleCompanyWnd::UpdateButtons()
{
    CompaniesFrame->setEnabled(RBImport->isChecked());
    // Importing needs a company to import from. With RBImport checked and no selection BOK is off;
    // with RBSwitchOnly checked the selection plays no part.
    BOK->setEnabled(!RBImport->isChecked() || GetSelectedItem() != nullptr);
}

TMultiStorageItem *TMultipleToSingleCompanyWnd::GetSelectedItem()
{
    return CompaniesFrame->GetSelectedItem();
}

// Stores 1 for importing from the selected company, 2 for switching only. The test of the button
// comes first because a default button's command can be reached by Enter, as in the name windows.
void TMultipleToSingleCompanyWnd::BOKClick()
{
    if (!BOK->isEnabled())
        return;
    if (RBImport->isChecked())
        FOutcome = 1;
    else if (RBSwitchOnly->isChecked())
        FOutcome = 2;
    accept();
}

// ---------------------------------------------------------------- TNewCompanyWnd

TNewCompanyWnd::TNewCompanyWnd(QWidget *AOwner)
    : TCompanyDialog(AOwner, "NewCompanyWnd", QStringLiteral("Nowa firma"), 540)
{
    auto *layout = new QVBoxLayout(this);
    LName = MakeLabel(this, "LName", QStringLiteral("Nazwa nowej firmy (lub inny jej opis):"));
    EName = MakeNameEdit(this, LName);
    LInformation = MakeLabel(this, "LInformation", QStringLiteral("Wybierz sposób utworzenia nowej firmy:"));
    RBCreateEmpty =
        Named(new QRadioButton(QStringLiteral("Utwórz firmę z pustą bazą danych i domyślnymi ustawieniami"), this),
              "RBCreateEmpty");
    RBImportFromSingle =
        Named(new QRadioButton(QStringLiteral("Zaimportuj dane i ustawienia z trybu obsługi jednej firmy"), this),
              "RBImportFromSingle");
    RBImportFromDirectory =
        Named(new QRadioButton(QStringLiteral("Zaimportuj dane i ustawienia z wybranej lokalizacji (folderu):"), this),
              "RBImportFromDirectory");
    EImportDirectory = Named(new QLineEdit(this), "EImportDirectory");
    SBImportDirectory = Named(new QToolButton(this), "SBImportDirectory");
    SBImportDirectory->setText(QStringLiteral("..."));
    SBImportDirectory->setToolTip(QStringLiteral("Katalog źródłowy"));
    Bevel2 = MakeBevel(this, "Bevel2");
    BOK = MakeButton(this, "BOK", QStringLiteral("Utwórz"));
    BCancel = MakeButton(this, "BCancel", QStringLiteral("Anuluj"));

    layout->addWidget(LName);
    layout->addWidget(EName);
    layout->addSpacing(6);
    layout->addWidget(LInformation);
    layout->addWidget(RBCreateEmpty);
    layout->addWidget(RBImportFromSingle);
    layout->addWidget(RBImportFromDirectory);
    auto *folder = new QHBoxLayout;
    folder->addSpacing(22);
    folder->addWidget(EImportDirectory, 1);
    folder->addWidget(SBImportDirectory);
    layout->addLayout(folder);
    layout->addWidget(Bevel2);
    layout->addLayout(ButtonRow(BOK, BCancel));
    // Each call puts its second control right after its first, so the calls form a chain and have
    // to stay in this order; a new field needs a link on both sides.
    setTabOrder(EName, RBCreateEmpty);
    setTabOrder(RBCreateEmpty, RBImportFromSingle);
    setTabOrder(RBImportFromSingle, RBImportFromDirectory);
    setTabOrder(RBImportFromDirectory, EImportDirectory);
    setTabOrder(EImportDirectory, SBImportDirectory);
    setTabOrder(SBImportDirectory, BOK);
    setTabOrder(BOK, BCancel);
    RBCreateEmpty->setChecked(true);

    ConnectCommand(EName, &QLineEdit::textChanged, this, &TNewCompanyWnd::UpdateButtons);
    ConnectCommand(EImportDirectory, &QLineEdit::textChanged, this, &TNewCompanyWnd::UpdateButtons);
    // clicked is sent for the user's clicks and not for setChecked in code, which is why FormShow
    // calls UpdateButtons as well.
    for (QRadioButton *rb : {RBCreateEmpty, RBImportFromSingle, RBImportFromDirectory})
        ConnectCommand(rb, &QRadioButton::clicked, this, &TNewCompanyWnd::UpdateButtons);
    ConnectCommand(SBImportDirectory, &QToolButton::clicked, this, &TNewCompanyWnd::SBImportDirectoryClick);
    ConnectCommand(BOK, &QPushButton::clicked, this, &TNewCompanyWnd::BOKClick);
    ConnectCommand(BCancel, &QPushButton::clicked, this, &TNewCompanyWnd::BCancelClick);
}

// The checked source is left as it was the last time; BNewClick empties the two text fields but
// not the choice. UpdateButtons therefore has to derive the folder field's state afresh.
void TNewCompanyWnd::FormShow()
{
    FOutcome = 0;
    UpdateButtons();
    EName->setFocus();
}

void TNewCompanyWnd::UpdateButtons()
{
    const bool fromFolder = RBImportFromDirectory->isChecked();
    EImportDirectory->setEnabled(fromFolder);
    SBImportDirectory->setEnabled(fromFolder);
    // A name is needed in each case, a folder only when importing from one. "Alfa" with the empty
    // source is enough; "Alfa" with the folder source and an empty folder field keeps BOK off
    // until a path is entered.
    BOK->setEnabled(!GetName().isEmpty() && (!fromFolder || !GetImportDirectory().isEmpty()));
}

QString TNewCompanyWnd::GetImportDirectory()
{
    return EImportDirectory->text().trimmed();
}

QString TNewCompanyWnd::GetName()
{
    return EName->text().trimmed();
}

void TNewCompanyWnd::SetImportDirectory(const QString &AText)
{
    EImportDirectory->setText(AText);
}

void TNewCompanyWnd::SetName(const QString &AText)
{
    EName->setText(AText);
}

void TNewCompanyWnd::SBImportDirectoryClick()
{
    QByteArray chosen;
    // The dialog starts from the folder already entered. Paths cross this call as UTF-8 bytes,
    // hence the conversions on both sides; a cancelled choice leaves the field as it was.
    if (!BrowseForFolder(this, QByteArrayLiteral("Katalog źródłowy"), GetImportDirectory().toUtf8(), chosen))
        return;
    SetImportDirectory(QString::fromUtf8(chosen));
    UpdateButtons();
}

// Stores 1 for an empty company, 2 for the data of the single-company mode, 3 for a folder.
// BNewClick turns these numbers into the filling step, so the two must be changed together.
void TNewCompanyWnd::BOKClick()
{
    if (!BOK->isEnabled())
        return;
    if (RBCreateEmpty->isChecked())
        FOutcome = 1;
    else if (RBImportFromSingle->isChecked())
        FOutcome = 2;
    else if (RBImportFromDirectory->isChecked())
        FOutcome = 3;
    accept();
}

// ---------------------------------------------------------------- TEditCompanyWnd

TEditCompanyWnd::TEditCompanyWnd(QWidget *AOwner)
    : TCompanyNameWnd(AOwner, "EditCompanyWnd", QStringLiteral("Firma"), QStringLiteral("OK"))
{
    ConnectCommand(EName, &QLineEdit::textChanged, this, &TEditCompanyWnd::UpdateButtons);
}

// The base sets the focus first; selecting the whole name then lets the user type a new one over
// it at once.
void TEditCompanyWnd::FormShow()
{
    TCompanyNameWnd::FormShow();
    EName->selectAll();
}

// FItem has to be set before this call. It is a borrowed pointer to the store's item, and without
// one the field is emptied.
void TEditCompanyWnd::LoadFromItem()
{
    EName->setText(FItem ? FItem->FDescription : QString());
}

// Changes the description in memory only; saving it and refreshing the list are up to the caller,
// which does both in BEditClick.
void TEditCompanyWnd::StoreToItem()
{
    if (FItem)
        FItem->FDescription = GetName();
}

// ---------------------------------------------------------------- TLoadingCompanyWnd

TLoadingCompanyWnd::TLoadingCompanyWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("LoadingCompanyWnd"));
    setWindowTitle(QStringLiteral("Otwieranie firmy"));
    // No close button in the title bar, since the user is meant to wait until the loading is over.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    LMessage =
        MakeLabel(this, "LMessage", QStringLiteral("Trwa wczytywanie danych i ustawień firmy. Proszę czekać..."));
    LMessage->setAlignment(Qt::AlignCenter);
    layout->addWidget(LMessage);
    setMinimumWidth(460);
}

void TLoadingCompanyWnd::closeEvent(QCloseEvent *AEvent)
{
    // Only the program hides it, when the company has loaded.
    if (AEvent->spontaneous())
        AEvent->ignore();
    else
        TBaseForm::closeEvent(AEvent);
}

// QDialog sends Escape here, and the empty body keeps the window up; hide, accept and done do not
// pass through it.
void TLoadingCompanyWnd::reject()
{
    // Escape does not take it away either.
}

// ---------------------------------------------------------------- the instances

void CreateCompanyWindows(QWidget *AOwner)
{
    // Each window is tied to its global variable. The call is repeated before a window is needed,
    // so it must leave existing windows and their contents alone.
    MakeWindowOnce<TSingleCompanyWnd>(SingleCompanyWnd, AOwner);
    MakeWindowOnce<TSingleToMultipleCompaniesWnd>(SingleToMultipleCompaniesWnd, AOwner);
    MakeWindowOnce<TNewCompanyParamsWnd>(NewCompanyParamsWnd, AOwner);
    MakeWindowOnce<TMultipleCompaniesWnd>(MultipleCompaniesWnd, AOwner);
    MakeWindowOnce<TMultipleToSingleCompanyWnd>(MultipleToSingleCompanyWnd, AOwner);
    MakeWindowOnce<TNewCompanyWnd>(NewCompanyWnd, AOwner);
    MakeWindowOnce<TEditCompanyWnd>(EditCompanyWnd, AOwner);
    MakeWindowOnce<TLoadingCompanyWnd>(LoadingCompanyWnd, AOwner);
}

namespace {
template <class T>
void Free(T *&AWindow)
{
    delete AWindow; // empties the variable through its destroyed signal
    // Leaves null behind in any case, so freeing twice deletes nothing the second time, and a
    // variable that was never filled does no harm.
    AWindow = nullptr;
}
} // namespace

// Deletes the windows whether or not an owner was given. A new window added to
// CreateCompanyWindows belongs here too, and nothing may use the variables afterwards without
// creating the windows again.
void FreeCompanyWindows()
{
    Free(SingleCompanyWnd);
    Free(SingleToMultipleCompaniesWnd);
    Free(NewCompanyParamsWnd);
    Free(MultipleCompaniesWnd);
    Free(MultipleToSingleCompanyWnd);
    Free(NewCompanyWnd);
    Free(EditCompanyWnd);
    Free(LoadingCompanyWnd);
}
