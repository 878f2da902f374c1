/*
 * Builds and runs four small dialogs, laid out in code with the helpers at the top. Three of them
 * edit objects they do not own; the new-trip choice only reports a mode. The destination and
 * organization windows work on fields: LoadControls shows the object, and StoreAndValidate writes
 * back only after its checks have passed, so cancelling there has nothing to undo. The advances
 * window works on the live list instead, so it copies the advances when it is given the list and
 * puts them back in reject().
 */
#include "SmallTripWnds.h"

#include "TripListFrames.h"

#include "bindings/Guitransl.h"
#include "core/Dbappcommonsnumutils.h"
#include "shell/GuardedApplication.h"
#include "shell/Messageboxes.h"
#include "shell/ScreenFit.h"
#include "shell/core/AppSettings.h"
#include "tripmodel/Tvdata.h"
#include "windows/ColumnTexts.h"
#include "windows/DictionaryComboFrm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace {

// Naming the title-bar hints one by one leaves out the minimize and maximize buttons; a Qt::Tool
// window also stays above its parent.
const Qt::WindowFlags ToolWindow =
    Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// The Text role is set without a color group, so active, inactive and disabled text all turn navy.
// palette() gives a read-only reference, hence the copy that is changed and set back.
void Navy(QWidget *AControl)
{
    QPalette palette = AControl->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 128)); // navy, as every entry field
    AControl->setPalette(palette);
}

QPushButton *NewButton(QWidget *AParent, const char *AName, const QString &ACaption)
{
    auto *button = new QPushButton(ACaption, AParent);
    button->setObjectName(QString::fromLatin1(AName));
    button->setMinimumWidth(84);
    return button;
}

// OK and Cancel at the right, Enter on the first, Escape on the second.
QHBoxLayout *ButtonRow(QPushButton *AOK, QPushButton *ACancel)
{
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(AOK);
    row->addWidget(ACancel);
    // Enter presses this button as long as no other push button has the focus; in a dialog a
    // focused push button takes Enter itself. Escape needs nothing here, since the dialog turns it
    // into reject().
    AOK->setDefault(true);
    return row;
}

// An '&' in the caption makes an Alt shortcut, and the buddy is the control that gets the focus
// from it, so ABuddy has to be created before its label.
QLabel *NewLabel(QWidget *AParent, const char *AName, const QString &ACaption, QWidget *ABuddy)
{
    auto *label = new QLabel(ACaption, AParent);
    label->setObjectName(QString::fromLatin1(AName));
    label->setBuddy(ABuddy);
    return label;
}

QPlainTextEdit *NewMemo(QWidget *AParent, const char *AName)
{
    auto *memo = new QPlainTextEdit(AParent);
    memo->setObjectName(QString::fromLatin1(AName));
    // Otherwise Tab would type a tab character into the memo instead of moving on along the tab
    // order.
    memo->setTabChangesFocus(true);
    memo->setMinimumHeight(60);
    Navy(memo);
    return memo;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Advances

TDownpaymentsWnd::TDownpaymentsWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("DownpaymentsWnd"));
    setWindowTitle(QStringLiteral("Zaliczki"));
    // Done before the window is first shown, because changing the flags of a visible widget hides
    // it.
    setWindowFlags(ToolWindow);
    setSizeGripEnabled(true);
    setMinimumSize(400, 240);
    auto *layout = new QVBoxLayout(this);
    DownpaymentsFrame = new TDownpaymentsFrame(this);
    layout->addWidget(DownpaymentsFrame, 1);
    BOK = NewButton(this, "BOK", QStringLiteral("OK"));
    BCancel = NewButton(this, "BCancel", QStringLiteral("Anuluj"));
    layout->addLayout(ButtonRow(BOK, BCancel));
    // expandedTo takes the larger value of each dimension: a text size of 380 x 300 opens at 400 x
    // 300, so the window does not start below its minimum.
    resize(ScreenFit::TextSize(this, 104, 18).expandedTo(minimumSize()));
    // FAdded only notes the pointers, in order of adding, and frees none of them.
    DownpaymentsFrame->OnObjectAdded = [this](QObject *, TBasicDataObject *AObject) { FAdded.push_back(AObject); };
    ConnectCommand(BOK, &QPushButton::clicked, this, &TDownpaymentsWnd::BOKClick);
    ConnectCommand(BCancel, &QPushButton::clicked, this, &TDownpaymentsWnd::BCancelClick);
}

