// The CSV import as a user runs it: Narzędzia → Wymiana danych (CSV), the routes imported from
// a file. A cell that does not read as its column needs refuses the whole import, naming the
// place, and the count of what was imported is written in Polish. The persons exported and
// imported back are the same persons for the trips saved afterwards.

#include "ShellMainTestSupport.h"

#include "backup/windows/CsvForm.h"
#include "bindings/Guitransl.h"
#include "bindings/Strconv.h"
#include "dbengine/Dataexchangecore.h"
#include "shell/core/AppSettings.h"
#include "testsupport/Screenshot.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/TypeText.h"
#include "testsupport/tripdb/TvDatabaseTestSupport.h"
#include "tripmodel/TvdataIds.h"
#include "tripwindows/DictionaryListWnds.h"
#include "tripwindows/TripForm.h"
#include "windows/CharsetFrame.h"
#include "windows/DictionaryComboFrm.h"
#include "windows/SelectResultFrm.h"

#include <QAbstractButton>
#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QtTest/QTest>

#include <algorithm>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;

namespace {

class CsvImport : public StartedProgramTest
{
protected:
    void SetUp() override
    {
        StartedProgramTest::SetUp();
        AddRoute("Kraków", "Warszawa", 295);
        AddRoute("Łódź", "Kraków", 270);
    }

    static void AddRoute(const char *AFrom, const char *ATo, double ALength)
    {
        TRoute route;
        route.From = QString::fromUtf8(AFrom);
        route.To = QString::fromUtf8(ATo);
        route.Length = ALength;
        Dbstorage::TvTripDBStorage()->InsertObjectTree(&route);
    }

    // The routes as from|to|length, sorted.
    static QStringList Routes()
    {
        QStringList rows;
        Dbstorage::TGlobalContainer *table = Dbstorage::TvTripDBStorage()->GetContainerByType(otRoute);
        for (TBasicDataObject *record : table->Records.Peeked())
            rows << QStringList{record->FindProperty(ROUTE_FROM)->AsString(), record->FindProperty(ROUTE_TO)->AsString(),
                                record->FindProperty(ROUTE_LENGTH)->AsString()}
                        .join(u'|');
        rows.sort();
        return rows;
    }

    QString WriteFile(const QString &AName, const QString &AText) { return WriteBytes(AName, AText.toUtf8()); }

    QString WriteBytes(const QString &AName, const QByteArray &ABytes)
    {
        const QString path = Dir.file(AName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ABytes);
        return path;
    }

    // Every table of the store as the archive writes it.
    static QByteArray Tables()
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        Dbstorage::TvTripDBStorage()->WriteContainers(buffer);
        return buffer.data();
    }

    // The exchange window, opened from the main window's menu, set to import the routes from
    // a file with a heading, ';' between the cells and the chosen decimal separator; AWork
    // runs in it and closes it.
    void InTheWindow(const std::function<void(TCsvWnd *)> &AWork)
    {
        TScriptedModalRunner runner;
        runner.Expect("TCsvWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                          auto *wnd = qobject_cast<TCsvWnd *>(AForm);
                          ASSERT_NE(wnd, nullptr);
                          const int routes = wnd->CBDatabase->findText(QStringLiteral("Trasy przejazdu"));
                          ASSERT_GE(routes, 0);
                          wnd->CBDatabase->setCurrentIndex(routes);
                          wnd->CBDatabaseSelect();
                          wnd->CBOperationType->setCurrentIndex(1);
                          wnd->CBOperationTypeSelect();
                          wnd->RBSemicolon->click();
                          wnd->CBHeadingRow->setChecked(true);
                          AWork(wnd);
                          QTest::mouseClick(wnd->BClose, Qt::LeftButton);
                      }));
        Wnd->ADataExchange->trigger();
        EXPECT_EQ(runner.Pending(), 0);
    }

    // Runs the import of APath in AMode (0 replace .. 3 add and update) as the program does,
    // answering Yes to the question; the texts of the other boxes, and in AAsked whether the
    // question came first. The window shows its refusals itself: none may leave the click,
    // since Qt's signal emission is built without exception clean-ups.
    static QStringList Import(TCsvWnd *AWnd, const QString &APath, int AMode, bool APoint, bool *AAsked = nullptr)
    {
        AWnd->CBImportMode->setCurrentIndex(AMode);
        AWnd->CBDecimalSeparator->setCurrentIndex(APoint ? 1 : 0);
        AWnd->EFile->setText(APath);
        TScriptedMessageBoxes boxes;
        const QString question = QString::fromUtf8(GTL_LngStr("CSVWND", "ImportPrompt"));
        boxes.Answer(IDYES).Answer(IDOK);
        EXPECT_NO_THROW(AWnd->BExecute->click());
        QStringList texts;
        for (const auto &box : boxes.Shown())
            texts << box.Request.Text;
        // The question may go on with the words the file's letters make.
        const bool asked = !texts.isEmpty() && texts.first().startsWith(question);
        if (asked)
            texts.removeFirst();
        else // a refusal before the question takes only one of the two answers
            boxes.ExpectNoUnused();
        if (AAsked != nullptr)
            *AAsked = asked;
        return texts;
    }
};

// Exports the list of AQuery from the open exchange window into APath, multi-line texts
// flattened or not; the texts of the boxes shown.
QStringList ExportFrom(TCsvWnd *AWnd, std::int32_t AQuery, const QString &APath, bool AFlatten)
{
    QStringList texts;
    const int item = AWnd->CBDatabase->findText(Dbstorage::TvTripDBStorage()->GetQueryCaption(AQuery));
    EXPECT_GE(item, 0);
    AWnd->CBDatabase->setCurrentIndex(item);
    AWnd->CBDatabaseSelect();
    AWnd->CBFlattenMultiLineText->setChecked(AFlatten);
    AWnd->CBShowFile->setChecked(false);
    AWnd->EFile->setText(APath);
    TScriptedMessageBoxes boxes;
    boxes.Answer(IDOK);
    AWnd->BExecute->click();
    for (const auto &box : boxes.Shown())
        texts << box.Request.Text;
    return texts;
}

const QString Heading = QStringLiteral("Skąd;Dokąd;Przez;Odległość (km);Komentarz\r\n");

// The refusal of a byte that the chosen set reads as a control character, the sets to choose
// instead named.
QString ControlRefusal(const char *ALine, const char *AColumn, const char *AByte, const char *AChosen,
                       const char *ASuggested)
{
    return QStringLiteral("Wiersz %1 pliku CSV, kolumna „%2”: bajt %3 (szesnastkowo) jest w wybranym kodowaniu "
                          "„%4” znakiem sterującym, którego nie może zawierać żaden tekst. Plik został zapisany w "
                          "innym kodowaniu: wybierz je w polu „Kodowanie:”, na przykład %5. Nic nie zostało "
                          "zaimportowane.")
        .arg(QString::fromUtf8(ALine), QString::fromUtf8(AColumn), QString::fromUtf8(AByte), QString::fromUtf8(AChosen),
             QString::fromUtf8(ASuggested));
}

} // namespace

TEST_F(CsvImport, ACellThatIsNoNumberRefusesTheImportInEveryModeAndNothingChanges)
{
    const struct
    {
        const char *Cell;
        bool Point; // the decimal separator chosen: full stop, else comma
    } rows[] = {
        {"abc", true},          {"170,5", true}, {"12.5.5", true},        {"12,5,5", false},
        {"12.5", false},        {"1e3", true},   {"12 500", true},        {"-", true},
        {"5 km", true},         {"--5", true},   {"0x10", true},          {"12.", false},
        {"dwadzieścia", false}, {"1e309", true}, {"1,000,000,000", true},
    };
    const QStringList before = Routes();
    InTheWindow([&](TCsvWnd *AWnd) {
        int file = 0;
        for (const auto &row : rows) {
            const QString cell = QString::fromUtf8(row.Cell);
            const QString path = WriteFile(QStringLiteral("trasy%1.csv").arg(++file),
                                           Heading + QStringLiteral("Gdańsk;Sopot;;12;\r\nKraków;Wrocław;Opole;%1;\r\n")
                                                         .arg(cell));
            for (int mode = 0; mode < 4; ++mode) {
                SCOPED_TRACE(std::string(row.Cell) + " in mode " + std::to_string(mode + 1));
                bool asked = true;
                const QStringList shown = Import(AWnd, path, mode, row.Point, &asked);
                // The separator is chosen before the question: the cell is refused before it.
                EXPECT_FALSE(asked);
                ASSERT_EQ(shown.size(), 1);
                EXPECT_EQ(shown.at(0).toStdString(),
                          QStringLiteral("Wiersz 3 pliku CSV, kolumna „Odległość (km)”: tekst „%1” nie jest "
                                         "liczbą zapisaną z wybranym separatorem dziesiętnym („%2”). Nic "
                                         "nie zostało zaimportowane.")
                              .arg(cell, row.Point ? QStringLiteral(".") : QStringLiteral(","))
                              .toStdString());
                EXPECT_EQ(Routes(), before);
            }
        }
    });
}

TEST_F(CsvImport, ARowOfAnotherColumnCountIsNamedByItsLine)
{
    const QStringList before = Routes();
    InTheWindow([&](TCsvWnd *AWnd) {
        const QString path =
            WriteFile(QStringLiteral("trasy.csv"), Heading + QStringLiteral("Gdańsk;Sopot;;12;\r\n\r\nKraków;Opole;150\r\n"));
        const QStringList shown = Import(AWnd, path, 0, true);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.at(0), QStringLiteral("Wiersz 4 pliku CSV: liczba kolumn (3) jest inna niż liczba wybranych "
                                              "kolumn (5). Nic nie zostało zaimportowane."));
    });
    EXPECT_EQ(Routes(), before);
}

TEST_F(CsvImport, TheCountOfImportedRecordsTakesItsPolishForm)
{
    const struct
    {
        int Records;
        const char *Shown;
    } rows[] = {{1, "1 rekord"},    {2, "2 rekordy"},   {4, "4 rekordy"}, {5, "5 rekordów"},
                {12, "12 rekordów"}, {22, "22 rekordy"}};
    InTheWindow([&](TCsvWnd *AWnd) {
        for (const auto &row : rows) {
            SCOPED_TRACE(row.Records);
            QString text = Heading;
            for (int i = 0; i < row.Records; ++i)
                text += QStringLiteral("Miasto %1;Gdańsk;;%2.5;\r\n").arg(i).arg(i);
            const QStringList shown = Import(AWnd, WriteFile(QStringLiteral("trasy.csv"), text), 0, true);
            ASSERT_EQ(shown.size(), 1);
            EXPECT_EQ(shown.at(0), QStringLiteral("Operacja zakończona pomyślnie. Zaimportowano %1.")
                                       .arg(QString::fromUtf8(row.Shown)));
            EXPECT_EQ(Routes().size(), row.Records);
        }
    });
}

// A blank distance is no distance given, as in the route window's empty field: the route comes
// in with 0 km, as before. Numbers in the chosen form come in whole.
// The empty lines at the end of a file are no lines: 5,000 lines, the heading among them,
// followed by an empty line come in, as does the file without it.
TEST_F(CsvImport, AFilesTrailingEmptyLinesAreNoLines)
{
    QByteArray lines = Heading.toUtf8();
    for (int i = 1; i < 5000; ++i)
        lines += "Miasto " + QByteArray::number(i) + ";Hel;;1;\r\n";
    for (const QByteArray &end : {QByteArray(), QByteArray("\r\n"), QByteArray("\n\r\n")}) {
        SCOPED_TRACE(end.toHex().toStdString());
        InTheWindow([&](TCsvWnd *AWnd) {
            const QStringList told = Import(AWnd, WriteBytes(QStringLiteral("trasy.csv"), lines + end), 0, false);
            EXPECT_EQ(told.join(u'\n').toStdString(),
                      "Operacja zakończona pomyślnie. Zaimportowano 4999 rekordów.");
        });
        EXPECT_EQ(Routes().size(), 4999);
    }
}

