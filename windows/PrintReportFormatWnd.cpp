/*
 * Builds two fixed-size tool windows: one edits the font, size and margins of a printed list, the
 * other the orientation, paper format and resolution of a PDF. In the first the widgets themselves
 * hold the values, so its setters and getters go straight to them. The second keeps its values in
 * fields: showEvent copies the fields into the widgets, and OK copies them back before it accepts.
 * A caller therefore sets the values before showing either window and takes them once it is
 * accepted.
 */
#include "PrintReportFormatWnd.h"

#include "Objectlistbaseform.h"

#include "shell/FontNames.h"
#include "shell/GuardedApplication.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <array>

// Both pointers start as null, and neither constructor below sets them.
TPrintReportFormatWnd *PrintReportFormatWnd = nullptr;
TPdfExportParamsWnd *PdfExportParamsWnd = nullptr;

namespace {

// A paper size in millimetres, held upright: the width is the shorter side. Orientation is kept
// apart from it, in FLandscape.
struct TPageFormat
{
    const char *Name;
    std::int32_t Width, Height;
};

// The row number here is also the index in CBFormat, so the order of the rows is the order the
// user sees. No two rows share both sides, so a stored size matches one row at most.
const std::array<TPageFormat, 7> KFormats = {{
    {"A2", 420, 594},
    {"A3", 297, 420},
    {"A4", 210, 297},
    {"A5", 148, 210},
    {"A6", 105, 148},
    {"Legal", 216, 356},
    {"Letter", 216, 279},
}};
// The row of A4 in KFormats, used when a stored size matches none. A row inserted above A4 must
// raise this number too.
constexpr int KFormatA4 = 2;
// The row number is the index in CBResolution. The last entry doubles as the fallback in
// showEvent, so appending a value changes the fallback as well.
const std::array<std::int32_t, 3> KResolutions = {150, 300, 600};

// Auto-default is off because a focused auto-default button would take over the Enter key; this
// way Enter stays with the button that is given setDefault.
QPushButton *Button(QWidget *AParent, const char *AName, const QString &ACaption)
{
    auto *b = new QPushButton(ACaption, AParent);
    b->setObjectName(QLatin1String(AName));
    b->setAutoDefault(false);
    b->setMinimumWidth(84);
    return b;
}

// The range also binds values set from code: the spin box pulls anything outside it to the nearer
// limit.
QSpinBox *Spin(QWidget *AParent, const char *AName, int AMin, int AMax)
{
    auto *s = new QSpinBox(AParent);
    s->setObjectName(QLatin1String(AName));
    s->setRange(AMin, AMax);
    return s;
}

// The buddy must exist before its label, so the constructors create each control first. Headings
// that belong to no single control pass null.
QLabel *Label(QWidget *AParent, const char *AName, const QString &ACaption, QWidget *ABuddy)
{
    auto *l = new QLabel(ACaption, AParent);
    l->setObjectName(QLatin1String(AName));
    if (ABuddy)
        l->setBuddy(ABuddy);
    return l;
}

} // namespace

