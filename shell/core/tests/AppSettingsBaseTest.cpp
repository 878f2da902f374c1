/*
 * Exercises the settings base class through a small subclass with one text: character mapping,
 * range rules, ini files, hooks, streams with their retries, string lists and scrambled strings.
 * Loads and saves go through the public methods, which call DoLoad or DoSave on an ini object. The
 * fixture replaces the global clock and retry pause, so that the header time is known and waits
 * are recorded instead of spent. Tests that need a temporary folder set it themselves, and the
 * fixture resets all three afterwards.
 */
#include "AppSettingsBase.h"

#include "base/Clock.h"
#include "bindings/Docrenderer.h"
#include "base/Exception.h"
#include "testsupport/FailingDevice.h"
#include "testsupport/TempDir.h"

#include <QDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

using testsupport::TempDir;

// A settings object with one text, stored under [TEST] Value.
class TOneValueSettings : public TAppSettingsBase
{
public:
    QString Value = QStringLiteral("initial");
    // Makes each load attempt throw from inside DoLoad, after the temporary file has been made, to
    // reach the retry and cleanup path.
    bool FailInLoad = false;

protected:
    void DoLoad(TDBSafeMemIniFile &AIni) override
    {
        if (FailInLoad)
            throw Exception(QStringLiteral("load failed"));
        Value = DecodeSpecialChars(AIni.ReadString(QStringLiteral("TEST"), QStringLiteral("Value"), Value));
    }
    void DoSave(TDBSafeMemIniFile &AIni) override
    {
        AIni.WriteString(QStringLiteral("TEST"), QStringLiteral("Value"), EncodeSpecialChars(Value));
    }
};

// The pause hook is a plain function without an object to write to, so the recorded waits live in
// a static list. It outlasts a test, which is why SetUp clears it.
std::vector<int> &Pauses()
{
    static std::vector<int> pauses;
    return pauses;
}

void RecordPause(int AMilliseconds)
{
    Pauses().push_back(AMilliseconds);
}

// A settings file written earlier: its own section among another one.
const char *const KFormerFile = "[HEAD]\r\nCreationDateTime=2001-01-01 "
                                "00:00:00\r\n\r\n[OTHER]\r\nKeep=me\r\n\r\n[TEST]\r\nValue=old\r\nExtra=1\r\n";

class AppSettingsBaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Pauses().clear();
        TAppSettingsBase::SetRetryPause(&RecordPause);
        // The saved header carries this time, so the expected files can hold
        // CreationDateTime=2024-03-05 14:07:09 as fixed text.
        Clock::SetFixed(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)));
    }
    void TearDown() override
    {
        // These settings are static and would otherwise reach into later tests, including a
        // temporary folder that belonged to a finished one.
        TAppSettingsBase::SetRetryPause(nullptr);
        TAppSettingsBase::SetTempFolder(QString());
        Clock::Release();
    }
};

TEST(SpecialChars, MappingBothWays)
{
    EXPECT_EQ(QStringLiteral("a\u00F7b"), TAppSettingsBase::EncodeSpecialChars(QStringLiteral("a b")));
    EXPECT_EQ(QStringLiteral("a b"), TAppSettingsBase::DecodeSpecialChars(QStringLiteral("a\u00F7b")));
    EXPECT_EQ(QStringLiteral("\u00FA\u0171\u00F7\u016Fx"),
              TAppSettingsBase::EncodeSpecialChars(QStringLiteral("\n\r \"x")));
    // A stored text that itself holds one of the four characters reads back mapped.
    EXPECT_EQ(QStringLiteral("\n\r \"ż"),
              TAppSettingsBase::DecodeSpecialChars(QStringLiteral("\u00FA\u0171\u00F7\u016Fż")));
}

TEST(SpecialChars, RoundTripThroughAnIniFile)
{
    // Combines what a single ini line could lose: leading and trailing blanks, quotes, a CR LF
    // pair and lone line feeds. All are mapped before writing, so the value fits on one line and
    // comes back exactly.
    const QString text = QStringLiteral("  Firma \"Delta\"\r\nul. Długa 5\n\nkoniec  ");
    TDBSafeMemIniFile ini;
    ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), TAppSettingsBase::EncodeSpecialChars(text));
    TDBSafeMemIniFile back;
    back.LoadFromBytes(ini.ToBytes());
    EXPECT_EQ(text, TAppSettingsBase::DecodeSpecialChars(
                        back.ReadString(QStringLiteral("S"), QStringLiteral("k"), QString())));
}