TEST_F(CsvImport, ABlankNumberCellIsTheEmptyValueAndWellFormedNumbersComeInWhole)
{
    InTheWindow([&](TCsvWnd *AWnd) {
        const QString path = WriteFile(QStringLiteral("trasy.csv"),
                                       Heading + QStringLiteral("Gdańsk;Sopot;;;\r\nKraków;Opole;;  ;\r\n"
                                                                "Łódź;Kutno;;-2,25;\r\nGdynia;Hel;;1 ;\r\n"));
        const QStringList shown = Import(AWnd, path, 0, false);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.at(0), QStringLiteral("Operacja zakończona pomyślnie. Zaimportowano 4 rekordy."));
    });
    EXPECT_EQ(Routes(), (QStringList{QStringLiteral("Gdańsk|Sopot|0.000000"), QStringLiteral("Gdynia|Hel|1.000000"),
                                     QStringLiteral("Kraków|Opole|0.000000"), QStringLiteral("Łódź|Kutno|-2.250000")}));
}

// What a file holds comes in whole or not at all: bytes that are no text in the chosen
// character set (undefined there, or a control character), a zero byte, a UTF-16 file, too
// many lines, a row of another column count, a text longer than its column keeps, a number
// beyond its column and a file without records are each refused, naming the place, in every
// mode, and the tables stay as they were to the byte. All that the file alone decides is
// refused before the question.
TEST_F(CsvImport, AFileThatCannotBeTakenWholeIsRefusedInEveryModeAndNothingChanges)
{
    const QByteArray cp1250Heading =
        Strconv::ConvertFromUnicode_2(QStringLiteral("Skąd;Dokąd;Przez;Odległość (km);Komentarz\r\n"),
                                      Strconv::csWindows1250);
    const QByteArray asciiHeading = "Skad;Dokad;Przez;Km;Komentarz\r\n";
    const QString nothing = QStringLiteral(
        "Plik CSV nie zawiera żadnego rekordu do zaimportowania. Nic nie zostało zmienione: pusty plik ani plik "
        "z samym wierszem nazw kolumn nie opróżnia tabeli.");
    const auto charset = [](const char *ALine, const char *AColumn, const char *AByte, const char *AChosen,
                            const char *ASuggested) {
        return QStringLiteral("Wiersz %1 pliku CSV, kolumna „%2”: bajt %3 (szesnastkowo) nie jest znakiem w wybranym "
                              "kodowaniu „%4”. Plik został zapisany w innym kodowaniu: wybierz je w polu „Kodowanie:”, "
                              "na przykład %5. Nic nie zostało zaimportowane.")
            .arg(QString::fromUtf8(ALine), QString::fromUtf8(AColumn), QString::fromUtf8(AByte),
                 QString::fromUtf8(AChosen), QString::fromUtf8(ASuggested));
    };
    const auto tooLong = [](const char *ALine, const char *AColumn, const QString &AShown, int ALimit) {
        return QStringLiteral("Wiersz %1 pliku CSV, kolumna „%2”: tekst „%3” jest dłuższy, niż mieści ta kolumna "
                              "(najwyżej %4 bajtów w zapisie UTF-8; litera z polskim znakiem zajmuje 2 bajty). Nic "
                              "nie zostało zaimportowane.")
            .arg(QString::fromUtf8(ALine), QString::fromUtf8(AColumn), AShown)
            .arg(ALimit);
    };
    const auto utf16 = [](const char *ABom) {
        return QStringLiteral("Plik CSV został zapisany w kodowaniu UTF-16 (zaczyna się bajtami %1), którego nie ma w "
                              "polu „Kodowanie:”. Zapisz go w kodowaniu UTF-8 i zaimportuj ponownie. Nic nie zostało "
                              "zaimportowane.")
            .arg(QString::fromUtf8(ABom));
    };
    const auto utf8 = [](const char *AChosen, const char *ALine, const char *ABytes, const char *ACharacter,
                         const char *AMisread) {
        return QStringLiteral(
                   "Plik CSV został zapisany w kodowaniu UTF-8, a nie w wybranym kodowaniu „%1”: w wierszu %2 "
                   "bajty %3 (szesnastkowo) to w UTF-8 znak „%4”, a w wybranym kodowaniu %5. Wybierz "
                   "„UTF-8 (wielojęzykowe)” w polu „Kodowanie:” i zaimportuj ponownie. Nic nie zostało "
                   "zaimportowane.")
            .arg(QString::fromUtf8(AChosen), QString::fromUtf8(ALine), QString::fromUtf8(ABytes),
                 QString::fromUtf8(ACharacter), QString::fromUtf8(AMisread));
    };
    const auto unclosed = [](const char *ALine, const char *AColumn, const char *AText) {
        return QStringLiteral(
                   "Wiersz %1 pliku CSV, kolumna „%2”: cudzysłów otwierający tekst „%3” nie został zamknięty "
                   "aż do końca pliku, więc cała dalsza treść pliku byłaby tym jednym tekstem. Nic nie "
                   "zostało zaimportowane.")
            .arg(QString::fromUtf8(ALine), QString::fromUtf8(AColumn), QString::fromUtf8(AText));
    };
    const auto afterQuote = [](const char *ALine, const char *AColumn, const char *AQuoted, const char *AAfter) {
        return QStringLiteral("Wiersz %1 pliku CSV, kolumna „%2”: po cudzysłowie zamykającym tekst „%3” stoi „%4”, a "
                              "powinien stać separator kolumn albo koniec wiersza. Nic nie zostało zaimportowane.")
            .arg(QString::fromUtf8(ALine), QString::fromUtf8(AColumn), QString::fromUtf8(AQuoted),
                 QString::fromUtf8(AAfter));
    };
    const auto controlByte = [](const char *AColumn, const char *AByte) {
        return QStringLiteral("Wiersz 2 pliku CSV, kolumna „%1”: tekst zawiera bajt %2 (szesnastkowo), znak "
                              "sterujący, którego nie może zawierać żaden tekst. Plik jest uszkodzony albo nie jest "
                              "plikiem tekstowym. Nic nie zostało zaimportowane.")
            .arg(QString::fromUtf8(AColumn), QString::fromUtf8(AByte));
    };
    const auto number = [](const char *ACell) {
        return QStringLiteral("Wiersz 2 pliku CSV, kolumna „Odległość (km)”: tekst „%1” nie jest liczbą zapisaną z "
                              "wybranym separatorem dziesiętnym („.”). Nic nie zostało zaimportowane.")
            .arg(QString::fromUtf8(ACell));
    };
    const QString heading16 = QStringLiteral("Skąd;Dokąd;Przez;Km;Komentarz\r\nGdańsk;Sopot;;12;\r\n");
    const QByteArray utf16le = QByteArray("\xFF\xFE") +
                               QByteArray(reinterpret_cast<const char *>(heading16.utf16()), heading16.size() * 2);
    QByteArray utf16be = "\xFE\xFF";
    for (const QChar c : heading16)
        utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    QByteArray tooManyLines = asciiHeading;
    for (int i = 0; i < 5000; ++i)
        tooManyLines += "Miasto " + QByteArray::number(i) + ";Hel;;1;\r\n";
    const QString ellipsis = QString(QChar(0x2026));
    const struct
    {
        const char *Name;
        QByteArray Bytes;
        int Charset;
        QString Shown;
        // Whether the import's question comes before the refusal: bytes that cannot come in
        // whole are refused before it.
        bool Asked = false;
    } rows[] = {
        {"a Windows-1250 file read as UTF-8",
         cp1250Heading + Strconv::ConvertFromUnicode_2(QStringLiteral("Kraków;Łódź;;12.5;"), Strconv::csWindows1250),
         Strconv::csUTF8, charset("1", "Skąd", "B9", "UTF-8 (wielojęzykowe)", "„Windows1250 (Europa Śr.)”")},
        {"its first bad byte after a plain heading",
         asciiHeading
             + Strconv::ConvertFromUnicode_2(QStringLiteral("Gdańsk;Sopot;;1;\r\nKraków;Łódź;;12.5;"),
                                             Strconv::csWindows1250),
         Strconv::csUTF8, charset("2", "Skąd", "F1", "UTF-8 (wielojęzykowe)", "„Windows1250 (Europa Śr.)”")},
        {"raw bytes in a UTF-8 file", asciiHeading + QByteArray("Gdańsk;Sopot;;1;\r\nKraków;Wro\xFF\xFE;;12.5;"),
         Strconv::csUTF8,
         QStringLiteral("Wiersz 3 pliku CSV, kolumna „Dokąd”: bajt FF (szesnastkowo) nie jest znakiem w wybranym "
                        "kodowaniu „UTF-8 (wielojęzykowe)”. Plik został zapisany w innym kodowaniu: wybierz je w polu "
                        "„Kodowanie:”. Nic nie zostało zaimportowane.")},
        {"a euro sign of Windows-1250 read as ISO-8859-2, where it is a control, not a letter",
         asciiHeading + Strconv::ConvertFromUnicode_2(QStringLiteral("Gdynia;Hel;;1;5 €"), Strconv::csWindows1250),
         Strconv::csISO_8859_2,
         QStringLiteral("Wiersz 2 pliku CSV, kolumna „Komentarz”: bajt 80 (szesnastkowo) jest w wybranym kodowaniu "
                        "„ISO-8859-2 (Europa Śr.)” znakiem sterującym, którego nie może zawierać żaden tekst. Plik "
                        "został zapisany w innym kodowaniu: wybierz je w polu „Kodowanie:”. Nic nie zostało "
                        "zaimportowane.")},
        {"a C1 control written in UTF-8, which Windows-1250 would read as Â and an ellipsis",
         asciiHeading + "Gdynia;Hel;;1;\xC2\x85", Strconv::csUTF8,
         QStringLiteral("Wiersz 2 pliku CSV, kolumna „Komentarz”: tekst zawiera bajty C2 85 (szesnastkowo), w wybranym "
                        "kodowaniu „UTF-8 (wielojęzykowe)” poprawnie zapisany znak sterujący, którego nie może "
                        "zawierać żaden tekst. Usuń go z pliku i zaimportuj ponownie. Nic nie zostało zaimportowane.")},
        {"a UTF-8 file read as Windows-1250, which leaves 0x81 undefined",
         asciiHeading + QStringLiteral("Gdańsk;Łódź;;1;").toUtf8(), Strconv::csWindows1250,
         utf8("Windows1250 (Europa Śr.)", "2", "C5 84", "ń", "„Ĺ„”")},
        {"a UTF-8 file read as Windows-1250, where every byte is a letter",
         asciiHeading + QStringLiteral("Środa Śląska;Świdnica;;50;źdźbło").toUtf8(), Strconv::csWindows1250,
         utf8("Windows1250 (Europa Śr.)", "2", "C5 9A", "Ś", "„Ĺš”")},
        {"a UTF-8 file read as ISO-8859-2, its ó two letters there",
         asciiHeading + QStringLiteral("Gdynia;Hel;;1;\r\nKraków;Opole;;150;").toUtf8(), Strconv::csISO_8859_2,
         utf8("ISO-8859-2 (Europa Śr.)", "3", "C3 B3", "ó", "„Ăł”")},
        {"a UTF-8 file read as ISO-8859-2, its ę a letter and a control there",
         asciiHeading + QStringLiteral("Będzin;Hel;;1;").toUtf8(), Strconv::csISO_8859_2,
         utf8("ISO-8859-2 (Europa Śr.)", "2", "C4 99", "ę", "„Ä” i znak sterujący 99 (szesnastkowo)")},
        {"a UTF-8 file read as Windows-1250, its И a letter and a byte undefined there",
         asciiHeading + QStringLiteral("Иван;Hel;;1;").toUtf8(), Strconv::csWindows1250,
         utf8("Windows1250 (Europa Śr.)", "2", "D0 98", "И",
              "„Đ” i bajt 98 (szesnastkowo), który nie jest w nim znakiem")},
        {"a quote that nothing closes, in the last column",
         asciiHeading
             + QStringLiteral("Gdynia;Hel;;1;\r\nKraków;Opole;;150;\"otwarty cudzysłów\r\nŁódź;Kutno;;130;\r\n")
                   .toUtf8(),
         Strconv::csUTF8, unclosed("3", "Komentarz", "otwarty cudzysłów")},
        {"a quote that nothing closes in a route name, the rest of the file more than the name holds",
         asciiHeading + "Gdynia;Hel;;1;\r\n\"Opole;Brzeg;;40;\r\n" + QByteArray("Kutno;Płock;;60;\r\n").repeated(20),
         Strconv::csUTF8, unclosed("3", "Skąd", "Opole;Brzeg;;40;")},
        {"a quote that nothing closes, in the middle of a row",
         asciiHeading + QStringLiteral("Gdynia;Hel;;1;\r\nKraków;\"Opole;;150;\r\nŁódź;Kutno;;130;").toUtf8(),
         Strconv::csUTF8, unclosed("3", "Dokąd", "Opole;;150;")},
        {"text after a closing quote", asciiHeading + "\"ab\"cd;Ulica 2;;1;", Strconv::csUTF8,
         afterQuote("2", "Skąd", "ab", "cd")},
        {"text after a quote closed on the next line", asciiHeading + "Gdynia;\"Hel\r\nPolwysep\" Helski;;1;",
         Strconv::csUTF8, afterQuote("3", "Dokąd", "Hel", "Helski")},
        {"a blank after a closing quote", asciiHeading + "Gdynia;Hel;;1;\"uwagi\" ", Strconv::csWindows1250,
         afterQuote("2", "Komentarz", "uwagi", " ")},
        {"a DEL in a name", asciiHeading + "Gdy\x7Fnia;Hel;;1;", Strconv::csUTF8, controlByte("Skąd", "7F")},
        {"a DEL in a name read as Windows-1250", asciiHeading + "Gdy\x7Fnia;Hel;;1;", Strconv::csWindows1250,
         controlByte("Skąd", "7F")},
        {"a quote that nothing closes in the heading",
         QStringLiteral("Skąd;\"Dokąd;Przez;Km;Komentarz\r\nGdynia;Hel;;1;").toUtf8(), Strconv::csUTF8,
         unclosed("1", "Dokąd", "Dokąd;Przez;Km;Komentarz")},
        {"a number that is a word", asciiHeading + QStringLiteral("Gdynia;Hel;;dwadzieścia;").toUtf8(), Strconv::csUTF8,
         number("dwadzieścia")},
        {"a number beyond a double", asciiHeading + "Gdynia;Hel;;1e309;", Strconv::csUTF8, number("1e309")},
        {"a number of 401 digits, beyond a double", asciiHeading + "Gdynia;Hel;;1" + QByteArray(400, '0') + ";",
         Strconv::csUTF8,
         QStringLiteral("Wiersz 2 pliku CSV, kolumna „Odległość (km)”: liczba „1%1” jest poza zakresem tej "
                        "kolumny (jej wartość bezwzględna musi być mniejsza niż 1 000 000 000). Nic nie zostało "
                        "zaimportowane.")
             .arg(QString(58, u'0') + ellipsis)},
        {"a quoted number with thousands separated", asciiHeading + "Gdynia;Hel;;\"1,000,000,000\";", Strconv::csUTF8,
         number("1,000,000,000")},
        {"a Windows-1250 file read as ISO-8859-2, where its Ś is a C1 control",
         asciiHeading
             + Strconv::ConvertFromUnicode_2(QStringLiteral("Środa Śląska;Świdnica;;50;ź"), Strconv::csWindows1250),
         Strconv::csISO_8859_2,
         ControlRefusal("2", "Skąd", "8C", "ISO-8859-2 (Europa Śr.)", "„Windows1250 (Europa Śr.)”")},
        {"a C1 control in the comment alone",
         asciiHeading + Strconv::ConvertFromUnicode_2(QStringLiteral("Opole;Brzeg;;40;ź"), Strconv::csWindows1250),
         Strconv::csISO_8859_2,
         ControlRefusal("2", "Komentarz", "9F", "ISO-8859-2 (Europa Śr.)", "„Windows1250 (Europa Śr.)”")},
        {"an escape character", asciiHeading + "Gdynia;Hel;;1;\x1B[1m", Strconv::csUTF8,
         QStringLiteral("Wiersz 2 pliku CSV, kolumna „Komentarz”: tekst zawiera bajt 1B (szesnastkowo), znak "
                        "sterujący, którego nie może zawierać żaden tekst. Plik jest uszkodzony albo nie jest plikiem "
                        "tekstowym. Nic nie zostało zaimportowane.")},
        {"a UTF-16 file read as UTF-8", utf16le, Strconv::csUTF8, utf16("FF FE")},
        {"a UTF-16 file read as Windows-1250, where its mark is two letters", utf16le, Strconv::csWindows1250,
         utf16("FF FE")},
        {"a big-endian UTF-16 file read as ISO-8859-2", utf16be, Strconv::csISO_8859_2, utf16("FE FF")},
        {"a byte ISO-8859-3 does not define", asciiHeading + QByteArray("Gdynia;Hel;;1;x\xA5"), Strconv::csISO_8859_3,
         charset("2", "Komentarz", "A5", "ISO-8859-3 (Europa Płd)",
                 "„Windows1250 (Europa Śr.)” lub „ISO-8859-2 (Europa Śr.)”")},
        {"a zero byte in a cell", asciiHeading + "Gdynia;Hel;;1;\r\nKraków;Wro" + QByteArray(1, '\0') + "cław;;12.5;",
         Strconv::csUTF8,
         QStringLiteral("Wiersz 3 pliku CSV, kolumna „Dokąd”: tekst zawiera bajt zerowy (znak NUL), którego nie może "
                        "zawierać żaden tekst. Plik jest uszkodzony albo nie jest plikiem tekstowym. Nic nie zostało "
                        "zaimportowane.")},
        {"an empty file", QByteArray(), Strconv::csUTF8, nothing},
        {"the heading alone", Heading.toUtf8(), Strconv::csUTF8, nothing},
        {"the heading and empty lines", Heading.toUtf8() + "\r\n\n\r\n", Strconv::csUTF8, nothing},
        {"5001 lines", tooManyLines, Strconv::csUTF8,
         QStringLiteral("Przekroczona maksymalna liczba wierszy w źródłowym CSV (5000). Aby zaimportować więcej "
                        "danych należy podzielić je na części.")},
        {"a row of three cells after a quoted comment over two lines",
         asciiHeading + "Gdynia;Hel;;1;\"dwie\r\nlinie\"\r\nKraków;Opole;150", Strconv::csUTF8,
         QStringLiteral("Wiersz 4 pliku CSV: liczba kolumn (3) jest inna niż liczba wybranych kolumn (5). Nic nie "
                        "zostało zaimportowane.")},
        {"a route name of 256 bytes", asciiHeading + QByteArray(256, 'x') + ";Hel;;1;", Strconv::csUTF8,
         tooLong("2", "Skąd", QString(59, u'x') + ellipsis, 255)},
        {"a route name of 128 Polish letters, 256 bytes",
         asciiHeading + QString(128, QChar(0x0105)).toUtf8() + ";Hel;;1;", Strconv::csUTF8,
         tooLong("2", "Skąd", QString(59, QChar(0x0105)) + ellipsis, 255)},
        {"a route name of 128 Windows-1250 Polish letters", asciiHeading + QByteArray(128, '\xB9') + ";Hel;;1;",
         Strconv::csWindows1250, tooLong("2", "Skąd", QString(59, QChar(0x0105)) + ellipsis, 255)},
        {"a quoted route name of 256 bytes over two lines, its break a space",
         asciiHeading + "\"" + QByteArray(128, 'x') + "\r\n" + QByteArray(127, 'x') + "\";Hel;;1;", Strconv::csUTF8,
         tooLong("2", "Skąd", QString(59, u'x') + ellipsis, 255)},
        {"a quoted route name of 255 bytes and a line break after them",
         asciiHeading + "\"" + QByteArray(255, 'x') + "\r\n\";Hel;;1;", Strconv::csUTF8,
         tooLong("2", "Skąd", QString(59, u'x') + ellipsis, 255)},
        {"a route name of 256 bytes, a doubled quote the last of them",
         asciiHeading + "\"" + QByteArray(255, 'x') + "\"\"\";Hel;;1;", Strconv::csUTF8,
         tooLong("2", "Skąd", QString(59, u'x') + ellipsis, 255)},
        {"a comment of 65,536 bytes", asciiHeading + "Gdynia;Hel;;1;\"" + QByteArray(65536, 'k') + "\"",
         Strconv::csUTF8, tooLong("2", "Komentarz", QString(59, u'k') + ellipsis, 65535)},
        {"a route name of 64 MiB", asciiHeading + "Gdynia;Hel;;1;\r\n" + QByteArray(64 << 20, 'm') + ";Hel;;1;",
         Strconv::csUTF8, tooLong("3", "Skąd", QString(59, u'm') + ellipsis, 255)},
        {"a distance beyond the column", asciiHeading + "Gdynia;Hel;;99999999999;", Strconv::csUTF8,
         QStringLiteral("Wiersz 2 pliku CSV, kolumna „Odległość (km)”: liczba „99999999999” jest poza zakresem tej "
                        "kolumny (jej wartość bezwzględna musi być mniejsza niż 1 000 000 000). Nic nie zostało "
                        "zaimportowane.")},
    };
    const QByteArray before = Tables();
    InTheWindow([&](TCsvWnd *AWnd) {
        int file = 0;
        for (const auto &row : rows) {
            const QString path = WriteBytes(QStringLiteral("trasy%1.csv").arg(++file), row.Bytes);
            AWnd->CharsetFrame->SetCharset(row.Charset);
            for (int mode = 0; mode < 4; ++mode) {
                SCOPED_TRACE(std::string(row.Name) + " in mode " + std::to_string(mode + 1));
                bool asked = false;
                const QStringList shown = Import(AWnd, path, mode, true, &asked);
                ASSERT_EQ(shown.size(), 1);
                EXPECT_EQ(shown.at(0).toStdString(), row.Shown.toStdString());
                EXPECT_EQ(asked, row.Asked);
                EXPECT_EQ(Tables(), before);
            }
        }
        AWnd->CharsetFrame->SetCharset(Strconv::csUTF8);
    });
}

