// Dates the program stores are dates its data file reads back. The date windows of the trip
// editor give only days of that range, whatever the keys typed at them; a file an earlier build
// wrote with a day outside it opens with all its trips, shows the day, and a save of the trip
// before it is corrected is refused with the trip and the field named and the file as it was.
// The trips list shows and sorts such a day as the trip shows it, and a refused save let go
// leaves the tables as they were, so that every other save goes through.

#include "SavedTripTestSupport.h"

#include "core/Dbappcommonsdateutils.h"
#include "lists/ListMonthFilterWnd.h"
#include "lists/SmartListView.h"
#include "lists/SmartListViewDialogs.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "tripwindows/TripForm.h"
#include "windows/ObjectsFrm.h"
#include "windows/TDateFrame.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QToolButton>
#include <QtEndian>

#include <cstring>

using namespace ShellMainTest;

namespace {

// The first list of the editor with a column of that caption and a row, and the column.
TSmartListView *ListWithColumn(TTripWnd *AEditor, const char *ACaption, int &AColumn)
{
    for (TObjectsFrame *frame : AEditor->findChildren<TObjectsFrame *>()) {
        TSmartListView *list = frame->List();
        if (list == nullptr || list->Count() == 0)
            continue;
        for (int c = 0; c < list->Columns()->Count(); ++c)
            if (list->Columns()->Columns(c)->Caption().simplified() == QString::fromUtf8(ACaption)) {
                AColumn = c;
                return list;
            }
    }
    return nullptr;
}

QAbstractButton *CalendarButton(TSmartListCell *ACell)
{
    return ACell->Control() ? ACell->Control()->findChild<QToolButton *>(QStringLiteral("SBDate")) : nullptr;
}

// The 8 bytes a date is stored as.
QByteArray StoredBits(TDateTime AValue)
{
    std::uint64_t bits;
    std::memcpy(&bits, &AValue, 8);
    char bytes[8];
    qToLittleEndian(bits, bytes);
    return QByteArray(bytes, 8);
}

// 25 November 4714 BC, the day an earlier build's date window gave for typed digits.
constexpr TDateTime EarlierBuildsDay = -2415018.0;

class LocaleStoredDates : public SavedTripTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SavedTripTest::SetUp());
        Settings()->SetShowTripsHint(false);
    }

    // The program closed and started again on its data folder; the boxes the start showed.
    QStringList Restart()
    {
        delete TV195MRV23;
        TV195MRV23 = nullptr;
        Startup::ReleaseInstanceLock();
        Dbstorage::TvTripDBStorage()->ClearAll();
        const QStringList shown = Boxes(IDOK, [] { Startup::ShowMainWindow(); });
        Wnd = TV195MRV23;
        Settings()->SetShowDictionariesHint(false);
        Settings()->SetShowTripsHint(false);
        return shown;
    }

    // The aim of the trip as stored.
    QString StoredAim()
    {
        TTrip trip;
        trip.SetId(static_cast<std::uint32_t>(TripId));
        Dbstorage::TvTripDBStorage()->ReadObjectTree(&trip);
        return trip.Aim.AsString();
    }

    // The data file saved, then written again with its one stored AKept as EarlierBuildsDay, as
    // an earlier build stored it: AFile gets the bytes written.
    void SaveWithEarlierBuildsDay(TDateTime AKept, QByteArray &AFile)
    {
        ASSERT_TRUE(SaveDataFile(true));
        AFile = ReadFile(DataFile(QStringLiteral("trevio.dat")));
        ASSERT_EQ(AFile.count(StoredBits(AKept)), 1);
        AFile.replace(StoredBits(AKept), StoredBits(EarlierBuildsDay));
        Dir.write("data/trevio.dat", AFile);
    }

    // The departure of the trip's first leg as stored.
    TDateTime FirstDeparture()
    {
        TTrip trip;
        trip.SetId(static_cast<std::uint32_t>(TripId));
        Dbstorage::TvTripDBStorage()->ReadObjectTree(&trip);
        if (trip.Travels->GetItemCount() == 0)
            return -1;
        return static_cast<TTravel *>(trip.Travels->GetItem(0))->Begin;
    }
};

