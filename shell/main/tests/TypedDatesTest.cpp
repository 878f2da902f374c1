// A day typed into a date field of the trip editor is the day the trip keeps: once the field is
// left, Enter is pressed in it or the trip is saved, the field shows that day with its year in
// full, a day no list shows is kept only once the user agrees to it as read, and a text that
// reads as no day is named, the keys go back to it and nothing is saved. A preview is made only
// with those days. The calendar's year box takes a year typed and closed with Enter.

#include "SavedTripTestSupport.h"

#include "core/Dbappcommonsdateutils.h"
#include "core/Dbappcommonsnumutils.h"
#include "lists/SmartListViewDialogs.h"
#include "testsupport/TypeText.h"
#include "tripmodel/TvdataIds.h"
#include "tripwindows/TripForm.h"
#include "windows/TDateFrame.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QSpinBox>
#include <QToolButton>

using namespace ShellMainTest;

namespace {

class LocaleTypedDates : public SavedTripTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SavedTripTest::SetUp());
        Settings()->SetShowTripsHint(false);
    }

    // The trip stored again with its own days, issued 1 March 2024 for 4 to 6 March, so that
    // the trips list shows it whatever day an earlier case saved.
    void StoreOwnDays()
    {
        TTrip trip;
        trip.SetId(static_cast<std::uint32_t>(TripId));
        Dbstorage::TvTripDBStorage()->ReadObjectTree(&trip);
        trip.IssueDate = QDateToDateTime(QDate(2024, 3, 1));
        trip.Begin = QDateToDateTime(QDate(2024, 3, 4));
        trip.End = QDateToDateTime(QDate(2024, 3, 6));
        trip.SetChangedColumns(TSmartColsRange() << TRIP_ISSUEDATE << TRIP_BEGIN << TRIP_END);
        Dbstorage::TvTripDBStorage()->UpdateObject(&trip);
    }
};

// The trip's date fields, by the label the user reads.
struct TField
{
    const char *Label;
    TTDateFrame *TTripWnd::*Frame;
};
const TField Fields[] = {
    {"Data wystawienia", &TTripWnd::IssueDateFrame},
    {"Od dnia", &TTripWnd::BeginFrame},
    {"do dnia", &TTripWnd::EndFrame},
};

// What a typed text comes to once its typing ends: the day kept and shown, a question whether
// to keep the day as it was read (a day no list shows), the text named as no day, or the day
// refused as the one that is kept as no date.
enum TOutcome {
    Kept,
    Asked,
    Refused,
    EmptyDay
};

struct TTyped
{
    const char *Text; // UTF-8
    TOutcome Outcome;
    QDate Day;
    const char *Quoted = nullptr; // the text as a refusal quotes it, where it names characters
};
const TTyped Typed[] = {
    {"15.3.202", Asked, QDate(202, 3, 15)}, // a digit missing: the year 202, before any list
    {"01.01.0001", Asked, QDate(1, 1, 1)},  // a year typed in full is that year
    {"1.1.0099", Asked, QDate(99, 1, 1)},
    {"30.12.1899", EmptyDay, QDate()},          // day 0, the empty date
    {"31.12.1899", Asked, QDate(1899, 12, 31)}, // the years trips are made in, and just outside
    {"1.1.1900", Kept, QDate(1900, 1, 1)},
    {"31.12.2099", Kept, QDate(2099, 12, 31)},
    {"1.1.2100", Asked, QDate(2100, 1, 1)},
    {"-1.1.2020", Refused, QDate()},     // a sign is no part of a day
    // nor a digit of another script, which no font of the program has a picture of: named
    {"15.3.２０２６", Refused, QDate(), "15.3.<U+FF12><U+FF10><U+FF12><U+FF16>"},
    {"15.3.20\u200b24", Refused, QDate(), "15.3.20<U+200B>24"}, // a character that shows as nothing
    {"15.3.\u00a02024", Refused, QDate(), "15.3.<U+00A0>2024"}, // a space that is not one
    {"29.02.2027", Refused, QDate()},
    {"1.1.10000", Refused, QDate()},
    {"15.3.24", Kept, QDate(2024, 3, 15)}, // two digits: the 2000s
    {"15.3.2024", Kept, QDate(2024, 3, 15)},
    {"16-12-2026", Kept, QDate(2026, 12, 16)},
    {"abc", Refused, QDate()},
    {"31.11.2026", Refused, QDate()},
};