// Each Polish set is read as its own. A file that reads as Polish text in the other Central
// European set, where the chosen set makes signs of its letters (Windows-1250 of ISO-8859-2's
// Ą Ś Ź ą ś ź) or controls (ISO-8859-2 of Windows-1250's Ś ś Ź ź), or where UTF-8 makes a
// letter of another script of two Windows-1250 capitals, is refused before the question,
// naming the set it reads in. Capitals that merely pair into UTF-8 come in as the chosen
// single-byte set reads them, and so does a sign that stands apart from letters.
TEST_F(CsvImport, EachPolishSetIsReadAsItsOwnAndAFileInTheOtherIsRefusedNamingIt)
{
    const QByteArray heading = "Skad;Dokad;Przez;Km;Komentarz\r\n";
    const auto in = [&](std::uint8_t ACode, const char *ALine) {
        return heading + Strconv::ConvertFromUnicode_2(QString::fromUtf8(ALine), ACode);
    };
    const auto sign = [](const char *AColumn, const char *AByte, const char *ASign, const char *AWord) {
        return QStringLiteral("Wiersz 2 pliku CSV, kolumna „%1”: bajt %2 (szesnastkowo) to w wybranym kodowaniu "
                              "„Windows1250 (Europa Śr.)” znak „%3”, który stoi w wyrazie „%4” w miejscu litery. Plik "
                              "został zapisany w innym kodowaniu: wybierz je w polu „Kodowanie:”, na przykład "
                              "„ISO-8859-2 (Europa Śr.)”. Nic nie zostało zaimportowane.")
            .arg(QString::fromUtf8(AColumn), QString::fromUtf8(AByte), QString::fromUtf8(ASign),
                 QString::fromUtf8(AWord));
    };
    const auto foreign = [](const char *AColumn, const char *ABytes, const char *ALetter, const char *AWord,
                            const char *ASets) {
        return QStringLiteral("Wiersz 2 pliku CSV, kolumna „%1”: bajty %2 (szesnastkowo) to w wybranym kodowaniu "
                              "„UTF-8 (wielojęzykowe)” litera „%3” innego pisma, która stoi w wyrazie „%4” pisanym "
                              "literami łacińskimi. Plik został zapisany w innym kodowaniu: wybierz je w polu "
                              "„Kodowanie:”, na przykład %5. Nic nie zostało zaimportowane.")
            .arg(QString::fromUtf8(AColumn), QString::fromUtf8(ABytes), QString::fromUtf8(ALetter),
                 QString::fromUtf8(AWord), QString::fromUtf8(ASets));
    };
    const char *both = "„Windows1250 (Europa Śr.)” lub „ISO-8859-2 (Europa Śr.)”";
    const QString control = ControlRefusal("2", "Skąd", "8C", "ISO-8859-2 (Europa Śr.)", "„Windows1250 (Europa Śr.)”");
    const std::uint8_t iso = Strconv::csISO_8859_2, cp1250 = Strconv::csWindows1250, utf8 = Strconv::csUTF8;
    const char *silesia = "Środa Śląska;Świdnica;;50;źą";
    const struct
    {
        const char *Name;
        QByteArray Bytes;
        std::uint8_t Charset;
        QString Refusal;    // empty: the file comes in
        const char *Stored; // the route as from|to|length
    } rows[] = {
        {"ISO-8859-2 read as Windows-1250, its Ś a broken bar", in(iso, silesia), cp1250,
         sign("Skąd", "A6", "¦", "¦roda"), nullptr},
        {"its ą a plus-minus within a word", in(iso, "Kąty;Wrocław;;20;"), cp1250, sign("Skąd", "B1", "±", "K±ty"),
         nullptr},
        {"its Ź a not sign that starts a word", in(iso, "Gdynia;Źródła;;5;"), cp1250,
         sign("Dokąd", "AC", "¬", "¬ródła"), nullptr},
        {"its ś a pilcrow that ends a word", in(iso, "Hel;Puck;;1;gęś"), cp1250, sign("Komentarz", "B6", "¶", "gę¶"),
         nullptr},
        {"its Ą a caron", in(iso, "WĄSOSZ;Hel;;1;"), cp1250, sign("Skąd", "A1", "ˇ", "WˇSOSZ"), nullptr},
        {"ISO-8859-2 read as ISO-8859-2", in(iso, silesia), iso, QString(), "Środa Śląska|Świdnica|50.000000"},
        {"Windows-1250 read as ISO-8859-2, its Ś a control there", in(cp1250, silesia), iso, control, nullptr},
        {"Windows-1250 read as Windows-1250", in(cp1250, silesia), cp1250, QString(),
         "Środa Śląska|Świdnica|50.000000"},
        {"a plus-minus apart from letters, in a file ISO-8859-2 would read too",
         in(cp1250, "Rura 10±2 mm ±1;Brzeg;;40;"), cp1250, QString(), "Rura 10±2 mm ±1|Brzeg|40.000000"},
        {"Windows-1250 ÓŁ, which pair into UTF-8, read as Windows-1250", in(cp1250, "ul. PÓŁNOCNA;Sopot;;3;"), cp1250,
         QString(), "ul. PÓŁNOCNA|Sopot|3.000000"},
        {"Windows-1250 ĘŻ and ÓŻ", in(cp1250, "WĘŻOWA;NÓŻ;;4;"), cp1250, QString(), "WĘŻOWA|NÓŻ|4.000000"},
        {"Windows-1250 ÓŹ and ŃŚ", in(cp1250, "PÓŹNA;KUŃŚKA;;5;"), cp1250, QString(), "PÓŹNA|KUŃŚKA|5.000000"},
        {"Windows-1250 ÓŁ read as ISO-8859-2, where they are the same letters", in(cp1250, "ul. PÓŁNOCNA;Sopot;;3;"),
         iso, QString(), "ul. PÓŁNOCNA|Sopot|3.000000"},
        {"Windows-1250 ÓŁ read as UTF-8", in(cp1250, "ul. PÓŁNOCNA;Sopot;;3;"), utf8,
         foreign("Skąd", "D3 A3", "ӣ", "PӣNOCNA", both), nullptr},
        {"Windows-1250 ĘŻ read as UTF-8", in(cp1250, "Gdynia;WĘŻOWA;;4;"), utf8,
         foreign("Dokąd", "CA AF", "ʯ", "WʯOWA", both), nullptr},
        {"Windows-1250 ÓŹ read as UTF-8, which ISO-8859-2 cannot read", in(cp1250, "PÓŹNA;Hel;;5;"), utf8,
         foreign("Skąd", "D3 8F", "ӏ", "PӏNA", "„Windows1250 (Europa Śr.)”"), nullptr},
        {"UTF-8 read as UTF-8", in(utf8, silesia), utf8, QString(), "Środa Śląska|Świdnica|50.000000"},
        {"a Cyrillic name in UTF-8", in(utf8, "Иван;Hel;;1;"), utf8, QString(), "Иван|Hel|1.000000"},
        {"an ISO-8859-2 Czech š, a Latin letter in either set", in(iso, "Košice;Brno;;300;"), iso, QString(),
         "Košice|Brno|300.000000"},
        {"a Windows-1250 Slovak Ľ, a Latin letter in either set", in(cp1250, "Ľubica;Hel;;1;"), cp1250, QString(),
         "Ľubica|Hel|1.000000"},
    };
    InTheWindow([&](TCsvWnd *AWnd) {
        int file = 0;
        for (const auto &row : rows) {
            SCOPED_TRACE(row.Name);
            const QStringList before = Routes();
            AWnd->CharsetFrame->SetCharset(row.Charset);
            bool asked = false;
            const QStringList shown =
                Import(AWnd, WriteBytes(QStringLiteral("trasy%1.csv").arg(++file), row.Bytes), 0, true, &asked);
            ASSERT_EQ(shown.size(), 1);
            if (!row.Refusal.isEmpty()) {
                EXPECT_EQ(shown.at(0).toStdString(), row.Refusal.toStdString());
                EXPECT_FALSE(asked);
                EXPECT_EQ(Routes(), before);
                continue;
            }
            EXPECT_EQ(shown.at(0).toStdString(), "Operacja zakończona pomyślnie. Zaimportowano 1 rekord.");
            EXPECT_TRUE(asked);
            EXPECT_EQ(Routes(), QStringList{QString::fromUtf8(row.Stored)});
        }
        // The exchange keeps the set chosen last for the next showing of the window.
        AWnd->CharsetFrame->SetCharset(Strconv::csUTF8);
        AWnd->CsvUtility->FCodePage = Strconv::csUTF8;
    });
}