// Defined here and not in the header: destroying FKept deletes through
// unique_ptr<TBasicDataObject>, which needs the full type, and the header only declares it.
TDownpaymentsWnd::~TDownpaymentsWnd() = default;

// The list goes to the frame first, because KeepAdvances reads it back from there through
// Objects().
void TDownpaymentsWnd::SetDownpayments(TBasicObjectList *AList)
{
    DownpaymentsFrame->SetObjectList(AList);
    KeepAdvances();
}

// Makes the present state the new starting point: after this call, cancelling returns to the
// advances as they are now, and Added() starts empty again.
void TDownpaymentsWnd::ResetAdded()
{
    FAdded.clear();
    KeepAdvances();
    DownpaymentsFrame->RedrawList();
}

// Passes on the frame's result. BOKClick does not come through here, so storing is a separate call
// for whoever opened the window.
bool TDownpaymentsWnd::StoreItems()
{
    return DownpaymentsFrame->StoreAllItems(false);
}

// Replaces the earlier copies with one clone for each item of the list, in list order;
// RestoreAdvances relies on that order to put lost advances back in their places. Without a list,
// FKept stays empty.
void TDownpaymentsWnd::KeepAdvances()
{
    FKept.clear();
    TBasicObjectList *list = DownpaymentsFrame->Objects();
    if (!list)
        return;
    for (std::int32_t i = 0; i < list->GetItemCount(); ++i) {
        TBasicDataObject *item = list->GetItem(i);
        FKept.push_back({item, std::unique_ptr<TBasicDataObject>(item->Clone())});
    }
}

// Works in three steps: drop the advances that were not there at the start, give the remaining
// ones their old values, and put back those that were freed. The same objects are kept where
// possible, so pointers to them stay good.
void TDownpaymentsWnd::RestoreAdvances()
{
    TBasicObjectList *list = DownpaymentsFrame->Objects();
    if (!list)
        return;
    // The rows go first: they point at advances that are freed now.
    DownpaymentsFrame->List()->Clear();
    // Holds addresses for comparison only. An Original may already have been freed by a deletion,
    // so the pointers in this set are not followed.
    std::set<TBasicDataObject *> kept;
    for (const TKeptAdvance &k : FKept)
        kept.insert(k.Original);
    // Everything added here goes, FAdded included (an advance added and deleted again is
    // already freed, so only what the list still holds is looked at).
    for (std::int32_t i = list->GetItemCount() - 1; i >= 0; --i)
        if (TBasicDataObject *item = list->GetItem(i); !kept.count(item))
            list->RemoveItem(item);
    // Deleting an advance that was new to the trip frees it: it comes back as a copy.
    // The others get their values and flags back (edits, the deleted mark).
    for (std::size_t i = 0; i < FKept.size(); ++i) {
        TKeptAdvance &k = FKept[i];
        // Still in the list means the object is alive, so its values can be written back in place;
        // an Original that is not found must not be touched.
        if (list->IndexOfItem(k.Original) >= 0) {
            k.Original->Assign(k.Copy.get());
        } else {
            // The list gets a fresh clone, as FKept goes on owning Copy and may need it for
            // another cancel.
            TBasicDataObject *back = k.Copy->Clone();
            // Going through FKept from the front rebuilds the order. With A, B, C kept and B
            // freed, the list holds A, C when i is 1, and the clone goes in at 1, giving A, B, C.
            // The min keeps the index within the list.
            list->InsertItem(back, std::min(static_cast<std::int32_t>(i), list->GetItemCount()));
            // From now on the clone stands for this advance; with the old pointer the next restore
            // would not find it and would insert a second one.
            k.Original = back;
        }
    }
    // The advances noted here have just left the list, so their pointers must not be handed out by
    // Added() any more.
    FAdded.clear();
    // The rows were cleared at the start and are made anew from the restored list.
    DownpaymentsFrame->RebuildRows();
}

