// A data file whose reading fails part way at the start, plain or ZIP, by a failing device or
// by being cut short meanwhile: that is no proof of damage, so the file is kept as it is, with
// the reason told, and whatever the user saves or answers at closing leaves it byte for byte.

#include "ShellMainTestSupport.h"

#include "bindings/Guitransl.h"
#include "core/UserDataFile.h"
#include "core/UserErrorText.h"
#include "shell/DataSaving.h"
#include "testsupport/ScriptedMessageBoxes.h"


#include <unistd.h>

#include <algorithm>
#include <cerrno>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;

namespace {

// The disk of the data file: whole up to AGood bytes, then failing with AErrno, or at its end
// there (0) as a file cut short by another program would.
class TFailingDisk
{
public:
    TFailingDisk(qint64 AGood, int AErrno)
    {
        Dbstorage::SetArchiveFileRead([AGood, AErrno](int AHandle, char *AData, qint64 AMaxSize) -> qint64 {
            const qint64 at = ::lseek(AHandle, 0, SEEK_CUR);
            if (at >= AGood) {
                errno = AErrno;
                return AErrno != 0 ? -1 : 0;
            }
            return ::read(AHandle, AData, std::size_t(std::min(AMaxSize, AGood - at)));
        });
    }
    ~TFailingDisk() { Dbstorage::SetArchiveFileRead({}); }
    TFailingDisk(const TFailingDisk &) = delete;
    TFailingDisk &operator=(const TFailingDisk &) = delete;
};

class ReadError : public ProgramFolderTest
{
protected:
    void TearDown() override
    {
        delete TV195MRV23;
        ProgramFolderTest::TearDown();
    }

};

} // namespace

TEST_F(ReadError, AFileThatFailsWhileReadIsKeptByteForByte)
{
    struct TCase
    {
        const char *Name;
        bool Compress;
        int Errno;
        QString Reason;
        // What the user is told to do: it fits the reason.
        const char *Advice;
    };
    const QString shortened = FileShortenedReasonText();
    const QString device = OwnErrorText("ReasonDeviceError", "błąd wejścia-wyjścia urządzenia");
    const QString access = OwnErrorText("ReasonNoReadAccess", "brak uprawnień do odczytu");
    const QString unknown = OwnErrorText("ReasonUnknownRead", "nieznany błąd odczytu");
    const TCase cases[] = {
        {"plain, cut short", false, 0, shortened, "AdviceFileShortened"},
        {"ZIP, cut short", true, 0, shortened, "AdviceFileShortened"},
        {"plain, device error", false, EIO, device, "AdviceDeviceError"},
        {"ZIP, device error", true, EIO, device, "AdviceDeviceError"},
        {"plain, no right to read", false, EACCES, access, "AdviceReadAccess"},
        {"ZIP, a reason without words of its own", true, EPROTO, unknown, "AdviceUnknown"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // A company of its own: the program's start, some trips, saved as it saves them.
        QDir(Dir.file("data")).removeRecursively();
        Boxes(IDOK, [] { StartApplication(true); });
        for (int i = 1; i <= 120; ++i)
            AddTrip(QStringLiteral("%1/2024").arg(i));
        const QString path = DataFile(QStringLiteral("trevio.dat"));
        Dbstorage::TvTripDBStorage()->SaveArchiveToFile(path, c.Compress);
        const QByteArray company = ReadFile(path);
        ASSERT_GT(company.size(), 1024);
        Dbstorage::TvTripDBStorage()->ClearAll();
        Startup::ReleaseInstanceLock();

        QStringList start;
        {
            const TFailingDisk disk(company.size() / 2, c.Errno);
            start = Boxes(IDOK, [] { Startup::ShowMainWindow(); });
        }
        ASSERT_EQ(start.size(), 1);
        const QString reason = FileReadErrorText(path, c.Reason);
        const QString advice = GTL_LngStrW("INIT", c.Advice);
        EXPECT_EQ(start[0].toStdString(),
                  GTL_LngStrW("INIT", "ErrorDataFileKept", GTL_StrArgsW(path, reason, advice), 3).toStdString());
        EXPECT_EQ(Trips(), 0);
        EXPECT_FALSE(DataFileReplaceable());

        // Yes to everything: an edit saved, then closing with the automatic backup on.
        Settings()->SetDoAutobackup(true);
        AddTrip(QStringLiteral("wpisana po starcie"));
        EXPECT_EQ(Boxes(IDYES, [] { SaveDataFile(false); }).size(), 1);
        TV195MRV23->show();
        Boxes(IDYES, [] { EXPECT_TRUE(TV195MRV23->close()); });
        EXPECT_EQ(ReadFile(path), company);
        EXPECT_EQ(FilesUnder(Dir.file("data")).filter(QStringLiteral("trevio.dat")).join(' ').toStdString(),
                  path.toStdString());
        EXPECT_EQ(FilesUnder(DataFile(QStringLiteral("Autobackup"))).join(' ').toStdString(), "");
        delete TV195MRV23;
        Startup::ReleaseInstanceLock();
        SetDataFileReplaceable(true);
    }
}
