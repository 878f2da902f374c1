/*
 * Checks the file helpers mainly against the real file system: cleaning names, making folders,
 * opening files through Windows-style handles, searching by mask, reading sizes and naming
 * temporary files. Tests that lay out their own folders and files do so in a TempDir, and
 * permissions are read back with stat. The TMPDIR variable and the folder dialog's handler are
 * shared by the whole process, so the tests that change them put them back. Some helpers take
 * QString paths and others encoded bytes, hence the calls to QFile::encodeName and decodeName.
 */
#include "Dbappcommonswin32fileutils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "testsupport/TempDir.h"

namespace {

// Gives -1 when the path cannot be examined, which matches no expected mode, so a missing file
// fails the comparison.
int ModeOf(const QString &APath)
{
    struct stat st;
    if (::stat(QFile::encodeName(APath).constData(), &st) != 0)
        return -1;
    // The mask drops the file type but keeps the set-user-ID, set-group-ID and sticky bits, so one
    // of those set by mistake would show.
    return static_cast<int>(st.st_mode & 07777);
}

} // namespace

TEST(FileUtils, ReplaceInvalidFileNameChars)
{
    struct Row
    {
        QString In;
        QString Out;
    };
    // Each forbidden character becomes one underscore, while control characters are removed
    // outright. Removal counts before the check for dots alone: ".\n." is first reduced to ".."
    // and then becomes "__". Letters outside ASCII stay.
    const Row rows[] = {
        {QStringLiteral("a:b/c?.txt"), QStringLiteral("a_b_c_.txt")},
        {QStringLiteral("<>*?\\/:\"|"), QStringLiteral("_________")},
        {QStringLiteral("Kopia - baza danych - 2024.bck"), QStringLiteral("Kopia - baza danych - 2024.bck")},
        {QStringLiteral("za\u017C\u00F3\u0142\u0107.txt"), QStringLiteral("za\u017C\u00F3\u0142\u0107.txt")},
        {QString(), QString()},
        // Dots alone would name the folder itself or the one above it.
        {QStringLiteral("."), QStringLiteral("_")},
        {QStringLiteral(".."), QStringLiteral("__")},
        {QStringLiteral("..."), QStringLiteral("___")},
        {QStringLiteral("../x"), QStringLiteral(".._x")},
        {QStringLiteral("a..b"), QStringLiteral("a..b")},
        {QStringLiteral(".hidden"), QStringLiteral(".hidden")},
        {QStringLiteral("a\r\nb\tc\x7F.txt"), QStringLiteral("abc.txt")},
        {QStringLiteral(".\n."), QStringLiteral("__")},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.In.toStdString());
        EXPECT_EQ(r.Out, ReplaceInvalidFileNameChars(r.In));
    }
}

TEST(FileUtils, ForceDirectoryPathCreatesEveryTrimmedLevel)
{
    testsupport::TempDir tmp;
    // The level " a " is trimmed to "a", and the slash at the end adds no level.
    EXPECT_TRUE(ForceDirectoryPath(tmp.path() + QStringLiteral("/data/ a /b")));
    for (const char *name : {"data", "data/a", "data/a/b"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(QFileInfo(tmp.file(QString::fromLatin1(name))).isDir());
        // Levels made on the way to the last one get the same owner-only mode.
        EXPECT_EQ(0700, ModeOf(tmp.file(QString::fromLatin1(name))));
    }
    EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("data/ a "))));

    // Backslashes separate levels too, and doubled separators count as one, so this path is x/y/z.
    EXPECT_TRUE(ForceDirectoryPath(tmp.path() + QStringLiteral("\\x/y\\\\z/")));
    EXPECT_TRUE(QFileInfo(tmp.file(QStringLiteral("x/y/z"))).isDir());

    // Existing levels are fine, and an existing whole path too.
    EXPECT_TRUE(ForceDirectoryPath(tmp.path() + QStringLiteral("/data/a/b")));
    // The root has no level to create, which counts as success.
    EXPECT_TRUE(ForceDirectoryPath(QStringLiteral("/")));
}