// How the typing ends: the field left by Tab, Enter in it, or Zapisz clicked straight away.
enum TEnd {
    ByTab,
    ByEnter,
    BySave
};
const char *const EndNames[] = {"Tab", "Enter", "Zapisz"};

// The answers a case is run with: Yes and No where a question is asked.
QList<int> Answers(const TTyped &ATyped)
{
    return ATyped.Outcome == Asked ? QList<int>{IDYES, IDNO} : QList<int>{IDOK};
}

std::string CaseName(const TField &AField, const TTyped &ATyped, TEnd AEnd, int AAnswer)
{
    return std::string(AField.Label) + ", typed " + ATyped.Text + ", " + EndNames[AEnd]
           + (AAnswer == IDYES  ? ", Tak"
              : AAnswer == IDNO ? ", Nie"
                                : "");
}

// The refusal of a typed text in a field holding AKept: the form a day is typed in, in the
// regional order and separator, and the day the field holds as an example.
QString Refusal(const QString &ATyped, TDateTime AKept)
{
    const QString form = QStringLiteral("DD%1MM%1RRRR").arg(RegionalSettings().DateSeparator());
    return QStringLiteral("„%1” nie jest poprawną datą: wpisz dzień w postaci %2, na przykład %3.")
        .arg(ATyped, form, RegionalDateText(AKept));
}

// The refusal of the day kept as no date, typed in the field ALabel holding AKept.
QString EmptyDayRefusal(const QString &ATyped, const char *ALabel, TDateTime AKept)
{
    const QString form = QStringLiteral("DD%1MM%1RRRR").arg(RegionalSettings().DateSeparator());
    return QStringLiteral("„%1” w polu „%2” to dzień, który program przechowuje jako brak daty, więc nie można go "
                          "zachować: wpisz inny dzień w postaci %3, na przykład %4.")
        .arg(ATyped, QString::fromUtf8(ALabel), form, RegionalDateText(AKept));
}

// The question about a day of a year outside 1900-2099: the text, the day as it was read, in
// the program's own date form with the year in full, and its year; what it says is true of
// every date field in either view, and it says where the trip is found.
QString Question(const QString &ATyped, QDate ADay)
{
    const QString separator = RegionalSettings().DateSeparator();
    const QString day = QStringLiteral("%1%2%3%2%4")
                            .arg(ADay.day(), 2, 10, QLatin1Char('0'))
                            .arg(separator)
                            .arg(ADay.month(), 2, 10, QLatin1Char('0'))
                            .arg(ADay.year(), 4, 10, QLatin1Char('0'));
    return QStringLiteral("„%1” to dzień %2. Rok %3 leży poza latami 1900–2099, w których odbywają się podróże, więc "
                          "mógł zostać wpisany omyłkowo, na przykład z brakującą cyfrą. Lista, która dzieli podróże na "
                          "miesiące według tej daty, może nie pokazać tej podróży pod żadnym miesiącem: znajdziesz ją po "
                          "wyłączeniu filtra dat przyciskiem obok listy miesięcy. Czy zachować ten dzień?")
        .arg(ATyped, day, QString::number(ADay.year()));
}

// The one box a case is to show, if any.
std::string ExpectedBox(const TTyped &ATyped, const char *ALabel, TDateTime AKept)
{
    const QString text = QString::fromUtf8(ATyped.Text);
    switch (ATyped.Outcome) {
    case Asked:
        return Question(text, ATyped.Day).toStdString();
    case Refused:
        return Refusal(ATyped.Quoted ? QString::fromUtf8(ATyped.Quoted) : text, AKept).toStdString();
    case EmptyDay:
        return EmptyDayRefusal(text, ALabel, AKept).toStdString();
    case Kept:
        break;
    }
    return "";
}