TPrintReportFormatWnd::TPrintReportFormatWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("PrintReportFormatWnd"));
    setWindowTitle(QStringLiteral("Formatowanie wydruku"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *main = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    CBFonts = new QComboBox(this);
    CBFonts->setObjectName(QStringLiteral("CBFonts"));
    CBFonts->setMaxVisibleItems(20);
    CBFonts->addItems(FontFamilyNames());
    LFontName = Label(this, "LFontName", QStringLiteral("Czcionka:"), CBFonts);
    // Sizes run from 1 to 20, so SetFontSize(24) leaves 20 in the box.
    EFontSize = Spin(this, "EFontSize", 1, 20);
    // Stepped only: typing is refused, the arrows still work.
    if (auto *edit = EFontSize->findChild<QLineEdit *>())
        edit->setReadOnly(true);
    // The size shown until SetFontSize or LoadDefaults replaces it. The margins below get no such
    // value and start at 0, the bottom of their range.
    EFontSize->setValue(7);
    LFontSize = Label(this, "LFontSize", QStringLiteral("Rozmiar:"), EFontSize);
    grid->addWidget(LFontName, 0, 0);
    grid->addWidget(CBFonts, 0, 1, 1, 3);
    grid->addWidget(LFontSize, 1, 0);
    grid->addWidget(EFontSize, 1, 1);
    LPageMargins = Label(this, "LPageMargins", QStringLiteral("Marginesy strony:"), nullptr);
    grid->addWidget(LPageMargins, 2, 0, 1, 4);
    EMarginLeft = Spin(this, "EMarginLeft", 0, 100);
    EMarginTop = Spin(this, "EMarginTop", 0, 100);
    EMarginRight = Spin(this, "EMarginRight", 0, 100);
    EMarginBottom = Spin(this, "EMarginBottom", 0, 100);
    LMarginLeft = Label(this, "LMarginLeft", QStringLiteral("Lewy:"), EMarginLeft);
    LMarginTop = Label(this, "LMarginTop", QStringLiteral("Górny:"), EMarginTop);
    LMarginRight = Label(this, "LMarginRight", QStringLiteral("Prawy:"), EMarginRight);
    LMarginBottom = Label(this, "LMarginBottom", QStringLiteral("Dolny:"), EMarginBottom);
    grid->addWidget(LMarginLeft, 3, 0);
    grid->addWidget(EMarginLeft, 3, 1);
    grid->addWidget(LMarginTop, 3, 2);
    grid->addWidget(EMarginTop, 3, 3);
    grid->addWidget(LMarginRight, 4, 0);
    grid->addWidget(EMarginRight, 4, 1);
    grid->addWidget(LMarginBottom, 4, 2);
    grid->addWidget(EMarginBottom, 4, 3);
    main->addLayout(grid);
    auto *buttons = new QHBoxLayout;
    BDefault = Button(this, "BDefault", QStringLiteral("Domyślne"));
    BOK = Button(this, "BOK", QStringLiteral("OK"));
    BCancel = Button(this, "BCancel", QStringLiteral("Anuluj"));
    BOK->setDefault(true);
    buttons->addWidget(BDefault);
    buttons->addStretch(1);
    buttons->addWidget(BOK);
    buttons->addWidget(BCancel);
    main->addLayout(buttons);
    // The window follows the size its layout asks for, and the user cannot resize it.
    main->setSizeConstraint(QLayout::SetFixedSize);
    ConnectCommand(BDefault, &QPushButton::clicked, this, &TPrintReportFormatWnd::BDefaultClick);
    ConnectCommand(BOK, &QPushButton::clicked, this, &TPrintReportFormatWnd::BOKClick);
    ConnectCommand(BCancel, &QPushButton::clicked, this, &TPrintReportFormatWnd::BCancelClick);
}

void TPrintReportFormatWnd::SetFontName(const QString &AName)
{
    // The face the printout is really set in: a name that is not installed (the default
    // "Arial" on many systems) shows the face drawn in its place.
    FFontName = AName;
    SelectDrawnFont(CBFonts, AName);
}

// The box may show a substitute face, so the name last set is handed over together with the box's
// current choice.
QString TPrintReportFormatWnd::GetFontName()
{
    return ChosenFontName(CBFonts, FFontName);
}

void TPrintReportFormatWnd::SetFontSize(std::int32_t ASize)
{
    EFontSize->setValue(ASize);
}

std::int32_t TPrintReportFormatWnd::GetFontSize()
{
    return EFontSize->value();
}

std::int32_t TPrintReportFormatWnd::GetMarginLeft()
{
    return EMarginLeft->value();
}

// Like the other three margins, this is held to 0..100 by its spin box: -5 becomes 0 and 120
// becomes 100.
void TPrintReportFormatWnd::SetMarginLeft(std::int32_t AValue)
{
    EMarginLeft->setValue(AValue);
}

std::int32_t TPrintReportFormatWnd::GetMarginRight()
{
    return EMarginRight->value();
}

void TPrintReportFormatWnd::SetMarginRight(std::int32_t AValue)
{
    EMarginRight->setValue(AValue);
}

std::int32_t TPrintReportFormatWnd::GetMarginTop()
{
    return EMarginTop->value();
}

void TPrintReportFormatWnd::SetMarginTop(std::int32_t AValue)
{
    EMarginTop->setValue(AValue);
}

std::int32_t TPrintReportFormatWnd::GetMarginBottom()
{
    return EMarginBottom->value();
}

void TPrintReportFormatWnd::SetMarginBottom(std::int32_t AValue)
{
    EMarginBottom->setValue(AValue);
}

// Goes through the setters, so the defaults obey the same ranges as any other value. The
// constructor does not call it.
void TPrintReportFormatWnd::LoadDefaults()
{
    SetFontSize(TObjectListBaseWnd::DefaultListPrintFontSize);
    SetFontName(QString::fromUtf8(TObjectListBaseWnd::DefaultListPrintFontName));
    SetMarginLeft(TObjectListBaseWnd::DefaultListPrintMarginLeft);
    SetMarginTop(TObjectListBaseWnd::DefaultListPrintMarginTop);
    SetMarginRight(TObjectListBaseWnd::DefaultListPrintMarginRight);
    SetMarginBottom(TObjectListBaseWnd::DefaultListPrintMarginBottom);
}

// Changes the widgets and leaves the window open, so the user can still adjust the defaults or
// cancel.
void TPrintReportFormatWnd::BDefaultClick()
{
    LoadDefaults();
}

void TPrintReportFormatWnd::BOKClick()
{
    accept();
}

// The widgets keep what was typed, so after a cancel the getters return the edited values, not
// those set before showing.
void TPrintReportFormatWnd::BCancelClick()
{
    reject();
}

// ---------------------------------------------------------------------------------------

TPdfExportParamsWnd::TPdfExportParamsWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("PdfExportParamsWnd"));
    setWindowTitle(QStringLiteral("Ustawienia dokumentu PDF"));
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *main = new QVBoxLayout(this);
    GBPage = new QGroupBox(QStringLiteral("Strona:"), this);
    GBPage->setObjectName(QStringLiteral("GBPage"));
    auto *page = new QGridLayout(GBPage);
    // The two radio buttons share GBPage as parent, which makes them exclude each other without a
    // button group.
    RBPortrait = new QRadioButton(QStringLiteral("Pionowy"), GBPage);
    RBPortrait->setObjectName(QStringLiteral("RBPortrait"));
    RBLandscape = new QRadioButton(QStringLiteral("Poziomy"), GBPage);
    RBLandscape->setObjectName(QStringLiteral("RBLandscape"));
    LLayout = Label(GBPage, "LLayout", QStringLiteral("Układ:"), nullptr);
    CBFormat = new QComboBox(GBPage);
    CBFormat->setObjectName(QStringLiteral("CBFormat"));
    // Filled straight from the table, so that a combo index can be used as a row number in
    // showEvent and BOKClick.
    for (const TPageFormat &f : KFormats)
        CBFormat->addItem(QLatin1String(f.Name));
    LFormat = Label(GBPage, "LFormat", QStringLiteral("Format:"), CBFormat);
    page->addWidget(LLayout, 0, 0);
    page->addWidget(RBPortrait, 0, 1);
    page->addWidget(RBLandscape, 0, 2);
    page->addWidget(LFormat, 1, 0);
    page->addWidget(CBFormat, 1, 1, 1, 2);
    main->addWidget(GBPage);
    GBResolution = new QGroupBox(QStringLiteral("Rozdzielczość:"), this);
    GBResolution->setObjectName(QStringLiteral("GBResolution"));
    auto *resolution = new QHBoxLayout(GBResolution);
    CBResolution = new QComboBox(GBResolution);
    CBResolution->setObjectName(QStringLiteral("CBResolution"));
    for (std::int32_t r : KResolutions)
        CBResolution->addItem(QString::number(r));
    Label1 = Label(GBResolution, "Label1", QStringLiteral("DPI"), nullptr);
    resolution->addWidget(CBResolution);
    resolution->addWidget(Label1);
    resolution->addStretch(1);
    main->addWidget(GBResolution);
    auto *buttons = new QHBoxLayout;
    BOK = Button(this, "BOK", QStringLiteral("OK"));
    BCancel = Button(this, "BCancel", QStringLiteral("Anuluj"));
    BOK->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(BOK);
    buttons->addWidget(BCancel);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);
    ConnectCommand(BOK, &QPushButton::clicked, this, &TPdfExportParamsWnd::BOKClick);
    ConnectCommand(BCancel, &QPushButton::clicked, this, &TPdfExportParamsWnd::BCancelClick);
}

