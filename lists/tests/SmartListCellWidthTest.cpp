/*
 * Checks the width a list cell reports for its whole text, both guessed from the letters and
 * measured, in grid mode and in controls mode. The fixture shows a list with a single cell, and
 * the tests write texts into it and compare the results with a separate measure from Qt's font
 * metrics. Measuring changes what the guess returns afterwards, so the order of the two calls
 * matters.
 */
#include "lists/SmartListView.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// A list of one text column and one row, its text drawn (grid mode) or in its line edit
// (controls mode).
class SmartListCellWidth : public ::testing::TestWithParam<TNavigationMode>
{
protected:
    void SetUp() override
    {
        FHost = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(FHost.get());
        FList = new TSmartListView(FHost.get());
        layout->addWidget(FList);
        FList->SetNavigationMode(GetParam());
        TSmartListColumn *column = FList->Columns()->Add();
        column->SetDataType(dtStr);
        column->SetWidth(120);
        column->SetCaption(QStringLiteral("Trasa"));
        FList->Items()->Add();
        FHost->resize(400, 200);
        FHost->show();
        // Lets the pending show and layout events run before a test asks for widths.
        QApplication::processEvents();
    }
    // Deletes the list too, as a child of the host.
    void TearDown() override { FHost.reset(); }

    TSmartListCell *Cell() const { return FList->Items()->Items(0)->Cells(0); }
    void Write(const QString &AText) const { FList->Items()->Items(0)->SetValues(0, TSmartListValue::Text(AText)); }
    // The least room the text itself needs in the list's font, measured apart from the cell.
    int TextAdvance(const QString &AText) const
    {
        // Rounded up, so that a fraction of a pixel still counts as a whole one in the
        // comparisons.
        return int(std::ceil(QFontMetricsF(FList->font()).horizontalAdvance(AText)));
    }

    std::unique_ptr<QWidget> FHost;
    // Owned by FHost through its Qt parent and not valid after TearDown.
    TSmartListView *FList = nullptr;
};

} // namespace

TEST_P(SmartListCellWidth, AWidthGuessedFromTheLettersIsAtMostALetterUnderTheMeasure)
{
    const int letter = FList->fontMetrics().averageCharWidth();
    const struct
    {
        const char *Text;
        bool Guessed; // its letters are in the guess's table
    } cases[] = {
        {"Kraków - Łódź - Gdańsk - Żółkiewka", true},
        {"AVAVAVAV WAWAWA To Ty Ta LTLTLT", true},
        {"1 234 567,89", true},
        {"ffi fl ff ffl", true},
        {"Ǆ ǅ ǆ Ǳ ȸ", true},
        {"Москва - Санкт-Петербург", false},
        {"東京 - 大阪", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Text);
        const QString text = QString::fromUtf8(c.Text);
        Write(text);
        // Has to be read before WholeWidth, which replaces the guess with the measured width.
        const std::optional<int> guess = Cell()->GuessedWholeWidth();
        const int whole = Cell()->WholeWidth();
        EXPECT_GE(whole, TextAdvance(text));
        ASSERT_EQ(c.Guessed, guess.has_value());
        // Kerning may take a text well under the sum of its letters, but hardly over it.
        if (guess) {
            // Bounds one side only: with a guess of 100 and a letter of 7, a measure of 107 passes
            // and 108 fails, while one far below 100 is accepted.
            EXPECT_LE(whole, *guess + letter) << "guessed " << *guess << ", measured " << whole;
        }
        // Measured once, the text is not guessed again.
        EXPECT_EQ(std::optional<int>(whole), Cell()->GuessedWholeWidth());
    }
}

TEST_P(SmartListCellWidth, TheWidthFollowsTheTextAndTheListsFont)
{
    const QString shorter = QStringLiteral("Kraków - Łódź");
    const QString longer = QStringLiteral("Kraków - Łódź - Warszawa - Gdańsk - Szczecin");
    Write(shorter);
    const int first = Cell()->WholeWidth();
    Write(longer);
    // The width kept for the shorter text must be dropped when the cell gets a new one.
    const int second = Cell()->WholeWidth();
    EXPECT_GT(second, first) << "a longer text";
    EXPECT_GE(second, TextAdvance(longer));
    QFont font = FList->font();
    font.setPointSizeF(font.pointSizeF() * 2);
    FList->setFont(font);
    QApplication::processEvents();
    // Makes sure the list really took the new font; otherwise the widths below would prove
    // nothing.
    ASSERT_EQ(font, FList->font());
    // The text isn't written again, so the change of font alone has to discard the kept width.
    const int larger = Cell()->WholeWidth();
    EXPECT_GE(larger, TextAdvance(longer)) << "the same text in a larger font";
    EXPECT_GT(larger, second);
    EXPECT_EQ(std::optional<int>(larger), Cell()->GuessedWholeWidth());
}

INSTANTIATE_TEST_SUITE_P(DrawnAndEdited, SmartListCellWidth, ::testing::Values(nmGrid, nmControls),
                         [](const ::testing::TestParamInfo<TNavigationMode> &AInfo) {
                             // The suffix names the mode in the test's name, where GoogleTest
                             // accepts only letters, digits and underscores.
                             return AInfo.param == nmGrid ? std::string("Drawn") : std::string("InItsEditor");
                         });