// Reloads the frame at every showing, not just the first, so a window that is used again shows the
// list as it stands.
void TDownpaymentsWnd::showEvent(QShowEvent *AEvent)
{
    TBaseForm::showEvent(AEvent);
    FormActivate();
}

void TDownpaymentsWnd::FormActivate()
{
    DownpaymentsFrame->Reload();
}

// Leaves the list as edited; FAdded and FKept also stay as they are until ResetAdded or
// SetDownpayments.
void TDownpaymentsWnd::BOKClick()
{
    accept();
}

void TDownpaymentsWnd::BCancelClick()
{
    reject();
}

// The advances are restored before the dialog closes, so whoever waits for its result already
// finds the old list.
void TDownpaymentsWnd::reject()
{
    RestoreAdvances();
    TBaseForm::reject();
}

// ---------------------------------------------------------------------------------------
// One destination

TForeignDestinationTripWnd::TForeignDestinationTripWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("ForeignDestinationTripWnd"));
    setWindowTitle(QStringLiteral("Miejsce docelowe"));
    setWindowFlags(ToolWindow);
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    EPlace = new QLineEdit(this);
    EPlace->setObjectName(QStringLiteral("EPlace"));
    EPlace->setMinimumWidth(300);
    Navy(EPlace);
    grid->addWidget(NewLabel(this, "LPlace", QStringLiteral("&Miejsce (firma, itp.)"), EPlace), 0, 0);
    grid->addWidget(EPlace, 0, 1);
    CountryFrame = new TDictionaryComboFrm(this);
    CountryFrame->setObjectName(QStringLiteral("CountryFrame"));
    grid->addWidget(NewLabel(this, "LCountry", QStringLiteral("&Kraj:"), CountryFrame), 1, 0);
    grid->addWidget(CountryFrame, 1, 1);
    MAddress = NewMemo(this, "MAddress");
    QLabel *address = NewLabel(this, "LAddress", QStringLiteral("M&iejscowość/adres:"), MAddress);
    address->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(address, 2, 0);
    grid->addWidget(MAddress, 2, 1);
    layout->addLayout(grid);
    BSave = NewButton(this, "BSave", QStringLiteral("Zapisz"));
    BCancel = NewButton(this, "BCancel", QStringLiteral("Anuluj"));
    layout->addLayout(ButtonRow(BSave, BCancel));
    setTabOrder(EPlace, CountryFrame);
    setTabOrder(CountryFrame, MAddress);
    setTabOrder(MAddress, BSave);
    setTabOrder(BSave, BCancel);

    // The query and column numbers are kept as texts in the DICTIONARIES section and are turned
    // into integers here.
    const auto number = [](const char *AKey) {
        return TolerantStrToInt(QString::fromUtf8(GTL_LngStr("DICTIONARIES", AKey)));
    };
    // The query and both column numbers are set ahead of Load, which is passed only the object
    // type.
    CountryFrame->QueryNumber = number("FOREIGNCOUNTRY_QUERY");
    CountryFrame->IdColumn = number("COUNTRY_ID");
    CountryFrame->ValueColumn = number("COUNTRY_VALUE");
    CountryFrame->SetButtonsVisible(false);
    CountryFrame->Load(otCountry);
    CountryFrame->SetSorted(true);

    ConnectCommand(BSave, &QPushButton::clicked, this, &TForeignDestinationTripWnd::BSaveClick);
    ConnectCommand(BCancel, &QPushButton::clicked, this, &TForeignDestinationTripWnd::BCancelClick);
}

// Call it after setting FDestination. With none set it returns at once, and the controls keep what
// they showed before.
void TForeignDestinationTripWnd::LoadControls()
{
    if (!FDestination)
        return;
    ShowColumnText(EPlace, FDestination->Place);
    ShowColumnText(MAddress, FDestination->Address);
    CountryFrame->SelectById(FDestination->Country);
    EPlace->setFocus();
}

