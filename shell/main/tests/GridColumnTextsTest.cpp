// A text pasted into a cell of the trip editor's grids that edits a text column is taken whole
// when its column keeps it, and saved so; a text the column would cut is refused, named by
// the cell's caption, once the cell is left or the trip saved: the cell keeps its earlier
// value and shows it, the keys go back to it, and the trip is not saved with a text the cell
// does not show. A column counts the bytes of UTF-8, where a Polish letter takes two and an
// emoji four, and gives a text back only as far as its first zero character.

#include "SavedTripTestSupport.h"

#include "base/ScopeExit.h"
#include "tripmodel/Tvdata.h"
#include "tripwindows/TripListFrames.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>

using namespace ShellMainTest;

namespace {

QString Repeated(const char *AUtf8, int ACount)
{
    return QString::fromUtf8(AUtf8).repeated(ACount);
}

const QString Emoji = QString::fromUtf8("😀");

// Puts AText in place of the cell editor's text as a paste does.
void Paste(QWidget *AEditor, const QString &AText)
{
    QGuiApplication::clipboard()->setText(AText);
    QTest::keyClick(AEditor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(AEditor, Qt::Key_V, Qt::ControlModifier);
}

std::string Refusal(const QString &ACaption, qsizetype ABytes)
{
    return QStringLiteral("Komórka „%1” mieści najwyżej 255 bajtów tekstu w zapisie UTF-8 (litera z polskim znakiem "
                          "zajmuje 2 bajty, emotikon 4), a wpisany tekst ma ich %2, więc nie zostałby zachowany w "
                          "całości. Tekst nie został przyjęty; komórka zachowała poprzednią wartość.")
        .arg(ACaption)
        .arg(ABytes)
        .toStdString();
}

// The refusal of a cell's text holding a character no text holds, named as ACharacter.
std::string ControlRefusal(const QString &ACaption, const char *ACharacter)
{
    return QStringLiteral("Komórka „%1” zawiera znak sterujący %2 o kodzie %3 (szesnastkowo), którego nie może "
                          "zawierać żaden tekst: nie dałoby się go wyeksportować do pliku CSV ani z niego "
                          "zaimportować. Tekst nie został przyjęty; komórka zachowała poprzednią wartość.")
        .arg(ACaption, QString::fromLatin1(ACharacter).section(u' ', 0, 0),
             QString::fromLatin1(ACharacter).section(u' ', 1, 1))
        .toStdString();
}

template <class T>
T *FirstItem(TBasicObjectList *AList)
{
    return AList->GetItemCount() > 0 ? static_cast<T *>(AList->GetItem(0)) : nullptr;
}

// How the entry of the over-long text ends: Tab to the next cell, or the save's button
// pressed from the keyboard, the keys still in the cell.
enum TEntryEnd {
    eeTab,
    eeSave
};

// A text cell of a grid: where it is, what its column is called, and what the trip keeps in
// it; the over-long text pasted there and how its entry ends.
struct TGridCellCase
{
    const char *Caption;
    std::function<TObjectsFrame *(TTripWnd *)> Frame;
    std::function<QString(TTrip *)> Kept;
    QString Overlong;
    TEntryEnd End;
};

const TGridCellCase Cases[] = {
    {"Rodzaj", [](TTripWnd *W) -> TObjectsFrame * { return W->VehiclesFrame; },
     [](TTrip *T) { return QString(FirstItem<TVehicle>(T->Vehicles)->Category); }, Repeated("Ż", 127) + Emoji, eeTab},
    {"Nr rejestracyjny", [](TTripWnd *W) -> TObjectsFrame * { return W->VehiclesFrame; },
     [](TTrip *T) { return QString(FirstItem<TVehicle>(T->Vehicles)->RegNo); }, Repeated("ą", 128), eeSave},
    {"Właściciel", [](TTripWnd *W) -> TObjectsFrame * { return W->VehiclesFrame; },
     [](TTrip *T) { return QString(FirstItem<TVehicle>(T->Vehicles)->Owner); }, Repeated("a", 253) + Emoji, eeTab},
    {"Miejsce", [](TTripWnd *W) -> TObjectsFrame * { return W->InvoicedStaysFrame; },
     [](TTrip *T) { return QString(FirstItem<TStay>(T->Stays)->Place); }, Repeated("Ż", 127) + Emoji, eeSave},
    {"Opis", [](TTripWnd *W) -> TObjectsFrame * { return W->GenericExpensesFrame; },
     [](TTrip *T) { return QString(FirstItem<TGenericExpense>(T->GenericExpenses)->Description); },
     Repeated("ł", 126) + u'x' + Emoji, eeTab},
    {"Opis", [](TTripWnd *W) -> TObjectsFrame * { return W->DownpaymentsFrame; },
     [](TTrip *T) { return QString(FirstItem<TDownpayment>(T->Downpayments)->Description); }, Repeated("ą", 128),
     eeSave},
};

// Texts of exactly the 255 bytes a one-line column keeps.
const QString Fitting[] = {Repeated("ó", 127) + u'a', Repeated("a", 251) + Emoji};

int ColumnOf(TSmartListView *AList, const QString &ACaption)
{
    for (int c = 0; c < AList->Columns()->Count(); ++c)
        if (AList->Columns()->Columns(c)->Caption().simplified() == ACaption)
            return c;
    return -1;
}

class LocaleGridColumnTexts : public SavedTripTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SavedTripTest::SetUp());
        Settings()->SetShowTripsHint(false);
        // A trip whose hotel is settled by its bill: the stay shows in the bills' grid.
        auto trip = TvTest::MakeFullTrip(1, QStringLiteral("K/2/03/2024"));
        static_cast<TStay *>(trip->Stays->GetItem(0))->Kind = ikInvoices;
        Dbstorage::TvTripDBStorage()->InsertObjectTree(trip.get());
        TripId = static_cast<std::int32_t>(trip->GetId());
    }

    QByteArray File() const { return ReadFile(DataFile(QStringLiteral("trevio.dat"))); }
};

} // namespace

