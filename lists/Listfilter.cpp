/*
 * Decides whether a row passes the filter of one column, and gathers a column's distinct texts for
 * a filter window to offer. A TListFilter asks its window for accepted and excluded values, turns
 * them into a TPrepared of lower-cased texts, integers or doubles according to its kind, and tests
 * the row's text against that. BeginMatching keeps the TPrepared for a pass over many rows and
 * EndMatching drops it; outside such a pass Matches reads the window anew at every call. The
 * collator that orders the offered texts is one setting shared by all the filter windows.
 */
#include "Listfilter.h"

#include "core/Datacore2Select.h"
#include "core/Dbappcommonsdateutils.h"
#include "core/Dbappcommonsnumutils.h"
#include "core/Dbappcommonsstrutils.h"

#include <QCollator>
#include <QHash>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>
#include <set>
#include <unordered_set>

namespace {

// Read tests kinds 0 to 4 as one unbroken range and 21 to 25 as another, so a kind's number also
// decides how it is matched; 23 is the one of the second group that has a rule.
constexpr std::int32_t KindText = 0;
constexpr std::int32_t KindInteger = 1;
constexpr std::int32_t KindFloat = 2;
constexpr std::int32_t KindYesNo = 3;
constexpr std::int32_t KindDate = 4;
constexpr std::int32_t KindDateRange = 23;

// Columns of these types are read from Text even where a DisplayText exists, both when values are
// offered and when rows are matched, so that the two sides compare the same form.
bool IsDateColumn(std::int32_t AType)
{
    return AType == 7 || AType == 8 || AType == 9;
}

// The readers raise only for texts of nothing but minus signs; such a text reads as 0 here.
std::int32_t IntOf(const QString &AText)
{
    try {
        return TolerantStrToInt(AText);
    } catch (...) {
        return 0;
    }
}

double FloatOf(const QString &AText)
{
    try {
        return DBStringToFloat(AText);
    } catch (...) {
        return 0.0;
    }
}

double DateOf(const QString &AText)
{
    try {
        return DBStringToDate(AText);
    } catch (...) {
        return 0.0;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// TListFilterBaseFrame

TListFilterBaseFrame::TListFilterBaseFrame(QWidget *AOwner) : QFrame(AOwner)
{
    setFrameShape(QFrame::NoFrame);
}

TListFilterBaseFrame::~TListFilterBaseFrame() = default;

namespace {

// A static inside the function is built on first use, so a collator can be set whatever the order
// in which other statics start. A null pointer means that none was set.
std::unique_ptr<QCollator> &CollatorSetting()
{
    static std::unique_ptr<QCollator> collator;
    return collator;
}

} // namespace

void TListFilterBaseFrame::SetCollator(const QCollator &ACollator)
{
    CollatorSetting() = std::make_unique<QCollator>(ACollator);
}

void TListFilterBaseFrame::ResetCollator()
{
    CollatorSetting().reset();
}

QCollator TListFilterBaseFrame::Collator()
{
    if (CollatorSetting())
        return *CollatorSetting();
    // The default is built at each call and returned by value, so it follows the locale
    // SortingLocale gives at that moment.
    QCollator collator{SortingLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

void TListFilterBaseFrame::DoChange()
{
    if (FOnChange)
        FOnChange(this);
}

TListFilterHostFrameBase::TListFilterHostFrameBase(QWidget *AOwner, const QString &AName) : QFrame(AOwner)
{
    setObjectName(AName);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void TListFilterHostFrameBase::Place(QWidget *AWindow)
{
    layout()->addWidget(AWindow);
    AWindow->show();
}

// Fills AValues in three steps: pick each row's text, keep the first spelling of every lower-cased
// text, then sort what is left. With no result, or a column the result lacks, the list comes back
// empty.
void TListFilterBaseFrame::LoadColumnValues(TSelectResult *AResult, std::int32_t AColumn, QStringList &AValues)
{
    AValues.clear();
    if (AResult == nullptr)
        return;
    const std::int32_t index = AResult->IndexOfColumn(AColumn);
    if (index < 0)
        return;
    const bool raw = (FFilter != nullptr && FFilter->FKind != 0) || IsDateColumn(AResult->GetColumnType(index));

    // Runs of equal lower-cased texts keep the first row's text; one entry per run is sorted
    // afterwards, which orders the same as sorting every row's text and skipping the repeats.
    // A text shared by many rows is looked at in its first row only.
    QHash<QString, qsizetype> seen;
    // The flag stored with the source keeps a Text, which gets trimmed, apart from a DisplayText,
    // which does not: the same characters could give two different entries.
    QSet<TTextPlace> places;
    QStringList lowered;
    QStringList texts;
    const std::int32_t count = AResult->GetRecordCount();
    for (std::int32_t i = 0; i < count; ++i) {
        TSelectField *field = AResult->GetRecord(i)->GetField(index);
        if (field == nullptr)
            continue;
        const bool trimmed = raw || field->DisplayText.isEmpty();
        const QString &source = trimmed ? field->Text : field->DisplayText;
        const qsizetype placed = places.size();
        places.insert(TTextPlace(source, trimmed ? 1 : 0));
        // An unchanged size after the insert means the place was already there, which saves a
        // separate lookup.
        if (places.size() == placed)
            continue;
        const QString text = trimmed ? Trim(source) : source;
        const QString lower = text.toLower();
        if (seen.contains(lower))
            continue;
        seen.insert(lower, texts.size());
        lowered.append(lower);
        texts.append(text);
    }
    const QCollator collator = Collator();
    // Sort keys are made once per text, as the sort compares the same text many times.
    std::vector<QCollatorSortKey> keys;
    keys.reserve(static_cast<std::size_t>(lowered.size()));
    for (const QString &lower : std::as_const(lowered))
        keys.push_back(collator.sortKey(lower));
    std::vector<qsizetype> order(static_cast<std::size_t>(lowered.size()));
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<qsizetype>(i);
    // Indexes are sorted, not texts, so keys and texts stay parallel. Texts b, a, C give the order
    // 1, 0, 2 and so a, b, C; texts whose keys are equal keep the order of their rows.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return keys[static_cast<std::size_t>(a)].compare(keys[static_cast<std::size_t>(b)]) < 0;
    });
    AValues.reserve(static_cast<qsizetype>(order.size()));
    for (qsizetype i : order)
        AValues.append(texts.at(i));
}

// ---------------------------------------------------------------------------------------
// TListFilter

// The window's values for one kind, read once.
struct TListFilter::TPrepared
{
    enum TPath {
        pRange,
        pExclude,
        pInclude
    };

    TPath Path = pInclude;
    std::int32_t Kind = 0;
    bool Partial = false;
    // False for a kind without a comparison. Such a filter passes no row by range or inclusion,
    // and every row by exclusion.
    bool HasRule = true;
    double RangeLow = 0;
    double RangeHigh = 0;
    QSet<QString> Texts;
    QStringList TextList; // for containment
    std::unordered_set<std::int32_t> Integers;
    std::set<double> Floats; // floats and dates; 0.0 and -0.0 are one key
    // A yes/no filter needs just to know which of the two answers were listed, so no set of values
    // is kept.
    bool AnyTrue = false;
    bool AnyFalse = false;
    // Answers by text, for one matching of the rows, while their texts stay.
    QHash<TTextPlace, bool> Known;

    // Stores one value in the form its kind compares. Kind and Path must be set before the first
    // call, since both choose the container.
    void Add(const QByteArray &AValue)
    {
        const QString text = QString::fromUtf8(AValue);
        switch (Kind) {
        case KindText:
            // Containment applies to accepted values alone; excluded texts are compared whole even
            // when partial matching is on.
            if (Partial && Path == pInclude)
                TextList.append(text.toLower());
            else
                Texts.insert(text.toLower());
            break;
        case KindInteger:
            Integers.insert(IntOf(text));
            break;
        case KindFloat:
            Floats.insert(FloatOf(text));
            break;
        case KindYesNo:
            (IntOf(text) != 0 ? AnyTrue : AnyFalse) = true;
            break;
        case KindDate:
            Floats.insert(DateOf(text));
            break;
        default:
            break;
        }
    }

    // The row's text goes through the same reader as the listed values, so two spellings of one
    // number or date meet as equal keys. ALower must already be lower-cased, as the stored texts
    // are.
    bool Listed(const QString &ALower) const
    {
        switch (Kind) {
        case KindText:
            if (Partial && Path == pInclude) {
                // Every text contains the empty text, so an empty value is skipped; otherwise it
                // would let all rows through.
                for (const QString &value : TextList)
                    if (!value.isEmpty() && ALower.contains(value))
                        return true;
                return false;
            }
            return Texts.contains(ALower);
        case KindInteger:
            return Integers.count(IntOf(ALower)) != 0;
        case KindFloat:
            return Floats.count(FloatOf(ALower)) != 0;
        case KindYesNo:
            return IntOf(ALower) != 0 ? AnyTrue : AnyFalse;
        case KindDate:
            return Floats.count(DateOf(ALower)) != 0;
        default:
            return false;
        }
    }

    // Chooses the path once for all rows: a range for kinds 21 to 25 with two or more values, else
    // exclusion where it is allowed and shorter, else inclusion.
    static std::unique_ptr<TPrepared> Read(TListFilterBaseFrame *AWnd, std::int32_t AKind)
    {
        auto p = std::make_unique<TPrepared>();
        p->Kind = AKind;
        p->Partial = AWnd->FPartialMatch;
        p->HasRule = AKind >= KindText && AKind <= KindDate;
        const std::uint32_t accepted = AWnd->GetValueCount();
        if (accepted >= 2 && AKind >= 21 && AKind <= 25) {
            p->Path = pRange;
            p->HasRule = AKind == KindDateRange;
            double a = DateOf(QString::fromUtf8(AWnd->GetValue(0)));
            double b = DateOf(QString::fromUtf8(AWnd->GetValue(1)));
            // The bounds may come in either order; from here on RangeLow is not above RangeHigh,
            // as Passes expects.
            if (a > b)
                std::swap(a, b);
            p->RangeLow = a;
            p->RangeHigh = b;
            return p;
        }
        const std::uint32_t excluded = AWnd->GetExcludedCount();
        // The shorter list is read: with 98 values accepted and 2 excluded, two are compared. A
        // tie goes to inclusion. Under exclusion a text that is in neither list passes.
        if (AWnd->FMultiValue && AWnd->FUseExclusion && accepted > excluded) {
            p->Path = pExclude;
            for (std::uint32_t i = 0; i < excluded; ++i)
                p->Add(AWnd->GetExcludedValue(i));
            return p;
        }
        p->Path = pInclude;
        for (std::uint32_t i = 0; i < accepted; ++i)
            p->Add(AWnd->GetValue(i));
        return p;
    }

    // The same answer for every row that shares the text.
    bool PassesShared(const QString &ARowText)
    {
        // The answer is stored under the row text's place, so Known must not outlive the rows it
        // was filled from; EndMatching drops it with the rest.
        const TTextPlace place(ARowText);
        auto found = Known.constFind(place);
        if (found == Known.constEnd())
            found = Known.insert(place, Passes(ARowText));
        return *found;
    }

    bool Passes(const QString &ARowText) const
    {
        const QString lower = ARowText.toLower();
        switch (Path) {
        case pRange: {
            if (!HasRule)
                return false;
            const double d = DateOf(lower);
            // Both bounds belong to the range.
            return RangeLow <= d && d <= RangeHigh;
        }
        case pExclude:
            return !HasRule || !Listed(lower);
        case pInclude:
            return HasRule && Listed(lower);
        }
        return false;
    }
};

TListFilter::TListFilter() = default;

TListFilter::~TListFilter() = default;

void TListFilter::BeginMatching()
{
    // The old answers go first, so that with no window Matches falls back to its own tests and not
    // to an earlier pass.
    FPrepared.reset();
    if (FFilterWnd != nullptr)
        FPrepared = TPrepared::Read(FFilterWnd, FKind);
}

void TListFilter::EndMatching()
{
    FPrepared.reset();
}

bool TListFilter::Matches(TSelectRecord *ARecord)
{
    // A filter that is not tied to a column of this result holds nothing back.
    if (FColumnIndex < 0)
        return true;
    if (FFilterWnd == nullptr || ARecord == nullptr)
        return false;
    TSelectField *field = ARecord->GetField(FColumnIndex);
    QString text;
    // A row without the field is tested with an empty text, like a row whose field is empty.
    if (field != nullptr) {
        const std::int32_t type = ARecord->Result != nullptr ? ARecord->Result->GetColumnType(FColumnIndex) : 0;
        // The same choice between the two texts as in LoadColumnValues, so a value picked from the
        // offered list is looked for in the field it came from.
        text = FKind == 0 && !IsDateColumn(type) && !field->DisplayText.isEmpty() ? field->DisplayText : field->Text;
    }
    if (FPrepared)
        return FPrepared->PassesShared(text);
    return TPrepared::Read(FFilterWnd, FKind)->Passes(text);
}