// Whether the day typed is the day kept: shown with the answer given.
bool TakesTheDay(const TTyped &ATyped, int AAnswer)
{
    return ATyped.Outcome == Kept || (ATyped.Outcome == Asked && AAnswer == IDYES);
}

void Retype(QLineEdit *AEdit, const QString &AText)
{
    AEdit->setFocus(Qt::TabFocusReason);
    AEdit->selectAll();
    QTest::keyClick(AEdit, Qt::Key_Delete);
    TypeText(AEdit, AText);
}

// The other end of the trip moved where the typed day would come before its beginning or after
// its end, so that the save has no other word to say.
void MakeRoomFor(TTripWnd *AEditor, const TField &AField, const TTyped &ATyped)
{
    if (!ATyped.Day.isValid())
        return;
    if (AField.Frame == &TTripWnd::EndFrame && ATyped.Day < QDate(2024, 3, 4))
        AEditor->BeginFrame->SetDate(QDateToDateTime(ATyped.Day));
    if (AField.Frame == &TTripWnd::BeginFrame && ATyped.Day > QDate(2024, 3, 6))
        AEditor->EndFrame->SetDate(QDateToDateTime(ATyped.Day));
}

} // namespace

// Left by Tab or ended with Enter, a typed day is kept and shown with its year in full, or,
// where no list would show it, kept only once the user agrees to it as read; a text that is no
// day is named with the day the field keeps as an example. Not kept, the keys go back to the
// text. While the user types, the field's day stays the one it keeps.
TEST_F(LocaleTypedDates, ALeftFieldShowsTheDayKeptInFullAsksAboutADayNoListShowsOrNamesTheText)
{
    TScriptedModalRunner runner;
    InTripEditor(runner, [&](TTripWnd *AEditor) {
        const TDateTime kept = QDateToDateTime(QDate(2024, 3, 4));
        for (const TField &field : Fields) {
            TTDateFrame *frame = AEditor->*field.Frame;
            QLineEdit *edit = frame->EDate();
            for (const TTyped &typed : Typed) {
                for (const TEnd end : {ByTab, ByEnter}) {
                    for (const int answer : Answers(typed)) {
                        SCOPED_TRACE(CaseName(field, typed, end, answer));
                        frame->SetDate(kept);
                        const QStringList boxes = Boxes(answer, [&] {
                            Retype(edit, QString::fromUtf8(typed.Text));
                            EXPECT_EQ(frame->Date, kept);
                            QTest::keyClick(edit, end == ByEnter ? Qt::Key_Return : Qt::Key_Tab);
                            QApplication::processEvents();
                        });
                        ASSERT_TRUE(AEditor->isVisible());
                        EXPECT_EQ(boxes.join(u'\n').toStdString(), ExpectedBox(typed, field.Label, kept));
                        if (TakesTheDay(typed, answer)) {
                            EXPECT_EQ(frame->Date, QDateToDateTime(typed.Day));
                            EXPECT_EQ(edit->text().toStdString(),
                                      RegionalDateText(QDateToDateTime(typed.Day)).toStdString());
                        } else {
                            EXPECT_EQ(frame->Date, kept);
                            EXPECT_EQ(QApplication::focusWidget(), edit);
                            // The keys back, the text chosen to be typed over.
                            EXPECT_EQ(edit->selectedText().toStdString(), typed.Text);
                        }
                    }
                }
            }
            frame->SetDate(kept);
        }
        LetChangedTripGo(AEditor);
    });
    EXPECT_EQ(runner.Pending(), 0);
}

