/*
 * Checks, on real files in a temporary directory, a store that works either with one set of data
 * files or with several companies, each in a numbered folder. A test lays out files through
 * StoreFixture, lets ScanItems or LoadSettings read them, and then compares the items, the
 * selection or the bytes on disk. The copy tests mostly call CopyData on an item directly, with
 * the folders "from" and "to", and make it fail part way. The link call, the file-size limit and
 * the fixed clock reach beyond a single object, so each is put back after use.
 */
#include "dbengine/Multistorage.h"
#include "dbengine/PrivateProfile.h"

#include "base/Clock.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

using testsupport::TempDir;

namespace {

// A program folder with the several-companies root beside it.
struct StoreFixture
{
    // Declared before the store, so it is destroyed after it.
    TempDir dir;
    TMultiStorage store;

    StoreFixture()
    {
        QDir().mkpath(dir.file("prog"));
        QDir().mkpath(dir.file("multi"));
        // Only the path is set; the file itself is not made, so a test that writes none runs the
        // case of a missing mode file.
        store.FInfoFile = dir.file("prog/multistorage.info");
        store.FSingleDirectory = dir.file("prog");
        store.FMultiDirectory = dir.file("multi");
        // trevio.dat stands before trevio.ini, and the tests of a failure at the second file build
        // on that order.
        store.FDataFiles << "trevio.dat"
                         << "trevio.ini"
                         << "remote.ini";
        // The names are given with backslashes but come out on disk as nested folders, such as
        // Remote/Mailbox.
        store.FDataFolders << "Autobackup"
                           << "Remote"
                           << "Remote\\Ftp"
                           << "Remote\\Mailbox";
    }

    // Makes a company by writing its info file, since a numbered folder alone does not count as
    // one. The description goes in as raw bytes, so a test can also supply another code page or
    // quotes.
    void Company(const QString &folder, const QByteArray &description = "x")
    {
        dir.write("multi/" + folder + "/info", "[INFO]\r\nDescription=" + description + "\r\n");
    }
};

} // namespace

TEST(Multistorage, ModeFileVariantsFallBackToSingleMode)
{
    struct Row
    {
        const char *name;
        bool writeFile;
        QByteArray content;
        TMultiStorageMode mode;
    };
    const Row rows[] = {
        {"no file", false, "", msSingle},
        {"empty file", true, "", msSingle},
        {"mode 7", true, "[INFO]\r\nMode=7\r\n", msSingle},
        {"no mode key", true, "[INFO]\r\nSelectedItem=001\r\n", msSingle},
        {"mode 2", true, "[INFO]\r\nMode=2\r\nSelectedItem=001\r\n", msMultiple},
        {"mode 2 with LF only", true, "[INFO]\nMode=2\n", msMultiple},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        StoreFixture f;
        // With a company present, single mode can only come from the mode file. Without one, even
        // Mode=2 would end in single mode and the rows would prove nothing.
        f.Company("001");
        if (row.writeFile)
            f.dir.write("prog/multistorage.info", row.content);
        f.store.LoadSettings();
        EXPECT_EQ(f.store.FMode, row.mode);
    }
}

TEST(Multistorage, ModeTwoWithoutCompaniesIsSingleMode)
{
    StoreFixture f;
    // Both the mode and the selected folder look right, yet the scan finds no item to open, and
    // that decides.
    f.dir.write("prog/multistorage.info", "[INFO]\r\nMode=2\r\nSelectedItem=001\r\n");
    QDir().mkpath(f.dir.file("multi/001")); // no info file: not a company
    f.store.LoadSettings();
    EXPECT_EQ(f.store.FMode, msSingle);
    EXPECT_EQ(f.store.GetItemCount(), 0u);
}

TEST(Multistorage, SelectedCompanyGoneOpensTheFirstAndSaysSo)
{
    StoreFixture f;
    f.Company("002");
    f.Company("005");
    f.dir.write("prog/multistorage.info", "[INFO]\r\nMode=2\r\nSelectedItem=003\r\n");
    f.store.LoadSettings();
    EXPECT_EQ(f.store.FMode, msMultiple);
    ASSERT_NE(f.store.FSelected, nullptr);
    EXPECT_EQ(f.store.FSelected->FFolder, "002");
    // This flag is what tells a replaced selection from one that was found: after loading a
    // company that still exists it is false.
    EXPECT_TRUE(f.store.SelectionReplaced());
}