TEST(IntegralRange, Rules)
{
    EXPECT_EQ(5, TAppSettingsBase::EnsureIntegralRange(5, 1, 10));
    EXPECT_EQ(1, TAppSettingsBase::EnsureIntegralRange(0, 1, 10));
    // A value above the range falls back to the lower bound, not to the nearer upper one: 11 in 1
    // to 10 gives 1, and 4294967295 in 2 to 100 gives 2.
    EXPECT_EQ(1, TAppSettingsBase::EnsureIntegralRange(11, 1, 10));
    EXPECT_EQ(2u, TAppSettingsBase::EnsureIntegralRange(4294967295u, 2u, 100u));
    EXPECT_EQ(4, TAppSettingsBase::EnsureIntegralExponentialRange(4, 2, 10));
    // A value that is no power of 2 falls back to the second argument: 4 stays, while 5 and 12
    // become 2.
    EXPECT_EQ(2, TAppSettingsBase::EnsureIntegralExponentialRange(5, 2, 10));
    EXPECT_EQ(2u, TAppSettingsBase::EnsureIntegralExponentialRange(12u, 2u, 10u));
}

TEST_F(AppSettingsBaseTest, MissingFileLoadsNothing)
{
    TempDir dir;
    TOneValueSettings s;
    // A missing file is no error: the call returns and the value set at construction stays.
    s.LoadFromFile(dir.file(QStringLiteral("none.ini")));
    EXPECT_EQ(QStringLiteral("initial"), s.Value);
}

TEST_F(AppSettingsBaseTest, SaveKeepsOtherSectionsAndReplacesTheHeader)
{
    TempDir dir;
    dir.write(QStringLiteral("s.ini"), KFormerFile);
    TOneValueSettings s;
    s.Value = QStringLiteral("new one");
    s.SaveToFile(dir.file(QStringLiteral("s.ini")));
    EXPECT_EQ(QByteArray("[HEAD]\r\nCreationDateTime=2024-03-05 14:07:09\r\n\r\n[OTHER]\r\nKeep=me\r\n\r\n"
                         "[TEST]\r\nValue=new\xC3\xB7one\r\nExtra=1\r\n\r\n"),
              dir.read(QStringLiteral("s.ini")));
}

TEST_F(AppSettingsBaseTest, SaveToNewFileHoldsExactlyTheCurrentSettings)
{
    TempDir dir;
    dir.write(QStringLiteral("s.ini"), KFormerFile);
    TOneValueSettings s;
    s.Value = QStringLiteral("new one");
    s.SaveToNewFile(dir.file(QStringLiteral("s.ini")));
    // Starts from the same former file as the merging save, but OTHER and Extra are gone: nothing
    // is carried over from it.
    EXPECT_EQ(QByteArray("[HEAD]\r\nCreationDateTime=2024-03-05 14:07:09\r\n\r\n[TEST]\r\nValue=new\xC3\xB7one\r\n\r\n"),
              dir.read(QStringLiteral("s.ini")));
}

TEST_F(AppSettingsBaseTest, HeaderCanBeLeftOut)
{
    TempDir dir;
    TOneValueSettings s;
    s.SetIncludeHeader(false);
    s.SaveToFile(dir.file(QStringLiteral("s.ini")));
    EXPECT_EQ(QByteArray("[TEST]\r\nValue=initial\r\n\r\n"), dir.read(QStringLiteral("s.ini")));
}

