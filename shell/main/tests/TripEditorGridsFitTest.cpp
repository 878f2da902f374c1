// The trip editor's grids on a small scaled screen under a real window manager: a date, a time,
// an amount, a currency and a stage show whole in every row, and a grid takes the width it has.

#include "SavedTripTestSupport.h"

#include "testsupport/ExternalTools.h"
#include "testsupport/Screenshot.h"
#include "testsupport/TestDates.h"
#include "testsupport/TestMoney.h"
#include "testsupport/XServerChild.h"
#include "tripwindows/TripListFrames.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QToolButton>

using namespace ShellMainTest;

namespace {

class TripEditorGridsFit : public SavedTripTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SavedTripTest::SetUp());
        Settings()->SetShowTripsHint(false);
    }
};

// The room a cell's value has, and the room its text takes: in the control the row shows for
// it (a date frame's panel, an entry field, a list to choose from), else as the list draws it,
// between a letter i's room on either side, left of the edit button.
struct TRoom
{
    QString Text;
    double Needed = 0;
    int Has = 0;
};

TRoom CellRoom(TSmartListCell *ACell)
{
    TRoom room;
    QWidget *control = ACell->Control();
    if (control && control->isVisible()) {
        if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            QStyleOptionFrame option;
            option.initFrom(edit);
            option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
            room.Text = edit->text();
            // The field keeps two pixels on either side of its text.
            room.Has = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit).width() - 4;
            room.Needed = QFontMetricsF(edit->font()).horizontalAdvance(room.Text);
        } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
            QStyleOptionComboBox option;
            option.initFrom(combo);
            option.editable = combo->isEditable();
            room.Text = combo->currentText();
            room.Has = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo).width();
            room.Needed = QFontMetricsF(combo->font()).horizontalAdvance(room.Text);
        } else if (auto *panel = control->findChild<QLabel *>()) {
            room.Text = panel->text();
            room.Has = panel->contentsRect().width() - 2 * panel->margin() - 2 * panel->indent();
            room.Needed = QFontMetricsF(panel->font()).horizontalAdvance(room.Text);
        }
        return room;
    }
    const QFontMetricsF metrics(ACell->Bar()->font());
    room.Text = ACell->BuildValueStr();
    const int button = ACell->ShowEditButton() && ACell->EditButton() ? ACell->ButtonSize() + 1 : 0;
    room.Has = ACell->Column()->Width() - button - 2 * QFontMetrics(ACell->Bar()->font()).horizontalAdvance(u'i');
    room.Needed = metrics.horizontalAdvance(room.Text);
    return room;
}

} // namespace