// "spoza zakresu od 01-01-0001 do 31-12-9999", the days as the regional settings write them.
QString RangeText()
{
    return QStringLiteral("spoza zakresu od %1 do %2")
        .arg(RegionalDateText(QDateToDateTime(FirstStoredDate())), RegionalDateText(QDateToDateTime(LastStoredDate())));
}

// What is typed at a date window before its Enter.
const char *const Typed[] = {"600", "0", "99999", "1-1-1", "abc"};

} // namespace

TEST_F(LocaleStoredDates, KeysTypedAtADateWindowNeverMakeADayAndWhatIsSavedOpens)
{
    const TDateTime departure = FirstDeparture();
    ASSERT_GT(departure, 0);
    TScriptedModalRunner runner;
    QStringList results;
    InTripEditor(runner, [&](TTripWnd *AEditor) {
        int column = -1;
        TSmartListView *list = ListWithColumn(AEditor, "Wyjazd", column);
        ASSERT_NE(list, nullptr);
        QAbstractButton *legButton = CalendarButton(list->Items()->Items(0)->Cells(column));
        ASSERT_NE(legButton, nullptr);
        // Every date window the editor opens: the leg's date and time, and the trip's dates.
        struct TWindow
        {
            const char *Name;
            QAbstractButton *Button;
        };
        const TWindow windows[] = {
            {"Wyjazd", legButton},
            {"Data wystawienia", AEditor->IssueDateFrame->findChild<QToolButton *>(QStringLiteral("BChange"))},
            {"Od dnia", AEditor->BeginFrame->findChild<QToolButton *>(QStringLiteral("BChange"))},
            {"do dnia", AEditor->EndFrame->findChild<QToolButton *>(QStringLiteral("BChange"))},
        };
        for (const TWindow &window : windows) {
            ASSERT_NE(window.Button, nullptr) << window.Name;
            for (const char *typed : Typed) {
                SCOPED_TRACE(std::string(window.Name) + ", typed " + typed);
                QDate shown, picked;
                runner.Expect(TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                    auto *calendar = AForm->findChild<QCalendarWidget *>(QStringLiteral("Calendar"));
                    ASSERT_NE(calendar, nullptr);
                    shown = calendar->selectedDate();
                    QWidget *keys = calendar->focusProxy() ? calendar->focusProxy() : calendar;
                    QTest::keyClicks(keys, QString::fromLatin1(typed));
                    QTest::keyClick(keys, Qt::Key_Return);
                    picked = calendar->selectedDate();
                    if (AForm->result() != QDialog::Accepted)
                        Click(AForm, "BOK");
                }));
                QTest::mouseClick(window.Button, Qt::LeftButton);
                EXPECT_EQ(picked.toString(Qt::ISODate).toStdString(), shown.toString(Qt::ISODate).toStdString());
            }
            // At the first day of the range the keys that go back stay there.
            runner.Expect(TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                auto *calendar = AForm->findChild<QCalendarWidget *>(QStringLiteral("Calendar"));
                ASSERT_NE(calendar, nullptr);
                static_cast<TCalendarWndBase *>(AForm)->SetDate(QDateToDateTime(QDate(1, 1, 3)));
                QWidget *keys = calendar->focusProxy() ? calendar->focusProxy() : calendar;
                for (Qt::Key key : {Qt::Key_Up, Qt::Key_PageUp, Qt::Key_Left, Qt::Key_Left, Qt::Key_Left})
                    QTest::keyClick(keys, key);
                results << QString::fromUtf8(window.Name) + u' ' + calendar->selectedDate().toString(Qt::ISODate);
                Click(AForm, "BCancel");
            }));
            QTest::mouseClick(window.Button, Qt::LeftButton);
        }
        Messageboxes::TScriptedMessageBoxes boxes;
        Click(AEditor, "BSave");
        EXPECT_FALSE(AEditor->isVisible());
    });
    EXPECT_EQ(runner.Pending(), 0);
    EXPECT_EQ(results.join(u'\n').toStdString(),
              "Wyjazd 0001-01-01\nData wystawienia 0001-01-01\nOd dnia 0001-01-01\ndo dnia 0001-01-01");
    EXPECT_EQ(FirstDeparture(), departure);

    // Saved, closed and started again: the trip is there as it was.
    EXPECT_TRUE(Boxes(IDOK, [] { EXPECT_TRUE(SaveDataFile(false)); }).isEmpty());
    EXPECT_EQ(Restart().join(u'\n').toStdString(), "");
    EXPECT_EQ(Trips(), 1);
    EXPECT_EQ(FirstDeparture(), departure);
}