namespace {

// How an import reads a file written in one set while another may be chosen.
enum class TReading {
    // Refused before the question: the set certainly misreads the file.
    Refused,
    // Misread letters the bytes cannot prove: the question shows the word as it would be stored,
    // so that the user answers No; a Yes stores it so.
    Shown,
    // The file's own set: it comes in as written, its words shown in the question as stored.
    Imported,
};

struct TReadingCase
{
    const char *Name;
    std::uint8_t Written; // the set the file is written in
    const char *Text;     // the route's start, as the file means it
    TReading Reading;
    // Refused: the refusal. Shown, Imported: the words the question shows (none: it asks as
    // before); a shown route is stored as its one word unless Stored says otherwise.
    QString Refusal;
    QStringList Words;
    // The distinct words in all where the question shows fewer; 0 where it shows them all.
    qsizetype Count = 0;
    const char *Stored = nullptr;
};

const std::uint8_t Cp1250 = Strconv::csWindows1250, Iso = Strconv::csISO_8859_2, Utf8 = Strconv::csUTF8;
const char *const Cp1250Caption = "Windows1250 (Europa Śr.)";
const char *const IsoCaption = "ISO-8859-2 (Europa Śr.)";
const char *const Utf8Caption = "UTF-8 (wielojęzykowe)";

QString Suggested(std::initializer_list<const char *> ASets)
{
    QStringList sets;
    for (const char *set : ASets)
        sets << QStringLiteral("„%1”").arg(QString::fromUtf8(set));
    if (sets.isEmpty())
        return QStringLiteral("wybierz je w polu „Kodowanie:”");
    const QString last = sets.takeLast();
    return QStringLiteral("wybierz je w polu „Kodowanie:”, na przykład %1")
        .arg(sets.isEmpty() ? last : sets.join(QStringLiteral(", ")) + QStringLiteral(" lub ") + last);
}

// A sign that Windows-1250 makes of an ISO-8859-2 letter.
QString SignRefusal(const char *AByte, const char *ASign, const char *AWord)
{
    return QStringLiteral(
               "Wiersz 2 pliku CSV, kolumna „Skąd”: bajt %1 (szesnastkowo) to w wybranym kodowaniu „%2” znak "
               "„%3”, który stoi w wyrazie „%4” w miejscu litery. Plik został zapisany w innym kodowaniu: "
               "%5. Nic nie zostało zaimportowane.")
        .arg(QString::fromUtf8(AByte), QString::fromUtf8(Cp1250Caption), QString::fromUtf8(ASign),
             QString::fromUtf8(AWord), Suggested({IsoCaption}));
}

// A letter that UTF-8 makes of two capitals of a single-byte set: of Latin Extended-B, or of
// another script.
QString PairRefusal(bool ARare, const char *ABytes, const char *ALetter, const char *AWord,
                    std::initializer_list<const char *> ASets)
{
    return QStringLiteral(
               "Wiersz 2 pliku CSV, kolumna „Skąd”: bajty %1 (szesnastkowo) to w wybranym kodowaniu „%2” %3. "
               "Plik został zapisany w innym kodowaniu: %4. Nic nie zostało zaimportowane.")
        .arg(QString::fromUtf8(ABytes), QString::fromUtf8(Utf8Caption),
             (ARare ? QStringLiteral("rzadka litera „%1”, która stoi w wyrazie „%2” pisanym wielkimi literami")
                    : QStringLiteral("litera „%1” innego pisma, która stoi w wyrazie „%2” pisanym literami łacińskimi"))
                 .arg(QString::fromUtf8(ALetter), QString::fromUtf8(AWord)),
             Suggested(ASets));
}

QString UndefinedRefusal(const char *AByte, const char *AChosen, std::initializer_list<const char *> ASets)
{
    return QStringLiteral("Wiersz 2 pliku CSV, kolumna „Skąd”: bajt %1 (szesnastkowo) nie jest znakiem w wybranym "
                          "kodowaniu „%2”. Plik został zapisany w innym kodowaniu: %3. Nic nie zostało zaimportowane.")
        .arg(QString::fromUtf8(AByte), QString::fromUtf8(AChosen), Suggested(ASets));
}

QString Utf8Refusal(const char *AChosen, const char *ABytes, const char *ACharacter, const char *AMisread)
{
    return QStringLiteral("Plik CSV został zapisany w kodowaniu UTF-8, a nie w wybranym kodowaniu „%1”: w wierszu 2 "
                          "bajty %2 (szesnastkowo) to w UTF-8 znak „%3”, a w wybranym kodowaniu %4. Wybierz "
                          "„UTF-8 (wielojęzykowe)” w polu „Kodowanie:” i zaimportuj ponownie. Nic nie zostało "
                          "zaimportowane.")
        .arg(QString::fromUtf8(AChosen), QString::fromUtf8(ABytes), QString::fromUtf8(ACharacter),
             QString::fromUtf8(AMisread));
}

QStringList Words(std::initializer_list<const char *> AWords)
{
    QStringList words;
    for (const char *word : AWords)
        words << QString::fromUtf8(word);
    return words;
}

// The import's question, the words shown in it as the chosen set reads them, and ACount of
// them in all where there are more.
QString Question(const QString &AChosen, const QStringList &AWords, qsizetype ACount)
{
    const QString prompt = QStringLiteral(
        "Ta operacja zmieni lub zastąpi wybraną część bazy danych treścią wczytaną z pliku CSV. Operacja ta jest "
        "nieodwracalna, a niewłaściwe dobranie ustawień bądź nieprawidłowa treść pliku CSV mogą sprawić, że "
        "zaimportowane dane będą niepoprawne. Dlatego ZALECA SIĘ UPRZEDNIE WYKONANIE KOPII ZAPASOWEJ BAZY DANYCH. "
        "Czy mimo to kontynuować?");
    if (AWords.isEmpty())
        return prompt;
    QStringList quoted;
    for (const QString &word : AWords)
        quoted << QStringLiteral("„%1”").arg(word);
    if (ACount > 0)
        quoted << QStringLiteral("… (wszystkich: %1)").arg(ACount);
    return prompt
           + QStringLiteral("\n\nW wybranym kodowaniu „%1” wyrazy ze znakami spoza ASCII zostaną zapisane tak: %2. "
                            "Jeśli w pliku wyglądają inaczej, naciśnij NIE i wybierz w polu „Kodowanie:” kodowanie, w "
                            "którym plik został zapisany.")
                 .arg(AChosen, quoted.join(QStringLiteral(", ")));
}

// Files of Polish, Czech, Slovak, German and Hungarian names, signs beside digits and Greek
// units, written in the Central European sets and UTF-8, imported through the exchange window
// with one set chosen. Under both locales: the sets do not follow the locale.
class LocaleCsvMisreadLetters : public CsvImport
{
protected:
    // ACaption null: the set's caption in the list.
    void ImportEach(std::uint8_t AChosen, const char *ACaption, const std::vector<TReadingCase> &ARows)
    {
        InTheWindow([&](TCsvWnd *AWnd) {
            AWnd->CharsetFrame->SetCharset(AChosen);
            const QString caption =
                ACaption ? QString::fromUtf8(ACaption) : AWnd->CharsetFrame->CBCharset()->currentText();
            AWnd->CBImportMode->setCurrentIndex(0);
            AWnd->CBDecimalSeparator->setCurrentIndex(1);
            int file = 0;
            for (const TReadingCase &row : ARows) {
                SCOPED_TRACE(row.Name);
                const QString text = QString::fromUtf8(row.Text);
                const QByteArray line = Strconv::ConvertFromUnicode_2(text + QStringLiteral(";Hel;;1;"), row.Written);
                ASSERT_EQ(Strconv::ConvertToUnicode(line, row.Written), text + QStringLiteral(";Hel;;1;"))
                    << "the set cannot write the text";
                AWnd->EFile->setText(
                    WriteBytes(QStringLiteral("trasy%1.csv").arg(++file), "Skad;Dokad;Przez;Km;Komentarz\r\n" + line));
                const QByteArray before = Tables();
                const auto run = [&](std::initializer_list<int> AAnswers) {
                    TScriptedMessageBoxes boxes;
                    for (int answer : AAnswers)
                        boxes.Answer(answer);
                    EXPECT_NO_THROW(AWnd->BExecute->click());
                    boxes.ExpectNoUnused();
                    QStringList texts;
                    for (const auto &box : boxes.Shown())
                        texts << box.Request.Text;
                    return texts.join(u'\n').toStdString();
                };
                const std::string question = Question(caption, row.Words, row.Count).toStdString();
                const std::string imported = "Operacja zakończona pomyślnie. Zaimportowano 1 rekord.";
                switch (row.Reading) {
                case TReading::Refused:
                    EXPECT_EQ(run({IDOK}), row.Refusal.toStdString());
                    EXPECT_EQ(Tables(), before);
                    break;
                case TReading::Shown: {
                    EXPECT_EQ(run({IDNO}), question);
                    EXPECT_EQ(Tables(), before);
                    ASSERT_TRUE(row.Stored != nullptr || row.Words.size() == 1);
                    EXPECT_EQ(run({IDYES, IDOK}), question + "\n" + imported);
                    const QString stored = row.Stored ? QString::fromUtf8(row.Stored) : row.Words.first();
                    EXPECT_EQ(Routes(), QStringList{stored + QStringLiteral("|Hel|1.000000")});
                    break;
                }
                case TReading::Imported:
                    EXPECT_EQ(run({IDYES, IDOK}), question + "\n" + imported);
                    EXPECT_EQ(Routes(), QStringList{text + QStringLiteral("|Hel|1.000000")});
                    break;
                }
            }
            // The exchange keeps the set chosen last for the next showing of the window.
            AWnd->CharsetFrame->SetCharset(Strconv::csUTF8);
            AWnd->CsvUtility->FCodePage = Strconv::csUTF8;
        });
    }
};

} // namespace