TEST_F(AppSettingsBaseTest, HooksRunAfterLoadAndSave)
{
    TempDir dir;
    // The hooks capture nothing, so they can only reach a static list; it is cleared in case the
    // test runs more than once in a process.
    static QStringList calls;
    calls.clear();
    TOneValueSettings s;
    s.SetOnExtSettingsIniSaveProc([](TAppSettingsBase *, TMemIniFile *AIni) {
        calls << QStringLiteral("saveproc");
        AIni->WriteString(QStringLiteral("EXT"), QStringLiteral("Plugin"), QStringLiteral("on"));
    });
    s.SetOnExtSettingsIniSaveEvent([](TAppSettingsBase *, TMemIniFile *) { calls << QStringLiteral("saveevent"); });
    s.SetOnExtSettingsIniLoadProc([](TAppSettingsBase *, TMemIniFile *AIni) {
        calls << QStringLiteral("loadproc:")
                     + AIni->ReadString(QStringLiteral("EXT"), QStringLiteral("Plugin"), QString());
    });
    s.SetOnExtSettingsIniLoadEvent([](TAppSettingsBase *, TMemIniFile *) { calls << QStringLiteral("loadevent"); });
    s.SaveToFile(dir.file(QStringLiteral("s.ini")));
    s.LoadFromFile(dir.file(QStringLiteral("s.ini")));
    // The text after "loadproc:" is the key the save hook added, which proves that the hook writes
    // before the file is stored and that the load hook sees the loaded content. On both ways the
    // proc runs before the event.
    EXPECT_EQ((QStringList{QStringLiteral("saveproc"), QStringLiteral("saveevent"), QStringLiteral("loadproc:on"),
                           QStringLiteral("loadevent")}),
              calls);
}

TEST_F(AppSettingsBaseTest, StreamRoundTripLeavesNoTemporaryFile)
{
    TempDir tmp;
    TAppSettingsBase::SetTempFolder(tmp.path());
    TOneValueSettings s;
    s.Value = QStringLiteral("two\nlines");
    QBuffer buffer;
    buffer.setData("stale content that must go");
    s.SaveToStream(buffer);
    EXPECT_EQ(
        QByteArray("[HEAD]\r\nCreationDateTime=2024-03-05 14:07:09\r\n\r\n[TEST]\r\nValue=two\xC3\xBAlines\r\n\r\n"),
        buffer.data());
    // The load below uses the same buffer without a seek, so the save has to leave it at the
    // start. The old content must also be replaced, not appended to.
    EXPECT_EQ(0, buffer.pos());

    TOneValueSettings t;
    t.LoadFromStream(buffer);
    EXPECT_EQ(QStringLiteral("two\nlines"), t.Value);
    // Hidden entries are listed too, so a leftover temporary file shows up whatever its name.
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
    EXPECT_TRUE(Pauses().empty());
}

TEST_F(AppSettingsBaseTest, SaveToStreamTriesThreeTimesWhenTheTemporaryFolderIsUnwritable)
{
    TempDir dir;
    // A plain file in place of the folder cannot hold files, whoever runs the test.
    TAppSettingsBase::SetTempFolder(dir.write(QStringLiteral("notafolder"), "x"));
    TOneValueSettings s;
    QBuffer buffer;
    EXPECT_THROW(s.SaveToStream(buffer), Exception);
    // Pauses fall between attempts and not after the last, so three attempts record two. Each is
    // checked to lie from 1000 to 1999 milliseconds.
    ASSERT_EQ(2u, Pauses().size());
    for (int ms : Pauses()) {
        EXPECT_GE(ms, 1000);
        EXPECT_LE(ms, 1999);
    }
}

TEST_F(AppSettingsBaseTest, LoadFromStreamTriesThreeTimesAndKeepsTheValues)
{
    TempDir dir;
    TAppSettingsBase::SetTempFolder(dir.write(QStringLiteral("notafolder"), "x"));
    TOneValueSettings s;
    QBuffer buffer;
    buffer.setData("[TEST]\r\nValue=changed\r\n");
    EXPECT_THROW(s.LoadFromStream(buffer), Exception);
    EXPECT_EQ(2u, Pauses().size());
    // The file could not be made, so DoLoad never saw the new text and the value is unchanged.
    EXPECT_EQ(QStringLiteral("initial"), s.Value);
}

TEST_F(AppSettingsBaseTest, FailureInsideLoadIsRetriedAndTheTemporaryFileRemoved)
{
    TempDir tmp;
    TAppSettingsBase::SetTempFolder(tmp.path());
    TOneValueSettings s;
    s.FailInLoad = true;
    QBuffer buffer;
    buffer.setData("[TEST]\r\nValue=x\r\n");
    EXPECT_THROW(s.LoadFromStream(buffer), Exception);
    EXPECT_EQ(2u, Pauses().size());
    // Here the temporary folder works and the failure comes later, so each attempt must remove its
    // own file although the load throws.
    EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
}