TEST(FileUtils, ForceDirectoryPathRefusals)
{
    testsupport::TempDir tmp;
    tmp.write(QStringLiteral("file"), "x");
    // Refused are relative paths, the empty path, a path through a plain file and one with a ".."
    // level.
    const QString cases[] = {
        QStringLiteral("data/x"),
        QStringLiteral("./data"),
        QString(),
        tmp.path() + QStringLiteral("/file/sub"),
        tmp.path() + QStringLiteral("/in/../out"),
    };
    for (const QString &path : cases) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_FALSE(ForceDirectoryPath(path));
    }
    // Had the ".." been followed, the folder would have appeared here.
    EXPECT_FALSE(QFileInfo::exists(tmp.file(QStringLiteral("out"))));
    // A relative path would have been created under the current folder.
    EXPECT_FALSE(QFileInfo::exists(QDir::current().filePath(QStringLiteral("data"))));
}

TEST(FileUtils, CreateDirectoryForEveryoneIsForTheUserOnly)
{
    testsupport::TempDir tmp;
    const QByteArray path = QFile::encodeName(tmp.file(QStringLiteral("001")));
    // Despite the function's name the folder is open to its owner alone, whichever value the flag
    // has.
    for (const bool inherit : {true, false}) {
        SCOPED_TRACE(inherit);
        // Each flag needs its own name, because a folder that exists already is refused.
        const QByteArray p = path + (inherit ? "i" : "n");
        EXPECT_TRUE(CreateDirectoryForEveryone(p, inherit));
        EXPECT_EQ(0700, ModeOf(QFile::decodeName(p)));
    }

    ASSERT_TRUE(CreateDirectoryForEveryone(path, true));
    tmp.write(QStringLiteral("001/info"), "[INFO]");
    // False here means "not created by this call": the existing folder and its content stay as
    // they are.
    EXPECT_FALSE(CreateDirectoryForEveryone(path, true));
    EXPECT_EQ(QByteArray("[INFO]"), tmp.read(QStringLiteral("001/info")));

    // Only the last level is created; unlike ForceDirectoryPath, a missing parent makes the call
    // fail.
    EXPECT_FALSE(CreateDirectoryForEveryone(QFile::encodeName(tmp.file(QStringLiteral("no/such"))), true));
    EXPECT_FALSE(CreateDirectoryForEveryone(QByteArray(), true));
}

TEST(FileUtils, CreateFileForEveryone)
{
    testsupport::TempDir tmp;
    const QByteArray path = QFile::encodeName(tmp.file(QStringLiteral("trevio.dat")));

    // The 0 is the share mode: nobody else may open the file through this function until the
    // handle is closed. The handle also serves as a file descriptor, as the write call below
    // shows.
    HANDLE h = CreateFileForEveryone(path, GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    EXPECT_EQ(0600, ModeOf(QFile::decodeName(path)));
    EXPECT_EQ(5, ::write(h, "12345", 5));

    // Held without sharing: a second exclusive open fails and truncates nothing.
    EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileForEveryone(path, GENERIC_WRITE, 0, CREATE_ALWAYS));
    // CREATE_ALWAYS empties a file, so the refusal must come before the truncation or the holder
    // would lose its data.
    EXPECT_EQ(QByteArray("12345"), tmp.read(QStringLiteral("trevio.dat")));
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));

    // Closing gave up the hold, so the same call now succeeds and empties the file.
    h = CreateFileForEveryone(path, GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(QByteArray(), tmp.read(QStringLiteral("trevio.dat")));

    const QByteArray missing = QFile::encodeName(tmp.file(QStringLiteral("missing")));
    EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileForEveryone(missing, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING));
    // CREATE_NEW fails because the file is there, and OPEN_EXISTING above because it is not.
    EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileForEveryone(path, GENERIC_WRITE, 0, CREATE_NEW));
    // An unknown creation mode is refused, not treated as one of the known ones.
    EXPECT_EQ(INVALID_HANDLE_VALUE, CreateFileForEveryone(path, GENERIC_WRITE, 0, 99));
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(missing)));
}