TEST_F(LocaleStoredDates, AFileWithAnEarlierBuildsDayOutsideTheRangeOpensAndIsSavedOnlyOnceTheDayIsCorrected)
{
    // A file as an earlier build wrote it: the first leg's departure on that build's day.
    const QString path = DataFile(QStringLiteral("trevio.dat"));
    QByteArray file;
    ASSERT_NO_FATAL_FAILURE(SaveWithEarlierBuildsDay(FirstDeparture(), file));

    // It opens with its trip and no word of damage, and the day shows where the user sees it.
    EXPECT_EQ(Restart().join(u'\n').toStdString(), "");
    ASSERT_EQ(Trips(), 1);
    EXPECT_EQ(FirstDeparture(), EarlierBuildsDay);
    EXPECT_FALSE(QFile::exists(path + QStringLiteral("_bck")));

    TScriptedModalRunner runner;
    InTripEditor(runner, [&](TTripWnd *AEditor) {
        int column = -1;
        TSmartListView *list = ListWithColumn(AEditor, "Wyjazd", column);
        ASSERT_NE(list, nullptr);
        // The day as the regional settings write it: 25-11--4714, or 25.11.-4714 in Polish.
        const QString earlierDay = RegionalDateText(EarlierBuildsDay);
        EXPECT_TRUE(earlierDay.contains(QStringLiteral("-4714"))) << earlierDay.toStdString();
        EXPECT_EQ(list->Items()->Items(0)->GetValues(column).AsText().toStdString(), earlierDay.toStdString());
        // A change elsewhere in the trip, saved in the editor: the save of the file is refused
        // before the file changes, naming the trip and the field, and the editor stays open.
        auto *aim = AEditor->findChild<QLineEdit *>(QStringLiteral("EAim"));
        ASSERT_NE(aim, nullptr);
        aim->setText(QStringLiteral("Szkolenie"));
        const QStringList refused = Boxes(IDOK, [&] { Click(AEditor, "BSave"); });
        ASSERT_EQ(refused.size(), 1);
        EXPECT_TRUE(refused[0].contains(QStringLiteral("Podróż nr K/1/03/2024 ma w polu „Wyjazd” datę ") + earlierDay))
            << refused[0].toStdString();
        EXPECT_TRUE(refused[0].contains(RangeText()))
            << refused[0].toStdString();
        EXPECT_TRUE(ReadFile(path) == file);
        ASSERT_TRUE(AEditor->isVisible());

        // Corrected in its date window, which offers a day of the range (today) in place of the
        // stored one, the trip is saved.
        runner.Expect(TScriptedModalRunner::Do([&](TBaseForm *AForm) {
            auto *calendar = AForm->findChild<QCalendarWidget *>(QStringLiteral("Calendar"));
            ASSERT_NE(calendar, nullptr);
            EXPECT_EQ(calendar->selectedDate().toString(Qt::ISODate).toStdString(), "2024-03-05");
            calendar->setSelectedDate(QDate(2024, 3, 4));
            Click(AForm, "BOK");
        }));
        QTest::mouseClick(CalendarButton(list->Items()->Items(0)->Cells(column)), Qt::LeftButton);
        EXPECT_EQ(list->Items()->Items(0)->GetValues(column).AsText().toStdString(),
                  RegionalDateText(QDateToDateTime(QDate(2024, 3, 4))).toStdString());
        EXPECT_EQ(Boxes(IDOK, [&] { Click(AEditor, "BSave"); }).join(u'\n').toStdString(), "");
        EXPECT_FALSE(AEditor->isVisible());
    });
    EXPECT_EQ(runner.Pending(), 0);
    EXPECT_FALSE(ReadFile(path) == file);

    // The next start reads it, with the corrected day.
    EXPECT_EQ(Restart().join(u'\n').toStdString(), "");
    EXPECT_EQ(Trips(), 1);
    EXPECT_EQ(DateOf(FirstDeparture()), QDateToDateTime(QDate(2024, 3, 4)));
}