TEST_F(AppSettingsBaseTest, UnreadableStreamRaisesWithoutRetries)
{
    TOneValueSettings s;
    testsupport::FailingDevice device(4, "[TEST]\r\nValue=x\r\n");
    device.open(QIODevice::ReadOnly);
    EXPECT_THROW(s.LoadFromStream(device), Exception);
    EXPECT_EQ(QStringLiteral("initial"), s.Value);
}

TEST_F(AppSettingsBaseTest, AsStringsAndFromStrings)
{
    TOneValueSettings s;
    s.Value = QStringLiteral("a b");
    QStringList lines;
    s.AsStrings(lines);
    // An empty line closes each section, the last one too. AsString gives the same lines, each
    // ended by CR LF.
    EXPECT_EQ((QStringList{QStringLiteral("[HEAD]"), QStringLiteral("CreationDateTime=2024-03-05 14:07:09"), QString(),
                           QStringLiteral("[TEST]"), QStringLiteral("Value=a\u00F7b"), QString()}),
              lines);
    EXPECT_EQ(QStringLiteral("[HEAD]\r\nCreationDateTime=2024-03-05 14:07:09\r\n\r\n[TEST]\r\nValue=a\u00F7b\r\n\r\n"),
              s.AsString());

    TOneValueSettings t;
    // No header is needed for reading; the mapped blank is decoded here just as from a file.
    t.FromStrings(QStringList{QStringLiteral("[TEST]"), QStringLiteral("Value=from\u00F7lines")});
    EXPECT_EQ(QStringLiteral("from lines"), t.Value);
    t.FromString(QStringLiteral("[TEST]\r\nValue=from\u00F7text\r\n"));
    EXPECT_EQ(QStringLiteral("from text"), t.Value);
}

class ScrambleTest : public ::testing::Test
{
protected:
    // Runs once before the first test of this fixture, so both scramble tests find the renderer
    // initialised.
    static void SetUpTestSuite() { InitDocRenderer("docrender.dll"); }
};

TEST_F(ScrambleTest, SizesOfEncodedAndDecodedTexts)
{
    EXPECT_EQ(QByteArray(), TAppSettingsBase::EncodeString(QByteArray()));
    struct Row
    {
        int InputBytes;
        int HexDigits;
    };
    // Input is filled up to whole blocks of 8 bytes and each byte gives two hex digits: 9 bytes
    // become 16 and so 32 digits, 17 become 24 and so 48. A full block gets no extra one, as 8
    // bytes give 16 digits.
    for (const Row &r : {Row{1, 16}, Row{8, 16}, Row{9, 32}, Row{16, 32}, Row{17, 48}}) {
        SCOPED_TRACE(r.InputBytes);
        const QByteArray encoded = TAppSettingsBase::EncodeString(QByteArray(r.InputBytes, 'a'));
        EXPECT_EQ(r.HexDigits, encoded.size());
        EXPECT_EQ(encoded.toUpper(), encoded);
        EXPECT_EQ(QByteArray(r.InputBytes, 'a'), TAppSettingsBase::DecodeString(encoded));
    }
    // Fifteen valid hex digits are one short of a block; the result is empty instead of an
    // exception.
    EXPECT_EQ(QByteArray(), TAppSettingsBase::DecodeString(QByteArray(15, 'a')));
    EXPECT_EQ(QByteArray(), TAppSettingsBase::DecodeString(QByteArray()));
}

TEST_F(ScrambleTest, RoundTripAndScrambling)
{
    const QByteArray text = QStringLiteral("hasło: zażółć gęślą jaźń").toUtf8();
    const QByteArray encoded = TAppSettingsBase::EncodeString(text);
    // The output is more than the hex form of the text. Decoding takes either letter case, and
    // encoding the same text twice gives the same result.
    EXPECT_NE(text.toHex().toUpper(), encoded);
    EXPECT_EQ(text, TAppSettingsBase::DecodeString(encoded));
    EXPECT_EQ(text, TAppSettingsBase::DecodeString(encoded.toLower()));
    EXPECT_EQ(encoded, TAppSettingsBase::EncodeString(text));
}

} // namespace
