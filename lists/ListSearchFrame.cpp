/*
 * Finds grid rows whose text in a chosen column contains a phrase. The panel supplies the phrase
 * and the column id; the search object walks the grid's rows, then selects the first match and
 * focuses the grid. That selection marks where the search stands, so going on starts at the row
 * after it. The panel keeps whether the last search succeeded, enables the button for the next
 * match accordingly, and shows a message on a miss.
 */
#include "ListSearchFrame.h"

#include "shell/GuardedApplication.h"
#include "windows/SelectResultFrm.h"

#include "bindings/Guitransl.h"
#include "core/Datacore2Select.h"
#include "shell/Messageboxes.h"
#include "shell/WaitCursor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr std::int32_t ctVarchar = 6;
constexpr std::int32_t ctText = 10;

// The least room of the phrase field, in average characters of its font: a row too narrow
// for all would otherwise leave the field a few pixels wide.
constexpr int KPhraseColumns = 16;

// The width depends on the font, so this runs again when the font changes. At 7 pixels per average
// character the minimum is 112.
void FitPhraseField(QLineEdit *AField)
{
    AField->setMinimumWidth(AField->fontMetrics().averageCharWidth() * KPhraseColumns);
}

} // namespace

// ---------------------------------------------------------------------------------------
// TListSearch

bool TListSearch::FindFrom(std::int32_t AStartRow)
{
    // Without rows, a known column or a match the answer is false and the selection stays. A start
    // past the last row is a plain miss, and a negative one counts as 0.
    const std::int32_t rows = FGrid->GetRowCount();
    if (rows == 0)
        return false;
    // The column id is turned into an index through the first row's result, which is why an empty
    // grid is ruled out before this.
    TSelectResult *result = FGrid->GetRowRecord(0)->Result;
    const std::int32_t column = result != nullptr ? result->IndexOfColumn(FSearchFrame->GetColumnId()) : -1;
    if (column < 0)
        return false;
    // Lowered once here; RowMatches lowers only the cell text and relies on this.
    const QString phrase = QString::fromUtf8(FSearchFrame->GetPhrase()).toLower();
    for (std::int32_t i = std::max(0, AStartRow); i < rows; ++i)
        if (RowMatches(FGrid->GetRowRecord(i), column, phrase)) {
            FGrid->SelectRowByIndex(i);
            FGrid->List->setFocus();
            return true;
        }
    return false;
}

bool TListSearch::Find()
{
    if (FGrid == nullptr || FSearchFrame == nullptr)
        return false;
    return FindFrom(0);
}

// With row 4 selected the search looks from row 5 on, and it does not wrap to the top. Without a
// selection there is no place to go on from.
bool TListSearch::FindNext()
{
    if (FGrid == nullptr || FSearchFrame == nullptr || FGrid->GetSelCount() == 0)
        return false;
    return FindFrom(FGrid->IndexOfRecord(FGrid->GetSelectedRow(0)) + 1);
}

// Every string contains the empty one, so an empty phrase is refused; otherwise it would match the
// first row tried.
bool TListSearch::RowMatches(TSelectRecord *ARecord, std::int32_t AColumnIndex, const QString &APhrase)
{
    if (APhrase.isEmpty())
        return false;
    return TSelectResultFrame::CellText(ARecord->GetField(AColumnIndex)).toLower().contains(APhrase);
}

// ---------------------------------------------------------------------------------------
// TListSearchFrame

TListSearchFrame::TListSearchFrame(QWidget *AOwner) : QFrame(AOwner)
{
    setObjectName(QStringLiteral("SearchPanel"));
    LColumn = new QLabel(QStringLiteral("Szukaj &w:"), this);
    LColumn->setObjectName(QStringLiteral("LColumn"));
    CBColumn = new QComboBox(this);
    CBColumn->setObjectName(QStringLiteral("CBColumn"));
    CBColumn->setMaxVisibleItems(16);
    // Keeps the box's width independent of the captions loaded into it.
    CBColumn->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CBColumn->setMinimumContentsLength(18);
    LColumn->setBuddy(CBColumn);
    LPhrase = new QLabel(QStringLiteral("&Fraza:"), this);
    LPhrase->setObjectName(QStringLiteral("LPhrase"));
    EPhrase = new QLineEdit(this);
    EPhrase->setObjectName(QStringLiteral("EPhrase"));
    FitPhraseField(EPhrase);
    LPhrase->setBuddy(EPhrase);
    BFind = new QPushButton(QStringLiteral("&Znajdź"), this);
    BFind->setObjectName(QStringLiteral("BFind"));
    BFind->setAutoDefault(false);
    BNext = new QPushButton(QStringLiteral("Nas&tępny"), this);
    BNext->setObjectName(QStringLiteral("BNext"));
    BNext->setAutoDefault(false);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(LColumn);
    layout->addWidget(CBColumn, 1);
    layout->addSpacing(8);
    layout->addWidget(LPhrase);
    layout->addWidget(EPhrase, 2);
    layout->addWidget(BFind);
    layout->addWidget(BNext);
    setTabOrder(CBColumn, EPhrase);
    setTabOrder(EPhrase, BFind);
    setTabOrder(BFind, BNext);

    ConnectCommand(BFind, &QPushButton::clicked, this, &TListSearchFrame::BFindClick);
    ConnectCommand(BNext, &QPushButton::clicked, this, &TListSearchFrame::BNextClick);
    EPhrase->installEventFilter(this);
    UpdateNextButton();
}