// Loads the fields into the widgets on showing, which drops choices left over from a cancelled
// run.
void TPdfExportParamsWnd::showEvent(QShowEvent *AEvent)
{
    (FLandscape ? RBLandscape : RBPortrait)->setChecked(true);
    // Both sides must match: 297 x 420 selects row 1, A3. A size that is not in the table, or one
    // with its sides swapped such as 297 x 210, falls back to A4.
    int format = KFormatA4;
    for (int i = 0; i < int(KFormats.size()); ++i)
        if (KFormats[i].Width == FPageWidth && KFormats[i].Height == FPageHeight)
            format = i;
    CBFormat->setCurrentIndex(format);
    // Starts at the last row, so a stored 200, which is not in the table, shows as 600.
    int resolution = int(KResolutions.size()) - 1;
    for (int i = 0; i < int(KResolutions.size()); ++i)
        if (KResolutions[i] == FResolution)
            resolution = i;
    CBResolution->setCurrentIndex(resolution);
    TBaseForm::showEvent(AEvent);
}

// The fields are written before accept, so they are complete when the caller learns of the result.
// Width and height stay upright even for landscape: A5 laid sideways gives 148, 210 and FLandscape
// true, and the user of the values has to turn the page.
void TPdfExportParamsWnd::BOKClick()
{
    FLandscape = !RBPortrait->isChecked();
    // The index is -1 when the box has no selection; the size then becomes A4 and the resolution
    // 600, without reading outside the tables.
    const int format = CBFormat->currentIndex();
    FPageWidth = format < 0 ? 210 : KFormats[format].Width;
    FPageHeight = format < 0 ? 297 : KFormats[format].Height;
    const int resolution = CBResolution->currentIndex();
    FResolution = resolution < 0 ? 600 : KResolutions[resolution];
    accept();
}

// The fields stay as they were, so the next showing starts from the last accepted or assigned
// values.
void TPdfExportParamsWnd::BCancelClick()
{
    reject();
}
