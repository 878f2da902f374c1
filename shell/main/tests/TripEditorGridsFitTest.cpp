// The trip editor's grids on a small scaled screen under a real window manager: a date, a time,
// an amount, a currency and a stage show whole in every row, and a grid takes the width it has.

#include "SavedTripTestSupport.h"

#include "testsupport/ExternalTools.h"
#include "testsupport/Screenshot.h"
#include "testsupport/TestDates.h"
#include "testsupport/TestMoney.h"
#include "testsupport/XServerChild.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabWidget>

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
