// The font of printouts as the running program shows and uses it: the format window of a
// list and the settings window show the face a printout is really set in, OK without a
// change keeps it, and a name too wide for its column breaks after its hyphen.

#include "ShellMainTestSupport.h"

#include "core/Currency.h"
#include "documents/Printing.h"
#include "shell/FontNames.h"
#include "shell/main/AppSettingsWnd.h"
#include "testsupport/PdfText.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/TestDates.h"
#include "tripwindows/TripsListForm.h"
#include "windows/ExportReportWnds.h"
#include "windows/Objectlistbaseform.h"
#include "windows/PrintReportFormatWnd.h"
#include "windows/SelectResultFrm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStandardPaths>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;

namespace {

// Names the system has no face of: the default of list printouts and documents, and one no
// system has.
QStringList MissingFontNames()
{
    QStringList names;
    for (const QString &name : {QStringLiteral("Arial"), QStringLiteral("Czcionka Której Nie Ma")})
        if (!FontFamilyNames().contains(name, Qt::CaseInsensitive))
            names << name;
    return names;
}

// A family as a PDF file names its fonts: without blanks ("LiberationSans").
std::string InPdf(QString AFamily)
{
    return AFamily.remove(u' ').toStdString();
}

// The families of the fonts of APdf, apart by commas.
std::string Families(const QString &APdf)
{
    return testsupport::PdfFontFamilies(APdf).join(u',').toStdString();
}

class PrintFont : public StartedProgramTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartedProgramTest::SetUp());
        Settings()->SetShowDictionariesHint(false);
        if (QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "poppler-utils are not installed; scripts/install-deps.sh installs them";
        Clock::SetFixed(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
        TTrip trip;
        trip.Type = 1u;
        trip.SeqNo = QStringLiteral("K/1/12/2026");
        trip.IssueDate = testsupport::Day(2026, 12, 13);
        trip.Begin = testsupport::Day(2026, 12, 15);
        trip.End = testsupport::Day(2026, 12, 16);
        trip.TotalCost = Currency::FromDouble(310);
        trip.Person->Name = QStringLiteral("Anna Wiśniewska-Brzęczyszczykiewicz");
        trip.DestinationsMode = dmOneDestination;
        trip.Destination->Place = QStringLiteral("Zurych");
        trip.Destination->Country = CountryPoland;
        Dbstorage::TvTripDBStorage()->InsertObjectTree(&trip);
        SavedFont = TObjectListBaseWnd::ListPrintFontName;
        SavedSize = TObjectListBaseWnd::ListPrintFontSize;
        SavedLeft = TObjectListBaseWnd::ListPrintMarginLeft;
        SavedRight = TObjectListBaseWnd::ListPrintMarginRight;
    }
    void TearDown() override
    {
        TObjectListBaseWnd::ListPrintFontName = SavedFont;
        TObjectListBaseWnd::ListPrintFontSize = SavedSize;
        TObjectListBaseWnd::ListPrintMarginLeft = SavedLeft;
        TObjectListBaseWnd::ListPrintMarginRight = SavedRight;
        StartedProgramTest::TearDown();
    }

    // Runs AInList in the saved domestic trips list.
    void InTripsList(const std::function<void(TTripsListWnd *)> &AInList)
    {
        Runner.Expect("TTripsListWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                          auto *list = qobject_cast<TTripsListWnd *>(AForm);
                          ASSERT_NE(list, nullptr);
                          AInList(list);
                      }));
        TV195MRV23->ASavedDomestic->trigger();
        EXPECT_EQ(Runner.Pending(), 0);
    }

    // The Format... window of the list's PDF window: AInWindow, then its button AButton; the
    // PDF window is closed with nothing saved.
    void Format(TTripsListWnd *AList, const std::function<void(TPrintReportFormatWnd *)> &AInWindow,
                const char *AButton)
    {
        Runner.Expect("TPdfReportWnd", TScriptedModalRunner::Do([&](TBaseForm *APdf) {
                          Runner.Expect("TPrintReportFormatWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                                            auto *format = qobject_cast<TPrintReportFormatWnd *>(AForm);
                                            ASSERT_NE(format, nullptr);
                                            AInWindow(format);
                                            Button(format, AButton)->click();
                                        }));
                          Button(APdf, "BFormat")->click();
                          Button(APdf, "BClose")->click();
                      }));
        AList->APdf->trigger();
    }

    static QPushButton *Button(QWidget *AWindow, const char *AName)
    {
        auto *button = AWindow->findChild<QPushButton *>(QString::fromLatin1(AName));
        EXPECT_NE(button, nullptr) << AName;
        return button;
    }

    // The list as a PDF file named AName, with the columns AColumns (every offered one when
    // empty).
    QString ListPdf(TTripsListWnd *AList, const QString &AName, std::vector<unsigned> AColumns = {})
    {
        const QString file = Dir.file(AName);
        Runner.Expect("TPdfReportWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                          auto *w = static_cast<TExportReportBaseWnd *>(AForm);
                          w->RBAll->setChecked(true);
                          w->CBShowSaved->setChecked(false);
                          TColsRange columns;
                          for (QCheckBox *box : w->FColumnBoxes)
                              if (AColumns.empty()
                                  || std::find(AColumns.begin(), AColumns.end(), box->property("Tag").toUInt())
                                         != AColumns.end())
                                  columns << box->property("Tag").toUInt();
                          w->SetCheckedColumns(columns);
                          w->SetFileName(file);
                          Button(w, "BSave")->click();
                      }));
        Boxes.Answer(IDOK); // the notice of the saved file
        AList->APdf->trigger();
        return file;
    }

    TScriptedModalRunner Runner;
    TScriptedMessageBoxes Boxes;
    QByteArray SavedFont;
    std::int32_t SavedSize = 0, SavedLeft = 0, SavedRight = 0;
};

