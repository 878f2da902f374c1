/*
 * Builds the settings window with its three pages: trips, printed documents and database. Each
 * page's constructor only creates and wires controls; LoadFromSettings then copies the values of
 * the shared TMySettings object into them, and StoreToSettings copies them back. Until then, what
 * the user changes lives in the controls alone. The document page also checks its font size in
 * IsPageValid, which has to pass before storing. The trip page passes loading and storing on to
 * the separate window of number templates, if there is one.
 */
#include "AppSettingsWnd.h"

#include "SeqNoTemplatesWnd.h"

#include "bindings/Guitransl.h"
#include "core/Datacore2Properties.h"
#include "core/Dbappcommonsnumutils.h"
#include "documents/DocumentSettings.h"
#include "shell/FontNames.h"
#include "shell/GuardedApplication.h"
#include "shell/Hints.h"
#include "shell/Messageboxes.h"
#include "shell/Named.h"
#include "shell/core/AppSettings.h"
#include "windows/ColumnTexts.h"
#include "windows/DictionaryComboFrm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

// Set at the end of the TAppSettingsWnd constructor, after InitPages, so page code that runs
// during the first construction still finds it null.
TAppSettingsWnd *AppSettingsWnd = nullptr;
// This and the two page pointers below are filled in by CreatePages.
TSettingsPageTrip *SettingsPageTrip = nullptr;
TSettingsPageDocumentLayout *SettingsPageDocumentLayout = nullptr;
TSettingsPageDatabase *SettingsPageDatabase = nullptr;

