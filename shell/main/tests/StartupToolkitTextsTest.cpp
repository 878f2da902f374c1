// What the start-up gives the toolkit's own windows: under the C locale the language's
// translations and its locale, so that the file dialog speaks Polish, dates included; under
// the locale of the run (C.UTF-8, then pl_PL.UTF-8) the language's words for sizes in bytes,
// in a column that holds them whole.

#include "ShellMainTestSupport.h"

#include "shell/FileDialogs.h"
#include "shell/core/Languages.h"
#include "testsupport/LocaleEnvironment.h"
#include "testsupport/Screenshot.h"
#include "testsupport/ScriptedMessageBoxes.h"

#include <QAbstractButton>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QSettings>
#include <QTimer>
#include <QTreeView>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;

namespace {

QStringList ButtonTexts(QWidget *AWidget)
{
    QStringList texts;
    if (auto *box = AWidget->findChild<QDialogButtonBox *>())
        for (QAbstractButton *button : box->buttons())
            texts << button->text().remove(u'&');
    return texts;
}

// What the file dialog showed while it was open.
struct TShownFileDialog
{
    bool Seen = false;
    QStringList Buttons;
    QString NameHeader;
    QString FileDate;
    QString FileSize;
    // The size column of every file asked for, in their order, with the width each needs
    // to be shown whole.
    QStringList Sizes;
    QList<int> SizeWidths;
    int SizeColumnWidth = 0;
};

class ToolkitTexts : public ProgramFolderTest
{
protected:
    void SetUp() override
    {
        ProgramFolderTest::SetUp();
        // The dialog keeps its column widths for the next one: each test starts afresh.
        QSettings(QSettings::UserScope, QStringLiteral("QtProject")).remove(QStringLiteral("FileDialog/treeViewHeader"));
        TScriptedMessageBoxes boxes;
        try {
            StartApplication(true);
        } catch (const TExitCalled &e) {
            FAIL() << "start-up ended with " << e.Code;
        }
        ASSERT_TRUE(boxes.Shown().isEmpty());
    }
    void TearDown() override
    {
        InstallToolkitTranslations(QByteArray());
        ProgramFolderTest::TearDown();
    }

    // Opens the program's open-file dialog on AFolder and notes what it shows for AFile
    // (and the size of each of AOthers) before it is cancelled.
    static TShownFileDialog ShowOpenDialog(const QString &AFolder, const QString &AFile,
                                           const QStringList &AOthers = QStringList())
    {
        TShownFileDialog shown;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown.Seen = true;
            shown.Buttons = ButtonTexts(dialog);
            auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
            auto *model = dialog->findChild<QFileSystemModel *>();
            if (view && model) {
                shown.SizeColumnWidth = view->header()->sectionSize(1);
                shown.NameHeader = view->model()->headerData(0, Qt::Horizontal).toString();
                // The folder is read in the background.
                const QDeadlineTimer deadline(120000);
                while (!model->index(AFile, 3).data().isValid() && !deadline.hasExpired())
                    QApplication::processEvents(QEventLoop::AllEvents, 50);
                // What the view shows, through whatever stands between it and the files.
                QModelIndex date = model->index(AFile, 3);
                QModelIndex size = model->index(AFile, 1);
                if (auto *proxy = qobject_cast<QAbstractProxyModel *>(view->model())) {
                    date = proxy->mapFromSource(date);
                    size = proxy->mapFromSource(size);
                }
                shown.FileDate = view->model()->data(date).toString();
                shown.FileSize = view->model()->data(size).toString();
                for (const QString &other : AOthers) {
                    QModelIndex index = model->index(other, 1);
                    if (auto *proxy = qobject_cast<QAbstractProxyModel *>(view->model()))
                        index = proxy->mapFromSource(index);
                    shown.Sizes << view->model()->data(index).toString();
                    shown.SizeWidths << view->sizeHintForIndex(index).width();
                }
            }
            SaveScreenshot(dialog, QStringLiteral("FileDialogAtStartUp"));
            dialog->reject();
        });
        EXPECT_TRUE(FileDialogs::GetOpenFileName(nullptr, QStringLiteral("Wybierz plik"), AFolder,
                                                 QStringLiteral("Wszystkie pliki (*)"))
                        .isEmpty());
        return shown;
    }
};

class StartupToolkitTexts : public ToolkitTexts
{
protected:
    TLocaleEnvironment Environment{"C"};
};

// The environment's locale as the run names it.
class LocaleFileDialog : public ToolkitTexts
{
};

} // namespace

TEST_F(StartupToolkitTexts, TheFileDialogSpeaksPolishDatesIncludedUnderTheCLocale)
{
    const QString folder = Dir.file("files");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/delegacja.pdf");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF");
    ASSERT_TRUE(file.flush());
    const QDateTime modified(QDate(2024, 12, 14), QTime(10, 30));
    ASSERT_TRUE(file.setFileTime(modified, QFileDevice::FileModificationTime));
    file.close();

    const TShownFileDialog shown = ShowOpenDialog(folder, path);
    ASSERT_TRUE(shown.Seen);
    EXPECT_TRUE(shown.Buttons.contains(QStringLiteral("Otwórz"))) << shown.Buttons.join(u'|').toStdString();
    EXPECT_TRUE(shown.Buttons.contains(QStringLiteral("Anuluj"))) << shown.Buttons.join(u'|').toStdString();
    EXPECT_EQ(shown.NameHeader, QStringLiteral("Nazwa"));
    // The date as Polish writes it: 14.12.2024 10:30, not 14 Dec 2024.
    EXPECT_EQ(shown.FileDate, QLocale(QLocale::Polish, QLocale::Poland).toString(modified, QLocale::ShortFormat));
    EXPECT_FALSE(shown.FileDate.contains(QStringLiteral("Dec"))) << shown.FileDate.toStdString();
    EXPECT_EQ(shown.FileSize, QStringLiteral("4 bajty"));
}

TEST_F(LocaleFileDialog, SizesInBytesTakeThePolishFormsAndShowWhole)
{
    struct TSizeCase
    {
        qint64 Bytes;
        const char *Shown;
    };
    const TSizeCase cases[] = {{1, "1 bajt"},      {2, "2 bajty"},      {4, "4 bajty"},     {5, "5 bajtów"},
                               {11, "11 bajtów"},  {12, "12 bajtów"},   {14, "14 bajtów"},  {21, "21 bajtów"},
                               {22, "22 bajty"},   {24, "24 bajty"},    {112, "112 bajtów"}, {113, "113 bajtów"},
                               {902, "902 bajty"}, {901, "901 bajtów"}, {1023, "1023 bajty"}, {1000, "1000 bajtów"}};
    const QString folder = Dir.file("sizes");
    ASSERT_TRUE(QDir().mkpath(folder));
    QStringList files;
    for (const TSizeCase &c : cases) {
        files << folder + QStringLiteral("/plik%1.bin").arg(c.Bytes);
        QFile file(files.constLast());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(QByteArray(c.Bytes, 'x')), c.Bytes);
    }
    const TShownFileDialog shown = ShowOpenDialog(folder, files.constLast(), files);
    ASSERT_TRUE(shown.Seen);
    ASSERT_EQ(shown.Sizes.size(), qsizetype(std::size(cases)));
    ASSERT_EQ(shown.SizeWidths.size(), qsizetype(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].Bytes);
        EXPECT_EQ(shown.Sizes[qsizetype(i)].toStdString(), std::string(cases[i].Shown));
        // Not cut to "1000…tów".
        EXPECT_GE(shown.SizeColumnWidth, shown.SizeWidths[qsizetype(i)]);
    }
}
