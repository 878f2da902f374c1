// A day typed into a date field of the trip editor is the day the trip keeps: once the field is
// left, Enter is pressed in it or the trip is saved, the field shows that day with its year in
// full, and a text that reads as no day is named, the keys go back to it and nothing is saved.
// A preview is made only with those days. The calendar's year box takes a year typed and closed
// with Enter.

#include "SavedTripTestSupport.h"

#include "core/Dbappcommonsdateutils.h"
#include "core/Dbappcommonsnumutils.h"
#include "lists/SmartListViewDialogs.h"
#include "testsupport/TypeText.h"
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

    // The trip as stored.
    std::unique_ptr<TTrip> StoredTrip()
    {
        auto trip = std::make_unique<TTrip>();
        trip->SetId(static_cast<std::uint32_t>(TripId));
        Dbstorage::TvTripDBStorage()->ReadObjectTree(trip.get());
        return trip;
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

// A text typed and the day it reads as; none for a text that is no day.
struct TTyped
{
    const char *Text;
    QDate Day;
};
const TTyped Typed[] = {
    {"15.3.202", QDate(202, 3, 15)}, // a year with a digit missing is the year 202
    {"1.2.26", QDate(2026, 2, 1)},   // two digits: the regional century
    {"16-12-2026", QDate(2026, 12, 16)},
    {"99999", QDate()},
    {"abc", QDate()},
    {"31.11.2026", QDate()},
    {"30.02.2026", QDate()},
    {"15.3.2026x", QDate()},
};

// The refusal of a typed text in a field holding AKept: the form a day is typed in, in the
// regional order and separator, and the day the field holds as an example.
QString Refusal(const QString &ATyped, TDateTime AKept)
{
    const QString form = QStringLiteral("DD%1MM%1RRRR").arg(RegionalSettings().DateSeparator());
    return QStringLiteral("„%1” nie jest poprawną datą: wpisz dzień w postaci %2, na przykład %3.")
        .arg(ATyped, form, RegionalDateText(AKept));
}

void Retype(QLineEdit *AEdit, const QString &AText)
{
    AEdit->setFocus(Qt::TabFocusReason);
    AEdit->selectAll();
    QTest::keyClick(AEdit, Qt::Key_Delete);
    TypeText(AEdit, AText);
}

} // namespace

TEST_F(LocaleTypedDates, ALeftFieldShowsTheDayKeptInFullOrNamesTheTextAndTakesTheKeysBack)
{
    TScriptedModalRunner runner;
    InTripEditor(runner, [&](TTripWnd *AEditor) {
        for (const TField &field : Fields) {
            TTDateFrame *frame = AEditor->*field.Frame;
            QLineEdit *edit = frame->EDate();
            for (const TTyped &typed : Typed) {
                for (const bool byEnter : {false, true}) {
                    SCOPED_TRACE(std::string(field.Label) + ", typed " + typed.Text + (byEnter ? ", Enter" : ", Tab"));
                    // The day the field holds once typed: the last text that read as a day.
                    TDateTime before = 0;
                    const QStringList boxes = Boxes(IDOK, [&] {
                        Retype(edit, QString::fromLatin1(typed.Text));
                        before = frame->Date;
                        QTest::keyClick(edit, byEnter ? Qt::Key_Return : Qt::Key_Tab);
                        QApplication::processEvents();
                    });
                    ASSERT_TRUE(AEditor->isVisible());
                    if (typed.Day.isValid()) {
                        EXPECT_EQ(boxes.join(u'\n').toStdString(), "");
                        EXPECT_EQ(frame->Date, QDateToDateTime(typed.Day));
                        EXPECT_EQ(edit->text().toStdString(), RegionalDateText(QDateToDateTime(typed.Day)).toStdString());
                    } else {
                        EXPECT_EQ(boxes.join(u'\n').toStdString(),
                                  Refusal(QString::fromLatin1(typed.Text), before).toStdString());
                        EXPECT_EQ(QApplication::focusWidget(), edit);
                        EXPECT_EQ(frame->Date, before);
                        // The keys back, the text chosen to be typed over.
                        EXPECT_EQ(edit->selectedText().toStdString(), typed.Text);
                    }
                    frame->SetDate(QDateToDateTime(QDate(2024, 3, 4)));
                }
            }
        }
        LetChangedTripGo(AEditor);
    });
    EXPECT_EQ(runner.Pending(), 0);
}

TEST_F(LocaleTypedDates, ASaveGoesAheadOnlyWithTheDaysTheFieldsShow)
{
    const std::unique_ptr<TTrip> before = StoredTrip();
    TScriptedModalRunner runner;
    InTripEditor(runner, [&](TTripWnd *AEditor) {
        // Each field in turn holds a text that is no day when the trip is saved.
        for (const TField &field : Fields) {
            SCOPED_TRACE(field.Label);
            TTDateFrame *frame = AEditor->*field.Frame;
            const TDateTime kept = frame->Date;
            Retype(frame->EDate(), QStringLiteral("abc"));
            const QStringList refused = Boxes(IDOK, [&] {
                Click(AEditor, "BSave");
                QApplication::processEvents();
            });
            EXPECT_EQ(refused.join(u'\n').toStdString(), Refusal(QStringLiteral("abc"), kept).toStdString());
            ASSERT_TRUE(AEditor->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), frame->EDate());
            frame->SetDate(kept);
        }
        EXPECT_EQ(StoredTrip()->Aim.AsString(), before->Aim.AsString());

        // Typed short and saved: the days the fields show then are the days stored.
        Retype(AEditor->BeginFrame->EDate(), QStringLiteral("2.3.24"));
        Retype(AEditor->EndFrame->EDate(), QStringLiteral("7.3.2024"));
        EXPECT_EQ(Boxes(IDOK, [&] { Click(AEditor, "BSave"); }).join(u'\n').toStdString(), "");
        EXPECT_FALSE(AEditor->isVisible());
        EXPECT_EQ(AEditor->BeginFrame->EDate()->text().toStdString(),
                  RegionalDateText(QDateToDateTime(QDate(2024, 3, 2))).toStdString());
    });
    EXPECT_EQ(runner.Pending(), 0);
    const std::unique_ptr<TTrip> stored = StoredTrip();
    EXPECT_EQ(DateOf(stored->Begin), QDateToDateTime(QDate(2024, 3, 2)));
    EXPECT_EQ(DateOf(stored->End), QDateToDateTime(QDate(2024, 3, 7)));
    EXPECT_EQ(DateOf(stored->IssueDate), DateOf(before->IssueDate));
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