TEST(FileUtils, FindFilesMatchesAttributes)
{
    testsupport::TempDir tmp;
    tmp.write(QStringLiteral("001/info"), "");
    tmp.write(QStringLiteral("002/info"), "");
    tmp.write(QStringLiteral(".hidden/info"), "");
    tmp.write(QStringLiteral("info"), "x");
    tmp.write(QStringLiteral("0file"), "x");

    // The old entry shows that a search replaces the list and does not add to it.
    QStringList list{QStringLiteral("stale")};
    FindFiles(list, tmp.path() + QStringLiteral("/*"), FILE_ATTRIBUTE_DIRECTORY);
    // The order of the names found is not part of the contract, so they are sorted before
    // comparing.
    list.sort();
    EXPECT_EQ((QStringList{".", "..", ".hidden", "001", "002"}), list);

    // Ordinary files count as having the archive attribute; folders do not.
    FindFiles(list, tmp.path() + QStringLiteral("/*"), FILE_ATTRIBUTE_ARCHIVE);
    list.sort();
    EXPECT_EQ((QStringList{"0file", "info"}), list);

    // With several attributes, an entry needs just one of them to match.
    FindFiles(list, tmp.path() + QStringLiteral("/0*"), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_ARCHIVE);
    list.sort();
    EXPECT_EQ((QStringList{"001", "002", "0file"}), list);

    // A leading dot makes an entry hidden, but "." and ".." are left out here although the folder
    // search lists them.
    FindFiles(list, tmp.path() + QStringLiteral("/*"), FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ((QStringList{".hidden"}), list);

    FindFiles(list, tmp.path() + QStringLiteral("/nothing*"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(list.isEmpty());
    list = QStringList{QStringLiteral("stale")};
    // A folder that does not exist empties the list as well, so no earlier result survives.
    FindFiles(list, tmp.path() + QStringLiteral("/missing/*"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_TRUE(list.isEmpty());
}

TEST(FileUtils, FileSizeOf)
{
    testsupport::TempDir tmp;
    tmp.write(QStringLiteral("a.bin"), QByteArray(1234, 'a'));
    tmp.write(QStringLiteral("empty"), QByteArray());
    tmp.write(QStringLiteral("dir/x"), "x");
    EXPECT_EQ(1234, FileSizeOf(tmp.file(QStringLiteral("a.bin"))));
    EXPECT_EQ(0, FileSizeOf(tmp.file(QStringLiteral("empty"))));
    // Zero means a missing file, a folder or an empty path as well as an empty file; callers
    // cannot tell these apart by the size.
    EXPECT_EQ(0, FileSizeOf(tmp.file(QStringLiteral("missing"))));
    EXPECT_EQ(0, FileSizeOf(tmp.file(QStringLiteral("dir"))));
    EXPECT_EQ(0, FileSizeOf(QString()));
}

TEST(FileUtils, FileSizeOfUnreadableFileIsZero)
{
    // Permission bits do not stop root from reading, so the check would have no meaning there.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    testsupport::TempDir tmp;
    const QString path = tmp.write(QStringLiteral("locked"), QByteArray(10, 'x'));
    ASSERT_EQ(0, ::chmod(QFile::encodeName(path).constData(), 0));
    // The file holds 10 bytes, and its metadata can still be read, so 0 shows that the size is
    // given only for a file that can be opened.
    EXPECT_EQ(0, FileSizeOf(path));
}

TEST(FileUtils, TempFileName)
{
    // The number 0 asks for a unique name and creates the empty file, which is why two calls
    // differ and both files are removed below.
    const QByteArray first = TempFileName(QByteArray(), 0);
    const QByteArray second = TempFileName(QByteArray(), 0);
    const QString a = QFile::decodeName(first);
    EXPECT_NE(first, second);
    EXPECT_EQ(QDir::tempPath(), QFileInfo(a).absolutePath());
    EXPECT_TRUE(a.endsWith(QStringLiteral(".tmp")));
    EXPECT_TRUE(QFileInfo(a).isFile());
    EXPECT_EQ(0, QFileInfo(a).size());
    EXPECT_EQ(0600, ModeOf(a));
    QFile::remove(a);
    QFile::remove(QFile::decodeName(second));

    // Any other number is only written into the name, as four upper-case hex digits: 0x1F becomes
    // 001F. No file is created.
    const QString named = QFile::decodeName(TempFileName("abc", 0x1F));
    EXPECT_EQ(QDir::tempPath() + QStringLiteral("/abc001F.tmp"), named);
    EXPECT_FALSE(QFileInfo::exists(named));

    // A prefix with ".." and a slash must not lead out of the temporary folder.
    const QString escaped = QFile::decodeName(TempFileName("../x", 0x10));
    EXPECT_EQ(QDir::tempPath(), QFileInfo(escaped).absolutePath());
}

TEST(FileUtils, TempFileNameRaisesWhenItCannotCreateTheFile)
{
    testsupport::TempDir tmp;
    const QByteArray saved = qgetenv("TMPDIR");
    const struct
    {
        const char *Name;
        QString Folder;
    } rows[] = {
        {"missing folder", tmp.path() + QStringLiteral("/missing")},
        {"a file in place of the folder", tmp.write(QStringLiteral("plain"), QByteArray("x"))},
    };
    // No file can be created under either folder, so the call must raise instead of returning a
    // name.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        qputenv("TMPDIR", QFile::encodeName(row.Folder));
        EXPECT_THROW(TempFileName("abc", 0), EFCreateError);
    }
    // A null value means the variable was not set before. It is then removed, since storing an
    // empty value would leave it set.
    if (saved.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", saved);
}

TEST(FileUtils, BrowseForFolderGoesThroughTheInstalledDialog)
{
    QByteArray chosen = "kept";
    // Without a handler the call gives false and leaves the output alone, just as a cancelled
    // dialog does below.
    SetBrowseForFolderHandler(nullptr);
    EXPECT_FALSE(BrowseForFolder(nullptr, "Katalog", "/start", chosen));
    EXPECT_EQ(QByteArray("kept"), chosen);

    QString seenTitle, seenStart;
    SetBrowseForFolderHandler([&](QObject *, const QString &title, const QString &start, QString &out) {
        seenTitle = title;
        seenStart = start;
        out = QStringLiteral("/dane/\u017Ar\u00F3d\u0142o");
        return true;
    });
    // The bytes are UTF-8 and reach the handler as QString. The d is written as \x64 because a
    // plain d after \xB3 would be read as one more hex digit.
    EXPECT_TRUE(BrowseForFolder(nullptr, "Katalog \xC5\xBAr\xC3\xB3\x64\xC5\x82owy", "/start", chosen));
    EXPECT_EQ(QStringLiteral("Katalog \u017Ar\u00F3d\u0142owy"), seenTitle);
    EXPECT_EQ(QStringLiteral("/start"), seenStart);
    EXPECT_EQ(QByteArray("/dane/\xC5\xBAr\xC3\xB3\x64\xC5\x82o"), chosen);

    chosen = "kept";
    SetBrowseForFolderHandler([](QObject *, const QString &, const QString &, QString &) { return false; });
    EXPECT_FALSE(BrowseForFolder(nullptr, "Katalog", QByteArray(), chosen));
    EXPECT_EQ(QByteArray("kept"), chosen);
    // Leaves no handler behind for later tests.
    SetBrowseForFolderHandler(nullptr);
}
