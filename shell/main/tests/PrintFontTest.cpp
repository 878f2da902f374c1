// The font of printouts as the running program shows and uses it: the format window of a
// list and the settings window show the face a printout is really set in, OK without a
// change keeps it, a name too wide for its column breaks after its hyphen, and a list keeps
// its words whole wherever its line holds them.

#include "ShellMainTestSupport.h"

#include "core/Currency.h"
#include "documents/Printing.h"
#include "shell/FontNames.h"
#include "shell/main/AppSettingsWnd.h"
#include "testsupport/LocaleEnvironment.h"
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
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStandardPaths>

#include <cmath>
#include <map>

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
        SetCurrentPrinter(nullptr);
        Printer.reset();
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
                          CheckColumns(w, AColumns);
                          w->SetFileName(file);
                          Button(w, "BSave")->click();
                      }));
        Boxes.Answer(IDOK); // the notice of the saved file
        AList->APdf->trigger();
        return file;
    }

    // No printer but one that writes an A4 PDF file, until the test ends.
    QPrinter &PdfPrinter()
    {
        Printer = std::make_unique<QPrinter>();
        Printer->setOutputFormat(QPrinter::PdfFormat);
        Printer->setFullPage(true);
        Printer->setPageSize(QPageSize(QPageSize::A4));
        SetCurrentPrinter(Printer.get());
        return *Printer;
    }

    // The whole list printed through its print window into AFile, with the columns AColumns
    // (every offered one when empty).
    QString PrintList(TTripsListWnd *AList, const QString &AFile, const std::vector<unsigned> &AColumns = {})
    {
        Printer->setOutputFileName(Dir.file(AFile));
        Runner.Expect("TPrintReportWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                          auto *w = static_cast<TExportReportBaseWnd *>(AForm);
                          w->RBAll->setChecked(true);
                          CheckColumns(w, AColumns);
                          Button(w, "BPrint")->click();
                      }));
        AList->APrint->trigger();
        return Printer->outputFileName();
    }

    // Ticks the columns AColumns of an export window (every offered one when empty).
    static void CheckColumns(TExportReportBaseWnd *AWindow, const std::vector<unsigned> &AColumns)
    {
        TColsRange columns;
        for (QCheckBox *box : AWindow->FColumnBoxes)
            if (AColumns.empty()
                || std::find(AColumns.begin(), AColumns.end(), box->property("Tag").toUInt()) != AColumns.end())
                columns << box->property("Tag").toUInt();
        AWindow->SetCheckedColumns(columns);
    }

    // The list printed and saved as PDF files named after AName in AFace at APoints on a line
    // of ALine mm, set through its Format... window, with the columns AColumns.
    QStringList PrintedOn(TTripsListWnd *AList, const QString &AFace, int APoints, int ALine, const QString &AName,
                          const std::vector<unsigned> &AColumns = {})
    {
        Format(
            AList,
            [&](TPrintReportFormatWnd *AFormat) {
                const int index = AFormat->CBFonts->findText(AFace, Qt::MatchFixedString);
                ASSERT_GE(index, 0);
                AFormat->CBFonts->setCurrentIndex(index);
                AFormat->EFontSize->setValue(APoints);
                AFormat->EMarginLeft->setValue((210 - ALine) / 2);
                AFormat->EMarginRight->setValue(210 - ALine - (210 - ALine) / 2);
            },
            "BOK");
        const QString printed = PrintList(AList, AName + QStringLiteral("-wydruk.pdf"), AColumns);
        return QStringList{ListPdf(AList, AName + QStringLiteral(".pdf"), AColumns), printed};
    }

    std::map<QString, int> AddFortyOneTrips(const char *AOffice, const std::function<QString(int)> &ANumber = {});

    // The trips list printed and saved as PDF in DejaVu Serif at 11 pt, as a user printed it, on
    // a line of ALine mm (the default margins leave 170).
    QStringList PrintedInDejaVuSerif(int ALine = 210 - 2 * TObjectListBaseWnd::DefaultListPrintMarginLeft)
    {
        PdfPrinter();
        QStringList pdfs;
        InTripsList([&](TTripsListWnd *AList) {
            pdfs = PrintedOn(AList, QStringLiteral("DejaVu Serif"), 11, ALine, QStringLiteral("lista"));
        });
        return pdfs;
    }

    std::unique_ptr<QPrinter> Printer;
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
            Format(
                AList, [&](TPrintReportFormatWnd *AFormat) { shown = AFormat->CBFonts->currentText(); }, "BCancel");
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
            Format(
                AList, [](TPrintReportFormatWnd *) {}, "BOK");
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
    QPrinter &printer = PdfPrinter();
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