TListSearchFrame::~TListSearchFrame() = default;

QByteArray TListSearchFrame::GetPhrase()
{
    return EPhrase->text().toUtf8();
}

// Positions in the combo box and in FColumns match. With nothing chosen the answer is 0, which
// SetColumns reads as no column to restore.
std::int32_t TListSearchFrame::GetColumnId()
{
    const int index = CBColumn->currentIndex();
    if (index < 0 || static_cast<std::size_t>(index) >= FColumns.size())
        return 0;
    return FColumns[static_cast<std::size_t>(index)].Id;
}

void TListSearchFrame::UpdateNextButton()
{
    BNext->setEnabled(FFound);
}

void TListSearchFrame::Reset()
{
    FFound = false;
    UpdateNextButton();
}

// Appends to both lists so that their positions stay in step.
void TListSearchFrame::AddColumn(std::int32_t AId, const QByteArray &ACaption)
{
    FColumns.push_back(TColumn{AId, ACaption});
    CBColumn->addItem(QString::fromUtf8(ACaption));
    if (CBColumn->currentIndex() < 0)
        CBColumn->setCurrentIndex(0);
}

bool TListSearchFrame::HasColumn(std::int32_t AId)
{
    return std::any_of(FColumns.begin(), FColumns.end(), [AId](const TColumn &c) { return c.Id == AId; });
}

// Offers the text columns that are not hidden, each id once. The old choice is read before the
// lists are cleared and restored if its id is still there; otherwise the first column stays
// chosen.
void TListSearchFrame::SetColumns(TSelectResult *AResult, const TColsRange &AHidden)
{
    const std::int32_t remembered = GetColumnId();
    FColumns.clear();
    CBColumn->clear();
    if (AResult != nullptr)
        for (std::int32_t i = 0; i < AResult->GetColumnCount(); ++i) {
            const std::int32_t id = AResult->GetColumnSymbol(i);
            const std::int32_t type = AResult->GetColumnType(i);
            if (HasColumn(id) || (type != ctText && type != ctVarchar) || AHidden.Contains(static_cast<unsigned>(id)))
                continue;
            AddColumn(id, AResult->GetColumnAlias(i).toUtf8());
        }
    if (remembered != 0)
        for (std::size_t i = 0; i < FColumns.size(); ++i)
            if (FColumns[i].Id == remembered)
                CBColumn->setCurrentIndex(static_cast<int>(i));
}

void TListSearchFrame::Find()
{
    TWaitCursor cursor;
    if (FSearch != nullptr) {
        FFound = FSearch->Find();
        if (!FFound)
            WarnMsg(GTL_LngStr("LISTSEARCHFRAME", "ErrorNoRecordsFound"));
    }
    UpdateNextButton();
}

// A miss turns the button off until a new search finds something.
void TListSearchFrame::FindNext()
{
    TWaitCursor cursor;
    if (FSearch != nullptr) {
        FFound = FSearch->FindNext();
        if (!FFound)
            WarnMsg(GTL_LngStr("LISTSEARCHFRAME", "ErrorNoMoreRecords"));
    }
    UpdateNextButton();
}

void TListSearchFrame::BFindClick()
{
    Find();
}

void TListSearchFrame::BNextClick()
{
    FindNext();
}

// Enter in the phrase field starts a search; returning true keeps the key from also reaching the
// window's default button.
bool TListSearchFrame::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == EPhrase && AEvent->type() == QEvent::FontChange)
        FitPhraseField(EPhrase);
    if (AWatched == EPhrase && AEvent->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(AEvent);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Find();
            return true;
        }
    }
    return QFrame::eventFilter(AWatched, AEvent);
}