TEST_F(LocaleGridColumnTexts, ATextPastedInAGridCellIsTakenWholeOrRefusedByNameWithTheCellsValueKept)
{
    int n = 0;
    for (const TGridCellCase &c : Cases) {
        const QString caption = QString::fromUtf8(c.Caption);
        const QString fitting = Fitting[n++ % 2];
        SCOPED_TRACE(std::string(c.Caption) + (c.End == eeTab ? " / Tab" : " / Zapisz"));
        ASSERT_EQ(fitting.toUtf8().size(), 255);
        const QString before = c.Kept(StoredTrip().get());
        TScriptedModalRunner runner;
        InTripEditor(runner, [&](TTripWnd *AEditor) {
            // An editor a failed check left open lets its changes go.
            const TScopeExit close([AEditor] {
                if (AEditor->isVisible())
                    LetChangedTripGo(AEditor);
            });
            TObjectsFrame *frame = c.Frame(AEditor);
            ShowGrid(AEditor, frame);
            TSmartListView *list = frame->List();
            const int column = ColumnOf(list, caption);
            ASSERT_GE(column, 0);
            ASSERT_GT(frame->GetItemCount(), 0);
            // The cell's editor in the row that shows the trip's item now: the frame may fill
            // its rows anew.
            const auto cell = [&] {
                TSmartListItem *row = list->Items()->Items(frame->GetItemCount() - 1);
                return std::make_pair(row, qobject_cast<QLineEdit *>(row->Cells(column)->Control()));
            };
            QLineEdit *edit = cell().second;
            ASSERT_NE(edit, nullptr);
            EXPECT_EQ(edit->text().toStdString(), before.toStdString());
            const QByteArray fileBefore = File();

            QTest::mouseClick(edit, Qt::LeftButton);
            Paste(edit, c.Overlong);
            // The editor shows what was pasted until the entry ends.
            EXPECT_EQ(edit->text().toStdString(), c.Overlong.toStdString());
            const QStringList refused = Boxes(IDOK, [&] {
                if (c.End == eeTab)
                    QTest::keyClick(edit, Qt::Key_Tab);
                else
                    Child<QPushButton>(AEditor, "BSave")->click();
                QApplication::processEvents();
            });
            EXPECT_EQ(refused.join(u'\n').toStdString(), Refusal(caption, c.Overlong.toUtf8().size()));
            ASSERT_TRUE(AEditor->isVisible());
            const auto [row, now] = cell();
            ASSERT_NE(now, nullptr);
            EXPECT_EQ(now->text().toStdString(), before.toStdString());
            EXPECT_EQ(row->GetValues(column).AsText().toStdString(), before.toStdString());
            EXPECT_EQ(QApplication::focusWidget(), now);
            EXPECT_TRUE(File() == fileBefore);
            EXPECT_EQ(c.Kept(StoredTrip().get()).toStdString(), before.toStdString());

            // A text of the 255 bytes the column keeps is taken whole, and saved so.
            Paste(now, fitting);
            EXPECT_EQ(now->text().toStdString(), fitting.toStdString());
            EXPECT_EQ(Boxes(IDOK, [&] { Click(AEditor, "BSave"); }).join(u'\n').toStdString(), "");
            EXPECT_FALSE(AEditor->isVisible());
        });
        EXPECT_EQ(runner.Pending(), 0);
        const QString kept = c.Kept(StoredTrip().get());
        EXPECT_EQ(kept.toStdString(), fitting.toStdString());
        const QByteArray stored = kept.toUtf8();
        EXPECT_TRUE(File().contains(char(stored.size()) + stored)) << stored.size();
    }
}

