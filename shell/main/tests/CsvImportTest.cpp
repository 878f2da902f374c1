// The CSV import as a user runs it: Narzędzia → Wymiana danych (CSV), the routes imported from
// a file. A cell that does not read as its column needs refuses the whole import, naming the
// place, and the count of what was imported is written in Polish.

#include "ShellMainTestSupport.h"

#include "backup/windows/CsvForm.h"
#include "testsupport/Screenshot.h"
#include "testsupport/ScriptedModalRunner.h"
#include "tripmodel/TvdataIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest/QTest>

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

    QString WriteFile(const QString &AName, const QString &AText)
    {
        const QString path = Dir.file(AName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AText.toUtf8());
        return path;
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

    // Runs the import of APath in AMode (0 replace .. 3 add and update) as the program does;
    // the texts of the boxes after the question. The window shows its refusals itself: none
    // may leave the click, since Qt's signal emission is built without exception clean-ups.
    static QStringList Import(TCsvWnd *AWnd, const QString &APath, int AMode, bool APoint)
    {
        AWnd->CBImportMode->setCurrentIndex(AMode);
        AWnd->CBDecimalSeparator->setCurrentIndex(APoint ? 1 : 0);
        AWnd->EFile->setText(APath);
        TScriptedMessageBoxes boxes;
        boxes.Answer(IDYES).Answer(IDOK);
        EXPECT_NO_THROW(AWnd->BExecute->click());
        QStringList texts;
        for (qsizetype i = 1; i < boxes.Shown().size(); ++i)
            texts << boxes.Shown().at(i).Request.Text;
        return texts;
    }
};

const QString Heading = QStringLiteral("Skąd;Dokąd;Przez;Odległość (km);Komentarz\r\n");

} // namespace

TEST_F(CsvImport, ACellThatIsNoNumberRefusesTheImportInEveryModeAndNothingChanges)
{
    const struct
    {
        const char *Cell;
        bool Point; // the decimal separator chosen: full stop, else comma
    } rows[] = {
        {"abc", true},   {"170,5", true}, {"12.5.5", true}, {"12,5,5", false}, {"12.5", false},
        {"1e3", true},   {"12 500", true}, {"-", true},     {"5 km", true},    {"--5", true},
        {"0x10", true},  {"12.", false},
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
                const QStringList shown = Import(AWnd, path, mode, row.Point);
                ASSERT_EQ(shown.size(), 1);
                EXPECT_EQ(shown.at(0), QStringLiteral("Wiersz 3 pliku CSV, kolumna „Odległość (km)”: tekst „%1” nie jest "
                                                      "liczbą zapisaną z wybranym separatorem dziesiętnym („%2”). Nic "
                                                      "nie zostało zaimportowane.")
                                           .arg(cell, row.Point ? QStringLiteral(".") : QStringLiteral(",")));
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
    } rows[] = {{1, "1 rekord"},    {2, "2 rekordy"},   {4, "4 rekordy"},  {5, "5 rekordów"},
                {12, "12 rekordów"}, {22, "22 rekordy"}, {0, "0 rekordów"}};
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
