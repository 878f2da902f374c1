/*
 * Implements the edit windows of the dictionary entries on a shared base that builds the form,
 * loads the entry, checks the input and saves it. LoadObject refills the combos, fetches the entry
 * and calls the subclass's LoadControls, which also sets the typed pointer that StoreControls
 * later writes through; so a load must come before a store. StoreAndValidate runs the window's
 * check table, copies the controls into the object and, in load mode 1, lets SaveEntry write it to
 * the database. Checks find their controls by object name, which ties those names to the check
 * tables.
 */
#include "DictionaryWnds.h"

#include "Tvdata.h"
#include "TvdataIds.h"

#include "bindings/Guitransl.h"
#include "core/Dbappcommonsnumutils.h"
#include "dbengine/Databaseclient.h"
#include "dbengine/Dberrorcodes.h"
#include "shell/DataSaving.h"
#include "shell/GuardedApplication.h"
#include "shell/Messageboxes.h"
#include "windows/ColumnTexts.h"
#include "windows/DictionaryComboFrm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Null until the windows are created. The list windows copy these pointers in their constructors,
// so the edit windows have to come first.
TDestinationWnd *DestinationWnd = nullptr;
TOrganizationWnd *OrganizationWnd = nullptr;
TPersonWnd *PersonWnd = nullptr;
TRouteWnd *RouteWnd = nullptr;
TVehicleWnd *VehicleWnd = nullptr;

namespace {

// The first two are values for the Mode of TDuplicateOptions: SaveEntry starts with refusing and
// changes to replacing once the user agrees. The third is the second field of the same options.
constexpr std::int32_t DuplicateRefuse = 1;
constexpr std::int32_t DuplicateReplace = 2;
constexpr std::int32_t DuplicatesAmongListed = 1;

// The numbers come from the language texts, not from constants in the code, so a value read before
// the language is loaded may differ from one read later.
std::int32_t DictionaryNumber(const char *AKey)
{
    return TolerantStrToInt(QString::fromUtf8(GTL_LngStr("DICTIONARIES", AKey)));
}

} // namespace

// ---------------------------------------------------------------------------------------
// The shared part