// Only the place is required; the address and the country are stored as they stand. A place of
// blanks alone trims to nothing and is refused. Each refusal returns before the first assignment,
// so the destination keeps its old values.
bool TForeignDestinationTripWnd::StoreAndValidate()
{
    if (!ConfirmColumnTexts(this))
        return false;
    if (EPlace->text().trimmed().isEmpty()) {
        ErrorMsg(QStringLiteral("Należy podać opis miejsca docelowego."));
        EPlace->setFocus();
        return false;
    }
    if (!FDestination)
        return false;
    FDestination->Place = EPlace->text().trimmed();
    FDestination->Address = MAddress->toPlainText().trimmed();
    FDestination->Country = CountryFrame->GetSelectedId();
    return true;
}

// A refused entry leaves the window open with the typed text, so it can be corrected.
void TForeignDestinationTripWnd::BSaveClick()
{
    if (StoreAndValidate())
        accept();
}

void TForeignDestinationTripWnd::BCancelClick()
{
    reject();
}

// ---------------------------------------------------------------------------------------
// A new foreign trip

TNewForeignTripWnd::TNewForeignTripWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("NewForeignTripWnd"));
    setWindowTitle(QStringLiteral("Nowa delegacja zagraniczna"));
    auto *layout = new QVBoxLayout(this);
    RBSingleDestination = new QRadioButton(QStringLiteral("Podróż do &jednego miejsca w jednym kraju docelowym"), this);
    RBSingleDestination->setObjectName(QStringLiteral("RBSingleDestination"));
    RBMultipleDestinations =
        new QRadioButton(QStringLiteral("Podróż do &kilku miejsc w jednym lub kilku krajach docelowych"), this);
    RBMultipleDestinations->setObjectName(QStringLiteral("RBMultipleDestinations"));
    // One button has to be checked from the start. The two share a parent and exclude each other,
    // so from then on exactly one is checked, and GetDestinationMode needs to look at only one of
    // them.
    RBSingleDestination->setChecked(true);
    layout->addWidget(RBSingleDestination);
    layout->addWidget(RBMultipleDestinations);
    layout->addSpacing(8);
    BOK = NewButton(this, "BOK", QStringLiteral("Dalej >>"));
    BCancel = NewButton(this, "BCancel", QStringLiteral("Anuluj"));
    layout->addLayout(ButtonRow(BOK, BCancel));
    ConnectCommand(BOK, &QPushButton::clicked, this, &TNewForeignTripWnd::BOKClick);
    ConnectCommand(BCancel, &QPushButton::clicked, this, &TNewForeignTripWnd::BCancelClick);
}

// Reads the button directly, so it can be called after the window has closed. The choice also
// outlasts a cancel, so the mode counts only when the window was accepted.
std::uint32_t TNewForeignTripWnd::GetDestinationMode()
{
    return RBSingleDestination->isChecked() ? dmOneDestination : dmSeveralDestinations;
}

// Runs at every showing because the checked button may differ from last time. If the second choice
// was left checked, it gets StrongFocus and the first gets ClickFocus, so Tab stops at the second
// one while a click still reaches both.
void TNewForeignTripWnd::showEvent(QShowEvent *AEvent)
{
    TBaseForm::showEvent(AEvent);
    // Tab and Shift+Tab enter the choice at its checked button; the toolkit arranges this only
    // once one of the buttons has had the focus, and here Dalej >> has it first.
    for (QRadioButton *button : {RBSingleDestination, RBMultipleDestinations})
        button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    // The window is kept between uses: left on Anuluj, it would come back with Enter on Anuluj.
    BOK->setFocus(Qt::OtherFocusReason);
}

void TNewForeignTripWnd::BOKClick()
{
    accept();
}

void TNewForeignTripWnd::BCancelClick()
{
    reject();
}

// ---------------------------------------------------------------------------------------
// The delegating organization