// Zapisz clicked while a day is still being typed: the day is read, asked about or refused as
// on leaving the field, and the trip is saved only with the days the fields show then.
TEST_F(LocaleTypedDates, ASaveStraightAfterTypingKeepsTheDaysTheFieldsShow)
{
    for (const TField &field : Fields) {
        for (const TTyped &typed : Typed) {
            for (const int answer : Answers(typed)) {
                SCOPED_TRACE(CaseName(field, typed, BySave, answer));
                StoreOwnDays();
                const std::unique_ptr<TTrip> before = StoredTrip();
                QString shown[3];
                bool saved = false;
                TScriptedModalRunner runner;
                InTripEditor(runner, [&](TTripWnd *AEditor) {
                    MakeRoomFor(AEditor, field, typed);
                    TTDateFrame *frame = AEditor->*field.Frame;
                    const TDateTime kept = frame->Date;
                    const QStringList boxes = Boxes(answer, [&] {
                        Retype(frame->EDate(), QString::fromUtf8(typed.Text));
                        Click(AEditor, "BSave");
                        QApplication::processEvents();
                    });
                    EXPECT_EQ(boxes.join(u'\n').toStdString(), ExpectedBox(typed, field.Label, kept));
                    saved = !AEditor->isVisible();
                    EXPECT_EQ(saved, TakesTheDay(typed, answer));
                    if (!saved) {
                        EXPECT_EQ(frame->Date, kept);
                        EXPECT_EQ(QApplication::focusWidget(), frame->EDate());
                        EXPECT_EQ(frame->EDate()->selectedText().toStdString(), typed.Text);
                        LetChangedTripGo(AEditor);
                        return;
                    }
                    EXPECT_EQ(frame->Date, QDateToDateTime(typed.Day));
                    shown[0] = AEditor->IssueDateFrame->EDate()->text();
                    shown[1] = AEditor->BeginFrame->EDate()->text();
                    shown[2] = AEditor->EndFrame->EDate()->text();
                });
                EXPECT_EQ(runner.Pending(), 0);
                const std::unique_ptr<TTrip> stored = StoredTrip();
                if (!saved) {
                    EXPECT_EQ(stored->IssueDate, before->IssueDate);
                    EXPECT_EQ(stored->Begin, before->Begin);
                    EXPECT_EQ(stored->End, before->End);
                    continue;
                }
                // What the trip holds is what the fields showed.
                EXPECT_EQ(RegionalDateText(stored->IssueDate).toStdString(), shown[0].toStdString());
                EXPECT_EQ(RegionalDateText(stored->Begin).toStdString(), shown[1].toStdString());
                EXPECT_EQ(RegionalDateText(stored->End).toStdString(), shown[2].toStdString());
                const TDateTime typedField = field.Frame == &TTripWnd::IssueDateFrame ? stored->IssueDate
                                             : field.Frame == &TTripWnd::BeginFrame   ? stored->Begin
                                                                                      : stored->End;
                EXPECT_EQ(DateOf(typedField), QDateToDateTime(typed.Day));
            }
        }
    }
}

// Porzuć while a day is still being typed: the typed day is a change the user is asked about.
TEST_F(LocaleTypedDates, LeavingTheEditorWhileADayIsTypedAsksAboutTheChange)
{
    TScriptedModalRunner runner;
    InTripEditor(runner, [&](TTripWnd *AEditor) {
        Retype(AEditor->BeginFrame->EDate(), QStringLiteral("5.3.2024"));
        const QStringList boxes = Boxes(IDYES, [&] {
            Click(AEditor, "BCancel");
            QApplication::processEvents();
        });
        EXPECT_EQ(boxes.join(u'\n').toStdString(), "Delegacja została zmieniona. Czy zapisać zmiany?");
        EXPECT_FALSE(AEditor->isVisible());
    });
    EXPECT_EQ(runner.Pending(), 0);
    EXPECT_EQ(DateOf(StoredTrip()->Begin), QDateToDateTime(QDate(2024, 3, 5)));
}