// Windows-1250 chosen: ISO-8859-2 letters that it reads as signs between letters, or as signs
// beside letters where ISO-8859-2 reads Polish ones, are refused; those it reads as other
// letters, or as signs at a word's edge, are shown. Its own files come in, signs beside digits
// and capitals that pair into UTF-8 among them.
TEST_F(LocaleCsvMisreadLetters, IntoWindows1250)
{
    using R = TReading;
    ImportEach(
        Cp1250, Cp1250Caption,
        {
            {"ISO-8859-2 ź read as Ľ", Iso, "Koźmin", R::Shown, {}, Words({"KoĽmin"})},
            {"ISO-8859-2 ź at a word's end", Iso, "Łódź", R::Shown, {}, Words({"ŁódĽ"})},
            {"Slovak š read as ą", Iso, "Košice", R::Shown, {}, Words({"Koąice"})},
            {"Slovak Ž a ® that starts a word", Iso, "Žilina", R::Shown, {}, Words({"®ilina"})},
            {"Slovak Ť a « that starts a word", Iso, "Ťahanovce", R::Shown, {}, Words({"«ahanovce"})},
            {"Slovak Š a © that starts a word, ľ a micro sign", Iso, "Šaľa", R::Shown, {}, Words({"©aµa"})},
            {"Slovak Ľ read as Ą", Iso, "Ľubica", R::Shown, {}, Words({"Ąubica"})},
            {"Czech Š a © between capitals", Iso, "HAŠEK", R::Refused, SignRefusal("A9", "©", "HA©EK"), {}},
            {"Slovak Ž a ® between capitals", Iso, "PETRŽALKA", R::Refused, SignRefusal("AE", "®", "PETR®ALKA"), {}},
            {"Slovak ť a » between letters", Iso, "Piešťany", R::Refused, SignRefusal("BB", "»", "Pieą»any"), {}},
            {"Polish ą a ± between letters", Iso, "Wąchock", R::Refused, SignRefusal("B1", "±", "W±chock"), {}},
            {"Polish Ś a ¦ that starts a word", Iso, "Środa", R::Refused, SignRefusal("A6", "¦", "¦roda"), {}},
            {"Czech ň and German ü, the same in both sets",
             Iso,
             "Plzeň Müller",
             R::Imported,
             {},
             Words({"Plzeň", "Müller"})},
            {"degrees and plus-minus beside digits", Cp1250, "20°C±2°C", R::Imported, {}, Words({"20°C±2°C"})},
            {"a plus-minus after a currency", Cp1250, "5zł±1", R::Imported, {}, Words({"5zł±1"})},
            {"a pilcrow before a digit", Cp1250, "art¶3", R::Imported, {}, Words({"art¶3"})},
            {"signs among digits alone", Cp1250, "Rura 10±2 mm", R::Imported, {}, Words({"10±2"})},
            {"ISO-8859-2 Ą standing alone read as ˇ", Iso, "Jan Ą", R::Shown, {}, Words({"ˇ"}), 0, "Jan ˇ"},
            {"ISO-8859-2 Ś standing alone read as ¦", Iso, "Jan Ś", R::Shown, {}, Words({"¦"}), 0, "Jan ¦"},
            {"ISO-8859-2 ą standing alone read as ±", Iso, "Jan ą", R::Shown, {}, Words({"±"}), 0, "Jan ±"},
            {"a sign alone shown before the words both sets read alike",
             Iso,
             "Müller Plzeň ą",
             R::Shown,
             {},
             Words({"±", "Müller", "Plzeň"}),
             0,
             "Müller Plzeň ±"},
            {"Vietnamese capitals in a UTF-8 file read as Windows-1250 capitals",
             Utf8,
             "HƯNG",
             R::Shown,
             {},
             Words({"HĆŻNG"})},
            {"a registered sign after a name", Cp1250, "Microsoft®", R::Imported, {}, Words({"Microsoft®"})},
            {"capitals that pair into Latin Extended-B", Cp1250, "KOĆŁSKI", R::Imported, {}, Words({"KOĆŁSKI"})},
            {"capitals that pair into ƣ, Ư and ƌ, those ISO-8859-2 reads otherwise first",
             Cp1250,
             "MAĆŁO BAĆŻE PAĆŚ",
             R::Imported,
             {},
             Words({"PAĆŚ", "MAĆŁO", "BAĆŻE"})},
            {"capitals that UTF-8 reads as no word written, before bytes that it reads as a letter",
             Cp1250,
             "MAĆŁO Ó–",
             R::Imported,
             {},
             Words({"Ó–", "MAĆŁO"})},
            {"Polish", Cp1250, "Wąchock, Łąka", R::Imported, {}, Words({"Wąchock", "Łąka"})},
            {"Czech", Cp1250, "Česká Třebová", R::Imported, {}, Words({"Česká", "Třebová"})},
            {"Slovak", Cp1250, "Piešťany Šaľa", R::Imported, {}, Words({"Piešťany", "Šaľa"})},
            {"German", Cp1250, "Straße Köln", R::Imported, {}, Words({"Straße", "Köln"})},
            {"Hungarian", Cp1250, "Székesfehérvár Győr", R::Imported, {}, Words({"Székesfehérvár", "Győr"})},
            {"a word that looks misread shown before five that another set reads otherwise but look right",
             Iso,
             "Košice Ľubica Mošna Kašpar Vašek Koźmin",
             R::Shown,
             {},
             Words({"KoĽmin", "Koąice", "Ąubica", "Moąna", "Kaąpar"}),
             6,
             "Koąice Ąubica Moąna Kaąpar Vaąek KoĽmin"},
            {"a UTF-8 file", Utf8, "Łódź", R::Refused,
             Utf8Refusal(Cp1250Caption, "C5 81", "Ł", "„Ĺ” i bajt 81 (szesnastkowo), który nie jest w nim znakiem"), {}},
            {"a Greek unit in a UTF-8 file", Utf8, "5μm", R::Refused, Utf8Refusal(Cp1250Caption, "CE BC", "μ", "„ÎĽ”"), {}},
            {"a UTF-8 file whose capitals pair as Windows-1250 ones after a Polish word", Utf8, "Kraków HƯNG",
             R::Refused, Utf8Refusal(Cp1250Caption, "C3 B3", "ó", "„Ăł”"), {}},
            {"a UTF-8 file whose capitals pair as Windows-1250 ones before a Polish word", Utf8, "HƯNG Kraków",
             R::Refused, Utf8Refusal(Cp1250Caption, "C3 B3", "ó", "„Ăł”"), {}},
        });
}