TEST_F(LocaleGridColumnTexts, TheAdvancesWindowTellsATextItsCellRefusedBeforeItCloses)
{
    const QString caption = QStringLiteral("Opis");
    const QString overlong = Repeated("Ż", 127) + Emoji;
    const QString fitting = Repeated("ó", 127) + u'a';
    const auto description = [](TTrip *T) { return QString(FirstItem<TDownpayment>(T->Downpayments)->Description); };
    const QString before = description(StoredTrip().get());
    TScriptedModalRunner runner;
    InTripEditor(runner, [&](TTripWnd *AEditor) {
        const TScopeExit close([AEditor] {
            if (AEditor->isVisible())
                LetChangedTripGo(AEditor);
        });
        runner.Expect("TDownpaymentsWnd", TScriptedModalRunner::Do([&](TBaseForm *AWindow) {
                          auto *frame = AWindow->findChild<TDownpaymentsFrame *>();
                          ASSERT_NE(frame, nullptr);
                          ASSERT_GT(frame->GetItemCount(), 0);
                          TSmartListView *list = frame->List();
                          const int column = ColumnOf(list, caption);
                          ASSERT_GE(column, 0);
                          const auto cell = [&] {
                              TSmartListItem *row = list->Items()->Items(frame->GetItemCount() - 1);
                              return qobject_cast<QLineEdit *>(row->Cells(column)->Control());
                          };
                          QLineEdit *edit = cell();
                          ASSERT_NE(edit, nullptr);
                          QTest::mouseClick(edit, Qt::LeftButton);
                          Paste(edit, overlong);
                          // OK clicked with the mouse: the keys leave the cell for the button.
                          const QStringList refused = Boxes(IDOK, [&] {
                              Click(AWindow, "BOK");
                              QApplication::processEvents();
                          });
                          EXPECT_EQ(refused.join(u'\n').toStdString(), Refusal(caption, overlong.toUtf8().size()));
                          ASSERT_TRUE(AWindow->isVisible());
                          QLineEdit *now = cell();
                          ASSERT_NE(now, nullptr);
                          EXPECT_EQ(now->text().toStdString(), before.toStdString());
                          EXPECT_EQ(QApplication::focusWidget(), now);
                          Paste(now, fitting);
                          EXPECT_EQ(Boxes(IDOK, [&] { Click(AWindow, "BOK"); }).join(u'\n').toStdString(), "");
                          EXPECT_FALSE(AWindow->isVisible());
                      }));
        Click(AEditor, "BDownpayments");
        EXPECT_EQ(runner.Pending(), 0);
        EXPECT_EQ(Boxes(IDOK, [&] { Click(AEditor, "BSave"); }).join(u'\n').toStdString(), "");
        EXPECT_FALSE(AEditor->isVisible());
    });
    EXPECT_EQ(runner.Pending(), 0);
    EXPECT_EQ(description(StoredTrip().get()).toStdString(), fitting.toStdString());
}

