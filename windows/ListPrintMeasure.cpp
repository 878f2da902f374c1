/*
 * Measures texts by adding up cached per-character steps, and falls back to shaping the whole text
 * wherever such a sum could be wrong. Split tries SplitLatin first, which records each piece's
 * start and end as positions in the running sum; if that gives up, SplitShaped notes character
 * positions instead and ShapedRun measures runs on demand. A non-null FShapedText tells Run and
 * Key which of the two ways holds for the text split last. The step tables are shared between
 * measures of one font and size, while the split results and the widths of shaped texts belong to
 * one measure.
 */
#include "ListPrintMeasure.h"

#include "platform/docrender/DocBreak.h"
#include "platform/docrender/DocFont.h"

#include <cstring>
#include <map>

namespace {

// Three characters whose steps add up to within this of their width drawn are as wide as
// their steps say: the font system measures in 64ths of a pixel, at 64 pixels a point.
constexpr double KSameWidth = 0.01;

} // namespace

// FM refers into the object FMeasured holds, so FMeasured has to be initialised first and keeps
// the tables alive even after Measured drops them from its map. A size of zero or less is drawn at
// 10 points.
TListPrintMeasure::TListPrintMeasure(const QString &AFontName, std::int32_t AFontSize)
    : FPlain(docrender::RenderFont(AFontName, AFontSize > 0 ? AFontSize : 10)), FMetrics(FPlain),
      FMeasured(Measured(AFontName, AFontSize)), FM(*FMeasured)
{
}

std::shared_ptr<TListPrintMeasure::TMeasured> TListPrintMeasure::Measured(const QString &AFont, std::int32_t ASize)
{
    static std::map<std::pair<QString, std::int32_t>, std::shared_ptr<TMeasured>> fonts;
    // A few fonts are ever used in one run; more than that, and the old ones go.
    constexpr std::size_t KFontsKept = 8;
    // The lookup itself inserts an empty entry, so the size checked below already counts the new
    // font: the ninth font is the one that empties the map.
    std::shared_ptr<TMeasured> &measured = fonts[{AFont, ASize}];
    if (!measured) {
        if (fonts.size() > KFontsKept) {
            // Clearing destroys the entry the reference above points at, so the new tables are
            // stored through a fresh lookup.
            fonts.clear();
            return fonts[{AFont, ASize}] = std::make_shared<TMeasured>();
        }
        measured = std::make_shared<TMeasured>();
    }
    return measured;
}

std::size_t TListPrintMeasure::NewSlot(char16_t AChar)
{
    // SlotOf lets through only characters below KLatin, which keeps this index inside the array.
    std::uint8_t &slot = FM.Slots[AChar];
    const QChar c(AChar);
    // Slot 0 means the start of a text and 127 is KOther, so characters get 1 to 126. With Taken
    // at 126 the test reads 127 >= 127, and any further character is marked KOther for good.
    if (FM.Taken + 1 >= KOther || !FMetrics.inFont(c) || c.isMark()) {
        slot = KOther;
    } else {
        // NaN marks a step not yet measured; zero would not do, since a character may really add
        // nothing.
        if (FM.Steps.empty())
            FM.Steps.assign(KSlots * KSlots, std::numeric_limits<float>::quiet_NaN());
        slot = std::uint8_t(++FM.Taken);
        FM.Chars[slot] = AChar;
        // The advance alone is measured at once because Next reads it straight from row 0, without
        // the check for NaN.
        NewStep(0, slot);
    }
    return slot;
}

double TListPrintMeasure::NewStep(std::size_t APrevious, std::size_t ASlot)
{
    float &step = FM.Steps[APrevious * KSlots + ASlot];
    if (APrevious == 0) {
        step = float(FMetrics.horizontalAdvance(QChar(FM.Chars[ASlot])));
    } else {
        const QChar both[] = {QChar(FM.Chars[APrevious]), QChar(FM.Chars[ASlot])};
        // If the previous character is 10 wide alone and the two together 17, the step is 7. An
        // advance of 8 for the second then shows that shaping took 1 off the pair.
        step = float(FMetrics.horizontalAdvance(QString(both, 2)) - Step(0, APrevious));
    }
    return step;
}

bool TListPrintMeasure::NewThree(std::size_t AFirst, std::size_t ASecond, std::size_t AThird)
{
    const QChar three[] = {QChar(FM.Chars[AFirst]), QChar(FM.Chars[ASecond]), QChar(FM.Chars[AThird])};
    const double drawn = FMetrics.horizontalAdvance(QString(three, 3));
    const double summed = Step(0, AFirst) + Step(AFirst, ASecond) + Step(ASecond, AThird);
    const bool same = std::abs(drawn - summed) <= KSameWidth;
    // Three slots make one index in base KSlots. Each entry takes two bits, 32 entries to a word:
    // index 33 lies in word 1, shifted by 2.
    const std::size_t at = (AFirst * KSlots + ASecond) * KSlots + AThird;
    // Both bits are still zero here, as AsPaired calls this only for three not yet measured, so OR
    // is enough to store 3 for equal or 1 for different.
    FM.Threes[at / 32] |= std::uint64_t(same ? 3 : 1) << (at % 32 * 2);
    return same;
}

void TListPrintMeasure::Split(QStringView AText, bool AWhole)
{
    FStarts.clear();
    FEnds.clear();
    FAfter.clear();
    // A null text makes Run and Key use the sums; only SplitShaped sets it again. A text kept as
    // one piece leaves it null even when its width came from shaping.
    FShapedText = QString();
    FAsOne = AWhole || AText.isEmpty();
    if (FAsOne) {
        FWhole = Width(AText);
        return;
    }
    if (SplitLatin(AText))
        return;
    // SplitLatin may have stored some pieces before it met a character or three it could not take.
    FStarts.clear();
    FEnds.clear();
    FAfter.clear();
    SplitShaped(AText);
}