// ISO-8859-2 chosen: the Windows-1250 letters it reads as controls are refused; those it reads
// as other letters are shown. Its own files come in.
TEST_F(LocaleCsvMisreadLetters, IntoIso8859_2)
{
    using R = TReading;
    ImportEach(Iso, IsoCaption,
               {
                   {"Windows-1250 ą read as š", Cp1250, "Wąchock", R::Shown, {}, Words({"Wšchock"})},
                   {"Windows-1250 ą after Ł", Cp1250, "Łąka", R::Shown, {}, Words({"Łška"})},
                   {"Slovak Ľ read as ź", Cp1250, "Ľubica", R::Shown, {}, Words({"źubica"})},
                   {"a plus-minus read as ą", Cp1250, "20°C±2°C", R::Shown, {}, Words({"20°Cą2°C"})},
                   {"a registered sign read as Ž", Cp1250, "Microsoft®", R::Shown, {}, Words({"MicrosoftŽ"})},
                   {"Windows-1250 ź a control", Cp1250, "Koźmin", R::Refused,
                    ControlRefusal("2", "Skąd", "9F", IsoCaption, "„Windows1250 (Europa Śr.)”"), {}},
                   {"Windows-1250 š a control", Cp1250, "Košice", R::Refused,
                    ControlRefusal("2", "Skąd", "9A", IsoCaption, "„Windows1250 (Europa Śr.)”"), {}},
                   {"Polish", Iso, "Koźmin Łódź", R::Imported, {}, Words({"Koźmin", "Łódź"})},
                   {"Slovak",
                    Iso,
                    "Košice, Žilina, Ťahanovce, Šaľa",
                    R::Imported,
                    {},
                    Words({"Košice", "Žilina", "Ťahanovce", "Šaľa"})},
                   {"Czech", Iso, "Plzeň Říčany", R::Imported, {}, Words({"Plzeň", "Říčany"})},
                   {"German", Iso, "Müller Straße", R::Imported, {}, Words({"Müller", "Straße"})},
                   {"Hungarian", Iso, "Győr Tűzoltó", R::Imported, {}, Words({"Győr", "Tűzoltó"})},
                   {"capitals that pair into UTF-8", Iso, "PÓŁNOCNA", R::Imported, {}, Words({"PÓŁNOCNA"})},
                   {"a UTF-8 file", Utf8, "Wąchock", R::Refused,
                    Utf8Refusal(IsoCaption, "C4 85", "ą", "„Ä” i znak sterujący 85 (szesnastkowo)"), {}},
               });
}

// UTF-8 chosen: capitals of a single-byte set that pair into a letter of Latin Extended-B or of
// another script, within a word of capitals, are refused; a pair with one other letter beside
// it is shown. Units and signs beside digits come in, and so do Greek units and Romanian
// capitals, whose bytes no Central European set reads as a word of capitals.
TEST_F(LocaleCsvMisreadLetters, IntoUtf8)
{
    using R = TReading;
    const auto both = {Cp1250Caption, IsoCaption};
    ImportEach(
        Utf8, Utf8Caption,
        {
            {"Windows-1250 ĆŁ into ƣ", Cp1250, "MAĆŁO", R::Refused, PairRefusal(true, "C6 A3", "ƣ", "MAƣO", both), {}},
            {"Windows-1250 ĆŻ into the capital Ư, as a name may be written", Cp1250, "BAĆŻE", R::Shown, {},
             Words({"BAƯE"})},
            {"Windows-1250 ĆŚ into ƌ, a control in ISO-8859-2", Cp1250, "PAĆŚ", R::Refused,
             PairRefusal(true, "C6 8C", "ƌ", "PAƌ", {Cp1250Caption}), {}},
            {"ISO-8859-2 ĆŚ into the capital Ʀ", Iso, "PAĆŚ", R::Shown, {}, Words({"PAƦ"})},
            {"Windows-1250 KOĆŁSKI", Cp1250, "KOĆŁSKI", R::Refused, PairRefusal(true, "C6 A3", "ƣ", "KOƣSKI", both), {}},
            {"Windows-1250 ÓŁ into Cyrillic ӣ", Cp1250, "PÓŁNOCNA", R::Refused,
             PairRefusal(false, "D3 A3", "ӣ", "PӣNOCNA", both), {}},
            {"a pair with one capital beside it", Cp1250, "NÓŻ", R::Shown, {}, Words({"Nӯ"})},
            {"Windows-1250 Polish", Cp1250, "Wąchock", R::Refused, UndefinedRefusal("B9", Utf8Caption, both), {}},
            {"ISO-8859-2 Polish", Iso, "Koźmin", R::Refused, UndefinedRefusal("BC", Utf8Caption, both), {}},
            {"Windows-1250 German", Cp1250, "Müller", R::Refused, UndefinedRefusal("FC", Utf8Caption, both), {}},
            {"Windows-1250 Hungarian", Cp1250, "Győr", R::Refused, UndefinedRefusal("F5", Utf8Caption, both), {}},
            {"Windows-1250 Czech", Cp1250, "Česká", R::Refused, UndefinedRefusal("C8", Utf8Caption, both), {}},
            {"Windows-1250 signs", Cp1250, "20°C±2°C", R::Refused, UndefinedRefusal("B0", Utf8Caption, {}), {}},
            {"micrometres", Utf8, "5μm", R::Imported, {}, Words({"5μm"})},
            {"kiloohms", Utf8, "10kΩ", R::Imported, {}, Words({"10kΩ"})},
            {"a unit without a number", Utf8, "μm", R::Imported, {}, Words({"μm"})},
            {"ohms standing alone", Utf8, "Ω 10", R::Imported, {}, Words({"Ω"})},
            {"signs beside digits", Utf8, "20°C±2°C", R::Imported, {}, Words({"20°C±2°C"})},
            {"Romanian capitals with Ș", Utf8, "BRAȘOV", R::Imported, {}, Words({"BRAȘOV"})},
            {"Romanian capitals with Ț", Utf8, "CONSTANȚA", R::Imported, {}, Words({"CONSTANȚA"})},
            {"Polish, Czech, Slovak, German and Hungarian, the first five words and the count",
             Utf8,
             "Łódź Plzeň Žilina Müller Győr Kraków",
             R::Imported,
             {},
             Words({"Łódź", "Plzeň", "Žilina", "Müller", "Győr"}),
             6},
            {"Vietnamese capitals", Utf8, "HƯNG", R::Imported, {}, Words({"HƯNG"})},
            {"a Vietnamese name in capitals", Utf8, "TRẦN THỊ LƯU", R::Imported, {}, Words({"TRẦN", "THỊ", "LƯU"})},
            {"an Azerbaijani name in capitals", Utf8, "ƏHMƏD", R::Imported, {}, Words({"ƏHMƏD"})},
            {"a Vietnamese name", Utf8, "Hưng", R::Imported, {}, Words({"Hưng"})},
            {"a word of Latin and Cyrillic letters shown before five words of capitals that look right",
             Utf8,
             "HƯNG ƏHMƏD TRẦN THỊ LƯU Nӯ",
             R::Imported,
             {},
             Words({"Nӯ", "HƯNG", "ƏHMƏD", "TRẦN", "THỊ"}),
             6},
            {"Latin Extended-B capitals before the Polish words",
             Utf8,
             "Łódź Kraków Gdańsk Wąchock Żory HƯNG",
             R::Imported,
             {},
             Words({"HƯNG", "Łódź", "Kraków", "Gdańsk", "Wąchock"}),
             6},
        });
}

// Another set chosen for a Windows-1250 file: a Polish letter standing alone, which the set
// reads as a sign or another letter, is shown in the question, before the words that the
// Central European sets read alike.
TEST_F(LocaleCsvMisreadLetters, IntoOtherSets)
{
    using R = TReading;
    const struct
    {
        std::uint8_t Chosen;
        const char *Read; // what the set makes of ą
    } sets[] = {{Strconv::csISO_8859_1, "¹"},
                {Strconv::csWindows1252, "¹"},
                {Strconv::csISO_8859_15, "¹"},
                {Strconv::csWindows1251, "№"},
                {Strconv::csISO_8859_4, "š"}};
    for (const auto &set : sets) {
        SCOPED_TRACE(int(set.Chosen));
        const std::string alone = "Jan " + std::string(set.Read);
        ImportEach(set.Chosen, nullptr,
                   {{"ą standing alone", Cp1250, "Jan ą", R::Shown, {}, Words({set.Read}), 0, alone.c_str()}});
    }
    ImportEach(Strconv::csISO_8859_1, nullptr,
               {{"ą standing alone after a word the sets read alike",
                 Cp1250,
                 "Müller Jan ą",
                 R::Shown,
                 {},
                 Words({"¹", "Müller"}),
                 0,
                 "Müller Jan ¹"}});
}

// A word the question cuts: it shows what the word's first 240 characters make, blanks run
// together, and marks a word that goes on past them with "…", though its shown part is short. A
// word is read no further than its 241st character: what lies past it does not make the word
// look misread and go first.
TEST_F(CsvImport, TheQuestionMarksAWordCutAfterItsFirst240Characters)
{
    const QString nbsp(1, QChar(0x00A0));
    const struct
    {
        const char *Name;
        QString Remarks;
        std::vector<const char *> Shown;
    } rows[] = {
        {"240 characters", u'Ż' + nbsp.repeated(238) + u'a', {"Ż a"}},
        {"241 characters, the last a letter", u'Ż' + nbsp.repeated(239) + u'a', {"Ż…"}},
        {"242 characters", u'Ż' + nbsp.repeated(239) + QStringLiteral("ab"), {"Ż…"}},
        {"a capital after a small letter as the 242nd character",
         QStringLiteral("HƯNG Ư") + nbsp.repeated(239) + QStringLiteral("aB"),
         {"HƯNG", "Ư…"}},
        {"a capital after a small letter as the 241st character",
         QStringLiteral("HƯNG Ư") + nbsp.repeated(238) + QStringLiteral("aB"),
         {"Ư a…", "HƯNG"}},
    };
    InTheWindow([&](TCsvWnd *AWnd) {
        AWnd->CharsetFrame->SetCharset(Strconv::csUTF8);
        int file = 0;
        for (const auto &row : rows) {
            SCOPED_TRACE(row.Name);
            const QString path = WriteFile(QStringLiteral("uwagi%1.csv").arg(++file),
                                           Heading + QStringLiteral("Hel;Puck;;1;") + row.Remarks + QStringLiteral("\r\n"));
            AWnd->CBImportMode->setCurrentIndex(0);
            AWnd->CBDecimalSeparator->setCurrentIndex(1);
            AWnd->EFile->setText(path);
            TScriptedMessageBoxes boxes;
            boxes.Answer(IDYES).Answer(IDOK);
            EXPECT_NO_THROW(AWnd->BExecute->click());
            ASSERT_EQ(boxes.Shown().size(), 2u);
            QStringList shown;
            for (const char *word : row.Shown)
                shown << QString::fromUtf8(word);
            EXPECT_EQ(boxes.Shown().at(0).Request.Text.toStdString(),
                      Question(QString::fromUtf8(Utf8Caption), shown, 0).toStdString());
            QStringList remarks;
            for (TBasicDataObject *record : Dbstorage::TvTripDBStorage()->GetContainerByType(otRoute)->Records.Peeked())
                remarks << record->FindProperty(ROUTE_REMARKS)->AsString();
            EXPECT_EQ(remarks, QStringList{row.Remarks});
        }
    });
}