TEST(Multistorage, SelectedItemThatIsNoCompanyNameIsRefused)
{
    StoreFixture f;
    f.Company("001");
    f.Company("002");
    // The entry ends in the name of a real company, so a lenient match would open 002. Getting 001
    // shows that it is dropped as a whole and the first company taken instead.
    f.dir.write("prog/multistorage.info", "[INFO]\r\nMode=2\r\nSelectedItem=../002\r\n");
    f.store.LoadSettings();
    ASSERT_NE(f.store.FSelected, nullptr);
    EXPECT_EQ(f.store.FSelected->FFolder, "001");
    EXPECT_TRUE(f.store.SelectionReplaced());
}

TEST(Multistorage, ScanRecognisesOnlyThreeDigitFoldersWithInfo)
{
    StoreFixture f;
    // The first three folders each miss one condition: "12a" is not all digits, "0001" has four of
    // them, and 004 has no info file. 000 does count. 010 is made before 002, so the indexes below
    // also check that items are sorted by folder.
    f.Company("12a");
    f.Company("0001");
    QDir().mkpath(f.dir.file("multi/004"));
    f.Company("000", "Zero");
    f.Company("010", "Ten");
    f.Company("002", "Two");
    f.store.ScanItems();
    ASSERT_EQ(f.store.GetItemCount(), 3u);
    EXPECT_EQ(f.store.GetItem(0)->FFolder, "000");
    EXPECT_EQ(f.store.GetItem(1)->FFolder, "002");
    EXPECT_EQ(f.store.GetItem(1)->FDescription, "Two");
    EXPECT_EQ(f.store.GetItem(2)->FFolder, "010");
}

TEST(Multistorage, CreateItemTakesTheFirstFreeNumber)
{
    {
        StoreFixture f;
        f.Company("001");
        f.Company("003");
        QDir().mkpath(f.dir.file("multi/002")); // left by a deleted company
        f.store.ScanItems();
        // 001 and 003 are companies and 002 is only a folder, but a folder is enough to take its
        // number, so 004 is the first one free. A new company thus never lands on data left behind
        // by a deleted one.
        TMultiStorageItem *item = f.store.CreateItem();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->FFolder, "004");
        EXPECT_FALSE(QFileInfo::exists(f.dir.file("multi/004"))); // nothing on disk yet
    }
    {
        StoreFixture f;
        QDir().mkpath(f.dir.file("multi/001"));
        f.store.ScanItems();
        // The scan finds no company here, yet the bare folder 001 still blocks its number. 000 is
        // free as well but is not given out: numbering starts at 001.
        TMultiStorageItem *item = f.store.CreateItem();
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->FFolder, "002");
    }
}

TEST(Multistorage, AThousandthCompanyIsRefused)
{
    StoreFixture f;
    // Pads the number to three digits, so 7 becomes "007". Empty folders are enough to use up 001
    // to 999, and CreateItem then returns null instead of going on to a fourth digit or back to
    // 000.
    for (int n = 1; n <= 999; ++n)
        QDir().mkpath(f.dir.file(QString("multi/%1").arg(n, 3, 10, QChar('0'))));
    f.store.ScanItems();
    EXPECT_EQ(f.store.CreateItem(), nullptr);
    EXPECT_EQ(f.store.GetItemCount(), 0u);
}

TEST(Multistorage, DataDirectoryByMode)
{
    StoreFixture f;
    f.Company("002");
    f.store.ScanItems();
    // ScanItems finds the company but sets no mode, and without a mode there is no data directory.
    EXPECT_EQ(f.store.GetDataDirectory(), QString());
    f.store.FMode = msMultiple;
    EXPECT_EQ(f.store.GetDataDirectory(), QString()); // nothing selected
    ASSERT_TRUE(f.store.GetItem(0)->Select());
    EXPECT_EQ(f.store.GetDataDirectory(), f.dir.file("multi/002/"));
    f.store.SetSingleMode();
    EXPECT_EQ(f.store.GetDataDirectory(), f.dir.file("prog/"));
    f.store.FSingleDirectory = f.dir.file("prog/");
    EXPECT_EQ(f.store.GetDataDirectory(), f.dir.file("prog/")); // never two delimiters
}