TEST_F(LocaleStoredDates, AnEarlierBuildsDayShowsInTheTripsListAsInTheTripAndALetGoRefusedSaveLeavesTheTables)
{
    // The trip issued on the earlier build's day, as that build stored it, beside a trip of this
    // year.
    constexpr TDateTime Marker = 36412.0; // 1999-09-09, a day no other field holds
    AddTrip(QStringLiteral("K/2/03/2024"));
    {
        TTrip trip;
        trip.SetId(static_cast<std::uint32_t>(TripId));
        Dbstorage::TvTripDBStorage()->ReadObjectTree(&trip);
        trip.IssueDate = Marker;
        trip.SetChangedColumns(TSmartColsRange() << TRIP_ISSUEDATE);
        Dbstorage::TvTripDBStorage()->UpdateObject(&trip);
    }
    QByteArray file;
    ASSERT_NO_FATAL_FAILURE(SaveWithEarlierBuildsDay(Marker, file));
    EXPECT_EQ(Restart().join(u'\n').toStdString(), "");
    ASSERT_EQ(Trips(), 2);
    const QString earlierDay = RegionalDateText(EarlierBuildsDay);

    // In the list: its cell shows the day, and the day sorts before every other.
    TScriptedModalRunner runner;
    Messageboxes::TScriptedMessageBoxes listing; // no word expected
    OnSelectedTrip(runner, [&](TTripsListWnd *AList) {
        TSelectResultFrame *grid = AList->SelectResultFrame;
        TSelectResult *result = AList->FQuery->Result;
        const std::int32_t issued = result->IndexOfColumn(TRIP_ISSUEDATE);
        const std::int32_t number = result->IndexOfColumn(TRIP_SEQNO);
        ASSERT_GE(issued, 0);
        ASSERT_GE(number, 0);
        // The month filter offers the months of the stored range: switched off, as a user does.
        auto *months = AList->findChild<TListMonthFilterWnd *>();
        ASSERT_NE(months, nullptr);
        if (months->IsActive())
            QTest::mouseClick(months->SBCheck, Qt::LeftButton);
        ASSERT_EQ(grid->GetRowCount(), 2);
        for (const bool ascending : {true, false}) {
            SCOPED_TRACE(ascending ? "ascending" : "descending");
            grid->SetSort(TRIP_ISSUEDATE, ascending);
            TSelectRecord *row = grid->GetRowRecord(ascending ? 0 : 1);
            EXPECT_EQ(TSelectResultFrame::CellText(row->GetField(number)).toStdString(), "K/1/03/2024");
            EXPECT_EQ(TSelectResultFrame::CellText(row->GetField(issued)).toStdString(), earlierDay.toStdString());
        }
    });
    for (const auto &shown : listing.Shown())
        ADD_FAILURE() << shown.Request.Text.toStdString();

    // In the trip the same day. A change saved there is refused before it reaches the tables;
    // let go, it leaves the trip stored as it was, and the file saves again.
    const QString aim = StoredAim();
    InTripEditor(runner, [&](TTripWnd *AEditor) {
        EXPECT_EQ(AEditor->IssueDateFrame->EDate()->text().toStdString(), earlierDay.toStdString());
        auto *edit = AEditor->findChild<QLineEdit *>(QStringLiteral("EAim"));
        ASSERT_NE(edit, nullptr);
        edit->setText(QStringLiteral("Narada"));
        const QStringList refused = Boxes(IDOK, [&] { Click(AEditor, "BSave"); });
        ASSERT_EQ(refused.size(), 1);
        EXPECT_TRUE(refused[0].startsWith(QStringLiteral("Podróż nr K/1/03/2024 ma w polu „Data wystawienia” datę ")
                                          + earlierDay))
            << refused[0].toStdString();
        ASSERT_TRUE(AEditor->isVisible());
        LetChangedTripGo(AEditor);
    });
    EXPECT_EQ(runner.Pending(), 0);
    EXPECT_EQ(StoredAim().toStdString(), aim.toStdString());
    EXPECT_EQ(Boxes(IDOK, [] { EXPECT_TRUE(SaveDataFile(false)); }).join(u'\n').toStdString(), "");
}