namespace {

// Makes a label owned by AParent. The text is decoded as UTF-8 because the captions hold Polish
// letters. With a buddy, the letter after the ampersand becomes a shortcut that moves the focus to
// that control; without one the label is plain text.
QLabel *Label(QWidget *AParent, const char *AName, const char *AText, QWidget *ABuddy = nullptr)
{
    auto *label = Named(new QLabel(QString::fromUtf8(AText), AParent), AName);
    if (ABuddy)
        label->setBuddy(ABuddy);
    return label;
}

// The range is set before a value is loaded, because QSpinBox clamps whatever it is given: a
// stored value above AMax shows as AMax and is stored back as such. The callers pass 0 as AMin,
// and StoreToSettings relies on that when it casts the values to unsigned.
QSpinBox *Spin(QWidget *AParent, const char *AName, int AMin, int AMax)
{
    auto *spin = Named(new QSpinBox(AParent), AName);
    spin->setRange(AMin, AMax);
    return spin;
}

// A number of the dictionaries' language section; the built-in value while the language
// in use has none.
std::int32_t DictionaryNumber(const char *AKey, std::int32_t ABuiltIn)
{
    const QByteArray text = GTL_LngStr("DICTIONARIES", AKey);
    // Text made of blanks alone counts as no entry, so it never reaches the conversion.
    return text.trimmed().isEmpty() ? ABuiltIn : TolerantStrToInt(QString::fromUtf8(text));
}

// Gives the form in which the settings keep text: UTF-8 without blanks at either end. A field
// holding only spaces is therefore stored as empty, while line breaks inside the text stay.
QByteArray Trimmed(const QString &AText)
{
    return AText.trimmed().toUtf8();
}

// The font size made of the text's digits; nothing when the text has no digits (the
// setting then keeps its value), -1 when the number is too long to read.
std::optional<std::int64_t> TypedFontSize(const QString &AText)
{
    // Only the digits 0 to 9 count. "abc" stops here with no value, whereas "12 pt" has digits and
    // goes on to the conversion.
    if (std::none_of(AText.begin(), AText.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    try {
        return TolerantStrToInt64(AText);
    } catch (const EConvertError &) {
        // A font size cannot be negative, so -1 fails the range test in IsPageValid and the user
        // gets the same message as for any size out of range.
        return -1;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------

TSettingsPageTrip::TSettingsPageTrip(QWidget *AOwner) : TAppSettingsFrame(AOwner)
{
    setObjectName(QStringLiteral("SettingsPageTrip"));
    setWindowTitle(QStringLiteral("Delegacje"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    GBOrganization = Named(new QGroupBox(QStringLiteral("Podmiot delegujący:"), this), "GBOrganization");
    auto *org = new QFormLayout(GBOrganization);
    EOrganizationName = Named(new QLineEdit(GBOrganization), "EOrganizationName");
    MOrganizationAddress = Named(new QPlainTextEdit(GBOrganization), "MOrganizationAddress");
    MOrganizationAddress->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The Tab key moves on to the next field instead of putting a tab character into the address.
    MOrganizationAddress->setTabChangesFocus(true);
    MOrganizationAddress->setFixedHeight(56);
    EOrganizationVatId = Named(new QLineEdit(GBOrganization), "EOrganizationVatId");
    org->addRow(Label(GBOrganization, "LOrganizationName", "&Nazwa:", EOrganizationName), EOrganizationName);
    org->addRow(Label(GBOrganization, "LOrganizationAddress", "&Adres:", MOrganizationAddress), MOrganizationAddress);
    org->addRow(Label(GBOrganization, "LOrganizationVatId", "N&IP:", EOrganizationVatId), EOrganizationVatId);
    // Each new trip's delegating organization takes these three texts into its columns.
    TieToColumn(EOrganizationName, pkVarchar);
    // CrLf agrees with StoreToSettings, which turns each line feed of the memo into CR LF before
    // the address is stored.
    TieToColumn(MOrganizationAddress, pkText, TStoredLineBreaks::CrLf);
    TieToColumn(EOrganizationVatId, pkVarchar);
    layout->addWidget(GBOrganization);

    GroupBox1 = Named(new QGroupBox(QStringLiteral("Delegacja:"), this), "GroupBox1");
    auto *trip = new QFormLayout(GroupBox1);
    CBTripType = Named(new QComboBox(GroupBox1), "CBTripType");
    // The row order is fixed by the code below: row 0 is the domestic trip and row 1 the foreign
    // one, both in LoadFromSettings and in StoreToSettings.
    CBTripType->addItems({QStringLiteral("krajowa"), QStringLiteral("zagraniczna")});
    CountryFrame = Named(new TDictionaryComboFrm(GroupBox1), "CountryFrame");
    CountryFrame->SetDropDownCount(20);
    // The empty first row is "no country": new foreign trips then ask for one.
    CountryFrame->HasEmptyEntry = true;
    CBRequireConfirmation =
        Named(new QCheckBox(QStringLiteral("Wymagane &potwierdzenie pobytu"), GroupBox1), "CBRequireConfirmation");
    trip->addRow(Label(GroupBox1, "LTripType", "&Rodzaj:", CBTripType), CBTripType);
    trip->addRow(Label(GroupBox1, "LCountry", "&Kraj (dot. zagranicznych):", CountryFrame->CBDictionary), CountryFrame);
    trip->addRow(CBRequireConfirmation);
    layout->addWidget(GroupBox1);

    GBNumbering = Named(new QGroupBox(QStringLiteral("Numeracja dokumentów:"), this), "GBNumbering");
    auto *numbering = new QHBoxLayout(GBNumbering);
    CBNumbering = Named(new QComboBox(GBNumbering), "CBNumbering");
    // The row number is cast straight to TNumberingMode, so the rows must stay in the order of
    // that enum. Row 2, automatic numbering, is also the one that enables the templates button.
    CBNumbering->addItems({QStringLiteral("nie ingeruj, sam dopilnuję"), QStringLiteral("podpowiadaj ostatni numer"),
                           QStringLiteral("autonumeracja")});
    BSeqNoTemplates = Named(new QPushButton(QStringLiteral("&Szablony..."), GBNumbering), "BSeqNoTemplates");
    numbering->addWidget(CBNumbering, 1);
    numbering->addWidget(BSeqNoTemplates);
    layout->addWidget(GBNumbering);
    layout->addStretch();

    // The signal activated comes only from a choice made by the user, not from setCurrentIndex.
    // Loading the settings therefore shows no hint, and LoadFromSettings has to set the button's
    // state on its own.
    ConnectCommand(CBNumbering, &QComboBox::activated, this, &TSettingsPageTrip::CBNumberingSelect);
    ConnectCommand(BSeqNoTemplates, &QPushButton::clicked, this, &TSettingsPageTrip::BSeqNoTemplatesClick);
}

void TSettingsPageTrip::LoadFromSettings()
{
    // Query and columns have to be set before Load, which needs them to fill the list, and the
    // list has to be filled before SelectById can find the stored country. The numbers passed here
    // apply while the language has no entry of its own.
    CountryFrame->QueryNumber = DictionaryNumber("FOREIGNCOUNTRY_QUERY", 20);
    CountryFrame->IdColumn = DictionaryNumber("COUNTRY_ID", 61);
    CountryFrame->ValueColumn = DictionaryNumber("COUNTRY_VALUE", 63);
    CountryFrame->Load(20);
    CountryFrame->SetSorted(true);
    CountryFrame->SetButtonsVisible(false);

    TMySettings *s = Settings();
    EOrganizationName->setText(QString::fromUtf8(s->OrganizationName()));
    MOrganizationAddress->setPlainText(QString::fromUtf8(s->OrganizationAddress()));
    EOrganizationVatId->setText(QString::fromUtf8(s->OrganizationVatId()));
    // A stored type that is neither of the two leaves the combo box on the row it had.
    if (s->TripType() == AppSettings::ttDomestic)
        CBTripType->setCurrentIndex(0);
    else if (s->TripType() == AppSettings::ttForeign)
        CBTripType->setCurrentIndex(1);
    // The setting is signed and the list takes an unsigned id. StoreToSettings casts the other
    // way, so a value such as -1 passes through as 4294967295 and comes back as -1.
    CountryFrame->SelectById(static_cast<std::uint32_t>(s->Country()));
    CBRequireConfirmation->setChecked(s->RequireConfirmation());
    // A stored mode beyond the last row is not put into the combo box, which then keeps its
    // current row.
    if (s->NumberingMode() <= nmAuto)
        CBNumbering->setCurrentIndex(s->NumberingMode());
    // The templates window may not exist. When it does, it reloads together with this page, so
    // both show the same state of the settings.
    if (SeqNoTemplatesWnd)
        SeqNoTemplatesWnd->LoadFromSettings();
    // Has to follow the choice of the numbering row above, since it reads the state back from the
    // combo box.
    BSeqNoTemplates->setEnabled(CBNumbering->currentIndex() == 2);
}

// Writes the page back into the shared settings. The memo separates its lines with a single line
// feed, so an address "A\nB" is stored as "A\r\nB". Trimming comes after that replacement and so
// also removes empty lines at the end, together with their CR LF.
void TSettingsPageTrip::StoreToSettings()
{
    TMySettings *s = Settings();
    s->SetOrganizationName(Trimmed(EOrganizationName->text()));
    // A memo's lines are joined by CR LF.
    s->SetOrganizationAddress(
        Trimmed(MOrganizationAddress->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"))));
    s->SetOrganizationVatId(Trimmed(EOrganizationVatId->text()));
    // With no row chosen the index is -1, neither branch applies, and the stored trip type stays
    // as it was.
    if (CBTripType->currentIndex() == 0)
        s->SetTripType(AppSettings::ttDomestic);
    else if (CBTripType->currentIndex() == 1)
        s->SetTripType(AppSettings::ttForeign);
    s->SetCountry(static_cast<std::int32_t>(CountryFrame->GetSelectedId()));
    s->SetRequireConfirmation(CBRequireConfirmation->isChecked());
    const int numbering = CBNumbering->currentIndex();
    // The range test keeps -1, the index of an empty choice, from being cast to a numbering mode
    // that does not exist.
    if (numbering >= 0 && numbering <= 2)
        s->SetNumberingMode(static_cast<TNumberingMode>(numbering));
    // The templates are stored along with the page, so the numbering mode and the templates it
    // uses reach the settings in one go.
    if (SeqNoTemplatesWnd)
        SeqNoTemplatesWnd->StoreToSettings();
}

// Runs when the user picks a row. The hint appears each time automatic numbering is picked, even
// if that row was already the current one, because activated is sent in that case too.
void TSettingsPageTrip::CBNumberingSelect()
{
    const bool automatic = CBNumbering->currentIndex() == 2;
    BSeqNoTemplates->setEnabled(automatic);
    if (automatic)
        Hints::ShowAutoNumber2Hint();
}

void TSettingsPageTrip::BSeqNoTemplatesClick()
{
    // The button is enabled only for automatic numbering, but the window itself may be missing,
    // hence the test.
    if (SeqNoTemplatesWnd)
        SeqNoTemplatesWnd->ShowModal();
}

// ---------------------------------------------------------------------------------------

TSettingsPageDocumentLayout::TSettingsPageDocumentLayout(QWidget *AOwner) : TAppSettingsFrame(AOwner)
{
    setObjectName(QStringLiteral("SettingsPageDocumentLayout"));
    setWindowTitle(QStringLiteral("Wydruki"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    GBText = Named(new QGroupBox(QStringLiteral("Tekst dokumentów delegacji:"), this), "GBText");
    auto *text = new QGridLayout(GBText);
    CBFontName = Named(new QComboBox(GBText), "CBFontName");
    CBFontName->setMaxVisibleItems(20);
    CBFontSize = Named(new QComboBox(GBText), "CBFontSize");
    // The listed sizes are only suggestions. The user can type any text, which is why the size is
    // read with TypedFontSize and checked in IsPageValid.
    CBFontSize->setEditable(true);
    CBFontSize->addItems({"8", "9", "10", "11", "12", "13", "14", "15", "16", "18", "20"});
    // The upper limits of this box and the spin boxes below come from TMySettings, so the page
    // cannot offer a value above the settings' own maximum.
    UDInterline = Spin(GBText, "UDInterline", 0, int(TMySettings::MaxDocumentInterline));
    text->addWidget(Label(GBText, "LFont", "&Krój i rozmiar czcionki bazowej:", CBFontName), 0, 0, 1, 2);
    text->addWidget(CBFontName, 1, 0);
    text->addWidget(CBFontSize, 1, 1);
    text->addWidget(Label(GBText, "LDocumentInterline", "&Interlinia (%):", UDInterline), 2, 0);
    text->addWidget(UDInterline, 2, 1);
    text->setColumnStretch(0, 1);
    layout->addWidget(GBText);

    GBMargins = Named(new QGroupBox(QStringLiteral("Marginesy strony (mm):"), this), "GBMargins");
    auto *margins = new QGridLayout(GBMargins);
    UDLeftMargin = Spin(GBMargins, "UDLeftMargin", 0, int(TMySettings::MaxPageMargin));
    UDTopMargin = Spin(GBMargins, "UDTopMargin", 0, int(TMySettings::MaxPageMargin));
    UDRightMargin = Spin(GBMargins, "UDRightMargin", 0, int(TMySettings::MaxPageMargin));
    UDBottomMargin = Spin(GBMargins, "UDBottomMargin", 0, int(TMySettings::MaxPageMargin));
    margins->addWidget(Label(GBMargins, "LLeftMargin", "&Lewy:", UDLeftMargin), 0, 0);
    margins->addWidget(UDLeftMargin, 0, 1);
    margins->addWidget(Label(GBMargins, "LTopMargin", "&Górny:", UDTopMargin), 0, 2);
    margins->addWidget(UDTopMargin, 0, 3);
    margins->addWidget(Label(GBMargins, "LRightMargin", "P&rawy:", UDRightMargin), 1, 0);
    margins->addWidget(UDRightMargin, 1, 1);
    margins->addWidget(Label(GBMargins, "LBottomMargin", "&Dolny:", UDBottomMargin), 1, 2);
    margins->addWidget(UDBottomMargin, 1, 3);
    layout->addWidget(GBMargins);

    GBCopies = Named(new QGroupBox(QStringLiteral("Kopie:"), this), "GBCopies");
    auto *copies = new QGridLayout(GBCopies);
    // No copies at all is a setting of its own: that document is not printed.
    UDTripCopyCount = Spin(GBCopies, "UDTripCopyCount", 0, int(TMySettings::MaxCopyCount));
    UDSettlementCopyCount = Spin(GBCopies, "UDSettlementCopyCount", 0, int(TMySettings::MaxCopyCount));
    CBIncludeDownpaymentsRequest =
        Named(new QCheckBox(QStringLiteral("&Wniosek o zaliczkę"), GBCopies), "CBIncludeDownpaymentsRequest");
    CBIncludeTravelsTable =
        Named(new QCheckBox(QStringLiteral("&Tabela przejazdów"), GBCopies), "CBIncludeTravelsTable");
    copies->addWidget(Label(GBCopies, "LTripCopyCount", "&Polecenie wyjazdu:", UDTripCopyCount), 0, 0);
    copies->addWidget(UDTripCopyCount, 0, 1);
    copies->addWidget(CBIncludeDownpaymentsRequest, 0, 2);
    copies->addWidget(Label(GBCopies, "LSettlementCopyCount", "R&ozliczenie:", UDSettlementCopyCount), 1, 0);
    copies->addWidget(UDSettlementCopyCount, 1, 1);
    copies->addWidget(CBIncludeTravelsTable, 1, 2);
    layout->addWidget(GBCopies);

    GroupBox2 = Named(new QGroupBox(QStringLiteral("Treść stopki:"), this), "GroupBox2");
    auto *footer = new QVBoxLayout(GroupBox2);
    EFooter = Named(new QLineEdit(GroupBox2), "EFooter");
    footer->addWidget(EFooter);
    // The footer is one line of every document, kept as a one-line column keeps its text.
    TieToColumn(EFooter, pkVarchar);
    layout->addWidget(GroupBox2);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    // The button sits below the groups because it acts on several of them at once: font, line
    // spacing, margins, copies and footer.
    BDefaultPrinting = Named(new QPushButton(QStringLiteral("Do&myślne"), this), "BDefaultPrinting");
    buttons->addWidget(BDefaultPrinting);
    layout->addLayout(buttons);
    layout->addStretch();

    ConnectCommand(BDefaultPrinting, &QPushButton::clicked, this, &TSettingsPageDocumentLayout::BDefaultPrintingClick);
}

// FFontName remembers the name asked for next to what the combo box shows, and StoreToSettings
// hands both to ChosenFontName. A font set by code must therefore go through here, or the two
// would disagree.
void TSettingsPageDocumentLayout::SelectFont(const QString &AName)
{
    FFontName = AName;
    SelectDrawnFont(CBFontName, AName);
}

void TSettingsPageDocumentLayout::LoadFromSettings()
{
    TMySettings *s = Settings();
    // The page can be loaded more than once, so the old names go first; otherwise the families
    // would pile up. The list has to be filled before SelectFont looks for the stored name in it.
    CBFontName->clear();
    CBFontName->addItems(FontFamilyNames());
    SelectFont(QString::fromUtf8(s->DocumentFontName()));
    // Sets the text and not a row, because the stored size need not be among the listed ones, for
    // example 17.
    CBFontSize->setEditText(QString::number(s->DocumentFontSize()));
    UDInterline->setValue(int(s->DocumentInterline()));
    UDLeftMargin->setValue(int(s->PageLeftMargin()));
    UDTopMargin->setValue(int(s->PageTopMargin()));
    UDRightMargin->setValue(int(s->PageRightMargin()));
    UDBottomMargin->setValue(int(s->PageBottomMargin()));
    UDTripCopyCount->setValue(int(s->TripCopyCount()));
    UDSettlementCopyCount->setValue(int(s->SettlementCopyCount()));
    CBIncludeDownpaymentsRequest->setChecked(s->IncludeDownpaymentsRequest());
    CBIncludeTravelsTable->setChecked(s->IncludeTravelsTable());
    EFooter->setText(QString::fromUtf8(s->Footer()));
}

void TSettingsPageDocumentLayout::StoreToSettings()
{
    TMySettings *s = Settings();
    s->SetDocumentFontName(ChosenFontName(CBFontName, FFontName).toUtf8());
    // IsPageValid has let only sizes the settings file keeps through.
    const std::optional<std::int64_t> size = TypedFontSize(CBFontSize->currentText());
    // Text without digits gives no size, and the stored one stays. The range is tested again
    // before the cast, because -1 would otherwise turn into 4294967295.
    if (size && *size >= TMySettings::MinDocumentFontSize && *size <= TMySettings::MaxDocumentFontSize)
        s->SetDocumentFontSize(std::uint32_t(*size));
    // The casts from here on cannot wrap, since these spin boxes start at 0.
    s->SetDocumentInterline(std::uint32_t(UDInterline->value()));
    s->SetPageLeftMargin(std::uint32_t(UDLeftMargin->value()));
    s->SetPageTopMargin(std::uint32_t(UDTopMargin->value()));
    s->SetPageRightMargin(std::uint32_t(UDRightMargin->value()));
    s->SetPageBottomMargin(std::uint32_t(UDBottomMargin->value()));
    s->SetTripCopyCount(std::uint32_t(UDTripCopyCount->value()));
    s->SetSettlementCopyCount(std::uint32_t(UDSettlementCopyCount->value()));
    s->SetIncludeDownpaymentsRequest(CBIncludeDownpaymentsRequest->isChecked());
    s->SetIncludeTravelsTable(CBIncludeTravelsTable->isChecked());
    s->SetFooter(Trimmed(EFooter->text()));
}

// A size without digits counts as valid, because StoreToSettings then keeps the stored size. A
// number outside the limits, or one too long to read, is refused with a message.
bool TSettingsPageDocumentLayout::IsPageValid()
{
    const std::optional<std::int64_t> size = TypedFontSize(CBFontSize->currentText());
    if (!size || (*size >= TMySettings::MinDocumentFontSize && *size <= TMySettings::MaxDocumentFontSize))
        return true;
    ErrorMsg(QStringLiteral("Rozmiar czcionki musi być liczbą od %1 do %2.")
                 .arg(TMySettings::MinDocumentFontSize)
                 .arg(TMySettings::MaxDocumentFontSize));
    // Puts the cursor into the field at fault, so the user can correct it right away. Returning
    // false reports the page as not ready to be stored.
    CBFontSize->setFocus();
    return false;
}

// Changes only the controls; nothing reaches the settings until StoreToSettings runs. The footer
// returns to the text last stored, which drops what was typed since, and the two check boxes for
// additional tables keep their state.
void TSettingsPageDocumentLayout::BDefaultPrintingClick()
{
    // Goes through SelectFont so that FFontName follows. Setting the combo box alone would leave
    // the earlier name behind.
    SelectFont(QStringLiteral("Arial"));
    CBFontSize->setEditText(QStringLiteral("9"));
    UDInterline->setValue(15);
    UDLeftMargin->setValue(20);
    UDTopMargin->setValue(20);
    UDRightMargin->setValue(20);
    UDBottomMargin->setValue(20);
    UDTripCopyCount->setValue(1);
    UDSettlementCopyCount->setValue(1);
    EFooter->setText(QString::fromUtf8(Settings()->Footer()));
}

// ---------------------------------------------------------------------------------------

TSettingsPageDatabase::TSettingsPageDatabase(QWidget *AOwner) : TAppSettingsFrame(AOwner)
{
    setObjectName(QStringLiteral("SettingsPageDatabase"));
    setWindowTitle(QStringLiteral("Baza danych"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    GBAutoackup = Named(new QGroupBox(QStringLiteral("Automatyczna archiwizacja:"), this), "GBAutoackup");
    auto *backup = new QVBoxLayout(GBAutoackup);
    LAutobackup =
        Named(new QLabel(QStringLiteral("Jeśli chcesz, aby przy każdym zakończeniu swojej pracy program "
                                        "automatycznie wykonywał kopię zapasową danych, włącz poniższą opcję:"),
                         GBAutoackup),
              "LAutobackup");
    LAutobackup->setWordWrap(true);
    CBDoAutobackup =
        Named(new QCheckBox(QStringLiteral("&Wykonuj automatyczną kopię zapasową bazy danych"), GBAutoackup),
              "CBDoAutobackup");
    CBCompressAutobackup =
        Named(new QCheckBox(QStringLiteral("&Kompresuj pliki (ZIP)"), GBAutoackup), "CBCompressAutobackup");
    LAutobackup2 = Named(new QLabel(GBAutoackup), "LAutobackup2");
    LAutobackup2->setWordWrap(true);
    LAutobackup2->setText(QStringLiteral("Automatyczna kopia zapasowa zapisywana jest w podkatalogu Autobackup "
                                         "katalogu danych programu."));
    backup->addWidget(LAutobackup);
    backup->addWidget(CBDoAutobackup);
    // Shifts the compression box to the right, under the backup option it depends on.
    // UpdateControls keeps the two in step.
    auto *indent = new QHBoxLayout;
    indent->addSpacing(20);
    indent->addWidget(CBCompressAutobackup);
    backup->addLayout(indent);
    backup->addWidget(LAutobackup2);
    layout->addWidget(GBAutoackup);

    GBUpdates = Named(new QGroupBox(QStringLiteral("Automatyczne aktualizacje:"), this), "GBUpdates");
    auto *updates = new QVBoxLayout(GBUpdates);
    LAutoSave = Named(new QLabel(QStringLiteral("Automatycznie dopisuj do bazy danych:"), GBUpdates), "LAutoSave");
    CBAutoSavePersons = Named(new QCheckBox(QStringLiteral("&Osoby delegowane"), GBUpdates), "CBAutoSavePersons");
    CBAutoSaveDestinations =
        Named(new QCheckBox(QStringLiteral("&Miejsca docelowe"), GBUpdates), "CBAutoSaveDestinations");
    CBAutoSaveRoutes = Named(new QCheckBox(QStringLiteral("&Trasy przejazdu"), GBUpdates), "CBAutoSaveRoutes");
    CBAutoSaveVehicles = Named(new QCheckBox(QStringLiteral("Ś&rodki lokomocji"), GBUpdates), "CBAutoSaveVehicles");
    updates->addWidget(LAutoSave);
    updates->addWidget(CBAutoSavePersons);
    updates->addWidget(CBAutoSaveDestinations);
    updates->addWidget(CBAutoSaveRoutes);
    updates->addWidget(CBAutoSaveVehicles);
    layout->addWidget(GBUpdates);
    layout->addStretch();

    // Like activated on the trip page, clicked is sent for the user's action and not for
    // setChecked, so LoadFromSettings has to call UpdateControls itself.
    ConnectCommand(CBDoAutobackup, &QCheckBox::clicked, this, &TSettingsPageDatabase::CBDoAutobackupClick);
}

// Compression matters only while the backup is on. Disabling the box does not clear its tick, so
// switching the backup off and on again brings back the earlier choice.
void TSettingsPageDatabase::UpdateControls()
{
    CBCompressAutobackup->setEnabled(CBDoAutobackup->isChecked());
}

void TSettingsPageDatabase::LoadFromSettings()
{
    TMySettings *s = Settings();
    CBDoAutobackup->setChecked(s->DoAutobackup());
    CBCompressAutobackup->setChecked(s->CompressAutobackup());
    CBAutoSavePersons->setChecked(s->AutoSavePersons());
    CBAutoSaveDestinations->setChecked(s->AutoSaveDestinations());
    CBAutoSaveRoutes->setChecked(s->AutoSaveRoutes());
    CBAutoSaveVehicles->setChecked(s->AutoSaveVehicles());
    // Must come after the backup box has its loaded value, since the state of the compression box
    // is derived from it.
    UpdateControls();
}

void TSettingsPageDatabase::StoreToSettings()
{
    TMySettings *s = Settings();
    s->SetDoAutobackup(CBDoAutobackup->isChecked());
    // Stored even while the box is disabled, so the choice of compression is kept for the time the
    // backup is switched on again.
    s->SetCompressAutobackup(CBCompressAutobackup->isChecked());
    s->SetAutoSavePersons(CBAutoSavePersons->isChecked());
    s->SetAutoSaveDestinations(CBAutoSaveDestinations->isChecked());
    s->SetAutoSaveRoutes(CBAutoSaveRoutes->isChecked());
    s->SetAutoSaveVehicles(CBAutoSaveVehicles->isChecked());
}

void TSettingsPageDatabase::CBDoAutobackupClick()
{
    UpdateControls();
}

// ---------------------------------------------------------------------------------------

TAppSettingsWnd::TAppSettingsWnd(QWidget *AOwner) : TAppSettingsWndBase(AOwner)
{
    setObjectName(QStringLiteral("AppSettingsWnd"));
    setWindowTitle(QStringLiteral("Ustawienia"));
    InitPages();
    AppSettingsWnd = this;
}

void TAppSettingsWnd::CreatePages()
{
    // The three pointers are set before the first AddPage, so code that runs while a page is being
    // added can already reach each of them.
    SettingsPageTrip = new TSettingsPageTrip(ContentPanel);
    SettingsPageDocumentLayout = new TSettingsPageDocumentLayout(ContentPanel);
    SettingsPageDatabase = new TSettingsPageDatabase(ContentPanel);
    AddPage(SettingsPageTrip, true);
    AddPage(SettingsPageDocumentLayout, false);
    AddPage(SettingsPageDatabase, false);
}

void TAppSettingsWnd::StorePages()
{
    // Has to run first: it brings the text typed on the document page into Settings(), from where
    // the next step copies it. In the other order the documents would go on printing the previous
    // footer.
    TAppSettingsWndBase::StorePages();
    // The documents print the footer from their own copy of it.
    DocumentSettings().Footer = Settings()->Footer();
}
