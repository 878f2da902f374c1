#pragma once

// How wide the renderer sets the texts of a list's printout, measured without shaping every
// distinct text of a long list: the column fit of the printout (Objectlistexports.cpp) works
// with these widths, in the renderer's units (points times docrender::FontScale).

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QString>
#include <QStringView>

#include <array>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class TListPrintMeasure
{
public:
    // What follows a piece of a split text: the next piece of its word, a blank, or the end
    // of a line of the text.
    static constexpr char KInWord = 0, KBlank = 1, KLineEnd = 2;

    // The plain face AFontName at AFontSize points, as the renderer sets a list's cells.
    TListPrintMeasure(const QString &AFontName, std::int32_t AFontSize);

    // The width of AText on one line.
    double Width(QStringView AText)
    {
        TWalk walk;
        double width = 0;
        for (const QChar c : AText) {
            if (!Next(walk, c.unicode()))
                return Shaped(AText);
            width += walk.Step;
        }
        return width;
    }

    // Takes AText apart into the pieces no line breaks inside: its words, each cut where
    // docrender::BreaksAfter lets it. AWhole keeps it one piece (an amount).
    void Split(QStringView AText, bool AWhole);

    // Of the text split last: its width on one line, whether it is one piece, its pieces and
    // what follows each.
    double Whole() const { return FWhole; }
    bool AsOne() const { return FAsOne; }
    std::size_t Count() const { return FAfter.size(); }
    const std::vector<char> &After() const { return FAfter; }
    // The width of the pieces AFirst to ALast standing on one line, as the renderer measures
    // that part of the text: the blanks between them and what shaping does across their
    // joints included. The pieces are of one line of the text.
    double Run(std::size_t AFirst, std::size_t ALast)
    {
        return FShapedText.isNull() ? FEnds[ALast] - FStarts[AFirst] : ShapedRun(AFirst, ALast);
    }
    double Piece(std::size_t AIndex) { return Run(AIndex, AIndex); }

    // The split text as a key: texts of one key take the same room on any line (a list's
    // numbers mostly differ only in figures of one width).
    const std::string &Key();

private:
    // A text of the Latin alphabets that the font has itself is measured from a table of
    // each character's step after the one before it: its advance and what shaping adds to
    // the pair (kerning, or a ligature of the two). That sum is what the font draws as long
    // as shaping acts on pairs alone; a font that joins three letters into one glyph ("ffi")
    // or kerns a ligature otherwise than its first letter ("Afi", "ff.") does more. So where
    // either pair of three letters in a row is shaped at all, the three are measured once
    // against their sum, and a text holding three that differ is measured whole.
    static constexpr char16_t KLatin = 0x250;
    // Few enough slots that the table of steps stays in the processor's near caches: a
    // list's texts rarely use more characters than that.
    static constexpr std::size_t KSlots = 128, KOther = KSlots - 1;

    // The slot of a character in the table of steps; each gets one on first sight. KOther
    // for a character that is not of the Latin alphabets, that the font has not itself or
    // that is a mark (a fallback font or the mark's base may draw it otherwise than alone),
    // and for any once every slot is taken.
    std::size_t SlotOf(char16_t AChar)
    {
        if (AChar < 0x20 || AChar >= KLatin)
            return KOther;
        const std::uint8_t slot = FM.Slots[AChar];
        return slot != 0 ? slot : NewSlot(AChar);
    }
    std::size_t NewSlot(char16_t AChar);

    // What a character adds to the width of the text before it: its advance and what shaping
    // adds to the pair it makes with the character before (none for slot 0, the start).
    double Step(std::size_t APrevious, std::size_t ASlot)
    {
        const float step = FM.Steps[APrevious * KSlots + ASlot];
        return std::isnan(step) ? NewStep(APrevious, ASlot) : step;
    }
    double NewStep(std::size_t APrevious, std::size_t ASlot);

    // Walks a text's characters through the table of steps: false for a text that has to be
    // shaped whole (a character without a slot, three in a row that shaping joins).
    struct TWalk
    {
        std::size_t Before = 0, Previous = 0; // the slots of the two characters before
        bool Shaped = false;                  // whether the pair of those two is shaped
        double Step = 0, Alone = 0;           // the step of the character, and its advance
    };
    bool Next(TWalk &AWalk, char16_t AChar)
    {
        const std::size_t slot = SlotOf(AChar);
        if (slot == KOther)
            return false;
        AWalk.Step = Step(AWalk.Previous, slot);
        AWalk.Alone = FM.Steps[slot]; // measured with the slot
        const bool shaped = AWalk.Step != AWalk.Alone;
        if ((shaped || AWalk.Shaped) && AWalk.Before != 0 && !AsPaired(AWalk.Before, AWalk.Previous, slot))
            return false;
        AWalk.Before = AWalk.Previous;
        AWalk.Previous = slot;
        AWalk.Shaped = shaped;
        return true;
    }
    // Whether three characters in a row are as wide as their steps say; each three measured
    // once.
    bool AsPaired(std::size_t AFirst, std::size_t ASecond, std::size_t AThird)
    {
        const std::size_t at = (AFirst * KSlots + ASecond) * KSlots + AThird;
        if (FM.Threes.empty())
            FM.Threes.assign(KSlots * KSlots * KSlots / 32, 0);
        const std::uint64_t bits = FM.Threes[at / 32] >> (at % 32 * 2);
        return bits & 1 ? (bits & 2) != 0 : NewThree(AFirst, ASecond, AThird);
    }
    bool NewThree(std::size_t AFirst, std::size_t ASecond, std::size_t AThird);

    bool SplitLatin(QStringView AText);
    void SplitShaped(QStringView AText);
    double ShapedRun(std::size_t AFirst, std::size_t ALast);
    double Shaped(QStringView AText);

    QFont FPlain;
    QFontMetricsF FMetrics;

    // The characters of a font and size given slots so far, the steps measured, and two
    // bits for each three characters in a row: measured, and as wide as their steps.
    struct TMeasured
    {
        std::array<std::uint8_t, KLatin> Slots{};
        std::array<char16_t, KSlots> Chars{};
        std::size_t Taken = 0;
        std::vector<float> Steps;
        std::vector<std::uint64_t> Threes;
    };
    // Shaping a pair costs more than all the rest of a step: what one printout measured
    // serves the next of its font and size. Lists are printed from the GUI thread only.
    static std::shared_ptr<TMeasured> Measured(const QString &AFont, std::int32_t ASize);
    std::shared_ptr<TMeasured> FMeasured;
    TMeasured &FM;

    // The text split last: its width, its pieces' places in the sum of its steps (a run of
    // pieces is the end of its last less the start of its first) or, for a text measured
    // whole, where they stand in its characters and the runs measured so far.
    double FWhole = 0;
    bool FAsOne = false;
    std::vector<double> FStarts, FEnds;
    std::vector<char> FAfter;
    QString FShapedText;
    std::vector<qsizetype> FFrom, FTo;
    std::unordered_map<std::uint64_t, double> FShapedRuns;
    std::string FKey;
    // The texts measured whole, and their widths by views of them.
    std::deque<QString> FKept;
    QHash<QStringView, double> FWidths;
};