TOrganizationTripWnd::TOrganizationTripWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("OrganizationTripWnd"));
    setWindowTitle(QStringLiteral("Podmiot delegujący"));
    setWindowFlags(ToolWindow);
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    EName = new QLineEdit(this);
    EName->setObjectName(QStringLiteral("EName"));
    EName->setMinimumWidth(320);
    Navy(EName);
    grid->addWidget(NewLabel(this, "LName", QStringLiteral("&Nazwa:"), EName), 0, 0);
    grid->addWidget(EName, 0, 1);
    MAddress = NewMemo(this, "MAddress");
    QLabel *address = NewLabel(this, "LAddress", QStringLiteral("&Adres:"), MAddress);
    address->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(address, 1, 0);
    grid->addWidget(MAddress, 1, 1);
    EVatId = new QLineEdit(this);
    EVatId->setObjectName(QStringLiteral("EVatId"));
    Navy(EVatId);
    grid->addWidget(NewLabel(this, "LVatId", QStringLiteral("N&IP:"), EVatId), 2, 0);
    grid->addWidget(EVatId, 2, 1);
    layout->addLayout(grid);
    CBSaveSettings = new QCheckBox(QStringLiteral("&Zapisz te dane w ustawieniach programu"), this);
    CBSaveSettings->setObjectName(QStringLiteral("CBSaveSettings"));
    layout->addWidget(CBSaveSettings);
    BSave = NewButton(this, "BSave", QStringLiteral("OK"));
    BCancel = NewButton(this, "BCancel", QStringLiteral("Anuluj"));
    layout->addLayout(ButtonRow(BSave, BCancel));
    setTabOrder(EName, MAddress);
    setTabOrder(MAddress, EVatId);
    setTabOrder(EVatId, CBSaveSettings);
    setTabOrder(CBSaveSettings, BSave);
    setTabOrder(BSave, BCancel);
    ConnectCommand(BSave, &QPushButton::clicked, this, &TOrganizationTripWnd::BSaveClick);
    ConnectCommand(BCancel, &QPushButton::clicked, this, &TOrganizationTripWnd::BCancelClick);
}

// Only reports the tick; this window does not write the settings itself. Read it before the window
// is shown again, since FormShow sets the box anew.
bool TOrganizationTripWnd::GetSaveToSettings()
{
    return CBSaveSettings->isChecked();
}

// Call it after setting FOrganization; without one the fields are left alone.
void TOrganizationTripWnd::LoadControls()
{
    if (!FOrganization)
        return;
    ShowColumnText(EName, FOrganization->Name);
    ShowColumnText(MAddress, FOrganization->Address);
    ShowColumnText(EVatId, FOrganization->VatId);
    EVatId->setReadOnly(false);
    EVatId->setBackgroundRole(QPalette::Base);
}

// Name and address are required and are checked in that order, with the focus going to the first
// one missing; the VAT id may stay empty. The organization is written only after all the checks,
// so a refusal changes nothing in it.
bool TOrganizationTripWnd::StoreAndValidate()
{
    if (!ConfirmColumnTexts(this))
        return false;
    if (EName->text().trimmed().isEmpty()) {
        ErrorMsg(QStringLiteral("Należy podać nazwę podmiotu delegującego."));
        EName->setFocus();
        return false;
    }
    if (MAddress->toPlainText().trimmed().isEmpty()) {
        ErrorMsg(QStringLiteral("Należy podać adres podmiotu delegującego."));
        MAddress->setFocus();
        return false;
    }
    if (!FOrganization)
        return false;
    FOrganization->Name = EName->text().trimmed();
    FOrganization->Address = MAddress->toPlainText().trimmed();
    FOrganization->VatId = EVatId->text().trimmed();
    return true;
}

void TOrganizationTripWnd::showEvent(QShowEvent *AEvent)
{
    TBaseForm::showEvent(AEvent);
    FormShow();
}

void TOrganizationTripWnd::FormShow()
{
    const TMySettings *settings = Settings();
    // Ticked when at least one of the three settings is empty. With a name and an address saved
    // but no VAT id it comes up ticked; with all three saved it is clear, so details changed for
    // one trip do not replace the saved ones unless the user asks for it.
    CBSaveSettings->setChecked(settings->OrganizationName().isEmpty() || settings->OrganizationAddress().isEmpty()
                               || settings->OrganizationVatId().isEmpty());
}

void TOrganizationTripWnd::BSaveClick()
{
    if (StoreAndValidate())
        accept();
}

void TOrganizationTripWnd::BCancelClick()
{
    reject();
}