TEST(Multistorage, SwitchToSeveralCompaniesAndBackWritesTheFilesByteForByte)
{
    StoreFixture f;
    // remote.ini is left out on purpose: a missing source file must neither fail the import nor
    // appear in the company folder.
    f.dir.write("prog/trevio.dat", "DATA-1");
    f.dir.write("prog/trevio.ini", "INI-1");
    f.store.LoadSettings();
    ASSERT_EQ(f.store.FMode, msSingle);

    TMultiStorageItem *item = f.store.CreateItem();
    ASSERT_NE(item, nullptr);
    item->FDescription = QString::fromUtf8("Firma Łódź");
    // CreateItem has put nothing on disk, so the import makes the folder and SaveInfo then makes
    // it a company. Only after both have succeeded are the mode and the selection changed and
    // saved, so the mode file does not point to a company that is not there.
    ASSERT_TRUE(item->ImportFromSingle());
    ASSERT_TRUE(item->SaveInfo());
    f.store.FMode = msMultiple;
    ASSERT_TRUE(item->Select());
    ASSERT_TRUE(f.store.SaveSettings(false));

    EXPECT_EQ(f.dir.read("prog/multistorage.info"), QByteArray("[INFO]\r\nMode=2\r\nSelectedItem=001\r\n"));
    // The literal is split because a hex escape takes in every hex digit that follows: the d would
    // otherwise join \xb3.
    EXPECT_EQ(f.dir.read("multi/001/info"), QByteArray("[INFO]\r\nDescription=Firma \xc5\x81\xc3\xb3"
                                                       "d\xc5\xba\r\n"));
    EXPECT_EQ(f.dir.read("multi/001/trevio.dat"), QByteArray("DATA-1"));
    EXPECT_EQ(f.dir.read("multi/001/trevio.ini"), QByteArray("INI-1"));
    EXPECT_FALSE(f.dir.exists("multi/001/remote.ini"));
    EXPECT_TRUE(QFileInfo(f.dir.file("multi/001/Remote/Mailbox")).isDir());
    // Company data are the user's own.
    EXPECT_EQ(QFileInfo(f.dir.file("multi/001")).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());

    // A fresh start finds the same company open.
    TMultiStorage again;
    // Only the paths are carried over, so the mode, the selection and the description have to come
    // from the files.
    again.FInfoFile = f.store.FInfoFile;
    again.FSingleDirectory = f.store.FSingleDirectory;
    again.FMultiDirectory = f.store.FMultiDirectory;
    again.LoadSettings();
    EXPECT_EQ(again.FMode, msMultiple);
    ASSERT_NE(again.FSelected, nullptr);
    EXPECT_EQ(again.FSelected->FDescription, QString::fromUtf8("Firma Łódź"));
    EXPECT_FALSE(again.SelectionReplaced());

    // Back to one company, taking the company's data along.
    f.dir.write("multi/001/trevio.dat", "DATA-2");
    // The data are copied back before the mode is changed and saved, so a failed export would
    // leave the company open.
    ASSERT_TRUE(item->ExportToSingle());
    f.store.SetSingleMode();
    ASSERT_TRUE(f.store.SaveSettings(false));
    // The selected company stays in the file in single mode too.
    EXPECT_EQ(f.dir.read("prog/multistorage.info"), QByteArray("[INFO]\r\nMode=1\r\nSelectedItem=001\r\n"));
    EXPECT_EQ(f.dir.read("prog/trevio.dat"), QByteArray("DATA-2"));
}