TEST_F(PrintFont, TheListFormatWindowShowsTheFaceTheListIsPrintedIn)
{
    const QStringList names = MissingFontNames();
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        TObjectListBaseWnd::ListPrintFontName = name.toUtf8();
        QString shown;
        QString pdf;
        InTripsList([&](TTripsListWnd *AList) {
            Format(AList, [&](TPrintReportFormatWnd *AFormat) { shown = AFormat->CBFonts->currentText(); }, "BCancel");
            pdf = ListPdf(AList, QStringLiteral("lista.pdf"));
        });
        EXPECT_EQ(Families(pdf), InPdf(shown));
    }
}

TEST_F(PrintFont, OkInTheListFormatWindowWithoutAChangeKeepsTheFace)
{
    const QStringList names = MissingFontNames();
    ASSERT_FALSE(names.isEmpty());
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        TObjectListBaseWnd::ListPrintFontName = name.toUtf8();
        QString before, after;
        InTripsList([&](TTripsListWnd *AList) {
            before = ListPdf(AList, QStringLiteral("przed.pdf"));
            Format(AList, [](TPrintReportFormatWnd *) {}, "BOK");
            after = ListPdf(AList, QStringLiteral("po.pdf"));
        });
        const std::string fonts = Families(before);
        EXPECT_FALSE(fonts.empty());
        EXPECT_EQ(Families(after), fonts);
        // The name itself stays, for a system that has its face.
        EXPECT_EQ(TObjectListBaseWnd::ListPrintFontName.toStdString(), name.toStdString());
    }
}

TEST_F(PrintFont, TheSettingsWindowShowsTheFaceDocumentsArePrintedIn)
{
    const QStringList names = MissingFontNames();
    ASSERT_FALSE(names.isEmpty());
    // No printer but one that writes a PDF file.
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    SetCurrentPrinter(&printer);
    const auto noPrinter = qScopeGuard([] { SetCurrentPrinter(nullptr); });
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        Settings()->SetDocumentFontName(name.toUtf8());
        // The settings window's printing page, closed with AButton.
        const auto settings = [&](const char *AButton) {
            QString shown;
            Runner.Expect("TAppSettingsWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                              shown = SettingsPageDocumentLayout->CBFontName->currentText();
                              Button(AForm, AButton)->click();
                          }));
            TV195MRV23->ASettings->trigger();
            EXPECT_EQ(Runner.Pending(), 0);
            return shown;
        };
        // The travel order of the trip, printed into AName.
        const auto printed = [&](const QString &AName) {
            const QString pdf = Dir.file(AName);
            printer.setOutputFileName(pdf);
            InTripsList([&](TTripsListWnd *AList) {
                AList->SelectResultFrame->SelectRowByIndex(0);
                AList->UpdateActionStates();
                AList->APrintTrips->trigger();
            });
            return Families(pdf);
        };
        const QString shown = settings("BCancel");
        const std::string before = printed(QStringLiteral("przed.pdf"));
        EXPECT_EQ(before, InPdf(shown));
        // OK without a change keeps the name, and the face.
        EXPECT_EQ(settings("BOK").toStdString(), shown.toStdString());
        EXPECT_EQ(Settings()->DocumentFontName().toStdString(), name.toStdString());
        EXPECT_EQ(printed(QStringLiteral("po.pdf")), before);
    }
}

// A page whose line is narrower than the whole name and wider than each of its parts.
TEST_F(PrintFont, ANameTooWideForItsColumnBreaksAfterItsHyphen)
{
    QString pdf;
    InTripsList([&](TTripsListWnd *AList) {
        Format(
            AList,
            [](TPrintReportFormatWnd *AFormat) {
                AFormat->EFontSize->setValue(20);
                AFormat->EMarginLeft->setValue(60);
                AFormat->EMarginRight->setValue(60);
            },
            "BOK");
        pdf = ListPdf(AList, QStringLiteral("osoby.pdf"), {TRIP_PERSON});
    });
    // Laid out as on the page: pdftotext's plain mode joins a word broken after a hyphen.
    const QString text = testsupport::PdfText(pdf, {QStringLiteral("-layout")});
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\\s*\\n\\s*")), Qt::SkipEmptyParts);
    EXPECT_TRUE(lines.contains(QStringLiteral("Wiśniewska-"))) << text.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Brzęczyszczykiewicz"))) << text.toStdString();
}

} // namespace