TEST_F(TripEditorGridsFit, DISABLED_DatesTimesAmountsAndCurrenciesShowWhole)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    const std::int32_t foreign = AddForeignTrip([](TTrip *ATrip) {
        for (int i = 0; i < 2; ++i) {
            auto *leg = static_cast<TTravel *>(ATrip->Travels->AddNew());
            leg->From = QStringLiteral("Kraków");
            leg->To = QStringLiteral("Berlin");
            leg->Begin = testsupport::At(2026, 11, 28, 5);
            leg->End = testsupport::At(2026, 11, 28, 23);
            leg->Kind = ikInvoices;
            leg->InvoicedCost = testsupport::Money("1280.00");
            leg->CurrencyId = i == 0 ? 1u : 2u;
            leg->Stage = i == 0 ? 1u : TvTest::CountryGermany;
        }
        auto *stay = static_cast<TStay *>(ATrip->Stays->AddNew());
        stay->Place = QStringLiteral("Berlin");
        stay->Kind = ikLumpSum;
        stay->CalculatedCost = testsupport::Money("280.00");
        stay->Stage = TvTest::CountryGermany;
    });
    TScriptedModalRunner runner;
    int checked = 0;
    InTripEditor(
        runner,
        [&](TTripWnd *AEditor) {
            QScreen *screen = QGuiApplication::primaryScreen();
            testsupport::SteadyWindow(*AEditor);
            for (TObjectsFrame *grid : AEditor->findChildren<TObjectsFrame *>()) {
                ShowGrid(AEditor, grid);
                if (!grid->isVisible())
                    continue;
                SCOPED_TRACE(grid->objectName().toStdString());
                TSmartListView *list = grid->List();
                TSmartListColumns *columns = list->Columns();
                // Columns shared out by proportions take the list's width, less its scroll bar, to
                // a pixel a column.
                const int width = list->contentsRect().width() - list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
                if (!grid->ColumnRatios().empty()) {
                    EXPECT_GE(columns->TotalWidth() + columns->Count(), width);
                }
                for (int r = 0; r < list->Items()->Count(); ++r) {
                    TSmartListItem *item = list->Items()->Items(r);
                    for (int c = 0; c < item->CellCount(); ++c) {
                        TSmartListCell *cell = item->Cells(c);
                        const TDataType type = cell->Column()->DataType();
                        if (type == dtStr || type == dtText || type == dtActions || type == dtCheck)
                            continue;
                        const TRoom room = CellRoom(cell);
                        if (room.Text.trimmed().isEmpty())
                            continue;
                        ++checked;
                        EXPECT_LE(room.Needed, room.Has)
                            << "row " << r << ", " << cell->Column()->Caption().toStdString() << ": \""
                            << room.Text.toStdString() << "\" in a column " << cell->Column()->Width() << " wide";
                    }
                }
                QDir().mkpath(ScreenshotFolder());
                screen->grabWindow(0).save(QDir(ScreenshotFolder())
                                               .filePath(QStringLiteral("trip-grid-%1-x%2.png")
                                                             .arg(grid->objectName())
                                                             .arg(screen->devicePixelRatio())));
            }
        },
        nullptr, foreign, true);
    EXPECT_GT(checked, 0);
}

TEST(TripEditorGridsFitUnderAWindowManager, DatesTimesAmountsAndCurrenciesShowWhole)
{
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop", "xwininfo"}))
        GTEST_SKIP() << "no " << tool << " to run a window manager with";
    QByteArray output;
    EXPECT_TRUE(testsupport::PassesOnAnXServer("TripEditorGridsFit.DISABLED_DatesTimesAmountsAndCurrenciesShowWhole",
                                               output, true, QStringLiteral("2"), QSize(1366, 768)))
        << output.constData();
}

namespace {

// Each row of AGrid shows whole in its list, under its scroll bars.
void ExpectRowsWhole(TObjectsFrame *AGrid)
{
    TSmartListView *list = AGrid->List();
    const QWidget *viewport = list->BarBoard()->viewport();
    for (int r = 0; r < list->Items()->Count(); ++r) {
        const TSmartListBar *bar = list->Items()->Items(r)->Bar();
        ASSERT_NE(bar, nullptr);
        const QRect row(bar->mapTo(viewport, QPoint(0, 0)), QSize(viewport->width(), bar->height()));
        EXPECT_TRUE(viewport->rect().contains(row)) << "row " << r << " at " << row.y() << ", " << row.height()
                                                   << " high, in a list showing " << viewport->height();
    }
}

// Each amount of AGrid shows whole: drawn in its row, and in its entry field once clicked.
int ExpectAmountsWhole(TObjectsFrame *AGrid)
{
    int checked = 0;
    TSmartListView *list = AGrid->List();
    for (int r = 0; r < list->Items()->Count(); ++r) {
        TSmartListItem *item = list->Items()->Items(r);
        for (int c = 0; c < item->CellCount(); ++c) {
            TSmartListCell *cell = item->Cells(c);
            if (cell->Column()->DataType() != dtCurr)
                continue;
            const TRoom drawn = CellRoom(cell);
            EXPECT_LE(drawn.Needed, drawn.Has) << "row " << r << ": \"" << drawn.Text.toStdString() << "\" drawn in a column "
                                              << cell->Column()->Width() << " wide";
            ClickCell(item, c);
            QApplication::processEvents();
            const TRoom entered = CellRoom(cell);
            EXPECT_FALSE(entered.Text.isEmpty()) << "row " << r << ": no entry field";
            EXPECT_LE(entered.Needed, entered.Has) << "row " << r << ": \"" << entered.Text.toStdString()
                                                  << "\" in an entry field of a column " << cell->Column()->Width()
                                                  << " wide";
            ++checked;
        }
    }
    return checked;
}

// Adds ACount legs by invoice to ATrip, from Kraków to Berlin and back, two a day from the
// day AFirstDay of November.
void AddLegsThereAndBack(TTrip *ATrip, int ACount, int AFirstDay)
{
    for (int i = 0; i < ACount; ++i) {
        auto *leg = static_cast<TTravel *>(ATrip->Travels->AddNew());
        leg->From = i % 2 ? QStringLiteral("Berlin") : QStringLiteral("Kraków");
        leg->To = i % 2 ? QStringLiteral("Kraków") : QStringLiteral("Berlin");
        leg->Begin = testsupport::At(2026, 11, AFirstDay + i / 2, 5);
        leg->End = testsupport::At(2026, 11, AFirstDay + i / 2, 23);
        leg->Kind = ikInvoices;
        leg->InvoicedCost = testsupport::Money("1280.00");
        leg->CurrencyId = 1;
        leg->Stage = i % 2 ? 1u : TvTest::CountryGermany;
    }
}

void ShotOf(const QString &AName)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    QDir().mkpath(ScreenshotFolder());
    screen->grabWindow(0).save(QDir(ScreenshotFolder())
                                   .filePath(QStringLiteral("%1-%2x%3-x%4.png")
                                                 .arg(AName)
                                                 .arg(screen->size().width())
                                                 .arg(screen->size().height())
                                                 .arg(screen->devicePixelRatio())));
}

} // namespace