TDictionaryEditWnd::TDictionaryEditWnd(QWidget *AOwner, const char *AName, std::int32_t AObjectType)
    : TObjectBaseWnd(AOwner), FSection(QByteArray(AName).toUpper()), FCaptionKey(AName)
{
    // The name does three jobs: object name, caption key and, in capitals, language section.
    // "RouteWnd" gives section ROUTEWND and key RouteWnd.
    setObjectName(QString::fromLatin1(AName));
    FObjectType = AObjectType;
    auto *layout = new QVBoxLayout(this);
    FGrid = new QGridLayout;
    // Only the field column stretches, so the labels keep their natural width when the window is
    // widened.
    FGrid->setColumnStretch(1, 1);
    layout->addLayout(FGrid, 1);
    BSave = new QPushButton(QStringLiteral("&Zapisz"), this);
    BSave->setObjectName(QStringLiteral("BSave"));
    BSave->setDefault(true);
    BCancel = new QPushButton(QStringLiteral("Anuluj"), this);
    BCancel->setObjectName(QStringLiteral("BCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BSave);
    buttons->addWidget(BCancel);
    layout->addLayout(buttons);
    ConnectCommand(BSave, &QPushButton::clicked, this, &TDictionaryEditWnd::BSaveClick);
    ConnectCommand(BCancel, &QPushButton::clicked, this, &TDictionaryEditWnd::BCancelClick);
}

void TDictionaryEditWnd::AddRow(QLabel *ALabel, QWidget *AField)
{
    // rowCount is one past the last row in use, so fields appear in the order of the calls. An
    // empty QGridLayout already counts one row, which is why the first field lands in row 1.
    const int row = FGrid->rowCount();
    FGrid->addWidget(ALabel, row, 0, Qt::AlignLeft | Qt::AlignTop);
    FGrid->addWidget(AField, row, 1);
    ALabel->setBuddy(AField);
    // The first field added is remembered and gets the focus in FormShow, so the order of the Add
    // calls also decides where typing starts.
    if (!FFirstField)
        FFirstField = AField;
}

QLineEdit *TDictionaryEditWnd::AddEdit(const char *AName, const char *ALabel, const QString &AText)
{
    auto *edit = new QLineEdit(this);
    // The object name is what the check tables use to find the field; renaming it here alone would
    // make its check read an empty text.
    edit->setObjectName(QString::fromLatin1(AName));
    edit->setMinimumWidth(320);
    auto *label = new QLabel(AText, this);
    label->setObjectName(QString::fromLatin1(ALabel));
    AddRow(label, edit);
    return edit;
}

QPlainTextEdit *TDictionaryEditWnd::AddMemo(const char *AName, const char *ALabel, const QString &AText)
{
    auto *memo = new QPlainTextEdit(this);
    memo->setObjectName(QString::fromLatin1(AName));
    // Tab would otherwise insert a tab character and hold the keyboard user in the memo, breaking
    // the tab order set up by the subclasses.
    memo->setTabChangesFocus(true);
    memo->setMinimumWidth(320);
    // Room for four text lines plus 12 pixels: a line spacing of 16 gives 76.
    memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 4 + 12);
    auto *label = new QLabel(AText, this);
    label->setObjectName(QString::fromLatin1(ALabel));
    AddRow(label, memo);
    return memo;
}

// The frame is never shown by this class, yet it takes part in loading and storing: LoadControls
// selects the entry's organization in it and StoreControls writes the selected id back. It is
// added to the grid directly, not through AddRow, so it cannot become the first focused field.
void TDictionaryEditWnd::AddHiddenOrganizationFrame()
{
    OrganizationFrame = new TDictionaryComboFrm(this);
    OrganizationFrame->setObjectName(QStringLiteral("OrganizationFrame"));
    OrganizationFrame->IdColumn = ORGANIZATION_ID;
    OrganizationFrame->ValueColumn = ORGANIZATION_NAME;
    // The organizations listed in the dictionary, each as its name and VAT id.
    OrganizationFrame->QueryNumber = lqOrganizationsWithVatIdDir;
    // Gives the combo an entry for records that belong to no organization.
    OrganizationFrame->HasEmptyEntry = true;
    OrganizationFrame->SetButtonsVisible(false);
    LOrganization = new QLabel(this);
    LOrganization->setObjectName(QStringLiteral("LOrganization"));
    const int row = FGrid->rowCount();
    FGrid->addWidget(LOrganization, row, 0);
    FGrid->addWidget(OrganizationFrame, row, 1);
    LOrganization->hide();
    OrganizationFrame->hide();
}

// Called after the subclass has linked its fields up to BSave. setTabOrder calls build the chain
// link by link, so this last link has to come after the others.
void TDictionaryEditWnd::FinishLayout()
{
    setTabOrder(BSave, BCancel);
}

void TDictionaryEditWnd::LoadObject(std::int32_t AMode)
{
    // The combos are refilled before LoadControls selects entries in them by id, since an id can
    // only be found in a list that is already loaded.
    ReloadCombos();
    TObjectBaseWnd::LoadObject(AMode);
    // A new entry has id 0 and nothing to read. In other load modes the object is used as it
    // stands, without a trip to the database.
    if (AMode == 1 && FObjectId != 0)
        FObject->Retrieve(2);
    // Evaluated after Retrieve, so it reflects the entry just read. It disables saving and picks
    // the caption key, for example PersonWndReadOnly instead of PersonWnd.
    const bool readOnly = FObject && FObject->FReadOnly;
    BSave->setEnabled(!readOnly);
    setWindowTitle(GTL_LngStrW(FSection, readOnly ? FCaptionKey + "ReadOnly" : FCaptionKey));
    LoadControls();
}

// Returns false when a check fails or the user declines to replace a duplicate; other database
// errors leave as exceptions. The flag passed in is not used.
bool TDictionaryEditWnd::StoreAndValidate(bool)
{
    const TDictionaryCheck *failed = FirstFailedCheck(Checks(), [this](const char *AControl) {
        QWidget *control = findChild<QWidget *>(QString::fromLatin1(AControl));
        // Only line edits deliver their text. Any other control, or a name that is not found,
        // counts as empty: ckNotEmpty then fails, while ckNumber accepts it as blank. A ckNotEmpty
        // check should therefore name a QLineEdit.
        if (auto *edit = qobject_cast<QLineEdit *>(control))
            return edit->text();
        return QString();
    });
    if (failed) {
        // The message comes first and the focus is set afterwards, so the cursor is in the failing
        // field once the message is closed.
        ErrorMsg(GTL_LngStrW(FSection, failed->Key));
        if (QWidget *control = findChild<QWidget *>(QString::fromLatin1(failed->Control)))
            control->setFocus();
        return false;
    }
    // Reached only when every check has passed, so a failed check leaves the object as it was.
    StoreControls();
    // Outside load mode 1 the typed values stay in the object and no database save is made here.
    if (FLoadMode == 1 && !SaveEntry())
        return false;
    SaveDataFile(false);
    return true;
}

// Tries to save until it works, the user says no, or an error other than a duplicate comes up. The
// first pass refuses duplicates; if one is reported and the user agrees, the loop repeats the same
// save with replacing switched on.
bool TDictionaryEditWnd::SaveEntry()
{
    TDuplicateOptions duplicates{DuplicateRefuse, DuplicatesAmongListed};
    const TDictionaryOptions dictionary{0};
    for (;;) {
        // A code left over from an earlier request must not pass for this save's refusal.
        Network::DatabaseClient()->LastErrorCode = 0;
        try {
            // FObjectId is assigned only after the insert has returned. If it throws, the id stays
            // 0 and the next pass inserts again instead of updating a row that does not exist.
            if (FObjectId == 0) {
                FObjectId = static_cast<std::int32_t>(
                    FObject->InsertTreeIntoDatabase(&duplicates, ListedInDictionary() ? &dictionary : nullptr));
            } else {
                TSmartColsRange all;
                all << 0u;
                FObject->SetChangedColumns(all);
                FObject->UpdateTreeInDatabase(true, &duplicates);
            }
            return true;
        } catch (...) {
            // The kind of failure is told by the client's error code, not by the exception type.
            // Anything but a duplicate is thrown on to the caller.
            if (Network::DatabaseClient()->LastErrorCode != static_cast<std::int32_t>(ecDuplicatedObject))
                throw;
        }
        // No is the default button, so pressing Enter without reading does not replace the
        // existing entry. Any answer but yes ends the save, and StoreAndValidate reports false.
        if (MsgBox(GTL_LngStrW(FSection, "DuplicatePrompt"), MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) != IDYES)
            return false;
        duplicates.Mode = DuplicateReplace;
    }
}

// Just ends the dialog with Accepted; the checks and the save are in StoreAndValidate.
void TDictionaryEditWnd::BSaveClick()
{
    done(QDialog::Accepted);
}

void TDictionaryEditWnd::BCancelClick()
{
    done(QDialog::Rejected);
}

void TDictionaryEditWnd::FormShow()
{
    if (FFirstField)
        FFirstField->setFocus();
}

// Runs on each show, so a window that is reused starts again in its first field and not where the
// last edit ended.
void TDictionaryEditWnd::showEvent(QShowEvent *AEvent)
{
    TObjectBaseWnd::showEvent(AEvent);
    FormShow();
}

// ---------------------------------------------------------------------------------------
// Destination

TDestinationWnd::TDestinationWnd(QWidget *AOwner) : TDictionaryEditWnd(AOwner, "DestinationWnd", otDestination)
{
    EPlace = AddEdit("EPlace", "LPlace", QStringLiteral("Miejsce (firma, itp.):"));
    MAddress = AddMemo("MAddress", "LAddress", QStringLiteral("Miejscowość/adres:"));
    CountryFrame = new TDictionaryComboFrm(this);
    CountryFrame->setObjectName(QStringLiteral("CountryFrame"));
    auto *country = new QLabel(QStringLiteral("Kraj:"), this);
    country->setObjectName(QStringLiteral("LCountry"));
    AddRow(country, CountryFrame);
    MRemarks = AddMemo("MRemarks", "LRemarks", QStringLiteral("Komentarz:"));
    // This hidden label is not placed in the grid, and no organization combo goes with it, unlike
    // in the person, route and vehicle windows.
    LOrganization = new QLabel(this);
    LOrganization->setObjectName(QStringLiteral("LOrganization"));
    LOrganization->hide();
    CountryFrame->SetButtonsVisible(false);
    CountryFrame->SetSorted(true);
    // The links follow the visual order from top to bottom and end at BSave; a field added to the
    // form has to be linked in here as well.
    setTabOrder(EPlace, MAddress);
    setTabOrder(MAddress, CountryFrame);
    setTabOrder(CountryFrame, MRemarks);
    setTabOrder(MRemarks, BSave);
    FinishLayout();
    setWindowTitle(QStringLiteral("Miejsce docelowe"));
    FillCountries();
}

// The query and column numbers must be set before Load, which needs them to fetch the countries.
// It runs in the constructor and again in OnShellLoaded, because the numbers are taken from the
// language texts.
void TDestinationWnd::FillCountries()
{
    CountryFrame->QueryNumber = DictionaryNumber("COUNTRY_QUERY");
    CountryFrame->IdColumn = DictionaryNumber("COUNTRY_ID");
    CountryFrame->ValueColumn = DictionaryNumber("COUNTRY_VALUE");
    CountryFrame->Load(otCountry);
}

void TDestinationWnd::OnShellLoaded()
{
    TDictionaryEditWnd::OnShellLoaded();
    FillCountries();
}

void TDestinationWnd::LoadControls()
{
    // The cast is not checked at run time and relies on FObject having been created for
    // otDestination, the type given to the base constructor. FDestination is a second pointer to
    // that same object, so writing through it changes what SaveEntry saves.
    FDestination = static_cast<TDestination *>(FObject);
    ShowColumnText(EPlace, FDestination->Place);
    ShowColumnText(MAddress, FDestination->Address);
    ShowColumnText(MRemarks, FDestination->Remarks);
    CountryFrame->SetSorted(true);
    CountryFrame->SelectById(FDestination->Country);
}

void TDestinationWnd::StoreControls()
{
    // The checks judge trimmed texts too, so what is stored is what was checked, and a field
    // holding only blanks is stored as empty.
    FDestination->Place = EPlace->text().trimmed();
    FDestination->Address = MAddress->toPlainText().trimmed();
    FDestination->Country = CountryFrame->GetSelectedId();
    FDestination->Remarks = MRemarks->toPlainText().trimmed();
}

// ---------------------------------------------------------------------------------------
// Organization

TOrganizationWnd::TOrganizationWnd(QWidget *AOwner) : TDictionaryEditWnd(AOwner, "OrganizationWnd", otOrganization)
{
    EName = AddEdit("EName", "LName", QStringLiteral("Nazwa:"));
    MAddress = AddMemo("MAddress", "LAddress", QStringLiteral("Adres:"));
    EVatId = AddEdit("EVatId", "LVatId", QStringLiteral("VAT ID (NIP):"));
    MRemarks = AddMemo("MRemarks", "LRemarks", QStringLiteral("Komentarz:"));
    setTabOrder(EName, MAddress);
    setTabOrder(MAddress, EVatId);
    setTabOrder(EVatId, MRemarks);
    setTabOrder(MRemarks, BSave);
    FinishLayout();
    setWindowTitle(QStringLiteral("Podmiot delegujący"));
}

void TOrganizationWnd::LoadControls()
{
    // Sets the typed pointer that StoreControls depends on, as in the destination window.
    FOrganization = static_cast<TOrganization *>(FObject);
    ShowColumnText(EName, FOrganization->Name);
    ShowColumnText(MAddress, FOrganization->Address);
    ShowColumnText(EVatId, FOrganization->VatId);
    ShowColumnText(MRemarks, FOrganization->Remarks);
}

void TOrganizationWnd::StoreControls()
{
    FOrganization->Name = EName->text().trimmed();
    FOrganization->Address = MAddress->toPlainText().trimmed();
    FOrganization->VatId = EVatId->text().trimmed();
    FOrganization->Remarks = MRemarks->toPlainText().trimmed();
}

// ---------------------------------------------------------------------------------------
// Person

TPersonWnd::TPersonWnd(QWidget *AOwner) : TDictionaryEditWnd(AOwner, "PersonWnd", otPerson)
{
    EName = AddEdit("EName", "LName", QStringLiteral("Imię/nazwisko:"));
    MAddress = AddMemo("MAddress", "LAddress", QStringLiteral("Adres:"));
    EPost = AddEdit("EPost", "LPost", QStringLiteral("Stanowisko służbowe:"));
    MRemarks = AddMemo("MRemarks", "LRemarks", QStringLiteral("Komentarz:"));
    // Comes after the visible rows and stays out of the tab chain below, as the frame is hidden.
    AddHiddenOrganizationFrame();
    setTabOrder(EName, MAddress);
    setTabOrder(MAddress, EPost);
    setTabOrder(EPost, MRemarks);
    setTabOrder(MRemarks, BSave);
    FinishLayout();
    setWindowTitle(QStringLiteral("Osoba delegowana"));
}

void TPersonWnd::ReloadCombos()
{
    // Runs at the start of each LoadObject, so organizations added since the last edit are in the
    // list before one is selected.
    OrganizationFrame->Load(0);
}

void TPersonWnd::LoadControls()
{
    FPerson = static_cast<TPerson *>(FObject);
    ShowColumnText(EName, FPerson->Name);
    ShowColumnText(MAddress, FPerson->Address);
    ShowColumnText(EPost, FPerson->Post);
    ShowColumnText(MRemarks, FPerson->Remarks);
    // The selection made here is what StoreControls writes back; without it, saving would change
    // the person's organization to whatever the combo last held.
    OrganizationFrame->SelectById(FPerson->ParentOrganization);
}

void TPersonWnd::StoreControls()
{
    FPerson->Name = EName->text().trimmed();
    FPerson->Address = MAddress->toPlainText().trimmed();
    FPerson->Post = EPost->text().trimmed();
    FPerson->Remarks = MRemarks->toPlainText().trimmed();
    FPerson->ParentOrganization = OrganizationFrame->GetSelectedId();
}

// ---------------------------------------------------------------------------------------
// Route

TRouteWnd::TRouteWnd(QWidget *AOwner) : TDictionaryEditWnd(AOwner, "RouteWnd", otRoute)
{
    EFrom = AddEdit("EFrom", "LFrom", QStringLiteral("Skąd:"));
    ETo = AddEdit("ETo", "LTo", QStringLiteral("Dokąd:"));
    EVia = AddEdit("EVia", "LVia", QStringLiteral("Przez:"));
    ELength = AddEdit("ELength", "LLength", QStringLiteral("Odległość (km):"));
    MRemarks = AddMemo("MRemarks", "LRemarks", QStringLiteral("Komentarz:"));
    AddHiddenOrganizationFrame();
    setTabOrder(EFrom, ETo);
    setTabOrder(ETo, EVia);
    setTabOrder(EVia, ELength);
    setTabOrder(ELength, MRemarks);
    setTabOrder(MRemarks, BSave);
    FinishLayout();
    setWindowTitle(QStringLiteral("Trasa przejazdu"));
}

void TRouteWnd::ReloadCombos()
{
    OrganizationFrame->Load(0);
}

void TRouteWnd::LoadControls()
{
    FRoute = static_cast<TRoute *>(FObject);
    ShowColumnText(EFrom, FRoute->From);
    ShowColumnText(ETo, FRoute->To);
    ShowColumnText(EVia, FRoute->Via);
    // The field shows two decimals and StoreControls reads that text back, so a stored 10.126
    // appears as 10.13 and is saved as 10.13 even if the user never touches the field.
    ELength->setText(RouteLengthText(FRoute->Length));
    ShowColumnText(MRemarks, FRoute->Remarks);
    OrganizationFrame->SelectById(FRoute->ParentOrganization);
}

void TRouteWnd::StoreControls()
{
    FRoute->From = EFrom->text().trimmed();
    FRoute->To = ETo->text().trimmed();
    FRoute->Via = EVia->text().trimmed();
    // Text that cannot be read as a number becomes 0 here, so it is the route checks, run
    // beforehand, that must turn bad input away.
    FRoute->Length = RouteLengthFromText(ELength->text());
    FRoute->Remarks = MRemarks->toPlainText().trimmed();
    FRoute->ParentOrganization = OrganizationFrame->GetSelectedId();
}

// ---------------------------------------------------------------------------------------
// Vehicle

TVehicleWnd::TVehicleWnd(QWidget *AOwner) : TDictionaryEditWnd(AOwner, "VehicleWnd", otVehicle)
{
    ECategory = AddEdit("ECategory", "LCategory", QStringLiteral("Rodzaj:"));
    ERegNo = AddEdit("ERegNo", "LRegNo", QStringLiteral("Numer rejestracyjny:"));
    EOwner = AddEdit("EOwner", "LOwner", QStringLiteral("Właściciel:"));
    MRemarks = AddMemo("MRemarks", "LRemarks", QStringLiteral("Komentarz:"));
    AddHiddenOrganizationFrame();
    // The chain leaves out the hidden organization frame and ends at BSave, where FinishLayout
    // adds BCancel.
    setTabOrder(ECategory, ERegNo);
    setTabOrder(ERegNo, EOwner);
    setTabOrder(EOwner, MRemarks);
    setTabOrder(MRemarks, BSave);
    FinishLayout();
    setWindowTitle(QStringLiteral("Środek lokomocji"));
}

void TVehicleWnd::ReloadCombos()
{
    OrganizationFrame->Load(0);
}

void TVehicleWnd::LoadControls()
{
    // FVehicle has to be renewed on each load, since StoreControls writes through it and FObject
    // may by then be another object.
    FVehicle = static_cast<TVehicle *>(FObject);
    ShowColumnText(ECategory, FVehicle->Category);
    ShowColumnText(ERegNo, FVehicle->RegNo);
    ShowColumnText(EOwner, FVehicle->Owner);
    ShowColumnText(MRemarks, FVehicle->Remarks);
    OrganizationFrame->SelectById(FVehicle->ParentOrganization);
}

void TVehicleWnd::StoreControls()
{
    FVehicle->Category = ECategory->text().trimmed();
    FVehicle->RegNo = ERegNo->text().trimmed();
    FVehicle->Owner = EOwner->text().trimmed();
    FVehicle->Remarks = MRemarks->toPlainText().trimmed();
    // Writes back the id selected in LoadControls, so editing the visible fields keeps the
    // vehicle's link to its organization.
    FVehicle->ParentOrganization = OrganizationFrame->GetSelectedId();
}
