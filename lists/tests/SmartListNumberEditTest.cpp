// What a number cell of the list control takes from its editor: a comma or a full stop as
// the decimal point, and never 0 for a text that does not read.

#include "lists/SmartListView.h"

#include "core/Dbappcommonsnumutils.h"
#include "testsupport/ScriptedMessageBoxes.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

class SmartListNumberEdit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FixRegionalSettings({u',', u' ', u':'});
        Rebuild();
    }
    // A fresh window with an empty list above an edit that takes the focus away.
    void Rebuild()
    {
        FHost = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(FHost.get());
        FList = new TSmartListView(FHost.get());
        FAfter = new QLineEdit(FHost.get());
        FAfter->setObjectName(QStringLiteral("After"));
        layout->addWidget(FList, 1);
        layout->addWidget(FAfter);
    }
    void TearDown() override
    {
        FHost.reset();
        ReleaseRegionalSettings();
    }

    // A list with one row: a money cell holding 10, a kilometre cell holding 7.5 and a
    // whole-number cell holding 3.
    TSmartListItem *OneRow()
    {
        for (TDataType type : {dtCurr, dtFloat, dtInt}) {
            TSmartListColumn *column = FList->Columns()->Add();
            column->SetDataType(type);
            column->SetWidth(120);
        }
        TSmartListItem *item = FList->Items()->Add();
        item->SetValues(0, TSmartListValue::Curr(Currency::FromUnits(10)));
        item->SetValues(1, TSmartListValue::Float(7.5));
        item->SetValues(2, TSmartListValue::Int(3));
        FHost->resize(500, 200);
        FHost->show();
        FHost->activateWindow();
        QApplication::setActiveWindow(FHost.get());
        QApplication::processEvents();
        return item;
    }

    QLineEdit *Editor(TSmartListItem *AItem, int AColumn)
    {
        return qobject_cast<QLineEdit *>(AItem->Cells(AColumn)->Control());
    }

    // The cell's value, as a double, while the text was typed key by key into its editor.
    static double Typed(TSmartListItem *AItem, int AColumn, QLineEdit *AEdit, const QString &AText)
    {
        AEdit->setFocus();
        AEdit->selectAll();
        QTest::keyClick(AEdit, Qt::Key_Delete);
        QTest::keyClicks(AEdit, AText);
        return AItem->GetValues(AColumn).AsFloat();
    }

    std::unique_ptr<QWidget> FHost;
    TSmartListView *FList = nullptr;
    QLineEdit *FAfter = nullptr;
};

struct TCase
{
    const char *Typed;
    double Money; // what the money cell holds
    double Km;    // what the kilometre cell holds
    double Count; // what the whole-number cell holds
};

const TCase Cases[] = {
    {"12,5,5", 10, 7.5, 3}, // no number: the value from before the editor was entered
    {"abc", 10, 7.5, 3},
    {"12,5 PLN", 10, 7.5, 3},
    {"12,5", 12.5, 12.5, 3}, // a fraction is no whole number
    {"12.5", 12.5, 12.5, 3},
    {"1 234,5", 1234.5, 1234.5, 3},
    {"42", 42, 42, 42},
    {"1 234", 1234, 1234, 1234},
    {"9999999999", 9999999999.0, 9999999999.0, 3}, // beyond 32 bits
};

} // namespace

TEST_F(SmartListNumberEdit, TextThatIsNoNumberKeepsTheValueTheCellHadAndIsShownAgainOnLeaving)
{
    for (const TCase &c : Cases) {
        SCOPED_TRACE(c.Typed);
        Rebuild();
        TSmartListItem *item = OneRow();
        for (int column : {0, 1, 2}) {
            const double expected = column == 0 ? c.Money : column == 1 ? c.Km : c.Count;
            // None of the readable texts gives the value the cell had.
            const bool refused = expected == (column == 0 ? 10 : column == 1 ? 7.5 : 3);
            QLineEdit *edit = Editor(item, column);
            ASSERT_NE(edit, nullptr);
            EXPECT_DOUBLE_EQ(Typed(item, column, edit, QString::fromUtf8(c.Typed)), expected);
            // Leaving the editor keeps the value; a text that was not taken gives way to it,
            // and the user is told.
            Messageboxes::TScriptedMessageBoxes boxes;
            if (refused)
                boxes.Answer(IDOK);
            FAfter->setFocus();
            QApplication::processEvents();
            EXPECT_EQ(boxes.Shown().size(), refused ? 1 : 0);
            if (refused && !boxes.Shown().isEmpty()) {
                EXPECT_EQ(boxes.Shown().at(0).Request.Flags, unsigned(MB_ICONERROR));
            }
            EXPECT_DOUBLE_EQ(item->GetValues(column).AsFloat(), expected);
            double shown = 0;
            EXPECT_TRUE(TryTypedStrToFloat(edit->text(), shown)) << edit->text().toStdString();
            EXPECT_DOUBLE_EQ(shown, expected);
        }
    }
}

TEST_F(SmartListNumberEdit, AGridCellInEditKeepsItsValueForTextThatIsNoNumber)
{
    FList->SetNavigationMode(nmGrid);
    TSmartListItem *item = OneRow();
    FList->SetFocus();
    ASSERT_EQ(item->Cells(0), FList->Items()->SelectedCell());
    QTest::keyClick(FList, Qt::Key_F2);
    ASSERT_TRUE(item->Cells(0)->Editing());
    QLineEdit *edit = Editor(item, 0);
    edit->selectAll();
    QTest::keyClicks(edit, "12,5,5");
    EXPECT_DOUBLE_EQ(item->GetValues(0).AsFloat(), 10.0);
    Messageboxes::TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    QTest::keyClick(edit, Qt::Key_Return);
    // Told once the key's own work is done.
    QApplication::processEvents();
    EXPECT_EQ(boxes.Shown().size(), 1);
    EXPECT_FALSE(item->Cells(0)->Editing());
    EXPECT_DOUBLE_EQ(item->GetValues(0).AsFloat(), 10.0);
}