// A text its column holds to the last byte comes in whole, and a zero of either sign is 0. A
// line break inside a quoted name is kept as a space, a doubled quote as one.
TEST_F(CsvImport, TextsThatFitTheirColumnsComeInWholeAndMinusZeroIsZero)
{
    const QString name = QString(127, QChar(0x0105)) + u'x'; // 255 bytes of UTF-8
    const QString twoLines = QString(127, u'y') + u' ' + QString(127, u'y');
    const QString quote = QString(253, u'z') + QStringLiteral("\"z");
    InTheWindow([&](TCsvWnd *AWnd) {
        const QString path = WriteFile(
            QStringLiteral("trasy.csv"),
            Heading + name +
                QStringLiteral(";Sopot;;-0;\r\nKraków;Opole;;-0.0;\r\nŁódź;Kutno;;999999999.99;\r\n\"%1\r\n%2\";Hel;;1;\r\n"
                               "\"%3\"\"z\";Hel;;2;\r\n")
                    .arg(QString(127, u'y'), QString(127, u'y'), QString(253, u'z')));
        const QStringList shown = Import(AWnd, path, 0, true);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.at(0), QStringLiteral("Operacja zakończona pomyślnie. Zaimportowano 5 rekordów."));
    });
    QStringList expected{QStringLiteral("Kraków|Opole|0.000000"), name + QStringLiteral("|Sopot|0.000000"),
                         twoLines + QStringLiteral("|Hel|1.000000"), quote + QStringLiteral("|Hel|2.000000"),
                         QStringLiteral("Łódź|Kutno|999999999.990000")};
    expected.sort();
    EXPECT_EQ(Routes(), expected);
}

namespace {

// The persons of the dictionary as name|address|post|remarks, their line breaks shown, sorted.
QStringList ListedPersons()
{
    auto *storage = Dbstorage::TvTripDBStorage();
    Dbstorage::TGlobalContainer *persons = storage->GetContainerByType(otPerson);
    QStringList rows;
    for (TBasicDataObject *entry : storage->GetContainerByType(otPersonsDirItem)->Records.Peeked()) {
        TBasicDataObject *person = persons->PeekById(entry->FindProperty(PERSONSDIRITEM_PERSON)->AsString().toUInt());
        if (person == nullptr)
            continue;
        QStringList cells;
        for (std::uint32_t column : {PERSON_NAME, PERSON_ADDRESS, PERSON_POST, PERSON_REMARKS})
            cells << person->FindProperty(column)->AsString().replace(u'\r', QStringLiteral("\\r")).replace(
                u'\n', QStringLiteral("\\n"));
        rows << cells.join(u'|') + QStringLiteral(" #%1").arg(person->GetId());
    }
    rows.sort();
    return rows;
}

// The rows without their ids, one text, so that a failure shows them readably.
std::string WithoutIds(QStringList ARows)
{
    for (QString &row : ARows)
        row = row.section(QStringLiteral(" #"), 0, 0);
    return ARows.join(u'\n').toStdString();
}

std::uint32_t ListedPersonId(const QString &AName)
{
    for (const QString &row : ListedPersons())
        if (row.startsWith(AName + u'|'))
            return row.section(QStringLiteral(" #"), 1).toUInt();
    return 0;
}

} // namespace

// Persons typed with two-line addresses (a window's text holds LF), exported with their line
// breaks and imported from that file in place of the dictionary, are stored as they were, and
// a new foreign trip saved with one of them adds no second person to the dictionary.
TEST_F(CsvImport, PersonsExportedWholeAndImportedInTheirPlaceStayTheSamePersons)
{
    Settings()->SetShowDictionariesHint(false);
    Settings()->SetOrganizationName("Trevio Sp. z o.o.");
    Settings()->SetOrganizationVatId("525-000-00-00");
    Settings()->SetAutoSavePersons(true);
    auto *storage = Dbstorage::TvTripDBStorage();
    const struct
    {
        const char *Name, *Address, *Post, *Remarks;
    } typed[] = {{"Jan Kowalski", "ul. Długa 5 m. 12\n00-238 Warszawa", "Kierowca", "stały klient"},
                 {"Anna Nowak", "ul. Polna 3\n\n30-001 Kraków", "Księgowa", "pierwsza linia\ndruga linia"}};
    for (const auto &t : typed) {
        TPerson person;
        person.Name = QString::fromUtf8(t.Name);
        person.Address = QString::fromUtf8(t.Address);
        person.Post = QString::fromUtf8(t.Post);
        person.Remarks = QString::fromUtf8(t.Remarks);
        storage->InsertObjectTree(&person);
        const TDictionaryOptions dictionary;
        storage->AddToDictionary(&person, &dictionary);
    }
    ASSERT_EQ(ListedPersons().size(), 2);
    const std::string before = WithoutIds(ListedPersons());

    const QString path = Dir.file(QStringLiteral("osoby.csv"));
    TScriptedModalRunner runner;
    runner.Expect("TCsvWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *wnd = qobject_cast<TCsvWnd *>(AForm);
                      ASSERT_NE(wnd, nullptr);
                      const QStringList exported = ExportFrom(wnd, lqPersonsDir, path, false);
                      ASSERT_EQ(exported.size(), 1);
                      EXPECT_EQ(exported.at(0), GTL_LngStrW("CSVWND", "ExportSuccessful"));
                      wnd->CBOperationType->setCurrentIndex(1);
                      wnd->CBOperationTypeSelect();
                      const QStringList shown = Import(wnd, path, 0, false);
                      ASSERT_EQ(shown.size(), 1);
                      EXPECT_EQ(shown.at(0), QStringLiteral("Operacja zakończona pomyślnie. Zaimportowano 2 rekordy."));
                      QTest::mouseClick(wnd->BClose, Qt::LeftButton);
                  }));
    Wnd->ADataExchange->trigger();
    EXPECT_EQ(runner.Pending(), 0);
    // New entries, with the texts to the byte as they were typed.
    EXPECT_EQ(WithoutIds(ListedPersons()), before);
    const std::uint32_t picked = ListedPersonId(QStringLiteral("Jan Kowalski"));
    ASSERT_NE(picked, 0u);

    runner.Expect("TNewForeignTripWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
                      AForm->findChild<QAbstractButton *>(QStringLiteral("RBSingleDestination"))->click();
                      AForm->findChild<QAbstractButton *>(QStringLiteral("BOK"))->click();
                  }));
    runner.Expect("TTripWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *editor = qobject_cast<TTripWnd *>(AForm);
                      ASSERT_NE(editor, nullptr);
                      runner.Expect("TPersonsPickWnd", TScriptedModalRunner::Do([&](TBaseForm *APicker) {
                                        auto *pick = qobject_cast<TPersonsPickWnd *>(APicker);
                                        ASSERT_NE(pick, nullptr);
                                        pick->SelectResultFrame->ClearSelection();
                                        pick->SelectResultFrame->AddToSelectionById(std::int32_t(picked));
                                        pick->findChild<QAbstractButton *>(QStringLiteral("BPick"))->click();
                                    }));
                      QTest::mouseClick(editor->SBPerson, Qt::LeftButton);
                      EXPECT_EQ(editor->MPersonAddress->toPlainText(), QStringLiteral("ul. Długa 5 m. 12\n00-238 Warszawa"));
                      TypeText(editor->ESeqNo, QStringLiteral("Z/1/2024"));
                      TypeText(editor->EDestinationPlace, QStringLiteral("Mediolan"));
                      editor->DestinationCountryFrame->SelectById(84); // Italy
                      TScriptedMessageBoxes boxes;
                      QTest::mouseClick(editor->BSave, Qt::LeftButton);
                      QStringList texts;
                      for (const auto &box : boxes.Shown())
                          texts << box.Request.Text;
                      EXPECT_EQ(texts.join(u'|').toStdString(), std::string());
                      EXPECT_FALSE(editor->isVisible());
                  }));
    Wnd->ANewForeign->trigger();
    EXPECT_EQ(runner.Pending(), 0);
    EXPECT_EQ(storage->GetObjectCount(otTrip), 1);
    // The person the trip brought is the listed one, which keeps its remarks.
    EXPECT_EQ(WithoutIds(ListedPersons()), before);
}

namespace {

// ExportFrom run in the window of Narzędzia → Wymiana danych (CSV), opened by ADataExchange.
QStringList ExportInTheWindow(QAction *ADataExchange, std::int32_t AQuery, const QString &APath, bool AFlatten)
{
    QStringList texts;
    TScriptedModalRunner runner;
    runner.Expect("TCsvWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *wnd = qobject_cast<TCsvWnd *>(AForm);
                      ASSERT_NE(wnd, nullptr);
                      texts = ExportFrom(wnd, AQuery, APath, AFlatten);
                      QTest::mouseClick(wnd->BClose, Qt::LeftButton);
                  }));
    ADataExchange->trigger();
    EXPECT_EQ(runner.Pending(), 0);
    return texts;
}

// A person as an earlier build could store one, the dictionary's entry.
std::uint32_t AddStoredPerson(const QByteArray &AName, const QByteArray &ARemarks)
{
    auto *storage = Dbstorage::TvTripDBStorage();
    TPerson person;
    person.Name.SetAsUTF8(AName);
    person.Post = QStringLiteral("Kierowca");
    person.Remarks.SetAsUTF8(ARemarks);
    storage->InsertObjectTree(&person);
    const TDictionaryOptions dictionary;
    storage->AddToDictionary(&person, &dictionary);
    return person.GetId();
}

// The export's refusal of a text holding a character no text holds.
QString ExportRefusal(const char *AColumn, const QString &AShown, const char *ACharacter)
{
    return QStringLiteral("Rekord 2 eksportowanej listy, kolumna „%1”: tekst „%2” zawiera znak sterujący %3, zapisany w "
                          "danych przez wcześniejszą wersję programu. Żaden tekst nie może go zawierać i import nie "
                          "przyjąłby pliku z tym znakiem. Otwórz ten rekord i usuń znak (okno wskaże go przy zapisie), "
                          "a potem wyeksportuj dane ponownie. Nic nie zostało wyeksportowane.")
        .arg(QString::fromUtf8(AColumn), AShown, QString::fromUtf8(ACharacter));
}

// A person an earlier build stored with a control character in a text: a bell, an escape, a
// zero. The import would refuse a file holding it, so the export names the record, the column
// and the character, shown as its picture, writes no file and leaves the record whole.
struct TStoredControl
{
    const char *Name;
    QByteArray PersonName, Remarks;
    QString Refusal;
};
const TStoredControl StoredControls[] = {
    {"a bell in the comment", "Jan Kowalski", "dzwonek\a",
     ExportRefusal("Komentarz", QStringLiteral("dzwonek\u2407"), "BEL o kodzie 07 (szesnastkowo)")},
    {"an escape in the name", "Jan \x1b[1mKowalski", "",
     ExportRefusal("Imię/nazwisko", QStringLiteral("Jan \u241b[1mKowalski"), "ESC o kodzie 1B (szesnastkowo)")},
    {"a zero in the name", QByteArray("41\0" "42", 5), "",
     ExportRefusal("Imię/nazwisko", QStringLiteral("41\u240042"), "NUL o kodzie 00 (szesnastkowo)")},
};

class CsvExportOfAStoredControl : public CsvImport, public testing::WithParamInterface<TStoredControl>
{
};

} // namespace