TEST(Multistorage, CopyDataKeepsATargetWhoseSourceIsMissing)
{
    StoreFixture f;
    f.dir.write("from/trevio.dat", "NEW");
    f.dir.write("to/remote.ini", "KEEP");
    // This item is not in the store's list; CopyData works on the two folders it is given and
    // takes the names to copy from the store. trevio.ini is missing on both sides, which is no
    // failure.
    TMultiStorageItem item(&f.store);
    ASSERT_TRUE(item.CopyData(f.dir.file("from"), f.dir.file("to")));
    EXPECT_EQ(f.dir.read("to/trevio.dat"), QByteArray("NEW"));
    EXPECT_EQ(f.dir.read("to/remote.ini"), QByteArray("KEEP"));
}

TEST(Multistorage, CopyDataThatFailsChangesNoTarget)
{
    StoreFixture f;
    f.dir.write("from/trevio.dat", "NEW");
    QDir().mkpath(f.dir.file("from/trevio.ini")); // a folder where a file should be: cannot be read
    f.dir.write("to/trevio.dat", "OLD");
    // Had the service folders been moved aside before the failure, this one would show up below
    // under a name with a date. The listing includes hidden files, so a temporary file left behind
    // would show as well.
    QDir().mkpath(f.dir.file("to/Autobackup"));
    TMultiStorageItem item(&f.store);
    EXPECT_FALSE(item.CopyData(f.dir.file("from"), f.dir.file("to")));
    EXPECT_EQ(f.dir.read("to/trevio.dat"), QByteArray("OLD"));
    EXPECT_EQ(QDir(f.dir.file("to")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"Autobackup", "trevio.dat"}));
}

// A folder that holds no second names for files, as a memory stick's or many network shares'.
static int RefuseLink(const char *, const char *)
{
    // EPERM is what link() reports where the file system has no hard links.
    errno = EPERM;
    return -1;
}

// The files of a company go over all or not at all: when the second cannot take its place, the
// first target stays as it was, and nothing is left beside them. The same where the folder
// holds no second names for files, where they go over whole too.
TEST(Multistorage, CopyDataThatFailsAtTheSecondFileLeavesTheFirstTargetAsItWas)
{
    const struct
    {
        const char *Name;
        bool FolderInTheWay;
    } cases[] = {
        {"a folder where the second file goes", true},
        // Past the limit, the second file's last piece, still buffered, is refused as it is put in place.
        {"a file-size limit at the second file's last piece", false},
    };
    const struct
    {
        const char *Name;
        Multistorage::TLinkCall Link;
    } folders[] = {{"a folder with second names", nullptr}, {"a folder without second names", &RefuseLink}};
    for (const auto &folder : folders) {
        SCOPED_TRACE(folder.Name);
        const Multistorage::TLinkCall previous = Multistorage::SetLinkCall(folder.Link);
        // The link call outlasts this test, so the guard puts back the previous one even when an
        // ASSERT leaves the function early.
        const auto restore = qScopeGuard([previous] { Multistorage::SetLinkCall(previous); });
        for (const auto &c : cases) {
            SCOPED_TRACE(c.Name);
            StoreFixture f;
            f.dir.write("from/trevio.dat", "NEW");
            // 5000 bytes go past the limit of 1000 while the 3 bytes of trevio.dat stay under it,
            // so the first file is ready by the time the second fails.
            f.dir.write("from/trevio.ini", QByteArray(5000, 'n'));
            f.dir.write("to/trevio.dat", "OLD");
            if (c.FolderInTheWay)
                QDir().mkpath(f.dir.file("to/trevio.ini/inside"));
            else
                f.dir.write("to/trevio.ini", "OLD INI");
            // Reads the folder anew at each call, hidden files included, so that comparing before
            // and after shows any temporary or set-aside file.
            const auto entries = [&f] {
                return QDir(f.dir.file("to"))
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .join(QLatin1Char(' '))
                    .toStdString();
            };
            const std::string before = entries();
            TMultiStorageItem item(&f.store);
            {
                // The limit holds only inside this block. It has to be gone before the next case
                // writes its own files, which are larger than 1000 bytes.
                std::optional<testsupport::ScopedFileSizeLimit> limit;
                if (!c.FolderInTheWay) {
                    limit.emplace(1000);
                    ASSERT_TRUE(limit->Set());
                }
                EXPECT_FALSE(item.CopyData(f.dir.file("from"), f.dir.file("to")));
            }
            EXPECT_EQ(f.dir.read("to/trevio.dat"), QByteArray("OLD"));
            if (!c.FolderInTheWay) {
                EXPECT_EQ(f.dir.read("to/trevio.ini"), QByteArray("OLD INI"));
            }
            EXPECT_EQ(entries(), before);
        }
        // With room, every file goes over and nothing is left beside them.
        StoreFixture f;
        f.dir.write("from/trevio.dat", "NEW");
        f.dir.write("from/trevio.ini", "NEW INI");
        f.dir.write("to/trevio.dat", "OLD");
        f.dir.write("to/trevio.ini", "OLD INI");
        TMultiStorageItem item(&f.store);
        ASSERT_TRUE(item.CopyData(f.dir.file("from"), f.dir.file("to")));
        EXPECT_EQ(f.dir.read("to/trevio.dat"), QByteArray("NEW"));
        EXPECT_EQ(f.dir.read("to/trevio.ini"), QByteArray("NEW INI"));
        EXPECT_EQ(QDir(f.dir.file("to")).entryList(QStringList{QStringLiteral("*.kept")}, QDir::Files | QDir::Hidden),
                  QStringList());
    }
}

