// Font faces by the names a user knows, in the settings window's printing page and the list's
// print format window. The toolkit names a family that two foundries make once for each, with
// the foundry in brackets ("C059 [UKWN]"); here a second foundry's copy of an installed font
// stages that.

#include "ShellMainTestSupport.h"

#include "shell/main/AppSettingsWnd.h"

#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/WidgetLookup.h"
#include "tripwindows/TripsListForm.h"
#include "windows/Objectlistbaseform.h"
#include "windows/PrintReportFormatWnd.h"

#include <QAction>
#include <QComboBox>
#include <QDirIterator>
#include <QFontDatabase>
#include <QPushButton>
#include <QStandardPaths>
#include <QtEndian>

using namespace ShellMainTest;

namespace {

// AFont with its maker's four-letter code (the OS/2 table's vendor) replaced by AVendor;
// empty when the file has no such table.
QByteArray WithVendor(QByteArray AFont, const QByteArray &AVendor)
{
    if (AFont.size() < 12)
        return QByteArray();
    const auto *data = reinterpret_cast<const uchar *>(AFont.constData());
    const int tables = qFromBigEndian<quint16>(data + 4);
    for (int i = 0; i < tables && 12 + 16 * (i + 1) <= AFont.size(); ++i) {
        const uchar *record = data + 12 + 16 * i;
        if (QByteArray(reinterpret_cast<const char *>(record), 4) != "OS/2")
            continue;
        const quint32 offset = qFromBigEndian<quint32>(record + 8);
        if (offset + 62 > quint32(AFont.size()))
            return QByteArray();
        AFont.replace(qsizetype(offset) + 58, 4, AVendor.left(4));
        return AFont;
    }
    return QByteArray();
}

class FontNames : public StartedProgramTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartedProgramTest::SetUp());
        Settings()->SetShowDictionariesHint(false);
        const QStringList installed = QFontDatabase::families();
        const QStringList folders =
            QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("fonts"),
                                      QStandardPaths::LocateDirectory);
        for (const QString &folder : folders) {
            QDirIterator files(folder, {QStringLiteral("*.ttf")}, QDir::Files, QDirIterator::Subdirectories);
            while (FontId < 0 && files.hasNext()) {
                QFile file(files.next());
                if (!file.open(QIODevice::ReadOnly))
                    continue;
                const QByteArray copy = WithVendor(file.readAll(), "UKWN");
                if (copy.isEmpty())
                    continue;
                const int id = QFontDatabase::addApplicationFontFromData(copy);
                const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
                if (!families.isEmpty() && installed.contains(families.constFirst())) {
                    FontId = id;
                    Family = families.constFirst();
                } else if (id >= 0) {
                    QFontDatabase::removeApplicationFont(id);
                }
            }
        }
        ASSERT_GE(FontId, 0) << "no installed TrueType font to copy";
        // What the toolkit's own list now holds: the family once for each foundry.
        ASSERT_TRUE(QFontDatabase::families().contains(Family + QStringLiteral(" [UKWN]")))
            << QFontDatabase::families().join(u'|').toStdString();
    }
    void TearDown() override
    {
        if (FontId >= 0)
            QFontDatabase::removeApplicationFont(FontId);
        TObjectListBaseWnd::ListPrintFontName = TObjectListBaseWnd::DefaultListPrintFontName;
        StartedProgramTest::TearDown();
    }

    // Checks the rows of a font list and what it shows for a face stored with its foundry.
    void ExpectPlainNames(QComboBox *ACombo)
    {
        ASSERT_NE(ACombo, nullptr);
        const QStringList rows = Rows(ACombo);
        EXPECT_EQ(rows.filter(QStringLiteral("[")).join(u'|').toStdString(), std::string());
        EXPECT_EQ(rows.count(Family), 1) << rows.join(u'|').toStdString();
        EXPECT_EQ(ACombo->currentText().toStdString(), Family.toStdString());
    }

    int FontId = -1;
    QString Family;
};

} // namespace

TEST_F(FontNames, TheSettingsWindowsPrintingPageShowsTheFamilyByItsName)
{
    // As a run before this one kept the face chosen from the toolkit's list.
    Settings()->SetDocumentFontName((Family + QStringLiteral(" [UKWN]")).toUtf8());
    TScriptedModalRunner runner;
    runner.Expect("TAppSettingsWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      ASSERT_NE(SettingsPageDocumentLayout, nullptr);
                      ExpectPlainNames(SettingsPageDocumentLayout->CBFontName);
                      Click(AForm, "BOK");
                  }));
    Wnd->ASettings->trigger();
    EXPECT_EQ(runner.Pending(), 0);
    EXPECT_EQ(Settings()->DocumentFontName().toStdString(), Family.toStdString());
}

TEST_F(FontNames, TheListsPrintFormatWindowShowsTheFamilyByItsName)
{
    TObjectListBaseWnd::ListPrintFontName = (Family + QStringLiteral(" [UKWN]")).toUtf8();
    TScriptedModalRunner runner;
    runner.Expect("TTripsListWnd", TScriptedModalRunner::Do([&](TBaseForm *AList) {
                      // Zapisz jako PDF, then its Format... button; the PDF window is closed
                      // with nothing saved.
                      runner.Expect("TPdfReportWnd", TScriptedModalRunner::Do([&](TBaseForm *APdf) {
                                        runner.Expect("TPrintReportFormatWnd",
                                                      TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                                                          ExpectPlainNames(Child<QComboBox>(AForm, "CBFonts"));
                                                          Click(AForm, "BOK");
                                                      }));
                                        Click(APdf, "BFormat");
                                    }));
                      QAction *pdf = static_cast<TObjectListBaseWnd *>(AList)->APdf;
                      ASSERT_NE(pdf, nullptr);
                      pdf->trigger();
                  }));
    Wnd->ASavedDomestic->trigger();
    EXPECT_EQ(runner.Pending(), 0);
    EXPECT_EQ(TObjectListBaseWnd::ListPrintFontName.toStdString(), Family.toStdString());
}