// Split for a text of one line whose characters all have slots: its width and its pieces'
// places in one pass. False for any other text.
bool TListPrintMeasure::SplitLatin(QStringView AText)
{
    TWalk walk;
    double whole = 0;
    const qsizetype n = AText.size();
    qsizetype k = 0;
    while (k < n) {
        qsizetype end = k;
        while (end < n && AText[end] != u' ')
            ++end;
        const QStringView word = AText.mid(k, end - k);
        bool starts = true;
        for (qsizetype at = 0; at < word.size(); ++at) {
            if (!Next(walk, word[at].unicode()))
                return false;
            // A piece starts: on a line of its own it has nothing of the pair it makes with
            // the character before.
            if (starts) {
                // With 20 summed so far, a step of 7 and an advance of 8, the piece starts at 19
                // and the sum goes on to 27. The end less the start is then 8, the character's
                // width alone.
                FStarts.push_back(whole + walk.Step - walk.Alone);
                starts = false;
            }
            whole += walk.Step;
            if (docrender::BreaksAfter(word, at)) {
                FEnds.push_back(whole);
                FAfter.push_back(KInWord);
                starts = true;
            }
        }
        if (!word.isEmpty()) {
            FEnds.push_back(whole);
            FAfter.push_back(KBlank);
        }
        // Blanks go through the same walk, so their width and any kerning with their neighbours
        // count in runs that span them, but they lie outside every piece.
        for (k = end; k < n && AText[k] == u' '; ++k) {
            if (!Next(walk, u' '))
                return false;
            whole += walk.Step;
        }
    }
    FWhole = whole;
    return true;
}

// Any other text: shaped whole, and each run of its pieces measured when asked for.
void TListPrintMeasure::SplitShaped(QStringView AText)
{
    FShapedText = AText.toString();
    FShapedRuns.clear();
    FFrom.clear();
    FTo.clear();
    FWhole = Width(AText);
    // The pieces of its lines' words, and what follows each.
    const qsizetype n = AText.size();
    qsizetype k = 0;
    while (k < n) {
        if (AText[k] == u'\r' || AText[k] == u'\n' || AText[k] == u' ') {
            // A line break turns the KBlank of the last piece into KLineEnd. Breaks before the
            // first piece have nothing to mark, and an empty line adds no piece.
            if (AText[k] != u' ' && !FAfter.empty() && !(AText[k] == u'\n' && k > 0 && AText[k - 1] == u'\r'))
                FAfter.back() = KLineEnd;
            ++k;
            continue;
        }
        qsizetype end = k;
        while (end < n && AText[end] != u' ' && AText[end] != u'\r' && AText[end] != u'\n')
            ++end;
        const QStringView word = AText.mid(k, end - k);
        qsizetype from = 0;
        for (qsizetype at = 0; at < word.size(); ++at)
            if (docrender::BreaksAfter(word, at)) {
                FFrom.push_back(k + from);
                FTo.push_back(k + at + 1);
                FAfter.push_back(KInWord);
                from = at + 1;
            }
        FFrom.push_back(k + from);
        FTo.push_back(end);
        FAfter.push_back(KBlank);
        k = end;
    }
}

double TListPrintMeasure::ShapedRun(std::size_t AFirst, std::size_t ALast)
{
    // The first index fills the upper 32 bits and the last the lower, so no two runs share a key
    // as long as both indices fit in 32 bits.
    const std::uint64_t key = std::uint64_t(AFirst) << 32 | ALast;
    if (const auto found = FShapedRuns.find(key); found != FShapedRuns.end())
        return found->second;
    // The part may still be summed from steps, if what forced shaping lies elsewhere in the text.
    const double width = Width(QStringView(FShapedText).mid(FFrom[AFirst], FTo[ALast] - FFrom[AFirst]));
    FShapedRuns.emplace(key, width);
    return width;
}

// The first byte is 0 for pieces, 1 for one piece and 2 for a shaped text, so keys of different
// kinds never match. Two pieces take 1 + 8 * 5 + 2 = 43 bytes. The returned reference is to a
// buffer that the next call overwrites.
const std::string &TListPrintMeasure::Key()
{
    if (!FShapedText.isNull()) {
        // Measured whole: a shape of its own.
        const std::size_t bytes = std::size_t(FShapedText.size()) * sizeof(char16_t);
        FKey.resize(1 + bytes);
        FKey[0] = 2;
        std::memcpy(FKey.data() + 1, FShapedText.utf16(), bytes);
        return FKey;
    }
    const std::size_t count = FAfter.size();
    FKey.resize(1 + sizeof(double) * (1 + 2 * count) + count);
    char *at = FKey.data();
    *at++ = FAsOne ? 1 : 0;
    std::memcpy(at, &FWhole, sizeof(double));
    at += sizeof(double);
    if (count > 0) {
        std::memcpy(at, FStarts.data(), sizeof(double) * count);
        at += sizeof(double) * count;
        std::memcpy(at, FEnds.data(), sizeof(double) * count);
        at += sizeof(double) * count;
        std::memcpy(at, FAfter.data(), count);
    }
    return FKey;
}

double TListPrintMeasure::Shaped(QStringView AText)
{
    if (const auto found = FWidths.constFind(AText); found != FWidths.cend())
        return *found;
    // The hash keys are views into these strings. A deque leaves its elements in place when it
    // grows at the end, so the views stay valid.
    QString &kept = FKept.emplace_back(AText.toString());
    const double width = FMetrics.horizontalAdvance(kept);
    FWidths.insert(QStringView(kept), width);
    return width;
}