TEST_P(CsvExportOfAStoredControl, IsRefusedNamingTheRecordTheColumnAndTheCharacter)
{
    Settings()->SetShowDictionariesHint(false);
    AddStoredPerson("Anna Nowak", "");
    const TStoredControl &row = GetParam();
    const std::uint32_t id = AddStoredPerson(row.PersonName, row.Remarks);
    const QString path = Dir.file(QStringLiteral("osoby.csv"));
    EXPECT_EQ(ExportInTheWindow(Wnd->ADataExchange, lqPersonsDir, path, true).join(u'\n').toStdString(), row.Refusal.toStdString());
    EXPECT_FALSE(QFile::exists(path));
    TPerson person;
    person.SetId(id);
    Dbstorage::TvTripDBStorage()->ReadObjectTree(&person);
    EXPECT_EQ(person.Name.Value().toHex().toStdString(), row.PersonName.toHex().toStdString());
    EXPECT_EQ(person.Remarks.Value().toHex().toStdString(), row.Remarks.toHex().toStdString());
}

INSTANTIATE_TEST_SUITE_P(CsvImport, CsvExportOfAStoredControl, testing::ValuesIn(StoredControls),
                         [](const testing::TestParamInfo<TStoredControl> &AInfo) {
                             return std::to_string(AInfo.index);
                         });

// A tab, which a text holds, and a line break, as a window's text holds it, are exported and
// their file imported back as it was written.
TEST_F(CsvImport, TheExportWritesOnlyWhatItsImportTakesBack)
{
    Settings()->SetShowDictionariesHint(false);
    AddStoredPerson("Anna Nowak", "kolumny\toddzielone\ntabulatorem");
    AddStoredPerson("Jan\tKowalski", "");
    auto *storage = Dbstorage::TvTripDBStorage();
    const std::string before = WithoutIds(ListedPersons());
    const QString path = Dir.file(QStringLiteral("osoby.csv"));
    ASSERT_EQ(ExportInTheWindow(Wnd->ADataExchange, lqPersonsDir, path, false).join(u'\n'), GTL_LngStrW("CSVWND", "ExportSuccessful"));
    EXPECT_TRUE(ReadFile(path).contains("kolumny\toddzielone\r\ntabulatorem"));
    TScriptedModalRunner runner;
    runner.Expect("TCsvWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *wnd = qobject_cast<TCsvWnd *>(AForm);
                      ASSERT_NE(wnd, nullptr);
                      wnd->CBDatabase->setCurrentIndex(wnd->CBDatabase->findText(storage->GetQueryCaption(lqPersonsDir)));
                      wnd->CBDatabaseSelect();
                      wnd->CBOperationType->setCurrentIndex(1);
                      wnd->CBOperationTypeSelect();
                      const QStringList told = Import(wnd, path, 0, false);
                      EXPECT_EQ(told.join(u'\n').toStdString(), "Operacja zakończona pomyślnie. Zaimportowano 2 rekordy.");
                      QTest::mouseClick(wnd->BClose, Qt::LeftButton);
                  }));
    Wnd->ADataExchange->trigger();
    EXPECT_EQ(runner.Pending(), 0);
    EXPECT_EQ(WithoutIds(ListedPersons()), before);
}

// With "Spłaszczaj wieloliniowy tekst" ticked, every multi-line text of the trips' export,
// whichever kind its query gives it as, is written on its line with a blank for each break.
TEST_F(CsvImport, TheTripsExportFlattensEveryMultiLineText)
{
    auto trip = TvTest::MakeFullTrip(1, QStringLiteral("K/1/03/2024"));
    trip->Person->Address = QStringLiteral("ul. Długa 5\r\n00-001 Warszawa");
    trip->Organization->Address = QStringLiteral("ul. Polna 1\n31-000 Kraków");
    Dbstorage::TvTripDBStorage()->InsertObjectTree(trip.get());
    const QString path = Dir.file(QStringLiteral("podroze.csv"));
    for (const bool flatten : {true, false}) {
        SCOPED_TRACE(flatten ? "flattened" : "as stored");
        ASSERT_EQ(ExportInTheWindow(Wnd->ADataExchange, lqTripsCsv, path, flatten).join(u'\n'),
                  GTL_LngStrW("CSVWND", "ExportSuccessful"));
        const QByteArray file = ReadFile(path);
        // The heading, the one trip, and nothing after the last break.
        EXPECT_EQ(file.split('\n').size(), flatten ? 3 : 5) << file.toStdString();
        EXPECT_EQ(file.count('\r'), flatten ? 2 : 4);
        for (const char *address : {"ul. Długa 5%100-001 Warszawa", "ul. Polna 1%131-000 Kraków"})
            EXPECT_TRUE(file.contains(QByteArray(address).replace("%1", flatten ? " " : "\r\n"))) << address;
    }
}

namespace {

// The words a question shows, as it quotes them after the chosen set's name.
QStringList QuestionWords(const QString &AQuestion)
{
    const QString lead = QStringLiteral("zostaną zapisane tak: ");
    const qsizetype from = AQuestion.indexOf(lead);
    if (from < 0)
        return {};
    const qsizetype to = AQuestion.indexOf(QStringLiteral(". Jeśli w pliku"), from);
    const QString list = AQuestion.mid(from + lead.size(), to - from - lead.size());
    QStringList words;
    static const QRegularExpression quoted(QStringLiteral("„([^”]*)”"));
    for (auto match = quoted.globalMatch(list); match.hasNext();)
        words << match.next().captured(1);
    return words;
}

// The words of a text that hold a character outside ASCII, each once: what lies between the
// ASCII characters that are neither letters nor digits.
QStringList WordsOutsideAscii(const QString &AText)
{
    QStringList words;
    QString word;
    const auto end = [&] {
        const bool outside = std::any_of(word.begin(), word.end(), [](QChar AChar) { return AChar.unicode() > 0x7F; });
        if (outside && !words.contains(word))
            words << word;
        word.clear();
    };
    for (const QChar c : AText) {
        if (c.unicode() < 0x80 && !c.isLetterOrNumber())
            end();
        else
            word += c;
    }
    end();
    return words;
}

} // namespace

// Persons files written in Windows-1250 whose capitals UTF-8 pairs into letters ("ĆŁ" into "ƣ",
// "ĆŻ" into "Ư"), imported with each set the exchange window offers. A set that reads every
// word as written takes the file and stores the persons as they are; any other refuses it
// before the question, or asks showing the words as it would store them and, on Yes, stores
// them so.
TEST_F(CsvImport, AWindows1250FileOfPairingCapitalsIsTakenByItsOwnSetAndNoSetStoresItUnseen)
{
    Settings()->SetShowDictionariesHint(false);
    const struct
    {
        const char *Name;
        std::vector<std::pair<const char *, const char *>> Persons; // name and post
    } files[] = {
        {"MAĆŁO, KOĆŁSKI and ĆŻ", {{"Jan MAĆŁO", "Kierowca"}, {"Ewa KOĆŁSKI", "ĆŻ"}}},
        {"Jan ĆŻ alone", {{"Jan ĆŻ", ""}}},
    };
    const QString prompt = QString::fromUtf8(GTL_LngStr("CSVWND", "ImportPrompt"));
    auto *storage = Dbstorage::TvTripDBStorage();
    TScriptedModalRunner runner;
    runner.Expect("TCsvWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *wnd = qobject_cast<TCsvWnd *>(AForm);
                      ASSERT_NE(wnd, nullptr);
                      const int persons = wnd->CBDatabase->findText(storage->GetQueryCaption(lqPersonsDir));
                      ASSERT_GE(persons, 0);
                      wnd->CBDatabase->setCurrentIndex(persons);
                      wnd->CBDatabaseSelect();
                      wnd->CBOperationType->setCurrentIndex(1);
                      wnd->CBOperationTypeSelect();
                      wnd->RBSemicolon->click();
                      wnd->CBHeadingRow->setChecked(true);
                      wnd->CBImportMode->setCurrentIndex(0);
                      int written = 0;
                      for (const auto &file : files) {
                          SCOPED_TRACE(file.Name);
                          QString text = QStringLiteral("Imie i nazwisko;Adres;Stanowisko;Uwagi\r\n");
                          for (const auto &[name, post] : file.Persons)
                              text += QString::fromUtf8(name) + QStringLiteral(";;") + QString::fromUtf8(post)
                                      + QStringLiteral(";\r\n");
                          const QByteArray bytes = Strconv::ConvertFromUnicode_2(text, Strconv::csWindows1250);
                          ASSERT_EQ(Strconv::ConvertToUnicode(bytes, Strconv::csWindows1250), text);
                          wnd->EFile->setText(WriteBytes(QStringLiteral("osoby%1.csv").arg(++written), bytes));
                          QStringList takenBy;
                          for (int item = 0; item < wnd->CharsetFrame->CBCharset()->count(); ++item) {
                              wnd->CharsetFrame->CBCharset()->setCurrentIndex(item);
                              const auto chosen = std::uint8_t(wnd->CharsetFrame->GetCharset());
                              const QString caption = wnd->CharsetFrame->CBCharset()->currentText();
                              SCOPED_TRACE(caption.toStdString());
                              const auto read = [&](const char *AText) {
                                  return Strconv::ConvertToUnicode(
                                      Strconv::ConvertFromUnicode_2(QString::fromUtf8(AText), Strconv::csWindows1250),
                                      chosen);
                              };
                              QStringList stored, words, readWords;
                              bool readsRight = true;
                              for (const auto &[name, post] : file.Persons) {
                                  stored << read(name) + QStringLiteral("||") + read(post) + u'|';
                                  readsRight = readsRight && read(name) == QString::fromUtf8(name)
                                               && read(post) == QString::fromUtf8(post);
                                  words << WordsOutsideAscii(QString::fromUtf8(name))
                                        << WordsOutsideAscii(QString::fromUtf8(post));
                              }
                              stored.sort();
                              words.removeDuplicates();
                              for (const QString &word : words)
                                  readWords << read(word.toUtf8().constData());
                              readWords.sort();
                              const std::string before = WithoutIds(ListedPersons());
                              TScriptedMessageBoxes boxes;
                              boxes.Answer(IDYES).Answer(IDOK);
                              EXPECT_NO_THROW(wnd->BExecute->click());
                              boxes.ExpectNoUnused();
                              QStringList texts;
                              for (const auto &box : boxes.Shown())
                                  texts << box.Request.Text;
                              const bool asked = !texts.isEmpty() && texts.first().startsWith(prompt);
                              if (asked) {
                                  takenBy << caption;
                                  QStringList shown = QuestionWords(texts.first());
                                  shown.sort();
                                  EXPECT_EQ(shown.join(u' ').toStdString(), readWords.join(u' ').toStdString())
                                      << "the question shows other words than the set stores";
                                  EXPECT_EQ(WithoutIds(ListedPersons()), stored.join(u'\n').toStdString());
                              } else {
                                  EXPECT_EQ(texts.size(), 1) << texts.join(u'\n').toStdString();
                                  EXPECT_EQ(WithoutIds(ListedPersons()), before);
                              }
                              if (readsRight) {
                                  EXPECT_TRUE(asked) << "a set that reads the file as written refused it: "
                                                     << texts.join(u'\n').toStdString();
                              }
                          }
                          EXPECT_TRUE(takenBy.contains(QStringLiteral("Windows1250 (Europa Śr.)")))
                              << "taken by: " << takenBy.join(QStringLiteral(", ")).toStdString();
                      }
                      wnd->CharsetFrame->SetCharset(Strconv::csUTF8);
                      wnd->CsvUtility->FCodePage = Strconv::csUTF8;
                      QTest::mouseClick(wnd->BClose, Qt::LeftButton);
                  }));
    Wnd->ADataExchange->trigger();
    EXPECT_EQ(runner.Pending(), 0);
}