// A trip with a small and the greatest amount among its advances and its other expenses, two
// vehicles and four legs: every amount shows whole, drawn and in its entry field, in the editor
// and in the advances' own window, and the rows of the vehicles and the legs show whole.
TEST_F(TripEditorGridsFit, DISABLED_AmountsAndRowsShowWhole)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    const std::int32_t foreign = AddForeignTrip([](TTrip *ATrip) {
        ATrip->Downpayments->Clear();
        ATrip->GenericExpenses->Clear();
        ATrip->Vehicles->Clear();
        ATrip->Travels->Clear();
        // The greatest amounts the trip's totals leave beside 200,00: 9 999 999 999 999,99 in all.
        for (const char *amount : {"200.00", "9999999999799.99"}) {
            auto *advance = static_cast<TDownpayment *>(ATrip->Downpayments->AddNew());
            advance->Amount = testsupport::Money(amount);
            advance->CurrencyId = 1;
            advance->Description = QStringLiteral("Zaliczka");
            // The greatest amount comes into the other expenses typed.
            auto *expense = static_cast<TGenericExpense *>(ATrip->GenericExpenses->AddNew());
            expense->Amount = testsupport::Money(amount[0] == '2' ? amount : "12.50");
            expense->CurrencyId = 1;
            expense->Description = QStringLiteral("Opłata");
        }
        for (const char *number : {"KR 12345", "WE 7781C"}) {
            auto *vehicle = static_cast<TVehicle *>(ATrip->Vehicles->AddNew());
            vehicle->Category = QStringLiteral("samochód osobowy");
            vehicle->RegNo = QString::fromLatin1(number);
            vehicle->Owner = QStringLiteral("Jan Kowalski");
        }
        AddLegsThereAndBack(ATrip, 4, 28);
    });
    TScriptedModalRunner runner;
    int amounts = 0;
    InTripEditor(
        runner,
        [&](TTripWnd *AEditor) {
            testsupport::SteadyWindow(*AEditor);
            for (TObjectsFrame *grid : {static_cast<TObjectsFrame *>(AEditor->DownpaymentsFrame),
                                        static_cast<TObjectsFrame *>(AEditor->GenericExpensesFrame)}) {
                SCOPED_TRACE(grid->objectName().toStdString());
                ShowGrid(AEditor, grid);
                ShotOf(grid->objectName());
                amounts += ExpectAmountsWhole(grid);
            }
            for (TObjectsFrame *grid : {static_cast<TObjectsFrame *>(AEditor->VehiclesFrame),
                                        static_cast<TObjectsFrame *>(AEditor->InvoicedTravelsFrame)}) {
                SCOPED_TRACE(grid->objectName().toStdString());
                ShowGrid(AEditor, grid);
                EXPECT_LE(grid == AEditor->VehiclesFrame ? 2 : 4, grid->List()->Items()->Count());
                ShotOf(grid->objectName());
                ExpectRowsWhole(grid);
            }
            {
                // Typed in, the greatest amount shows whole as it is typed and once left.
                SCOPED_TRACE("typed");
                TObjectsFrame *grid = AEditor->GenericExpensesFrame;
                ShowGrid(AEditor, grid);
                TSmartListItem *item = grid->List()->Items()->Items(grid->List()->Items()->Count() - 1);
                ClickCell(item, 0);
                QApplication::processEvents();
                auto *edit = qobject_cast<QLineEdit *>(item->Cells(0)->Control());
                ASSERT_NE(edit, nullptr);
                // An amount the totals refuse once the cell is left shows whole while it is typed.
                edit->selectAll();
                QTest::keyClicks(edit, QStringLiteral("9999999999999,99"));
                QApplication::processEvents();
                const TRoom refused = CellRoom(item->Cells(0));
                EXPECT_LE(refused.Needed, refused.Has) << "\"" << refused.Text.toStdString() << "\" as typed";
                edit->selectAll();
                // As long an amount, leaving room for the trip's other costs in its total.
                QTest::keyClicks(edit, QStringLiteral("9999999900000,00"));
                QApplication::processEvents();
                const TRoom typing = CellRoom(item->Cells(0));
                EXPECT_LE(typing.Needed, typing.Has) << "\"" << typing.Text.toStdString() << "\" as typed";
                ClickCell(item, 2);
                QApplication::processEvents();
                ClickCell(item, 0);
                QApplication::processEvents();
                const TRoom left = CellRoom(item->Cells(0));
                // Written out whole with its group separators, whichever the locale's are.
                EXPECT_EQ(QStringLiteral("9 999 999 900 000,00").size(), left.Text.size()) << left.Text.toStdString();
                EXPECT_EQ(QString(left.Text).remove(QRegularExpression(QStringLiteral("\\D"))), QStringLiteral("999999990000000"));
                EXPECT_LE(left.Needed, left.Has) << "\"" << left.Text.toStdString() << "\" once left";
                ShotOf(QStringLiteral("typed"));
            }
            ShowGrid(AEditor, AEditor->DownpaymentsFrame);
            runner.Expect("TDownpaymentsWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                              testsupport::SteadyWindow(*AForm);
                              auto *grid = AForm->findChild<TDownpaymentsFrame *>();
                              ASSERT_NE(grid, nullptr);
                              SCOPED_TRACE("TDownpaymentsWnd");
                              ShotOf(QStringLiteral("TDownpaymentsWnd"));
                              amounts += ExpectAmountsWhole(grid);
                              AForm->reject();
                          }));
            Click(AEditor, "BDownpayments");
            LetChangedTripGo(AEditor);
        },
        nullptr, foreign, true);
    EXPECT_LE(6, amounts);
}