// A copy that fails says why in the user's words, naming the file it could not read or write.
TEST(Multistorage, ACopyThatFailsSaysWhyNamingTheFile)
{
    // The first two rows meet the same limit at different moments: 5000 bytes fit in the write
    // buffer and are refused when it is flushed, 64 KiB do not fit and are refused while being
    // written. The message must be the same.
    const struct
    {
        const char *Name;
        QByteArray SecondSource; // empty: a folder in its place
        bool FolderAtTarget;
        rlim_t Limit; // 0: none
        const char *File;
        const char *Text;
    } cases[] = {
        {"a file-size limit at the last piece, still buffered", QByteArray(5000, 'n'), false, 1000, "to/trevio.ini",
         "Nie można zapisać pliku „%1”: plik przekracza największy dozwolony rozmiar."},
        {"a file-size limit while written", QByteArray(64 * 1024, 'n'), false, 1000, "to/trevio.ini",
         "Nie można zapisać pliku „%1”: plik przekracza największy dozwolony rozmiar."},
        {"a folder where the file goes", "NEW INI", true, 0, "to/trevio.ini",
         "Nie można utworzyć pliku „%1”: pod tą nazwą jest folder."},
        {"a folder where the source should be", QByteArray(), false, 0, "from/trevio.ini",
         "Nie można otworzyć pliku „%1”: pod tą nazwą jest folder."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        StoreFixture f;
        f.dir.write("from/trevio.dat", "NEW");
        if (c.SecondSource.isEmpty())
            QDir().mkpath(f.dir.file("from/trevio.ini"));
        else
            f.dir.write("from/trevio.ini", c.SecondSource);
        f.dir.write("to/trevio.dat", "OLD");
        if (c.FolderAtTarget)
            QDir().mkpath(f.dir.file("to/trevio.ini"));
        TMultiStorageItem item(&f.store);
        {
            std::optional<testsupport::ScopedFileSizeLimit> limit;
            if (c.Limit) {
                limit.emplace(c.Limit);
                ASSERT_TRUE(limit->Set());
            }
            EXPECT_FALSE(item.CopyData(f.dir.file("from"), f.dir.file("to")));
        }
        // %1 becomes the full path, and the rows tell which side is named: the target when writing
        // fails, the source when reading does.
        EXPECT_EQ(item.FailureText().toStdString(),
                  QString::fromUtf8(c.Text).arg(f.dir.file(QString::fromUtf8(c.File))).toStdString());
        EXPECT_EQ(f.dir.read("to/trevio.dat"), QByteArray("OLD"));
        // The next copy that goes through says nothing.
        QDir(f.dir.file("from/trevio.ini")).removeRecursively();
        // Where a row made no folder, removeRecursively finds no directory and changes nothing;
        // the write that follows then replaces the plain file.
        QDir(f.dir.file("to/trevio.ini")).removeRecursively();
        f.dir.write("from/trevio.ini", "NEW INI");
        EXPECT_TRUE(item.CopyData(f.dir.file("from"), f.dir.file("to")));
        // The text belongs to the latest copy only: a success has to clear it, or an old reason
        // would be shown again.
        EXPECT_EQ(item.FailureText(), QString());
    }
}

// A company whose copy failed takes away the folder made for it, and only such a folder: a
// company folder that stood before stays with what the user had in it.
TEST(Multistorage, AFailedCopyTakesAwayOnlyTheFolderMadeForIt)
{
    StoreFixture f;
    // 64 KiB is far over the limit set below, so both imports fail at this first file.
    f.dir.write("prog/trevio.dat", QByteArray(64 * 1024, 'd'));
    f.Company("001", "Stara");
    f.dir.write("multi/001/trevio.dat", "USER");
    f.store.ScanItems();
    TMultiStorageItem *old = f.store.GetItem(0);
    // Gets number 002 but no folder yet; the import makes it. That is the difference from the old
    // item, whose folder 001 stood before the copy began.
    TMultiStorageItem *made = f.store.CreateItem();
    ASSERT_NE(made, nullptr);
    ASSERT_EQ(made->FFolder, "002");
    {
        testsupport::ScopedFileSizeLimit limit(1000);
        ASSERT_TRUE(limit.Set());
        EXPECT_FALSE(made->ImportFromSingle());
        EXPECT_FALSE(old->ImportFromSingle());
    }
    EXPECT_TRUE(made->FailureText().contains(f.dir.file("multi/002/trevio.dat")));
    EXPECT_TRUE(old->FailureText().contains(f.dir.file("multi/001/trevio.dat")));
    // Both imports failed alike, so the result depends only on who made the folder: 002 goes and
    // true is returned, 001 stays and the answer is false.
    EXPECT_TRUE(made->RemoveMadeFolder());
    EXPECT_FALSE(old->RemoveMadeFolder());
    EXPECT_FALSE(QFileInfo::exists(f.dir.file("multi/002")));
    EXPECT_EQ(QDir(f.dir.file("multi/001")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"info", "trevio.dat"}));
    EXPECT_EQ(f.dir.read("multi/001/trevio.dat"), QByteArray("USER"));
    EXPECT_EQ(f.dir.read("prog/trevio.dat"), QByteArray(64 * 1024, 'd'));
}

