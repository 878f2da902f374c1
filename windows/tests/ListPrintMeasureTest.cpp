// The widths a list's printout is fitted with are the widths the renderer draws: of every
// text whole, of every piece no line breaks inside and of every run of pieces a line may
// hold, in every face and size the list's format window offers.

#include "windows/ListPrintMeasure.h"
#include "windows/PrintReportFormatWnd.h"

#include "platform/docrender/DocBreak.h"
#include "platform/docrender/DocLayout.h"

#include <QComboBox>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Where a piece of a text of one line starts and ends.
struct TPlace
{
    qsizetype From = 0, To = 0;
};

// The pieces of AText: its words, each cut where the renderer may break it.
std::vector<TPlace> PiecesOf(const QString &AText)
{
    std::vector<TPlace> pieces;
    qsizetype k = 0;
    while (k < AText.size()) {
        if (AText[k] == u' ') {
            ++k;
            continue;
        }
        qsizetype end = k;
        while (end < AText.size() && AText[end] != u' ')
            ++end;
        const QStringView word = QStringView(AText).mid(k, end - k);
        qsizetype from = 0;
        for (qsizetype at = 0; at < word.size(); ++at)
            if (docrender::BreaksAfter(word, at)) {
                pieces.push_back({k + from, k + at + 1});
                from = at + 1;
            }
        pieces.push_back({k + from, end});
        k = end;
    }
    return pieces;
}

// Texts of a list's cells: three letters some faces set as one glyph, a ligature kerned
// otherwise than its first letter, kerning pairs (across a hyphen and a slash too), a
// contextual form ("Nr."), Polish letters and two blanks in a row.
const char *const KTexts[] = {
    "Urząd Sheffieldzki",
    "Effi Briest-Affleck",
    "Staff. Offline",
    "Ąfi Afl ffl",
    "fff/ffi",
    "AVATAR WAVE Tomasz Wójcik",
    "KO-JA Yves-LT",
    "Wiśniewska-Brzęczyszczykiewicz",
    "Z/02/2026/WYSPY-ŚW-TOMASZA",
    "Nr. 7/12/2026",
    "Zażółć gęślą jaźń",
    "ŹRÓDŁO ŚLĄSKIE Łódź",
    "Jan  Nowak",
};

// Widths apart by more than this, in points, differ: far below what a line shows, above the
// rounding of sums.
constexpr double KSame = 1e-3;

} // namespace

TEST(ListPrintMeasure, EveryWidthTheFitTakesIsTheWidthTheRendererDraws)
{
    TPrintReportFormatWnd format;
    ASSERT_GT(format.CBFonts->count(), 0);
    for (int face = 0; face < format.CBFonts->count(); ++face) {
        const QString family = format.CBFonts->itemText(face);
        SCOPED_TRACE(family.toStdString());
        QStringList differ;
        for (int size = format.EFontSize->minimum(); size <= format.EFontSize->maximum(); ++size) {
            TListPrintMeasure measure(family, size);
            docrender::TFontTable fonts;
            const int font = fonts.Get(docrender::TFontSpec{family, double(size)});
            // Each of AText's estimate against the renderer's width of the text it stands for.
            const auto compare = [&](const QString &AText, const QString &APart, double AEstimate) {
                const double drawn = fonts.Width(font, APart);
                const double estimate = AEstimate / docrender::FontScale;
                if (std::abs(estimate - drawn) > KSame)
                    differ << QStringLiteral("%1 pt, \"%2\" of \"%3\": %4 pt, drawn %5 pt")
                                  .arg(size)
                                  .arg(APart, AText)
                                  .arg(estimate, 0, 'f', 4)
                                  .arg(drawn, 0, 'f', 4);
            };
            for (const char *row : KTexts) {
                const QString text = QString::fromUtf8(row);
                compare(text, text, measure.Width(text));
                measure.Split(text, true);
                compare(text, text, measure.Whole());
                measure.Split(text, false);
                compare(text, text, measure.Whole());
                const std::vector<TPlace> pieces = PiecesOf(text);
                ASSERT_EQ(measure.Count(), pieces.size()) << row;
                for (std::size_t i = 0; i < pieces.size(); ++i)
                    for (std::size_t j = i; j < pieces.size(); ++j)
                        compare(text, text.mid(pieces[i].From, pieces[j].To - pieces[i].From), measure.Run(i, j));
            }
        }
        differ.removeDuplicates();
        constexpr qsizetype KShown = 20;
        if (differ.size() > KShown)
            differ = differ.mid(0, KShown) << QStringLiteral("and %1 more").arg(differ.size() - KShown);
        EXPECT_EQ(differ.join(u'\n').toStdString(), "");
    }
}