TEST(TripEditorGridsFitUnderAWindowManager, AmountsAndRowsShowWhole)
{
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop", "xwininfo"}))
        GTEST_SKIP() << "no " << tool << " to run a window manager with";
    testsupport::ExpectPassesUnderAWindowManager("TripEditorGridsFit.DISABLED_AmountsAndRowsShowWhole",
                                                 {{QSize(1366, 768), "2"}, {QSize(1600, 900), "1.25"}});
}

namespace {

// AWidget comes to at least the height of its least size once its window has laid out what
// was shown last: its layout squeezes nothing in it.
void ExpectNotSqueezed(const QWidget *AWidget)
{
    EXPECT_TRUE(testsupport::Await([&] { return AWidget->height() >= AWidget->minimumSizeHint().height(); }))
        << AWidget->objectName().toStdString() << " squeezed to " << AWidget->height() << " under its least "
        << AWidget->minimumSizeHint().height();
}

} // namespace

// A trip with eight legs on a small scaled screen: the legs' grid takes the room of all its
// rows, the page scrolling where it must, and each row shows whole.
TEST_F(TripEditorGridsFit, DISABLED_ManyLegsShowWhole)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    const std::int32_t foreign = AddForeignTrip([](TTrip *ATrip) {
        ATrip->Travels->Clear();
        AddLegsThereAndBack(ATrip, 8, 24);
    });
    TScriptedModalRunner runner;
    InTripEditor(
        runner,
        [&](TTripWnd *AEditor) {
            testsupport::SteadyWindow(*AEditor);
            {
                SCOPED_TRACE("legs");
                TObjectsFrame *grid = AEditor->InvoicedTravelsFrame;
                ShowGrid(AEditor, grid);
                ASSERT_EQ(8, grid->List()->Items()->Count());
                ExpectNotSqueezed(grid);
                ShotOf(QStringLiteral("legs"));
                ExpectRowsWhole(grid);
            }
        },
        nullptr, foreign, true);
}