TEST_F(LocaleGridColumnTexts, AControlCharacterPastedInAGridCellIsRefusedAndALineBreakShownAsKept)
{
    const QString caption = QStringLiteral("Opis");
    // What is pasted, and the character named: its name and code.
    const std::pair<QString, const char *> pasted[] = {
        {QStringLiteral("Anna") + QChar(0) + QStringLiteral("Zero"), "NUL 00"},
        {QStringLiteral("Bilet\aBell"), "BEL 07"},
        {QStringLiteral("\x1b[1mParking"), "ESC 1B"},
    };
    const auto description = [](TTrip *T) {
        return QString(FirstItem<TGenericExpense>(T->GenericExpenses)->Description);
    };
    const QString before = description(StoredTrip().get());
    TScriptedModalRunner runner;
    InTripEditor(runner, [&](TTripWnd *AEditor) {
        const TScopeExit close([AEditor] {
            if (AEditor->isVisible())
                LetChangedTripGo(AEditor);
        });
        TObjectsFrame *frame = AEditor->GenericExpensesFrame;
        ShowGrid(AEditor, frame);
        TSmartListView *list = frame->List();
        const int column = ColumnOf(list, caption);
        ASSERT_GE(column, 0);
        ASSERT_GT(frame->GetItemCount(), 0);
        const auto cell = [&] {
            TSmartListItem *row = list->Items()->Items(frame->GetItemCount() - 1);
            return std::make_pair(row, qobject_cast<QLineEdit *>(row->Cells(column)->Control()));
        };
        QLineEdit *edit = cell().second;
        ASSERT_NE(edit, nullptr);
        const QByteArray fileBefore = File();
        for (const auto &[text, character] : pasted)
        for (const TEntryEnd end : {eeTab, eeSave}) {
            SCOPED_TRACE(character);
            SCOPED_TRACE(end == eeTab ? "Tab" : "Zapisz");
            QLineEdit *now = cell().second;
            ASSERT_NE(now, nullptr);
            QTest::mouseClick(now, Qt::LeftButton);
            Paste(now, text);
            EXPECT_EQ(now->text().toStdString(), text.toStdString());
            const QStringList refused = Boxes(IDOK, [&] {
                if (end == eeTab)
                    QTest::keyClick(now, Qt::Key_Tab);
                else
                    Child<QPushButton>(AEditor, "BSave")->click();
                QApplication::processEvents();
            });
            EXPECT_EQ(refused.join(u'\n').toStdString(), ControlRefusal(caption, character));
            ASSERT_TRUE(AEditor->isVisible());
            const auto [row, shown] = cell();
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(shown->text().toStdString(), before.toStdString());
            EXPECT_EQ(row->GetValues(column).AsText().toStdString(), before.toStdString());
            EXPECT_EQ(QApplication::focusWidget(), shown);
            EXPECT_TRUE(File() == fileBefore);
        }
        // A line break pasted in the one-line column is shown as the blank it keeps.
        QLineEdit *now = cell().second;
        ASSERT_NE(now, nullptr);
        Paste(now, QStringLiteral("Bilet\r\nparking"));
        EXPECT_EQ(now->text().toStdString(), "Bilet parking");
        EXPECT_EQ(cell().first->GetValues(column).AsText().toStdString(), "Bilet parking");
        EXPECT_EQ(Boxes(IDOK, [&] { Click(AEditor, "BSave"); }).join(u'\n').toStdString(), "");
        EXPECT_FALSE(AEditor->isVisible());
    });
    EXPECT_EQ(runner.Pending(), 0);
    EXPECT_EQ(description(StoredTrip().get()).toStdString(), "Bilet parking");
}
