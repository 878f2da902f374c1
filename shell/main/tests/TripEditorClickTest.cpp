// A click on the trip editor's own buttons right after text was refused in a leg's cell: the
// click does what it says, and the refusal comes after it. A message box shown while the
// press is on its way to the button would take the release under a window system, and the
// click would be lost.

#include "SavedTripTestSupport.h"

#include "bindings/Guitransl.h"
#include "lists/SmartListView.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/TestMoney.h"
#include "testsupport/TypeText.h"
#include "testsupport/WidgetLookup.h"
#include "tripwindows/TripForm.h"
#include "tripwindows/TripItemFrames.h"
#include "windows/ObjectsFrm.h"

#include <QApplication>
#include <QBuffer>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest/QTest>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;

namespace {

class TripEditorClicks : public SavedTripTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SavedTripTest::SetUp());
        Settings()->SetShowTripsHint(false);
        // Legs settled by tickets: their cost is typed in the cell.
        auto trip = TvTest::MakeFullTrip(1, QStringLiteral("K/2/03/2024"));
        for (std::int32_t i = 0; i < trip->Travels->GetItemCount(); ++i) {
            auto *leg = static_cast<TTravel *>(trip->Travels->GetItem(i));
            leg->Kind = ikInvoices;
            leg->InvoicedCost = testsupport::Money("40");
        }
        Dbstorage::TvTripDBStorage()->InsertObjectTree(trip.get());
        TripId = static_cast<std::int32_t>(trip->GetId());
    }

    // The whole store as written to a file.
    static QByteArray Stored()
    {
        QBuffer out;
        out.open(QIODevice::ReadWrite);
        Dbstorage::TvTripDBStorage()->WriteArchive(out, false);
        return out.data();
    }
};

// A leg's cell clicked and typed at, as a user does.
struct TTypedCell
{
    const char *Caption;
    const char *Typed;
    const char *Key; // the refusal's message
};

const TTypedCell KTypedCells[] = {
    {"Wyjazd", "Warszawa", "ErrorNotTypedCalendar"},
    {"Rachunki/bilety", "40 zł", "ErrorNotNumber"},
};

// Clicks the cell of the first invoiced leg under the column captioned ACaption and types
// AText there; returns the column.
int TypeIntoLegCell(TTripWnd *AEditor, const QString &ACaption, const QString &AText)
{
    AEditor->PGC->setCurrentWidget(AEditor->TSTravels);
    AEditor->TravelsTabControl->setCurrentIndex(0);
    QApplication::processEvents();
    TSmartListView *list = AEditor->InvoicedTravelsFrame->List();
    int column = -1;
    for (int i = 0; i < list->Columns()->Count() && column < 0; ++i)
        if (list->Columns()->Columns(i)->Caption().simplified() == ACaption)
            column = i;
    EXPECT_GE(column, 0) << ACaption.toStdString();
    if (column < 0 || list->Count() == 0)
        return -1;
    ClickCell(list->Items()->Items(0), column);
    QApplication::processEvents();
    EXPECT_NE(QApplication::focusWidget(), nullptr);
    QWidget *focused = QApplication::focusWidget();
    if (!focused)
        return -1;
    // The typed text takes the place of the cell's value.
    if (auto *edit = qobject_cast<QLineEdit *>(focused)) {
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
    }
    TypeText(focused, AText);
    return column;
}

} // namespace

TEST_F(TripEditorClicks, PorzucClickedRightAfterARefusedTextClosesTheEditor)
{
    const QByteArray before = Stored();
    for (const TTypedCell &c : KTypedCells) {
        SCOPED_TRACE(c.Caption);
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        qsizetype shownAtPress = -1;
        bool closed = false;
        InTripEditor(runner, [&](TTripWnd *AEditor) {
            ASSERT_GE(TypeIntoLegCell(AEditor, QString::fromUtf8(c.Caption), QString::fromUtf8(c.Typed)), 0);
            ASSERT_TRUE(boxes.Shown().isEmpty());
            QObject::connect(AEditor->BCancel, &QPushButton::pressed, AEditor,
                             [&] { shownAtPress = boxes.Shown().size(); });
            QTest::mouseClick(AEditor->BCancel, Qt::LeftButton);
            QApplication::processEvents();
            closed = !AEditor->isVisible();
            QObject::disconnect(AEditor->BCancel, &QPushButton::pressed, AEditor, nullptr);
        });
        EXPECT_EQ(runner.Pending(), 0);
        EXPECT_EQ(shownAtPress, 0) << "a box came before the press reached Porzuć";
        EXPECT_TRUE(closed);
        // Nothing to tell about a trip let go unchanged.
        QStringList texts;
        for (const auto &shown : boxes.Shown())
            texts << shown.Request.Text;
        EXPECT_EQ(texts.join(u'\n').toStdString(), "");
        EXPECT_TRUE(Stored() == before);
    }
}

TEST_F(TripEditorClicks, ZapiszClickedRightAfterARefusedTextIsRefusedWithThatText)
{
    const QByteArray before = Stored();
    for (const TTypedCell &c : KTypedCells) {
        SCOPED_TRACE(c.Caption);
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDOK); // the refusal
        qsizetype shownAtPress = -1;
        bool open = false;
        bool focusInLeg = false;
        InTripEditor(runner, [&](TTripWnd *AEditor) {
            ASSERT_GE(TypeIntoLegCell(AEditor, QString::fromUtf8(c.Caption), QString::fromUtf8(c.Typed)), 0);
            ASSERT_TRUE(boxes.Shown().isEmpty());
            QObject::connect(AEditor->BSave, &QPushButton::pressed, AEditor,
                             [&] { shownAtPress = boxes.Shown().size(); });
            QTest::mouseClick(AEditor->BSave, Qt::LeftButton);
            QApplication::processEvents();
            QObject::disconnect(AEditor->BSave, &QPushButton::pressed, AEditor, nullptr);
            open = AEditor->isVisible();
            // Back in the leg where the text was typed, to correct it there.
            TSmartListBar *leg = AEditor->InvoicedTravelsFrame->List()->Items()->Items(0)->Bar();
            QWidget *focused = QApplication::focusWidget();
            focusInLeg = focused && (focused == leg || leg->isAncestorOf(focused));
        });
        EXPECT_EQ(runner.Pending(), 0);
        EXPECT_EQ(shownAtPress, 0) << "a box came before the press reached Zapisz";
        EXPECT_TRUE(open) << "the trip was saved without what was typed";
        ASSERT_EQ(boxes.Shown().size(), 1);
        EXPECT_EQ(boxes.Shown().first().Request.Text.toStdString(),
                  GTL_LngStrW("SMARTLISTVIEW", c.Key,
                              GTL_StrArgsW(QString::fromUtf8(c.Caption), QString::fromUtf8(c.Typed)), 2)
                      .toStdString());
        EXPECT_TRUE(focusInLeg);
        EXPECT_TRUE(Stored() == before);
    }
}