TEST(Multistorage, ServiceFoldersAreMovedAsideOncePerSecond)
{
    StoreFixture f;
    // The moved folder is named after the time, so a fixed clock makes the name known: 4 March
    // 2026, 05:06:07 gives the ending "20260304 050607".
    Clock::SetFixed(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
    f.dir.write("to/Autobackup/old.bck", "B");
    TMultiStorageItem item(&f.store);
    // The source folder does not exist at all and the copy still succeeds. The old Autobackup is
    // moved aside with its content, and the service folders are then made anew.
    ASSERT_TRUE(item.CopyData(f.dir.file("from"), f.dir.file("to")));
    EXPECT_EQ(f.dir.read("to/Autobackup_20260304 050607/old.bck"), QByteArray("B"));
    EXPECT_TRUE(QFileInfo(f.dir.file("to/Remote/Ftp")).isDir());
    f.dir.write("to/Autobackup/new.bck", "C");
    // The same second again: the move fails silently and the folder stays where it is.
    ASSERT_TRUE(item.CopyData(f.dir.file("from"), f.dir.file("to")));
    EXPECT_EQ(f.dir.read("to/Autobackup/new.bck"), QByteArray("C"));
    // A fixed time would otherwise carry over into the tests that follow.
    Clock::Release();
}

TEST(Multistorage, FindByDescriptionIgnoresCaseWithPolishLetters)
{
    StoreFixture f;
    f.Company("001", "Zak\xc5\x82"
                     "ad \xc5\xbb"
                     "abka");
    f.store.ScanItems();
    // Ł and Ż lie outside ASCII, so folding only A to Z would not find this company.
    EXPECT_EQ(f.store.FindItemByDescription(QString::fromUtf8("ZAKŁAD ŻABKA")), f.store.GetItem(0));
    EXPECT_EQ(f.store.FindItemByDescription("inna"), nullptr);
    EXPECT_EQ(f.store.FindItemByFolder("001"), f.store.GetItem(0));
}

TEST(Multistorage, DeleteItemRemovesOnlyTheInfoFile)
{
    StoreFixture f;
    f.Company("001");
    f.dir.write("multi/001/trevio.dat", "D");
    f.store.ScanItems();
    TMultiStorageItem *item = f.store.GetItem(0);
    ASSERT_TRUE(item->Select());
    // The selection has to be cleared along with the item, or FSelected would point to an item no
    // longer in the list.
    ASSERT_TRUE(item->Delete());
    EXPECT_EQ(f.store.GetItemCount(), 0u);
    EXPECT_EQ(f.store.FSelected, nullptr);
    EXPECT_FALSE(f.dir.exists("multi/001/info"));
    // The data stay, and with them the folder, which is why CreateItem passes over the number of a
    // deleted company.
    EXPECT_TRUE(f.dir.exists("multi/001/trevio.dat"));
    TMultiStorageItem stray(&f.store);
    // The item knows the store but is not in its list, so there is nothing to delete and the
    // answer is false.
    EXPECT_FALSE(f.store.DeleteItem(&stray));
}

TEST(Multistorage, DescriptionWithALineBreakIsRefusedAndCannotAddKeys)
{
    StoreFixture f;
    f.Company("001", "Firma");
    f.store.LoadSettings();
    ASSERT_EQ(f.store.GetItemCount(), 1u);
    TMultiStorageItem *item = f.store.GetItem(0);

    // CRLF, LF and CR alone each count as a line break. The last text would open a section of its
    // own instead of adding a key.
    for (const char *text : {"Firma\r\nInjected=1", "Firma\nInjected=1", "Firma\r[OTHER]"}) {
        SCOPED_TRACE(text);
        item->FDescription = QString::fromUtf8(text);
        // Written as it stands, it would read back as a key of its own: the save is refused.
        EXPECT_FALSE(item->SaveInfo());
        EXPECT_EQ(f.dir.read("multi/001/info"), QByteArray("[INFO]\r\nDescription=Firma\r\n"));
        // "none" is the default passed in, returned because the key does not exist.
        EXPECT_EQ(PrivateProfile::ReadString(f.dir.file("multi/001/info"), "INFO", "Injected", "none"), "none");
        // Reading the untouched file again brings back the old description, so each text starts
        // from the same state.
        ASSERT_TRUE(item->LoadInfo());
        EXPECT_EQ(item->FDescription, "Firma");
    }
}

TEST(Multistorage, InfoFileInTheOldCodePageReadsAndIsRewrittenAsUtf8)
{
    StoreFixture f;
    // "Zakład" in Windows-1250, quoted as the Windows functions allow.
    f.Company("001", "\"Zak\xB3"
                     "ad\"");
    // Puts a comment line before the section and another section after it, to show that saving
    // rewrites the description and leaves the rest alone.
    f.dir.write("multi/001/info", QByteArray("; kept\r\n") + f.dir.read("multi/001/info") + "[OTHER]\r\nk=v\r\n");
    f.store.LoadSettings();
    ASSERT_EQ(f.store.GetItemCount(), 1u);
    TMultiStorageItem *item = f.store.GetItem(0);
    // The byte B3 after "k" cannot be UTF-8, where it only continues a character already begun, so
    // the file has to be read in the old code page. The quotes are not part of the value.
    EXPECT_EQ(item->FDescription, QString::fromUtf8("Zakład"));
    item->FDescription = QString::fromUtf8("Zakład Żółty");
    ASSERT_TRUE(item->SaveInfo());
    EXPECT_EQ(f.dir.read("multi/001/info"), QByteArray("; kept\r\n[INFO]\r\nDescription=Zak\xC5\x82"
                                                       "ad \xC5\xBB\xC3\xB3\xC5\x82ty\r\n[OTHER]\r\nk=v\r\n"));
    // Only the owner may read and write the rewritten file. Qt reports the same rights twice, as
    // Owner and as User, when the program runs as the owner, so both pairs are expected.
    EXPECT_EQ(QFileInfo(f.dir.file("multi/001/info")).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
}