namespace {

// The width in mm of AText in AFace at APoints as the page draws it: the face's own advances,
// unhinted.
double DrawnMm(const QString &AFace, int APoints, bool ABold, const QString &AText)
{
    QFont font(AFace);
    font.setPixelSize(APoints * 100);
    font.setBold(ABold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return QFontMetricsF(font).horizontalAdvance(AText) / 100 * 25.4 / 72;
}

// The words of AText between blanks, the no-break space of amounts among them.
QStringList Words(const QString &AText)
{
    static const QRegularExpression blanks(QStringLiteral("[\\s\\x{a0}]+"));
    return AText.split(blanks, Qt::SkipEmptyParts);
}

// AText cut where a line may break: after each hyphen inside it, after the semicolon of a
// list, after a slash (a number's), and after a sign between two digits (a date's, whatever
// the locale writes).
QStringList BreakPieces(const QString &AText)
{
    QStringList pieces;
    qsizetype from = 0;
    for (qsizetype k = 1; k + 1 < AText.size(); ++k) {
        const QChar c = AText[k];
        if ((c == u'-' && AText[k - 1] != u'-') || c == u';' || (c == u'/' && AText[k + 1] != u'/')
            || (!c.isLetterOrNumber() && AText[k - 1].isDigit() && AText[k + 1].isDigit())) {
            pieces << AText.mid(from, k + 1 - from);
            from = k + 1;
        }
    }
    pieces << AText.mid(from);
    return pieces;
}

// What a cell may not break inside: its words, each cut where a line may break.
QStringList Pieces(const QString &AText)
{
    QStringList pieces;
    for (const QString &word : Words(AText))
        pieces << BreakPieces(word);
    return pieces;
}

// The words of a printed list, column by column, as its window shows them.
struct TListColumn
{
    QStringList CaptionWords;
    // The pieces of its texts, its amounts, which stand whole, and its dates, which break
    // only at their separators.
    QStringList Pieces, Values, Dates;
    // Its texts, where the list shows them whole (a trip's number).
    QStringList Whole;
    // The words of its texts that have no place to break.
    QStringList Plain;
};

// The printed list's pieces with their counts: a word broken between lines of a cell is
// missing whole, and its parts do not make it up. A ligature's glyph counts as its letters.
std::map<QString, int> PrintedPieces(const QString &APdf)
{
    std::map<QString, int> pieces;
    const QString text =
        testsupport::PdfText(APdf, {QStringLiteral("-layout")}).normalized(QString::NormalizationForm_KC);
    // A word printed whole counts as itself too: an amount stands whole.
    for (const QString &word : Words(text)) {
        const QStringList parts = BreakPieces(word);
        for (const QString &piece : parts)
            ++pieces[piece];
        if (parts.size() > 1)
            ++pieces[word];
    }
    return pieces;
}

// The pieces of AExpected printed fewer times than expected.
QStringList Broken(const std::map<QString, int> &APrinted, const std::map<QString, int> &AExpected)
{
    QStringList pieces;
    for (const auto &[piece, count] : AExpected)
        if (const auto found = APrinted.find(piece); found == APrinted.end() || found->second < count)
            pieces << piece;
    return pieces;
}

// The pieces AWord is printed in in the heading row of APdf: the words above its first row
// (the first line with a trip's number) that make it up in their order; 0 when none do.
int HeadingPieces(const QString &APdf, const QString &AWord)
{
    static const QRegularExpression number(QStringLiteral("^\\s*[A-Z]/\\d"));
    int pieces = 0;
    qsizetype at = 0;
    for (const QString &line : testsupport::PdfText(APdf, {QStringLiteral("-layout")}).split(u'\n')) {
        if (number.match(line).hasMatch())
            break;
        for (const QString &word : Words(line))
            if (at < AWord.size() && QStringView(AWord).mid(at).startsWith(word)) {
                at += word.size();
                ++pieces;
            }
    }
    return at == AWord.size() ? pieces : 0;
}

// The columns of AList, as its window shows them: those of AShown, or every one not hidden.
std::vector<TListColumn> ListColumns(TTripsListWnd *AList, const std::vector<unsigned> &AShown = {})
{
    std::vector<TListColumn> columns;
    TSelectResultFrame *grid = AList->SelectResultFrame;
    TSelectResult *result = AList->FQuery->Result;
    const QRegularExpression date(QStringLiteral("^\\d{1,4}\\D\\d{1,2}\\D\\d{1,4}$"));
    const QRegularExpression value(QStringLiteral("^[-+]?\\d[\\d\\s\\x{a0}.,:/-]*$"));
    for (std::int32_t i = 0; i < result->GetColumnCount(); ++i) {
        const auto symbol = static_cast<unsigned>(result->GetColumnSymbol(i));
        if (grid->FHiddenColumns.Contains(symbol)
            || (!AShown.empty() && std::find(AShown.begin(), AShown.end(), symbol) == AShown.end()))
            continue;
        TListColumn &column = columns.emplace_back();
        const bool shownWhole = grid->FWholeTextColumns.Contains(symbol);
        column.CaptionWords = result->GetColumnAlias(i).split(u' ', Qt::SkipEmptyParts);
        for (std::int32_t r = 0; r < grid->GetRowCount(); ++r) {
            const QString text = TSelectResultFrame::CellText(grid->GetRowRecord(r)->GetField(i));
            if (date.match(text).hasMatch())
                column.Dates << text;
            else if (value.match(text).hasMatch())
                column.Values << text;
            else {
                column.Pieces << Pieces(text);
                if (shownWhole)
                    column.Whole << text;
                for (const QString &word : Words(text))
                    if (BreakPieces(word).size() == 1)
                        column.Plain << word;
            }
        }
    }
    return columns;
}

// The lines in mm that hold the texts of a list's columns printed in a face at a size: every
// amount and piece of a date (Must; of each column, Musts), every piece of a text besides
// (Pieces), every caption's word besides (Heads), and the texts the list shows whole
// besides (Whole).
struct TLines
{
    double Must = 0, Pieces = 0, Heads = 0, Whole = 0;
    std::vector<double> Musts;
};

TLines LinesOf(const std::vector<TListColumn> &AColumns, const QString &AFace, int APoints)
{
    const double padding = 4 * 25.4 / 72; // two points either side of a cell's text
    const auto widest = [&](const QStringList &ATexts, bool ABold) {
        double w = 0;
        for (const QString &text : ATexts)
            w = std::max(w, DrawnMm(AFace, APoints, ABold, text));
        return w;
    };
    TLines lines;
    for (const TListColumn &column : AColumns) {
        QStringList dates;
        for (const QString &text : column.Dates)
            dates << BreakPieces(text);
        const double must = lines.Musts.emplace_back(std::max(widest(column.Values, false), widest(dates, false)));
        lines.Must += must + padding;
        const double pieces = std::max(must, widest(column.Pieces, false));
        lines.Pieces += pieces + padding;
        const double heads = std::max(pieces, widest(column.CaptionWords, true));
        lines.Heads += heads + padding;
        lines.Whole += std::max(heads, widest(column.Whole, false)) + padding;
    }
    return lines;
}

// Each distinct piece of the columns' rows with its count: the words of their amounts, the
// pieces of their dates and of their texts.
std::map<QString, int> RowPieces(const std::vector<TListColumn> &AColumns)
{
    std::map<QString, int> pieces;
    for (const TListColumn &column : AColumns) {
        for (const QString &text : column.Values)
            for (const QString &piece : Words(text))
                ++pieces[piece];
        for (const QString &text : column.Dates)
            for (const QString &piece : Pieces(text))
                ++pieces[piece];
        for (const QString &piece : column.Pieces)
            ++pieces[piece];
    }
    return pieces;
}

} // namespace

// A face at a size, under a locale.
struct TWordCase
{
    const char *Locale;
    const char *Face;
    int Points;
};

void PrintTo(const TWordCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Locale << " " << ACase.Face << " " << ACase.Points;
}

class PrintFontWords : public PrintFont, public testing::WithParamInterface<TWordCase>
{
};

// A list of trips to every country of the built-in table, by persons of long double-barrelled
// names, is printed and saved as PDF in the faces and sizes the format window offers, under
// the locales the program's users have: once on a line that just holds every piece of the
// rows with their dates broken at their separators, where no word of the rows breaks (a
// caption's word may), once on a line that holds the captions' words besides, where none
// breaks, once on a line that holds the trip numbers whole besides, and once on a narrower
// line, where only the widest words break and every amount and piece of a date stands whole.
TEST_P(PrintFontWords, TheListKeepsItsWordsWholeWhereverTheLineHoldsThem)
{
    const TWordCase &row = GetParam();
    const TLocaleEnvironment locale(row.Locale);
    QFile table(QStringLiteral(":/rcdata/11001"));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    // A country's id is its line in the table.
    const int countries = int(QString::fromUtf8(table.readAll()).split(u'\n', Qt::SkipEmptyParts).size());
    ASSERT_GT(countries, 190);
    const char *persons[] = {"Grzegorz Brzęczyszczykiewicz", "Anna Wiśniewska-Brzęczyszczykiewicz",
                             "Konstanty Szczebrzeszyński-Dziewięcki", "Małgorzata Pietrzykowska-Żółkiewska",
                             "Jan Nowak"};
    const char *places[] = {"Bielsko-Biała", "Kędzierzyn-Koźle", "Warszawa", "Konstancin-Jeziorna", "Szczebrzeszyn"};
    for (int i = 1; i <= countries; ++i) {
        TTrip trip;
        trip.Type = 1u;
        trip.SeqNo = QStringLiteral("K/%1/12/2026").arg(i + 1);
        trip.IssueDate = testsupport::Day(2026, 12, 1 + i % 13);
        trip.Begin = testsupport::Day(2026, 12, 14 + i % 7);
        trip.End = testsupport::Day(2026, 12, 21 + i % 9);
        trip.TotalCost = Currency::FromDouble(1234.56 * (i % 11));
        trip.Person->Name = QString::fromUtf8(persons[i % std::size(persons)]);
        trip.DestinationsMode = dmOneDestination;
        trip.Destination->Place = QString::fromUtf8(places[i % std::size(places)]);
        trip.Destination->Country = std::uint32_t(i);
        Dbstorage::TvTripDBStorage()->InsertObjectTree(&trip);
    }
    PdfPrinter();
    ASSERT_EQ(TObjectListBaseWnd::ListPdfPageWidth, 210);

    // A line is tried only where an A4 page has it: at 11 pt no line holds every piece of
    // this list, and the narrower one is then the line of the default margins.
    {
        const QString face = QString::fromUtf8(row.Face);
        const int points = row.Points;
        InTripsList([&](TTripsListWnd *AList) {
            ASSERT_EQ(AList->SelectResultFrame->GetRowCount(), countries + 1); // and the trip every test of these has
            const std::vector<TListColumn> columns = ListColumns(AList);
            ASSERT_GE(columns.size(), 7u);
            const TLines lines = LinesOf(columns, face, points);
            // Each distinct piece of the rows with its count, and of the captions besides, and
            // the width of each word of a text without a hyphen (a compound whose first piece
            // is too wide for its column is cut across its hyphen, so its later pieces need not
            // stay whole) with the width its column has in any case, for its amounts and its
            // dates' pieces.
            const std::map<QString, int> rowsExpected = RowPieces(columns);
            std::map<QString, int> expected;
            std::map<QString, double> texts, room;
            QSet<QString> whole; // the words of dates and amounts
            for (std::size_t c = 0; c < columns.size(); ++c) {
                const TListColumn &column = columns[c];
                for (const QString &text : column.CaptionWords)
                    for (const QString &piece : Words(text))
                        ++expected[piece];
                for (const QString &text : column.Values)
                    for (const QString &piece : Words(text))
                        whole.insert(piece);
                for (const QString &text : column.Dates)
                    for (const QString &piece : Pieces(text))
                        whole.insert(piece);
                for (const QString &word : column.Plain) {
                    texts[word] = DrawnMm(face, points, false, word);
                    room[word] = room.count(word) ? std::min(room[word], lines.Musts[c]) : lines.Musts[c];
                }
            }
            for (const auto &[piece, count] : rowsExpected)
                expected[piece] += count;

            // Printed on a line of ALine mm where the page has it, no piece of AExpected breaks;
            // the files printed.
            const auto printedWhole = [&](int ALine, const QString &AName, const std::map<QString, int> &AExpected) {
                if (ALine > 200)
                    return QStringList();
                const QStringList pdfs = PrintedOn(AList, face, points, ALine, AName);
                for (const QString &pdf : pdfs) {
                    SCOPED_TRACE(pdf.toStdString());
                    const std::map<QString, int> printed = PrintedPieces(pdf);
                    EXPECT_FALSE(printed.empty());
                    EXPECT_EQ(Broken(printed, AExpected).join(u' ').toStdString(), "");
                }
                return pdfs;
            };
            // A third of a mm to spare in all, for the rounding of the columns' shares. Where
            // the line holds every piece of the rows, none breaks, though a caption's word may:
            // the caption stands once, a word of the rows in every row it is in.
            printedWhole(int(std::ceil(lines.Pieces + 0.3)), QStringLiteral("wiersze"), rowsExpected);
            // Where it holds the captions' words besides, nothing breaks.
            const int holding = int(std::ceil(lines.Heads + 0.3));
            printedWhole(holding, QStringLiteral("cala"), expected);

            // And where the line holds the trip numbers whole too, they print whole.
            std::map<QString, int> numbers;
            for (const TListColumn &column : columns)
                for (const QString &text : column.Whole)
                    ++numbers[text];
            ASSERT_FALSE(numbers.empty());
            for (const QString &pdf :
                 printedWhole(int(std::ceil(lines.Whole + 0.3)), QStringLiteral("numery"), expected)) {
                SCOPED_TRACE(pdf.toStdString());
                std::map<QString, int> words;
                for (const QString &word : Words(testsupport::PdfText(pdf, {QStringLiteral("-layout")})))
                    ++words[word];
                QStringList split;
                for (const auto &[number, count] : numbers)
                    if (words[number] < count)
                        split << number;
                EXPECT_EQ(split.join(u' ').toStdString(), "");
            }

            const int defaultLine = 210 - 2 * TObjectListBaseWnd::DefaultListPrintMarginLeft;
            const int narrower = std::min(holding - 10, defaultLine);
            if (lines.Must + 1 >= narrower)
                return; // not even every amount and date fits
            for (const QString &pdf : PrintedOn(AList, face, points, narrower, QStringLiteral("waska"))) {
                SCOPED_TRACE(pdf.toStdString());
                const QStringList pieces = Broken(PrintedPieces(pdf), expected);
                ASSERT_FALSE(pieces.isEmpty());
                // The widest break first: no piece stays whole that is wider than one broken,
                // but for the rounding of the columns' parts, unless its column has room for it
                // anyway.
                double narrowestBroken = 1e9, widestWhole = 0;
                QString narrowest, widestOne;
                for (const QString &piece : pieces) {
                    EXPECT_FALSE(whole.contains(piece)) << "a date or an amount breaks: " << piece.toStdString();
                    const auto found = texts.find(piece);
                    if (found != texts.end() && found->second < narrowestBroken) {
                        narrowestBroken = found->second;
                        narrowest = piece;
                    }
                }
                for (const auto &[piece, width] : texts)
                    if (!pieces.contains(piece) && width > room[piece] && width > widestWhole) {
                        widestWhole = width;
                        widestOne = piece;
                    }
                EXPECT_LE(widestWhole, narrowestBroken + 0.2)
                    << widestOne.toStdString() << " stays whole, " << narrowest.toStdString() << " breaks";
            }
        });
    }
}

INSTANTIATE_TEST_SUITE_P(
    LocalesFacesAndSizes, PrintFontWords,
    testing::Values(TWordCase{"C.UTF-8", "Liberation Sans", 7}, TWordCase{"C.UTF-8", "DejaVu Sans", 7},
                    TWordCase{"C.UTF-8", "Liberation Serif", 7}, TWordCase{"pl_PL.UTF-8", "Liberation Sans", 7},
                    TWordCase{"C.UTF-8", "DejaVu Serif", 9}, TWordCase{"pl_PL.UTF-8", "DejaVu Serif", 9},
                    TWordCase{"C.UTF-8", "URW Bookman", 9}, TWordCase{"pl_PL.UTF-8", "URW Bookman", 9},
                    TWordCase{"C.UTF-8", "DejaVu Serif", 11}, TWordCase{"pl_PL.UTF-8", "DejaVu Serif", 11},
                    TWordCase{"C.UTF-8", "URW Bookman", 11}, TWordCase{"pl_PL.UTF-8", "URW Bookman", 11}),
    [](const testing::TestParamInfo<TWordCase> &AInfo) {
        QString name = QString::fromUtf8(AInfo.param.Locale).section(u'.', 0, 0) + u'_'
                       + QString::fromUtf8(AInfo.param.Face) + u'_' + QString::number(AInfo.param.Points);
        return name.remove(u' ').toStdString();
    });

// The trips of a list a user printed besides the fixture's: 40, every third to AOffice,
// numbered ANumber (of 2 to 41) or "K/2/12/2026" on; the trips' count of each word of the
// long names and of AOffice besides its first ("Wojewódzki").
std::map<QString, int> PrintFont::AddFortyOneTrips(const char *AOffice, const std::function<QString(int)> &ANumber)
{
    const char *persons[] = {"Grzegorz Brzęczyszczykiewicz", "Jan Nowak", "Anna Kowalska"};
    const char *places[] = {AOffice, "Kraków", "Gdańsk"};
    const QString office = QString::fromUtf8(AOffice).section(u' ', 1);
    // The fixture's trip is by Anna Wiśniewska-Brzęczyszczykiewicz.
    std::map<QString, int> names{{QStringLiteral("Brzęczyszczykiewicz"), 1}, {office, 0}};
    for (int i = 2; i <= 41; ++i) {
        TTrip trip;
        trip.Type = 1u;
        trip.SeqNo = ANumber ? ANumber(i) : QStringLiteral("K/%1/12/2026").arg(i);
        trip.IssueDate = testsupport::Day(2026, 12, 1 + i % 13);
        trip.Begin = testsupport::Day(2026, 12, 14 + i % 7);
        trip.End = testsupport::Day(2026, 12, 21 + i % 9);
        trip.TotalCost = Currency::FromDouble(123.45 * (i % 5));
        trip.Person->Name = QString::fromUtf8(persons[i % 3]);
        trip.DestinationsMode = dmOneDestination;
        trip.Destination->Place = QString::fromUtf8(places[i % 3]);
        trip.Destination->Country = CountryPoland;
        Dbstorage::TvTripDBStorage()->InsertObjectTree(&trip);
        if (i % 3 == 0) {
            ++names[QStringLiteral("Brzęczyszczykiewicz")];
            ++names[office];
        }
    }
    return names;
}

// The list a user printed: 41 trips in DejaVu Serif at 11 pt on the default margins, under
// pl_PL. The line holds every word of the rows, but not every caption's word besides: a
// caption's word gives way, the fewest that may, and the long names print whole in every row.
TEST_F(PrintFont, AWordOfTheRowsTakesTheRoomBeforeACaptionsWord)
{
    const TLocaleEnvironment locale("pl_PL.UTF-8");
    const std::map<QString, int> names = AddFortyOneTrips("Urząd Wojewódzki");
    const QStringList pdfs = PrintedInDejaVuSerif();
    ASSERT_EQ(pdfs.size(), 2);
    for (const QString &pdf : pdfs) {
        SCOPED_TRACE(pdf.toStdString());
        std::map<QString, int> printed = PrintedPieces(pdf);
        for (const auto &[name, count] : names)
            EXPECT_EQ(printed[name], count) << name.toStdString();
        // The amounts whole.
        EXPECT_EQ(printed[QStringLiteral("493,80")], 8);
        // Of the captions, only the widest word gives way.
        for (const char *word : {"Numer", "Data", "Delegowany", "Miejsce", "Kraj", "Koszty", "Zaliczki"})
            EXPECT_EQ(printed[QString::fromUtf8(word)], 1) << word;
        EXPECT_EQ(printed[QStringLiteral("wystawienia")], 0);
    }
}

// The same list with an office whose name DejaVu Serif sets with "ffi" as one glyph, wider
// than its pairs: the name takes the room it is drawn in, and prints whole in every row.
TEST_F(PrintFont, AWordSetWithALigatureTakesTheRoomItIsDrawnIn)
{
    const TLocaleEnvironment locale("pl_PL.UTF-8");
    const std::map<QString, int> names = AddFortyOneTrips("Urząd Sheffieldzki");
    const QStringList pdfs = PrintedInDejaVuSerif();
    ASSERT_EQ(pdfs.size(), 2);
    for (const QString &pdf : pdfs) {
        SCOPED_TRACE(pdf.toStdString());
        EXPECT_EQ(Broken(PrintedPieces(pdf), names).join(u' ').toStdString(), "");
    }
}

// Numbered by a template with the destination, the trips' numbers are too wide for any line
// of the page. Printed with their dates and amounts on a line that just holds every part of
// the numbers between their slashes and hyphens and every piece of the rest, each number
// breaks at its separators, and nothing breaks inside.
TEST_F(PrintFont, ANumberThatCannotStandWholeBreaksAtItsSeparators)
{
    const TLocaleEnvironment locale("pl_PL.UTF-8");
    AddFortyOneTrips("Urząd Wojewódzki", [](int ATrip) {
        return QStringLiteral("Z/%1/2026/WYSPY-ŚW-TOMASZA").arg(ATrip, 2, 10, QLatin1Char('0'));
    });
    const std::vector<unsigned> shown{TRIP_SEQNO, TRIP_ISSUEDATE, TRIP_BEGIN, TRIP_END, TRIP_TOTALCOST};
    const QString face = QStringLiteral("DejaVu Serif");
    PdfPrinter();
    InTripsList([&](TTripsListWnd *AList) {
        const std::vector<TListColumn> columns = ListColumns(AList, shown);
        ASSERT_EQ(columns.size(), shown.size());
        const TLines lines = LinesOf(columns, face, 11);
        const int line = int(std::ceil(lines.Pieces + 0.3));
        ASSERT_LT(line, lines.Whole) << "the numbers stand whole";
        const std::map<QString, int> expected = RowPieces(columns);
        ASSERT_EQ(expected.count(QStringLiteral("TOMASZA")), 1u);
        for (const QString &pdf : PrintedOn(AList, face, 11, line, QStringLiteral("numery"), shown)) {
            SCOPED_TRACE(pdf.toStdString());
            EXPECT_EQ(Broken(PrintedPieces(pdf), expected).join(u' ').toStdString(), "");
        }
    });
}

// The list a user printed, on a line 2 mm narrower than the default margins leave: two
// captions' words must break. Cut to one common width, "wystawienia" took three pieces
// ("wyst", "awie", "nia") beside "Zaliczki" in two; the room the two share holds each in two.
// Each breaks into as few pieces as the line allows beside the other, and the room left
// saves the rows' lines: every date stands in two, its day and month over its year.
TEST_F(PrintFont, ACaptionsWordThatMustBreakBreaksIntoTheFewestPiecesTheLineAllows)
{
    const TLocaleEnvironment locale("pl_PL.UTF-8");
    AddFortyOneTrips("Urząd Wojewódzki");
    const QStringList pdfs = PrintedInDejaVuSerif(168);
    ASSERT_EQ(pdfs.size(), 2);
    static const QRegularExpression dayAndMonth(QStringLiteral("^\\d\\d\\.12\\.$"));
    for (const QString &pdf : pdfs) {
        SCOPED_TRACE(pdf.toStdString());
        EXPECT_EQ(HeadingPieces(pdf, QStringLiteral("wystawienia")), 2);
        EXPECT_EQ(HeadingPieces(pdf, QStringLiteral("Zaliczki")), 2);
        int dates = 0;
        for (const QString &word : Words(testsupport::PdfText(pdf, {QStringLiteral("-layout")})))
            dates += dayAndMonth.match(word).hasMatch() ? 1 : 0;
        EXPECT_EQ(dates, 3 * 41);
    }
}

} // namespace