// The calendar opens on the day the field keeps, whatever half a day was typed on the way.
TEST_F(LocaleTypedDates, TheCalendarOpensOnTheDayTheFieldKeeps)
{
    TScriptedModalRunner runner;
    InTripEditor(runner, [&](TTripWnd *AEditor) {
        AEditor->BeginFrame->SetDate(QDateToDateTime(QDate(2024, 3, 4)));
        // On the way to 29.02.2027, "29.02.20" reads as a day of 2020.
        Retype(AEditor->BeginFrame->EDate(), QStringLiteral("29.02.2027"));
        QDate opened;
        runner.Expect("TCalendarWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                          auto *calendar = AForm->findChild<QCalendarWidget *>(QStringLiteral("Calendar"));
                          ASSERT_NE(calendar, nullptr);
                          opened = calendar->selectedDate();
                          Click(AForm, "BCancel");
                      }));
        QTest::mouseClick(AEditor->BeginFrame->BChange(), Qt::LeftButton);
        EXPECT_EQ(opened.toString(Qt::ISODate).toStdString(), "2024-03-04");
        AEditor->BeginFrame->SetDate(AEditor->BeginFrame->Date);
        LetChangedTripGo(AEditor);
    });
    EXPECT_EQ(runner.Pending(), 0);
}

// A preview, which the user may print from, is made only with the days the fields show.
TEST_F(LocaleTypedDates, APreviewIsMadeOnlyWithTheDaysTheFieldsShow)
{
    TScriptedModalRunner runner;
    InTripEditor(runner, [&](TTripWnd *AEditor) {
        const TDateTime kept = AEditor->BeginFrame->Date;
        Retype(AEditor->BeginFrame->EDate(), QStringLiteral("31.11.2026"));
        const QStringList refused = Boxes(IDOK, [&] {
            AEditor->APreviewTrip->trigger();
            QApplication::processEvents();
        });
        EXPECT_EQ(refused.join(u'\n').toStdString(), Refusal(QStringLiteral("31.11.2026"), kept).toStdString());
        EXPECT_EQ(QApplication::focusWidget(), AEditor->BeginFrame->EDate());
        EXPECT_EQ(AEditor->BeginFrame->Date, kept);
        LetChangedTripGo(AEditor);
    });
    EXPECT_EQ(runner.Pending(), 0);
}

TEST_F(LocaleTypedDates, AYearTypedInTheCalendarsYearBoxIsTakenByEnter)
{
    // The year typed, and the day picked from 4 March 2024 (the field's day).
    const struct
    {
        const char *Year;
        QDate Picked;
    } cases[] = {
        {"2025", QDate(2025, 3, 4)},
        {"1", QDate(1, 3, 4)},
        {"9999", QDate(9999, 3, 4)},
    };
    TScriptedModalRunner runner;
    InTripEditor(runner, [&](TTripWnd *AEditor) {
        for (const auto &c : cases) {
            SCOPED_TRACE(c.Year);
            AEditor->BeginFrame->SetDate(QDateToDateTime(QDate(2024, 3, 4)));
            int result = -1;
            runner.Expect(TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                auto *calendar = AForm->findChild<QCalendarWidget *>(QStringLiteral("Calendar"));
                ASSERT_NE(calendar, nullptr);
                auto *yearButton = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_yearbutton"));
                auto *yearBox = calendar->findChild<QSpinBox *>(QStringLiteral("qt_calendar_yearedit"));
                ASSERT_NE(yearButton, nullptr);
                ASSERT_NE(yearBox, nullptr);
                QTest::mouseClick(yearButton, Qt::LeftButton);
                ASSERT_TRUE(yearBox->isVisible());
                yearBox->selectAll();
                QTest::keyClicks(yearBox, QString::fromLatin1(c.Year));
                QTest::keyClick(yearBox, Qt::Key_Return);
                result = AForm->isVisible() ? -1 : AForm->result();
                if (AForm->isVisible())
                    Click(AForm, "BCancel");
            }));
            QTest::mouseClick(AEditor->BeginFrame->BChange(), Qt::LeftButton);
            EXPECT_EQ(result, QDialog::Accepted);
            EXPECT_EQ(DateTimeToQDate(AEditor->BeginFrame->Date).toString(Qt::ISODate).toStdString(),
                      c.Picked.toString(Qt::ISODate).toStdString());
            EXPECT_EQ(AEditor->BeginFrame->EDate()->text().toStdString(),
                      RegionalDateText(QDateToDateTime(c.Picked)).toStdString());
        }
        LetChangedTripGo(AEditor);
    });
    EXPECT_EQ(runner.Pending(), 0);
}