TEST(TripEditorGridsFitUnderAWindowManager, ManyLegsShowWhole)
{
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop", "xwininfo"}))
        GTEST_SKIP() << "no " << tool << " to run a window manager with";
    testsupport::ExpectPassesUnderAWindowManager("TripEditorGridsFit.DISABLED_ManyLegsShowWhole",
                                                 {{QSize(1366, 768), "1.5"}});
}

// A foreign trip with no legs on a scaled screen: the route column of a new leg opens with the
// room of a route, and the columns stay where they are as the first route is typed, so that a
// click meant for one column never lands in the next.
TEST_F(TripEditorGridsFit, DISABLED_TheRouteHasItsRoomFromTheStart)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    const std::int32_t foreign = AddForeignTrip([](TTrip *ATrip) { ATrip->Travels->Clear(); });
    TScriptedModalRunner runner;
    InTripEditor(
        runner,
        [&](TTripWnd *AEditor) {
            testsupport::SteadyWindow(*AEditor);
            TObjectsFrame *grid = AEditor->InvoicedTravelsFrame;
            ShowGrid(AEditor, grid);
            Click(grid, "BAdd");
            QApplication::processEvents();
            TSmartListView *list = grid->List();
            ASSERT_EQ(1, list->Items()->Count());
            const auto widths = [&] {
                std::vector<int> all;
                for (int c = 0; c < list->Columns()->Count(); ++c)
                    all.push_back(list->Columns()->Columns(c)->Width());
                return all;
            };
            const std::vector<int> opened = widths();
            TSmartListItem *item = list->Items()->Items(0);
            const TRoom empty = CellRoom(item->Cells(0));
            const QString route = QStringLiteral("Kraków - Berlin");
            EXPECT_LE(QFontMetricsF(list->font()).horizontalAdvance(route), empty.Has)
                << "a route in a column " << item->Cells(0)->Column()->Width() << " wide";
            runner.Expect("TTravelRouteEditWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                              AForm->findChild<QLineEdit *>(QStringLiteral("EFrom"))->setText(QStringLiteral("Kraków"));
                              AForm->findChild<QLineEdit *>(QStringLiteral("ETo"))->setText(QStringLiteral("Berlin"));
                              Click(AForm, "BOK");
                          }));
            QTest::mouseClick(item->Cells(0)->EditButton(), Qt::LeftButton);
            QApplication::processEvents();
            ShotOf(QStringLiteral("route"));
            EXPECT_EQ(opened, widths());
            const TRoom typed = CellRoom(list->Items()->Items(0)->Cells(0));
            EXPECT_EQ(route, typed.Text);
            EXPECT_LE(typed.Needed, typed.Has) << "\"" << typed.Text.toStdString() << "\" in a column "
                                               << list->Columns()->Columns(0)->Width() << " wide";
            LetChangedTripGo(AEditor);
        },
        nullptr, foreign, true);
}

TEST(TripEditorGridsFitUnderAWindowManager, TheRouteHasItsRoomFromTheStart)
{
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop", "xwininfo"}))
        GTEST_SKIP() << "no " << tool << " to run a window manager with";
    testsupport::ExpectPassesUnderAWindowManager("TripEditorGridsFit.DISABLED_TheRouteHasItsRoomFromTheStart",
                                                 {{QSize(1366, 768), "2"}});
}
