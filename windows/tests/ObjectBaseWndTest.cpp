// The base edit window over a trip database: a read-only object is never stored, the unlock
// on cancel, enabling controls in bulk, reloading embedded object frames, and signed PDF output
// of one object and of a batch, with a certificate made at test time.

#include "ObjectListTestSupport.h"
#include "WindowsTestSupport.h"

#include "ScriptedFileDialogs.h"
#include "ScriptedMessageBoxes.h"
#include "ScriptedModalRunner.h"
#include "RecordingOpener.h"
#include "TempDir.h"
#include "TestCertificate.h"
#include "TypeText.h"

#include "documents/DocPreprocessorBase.h"
#include "documents/Printing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>

#include <array>

namespace {

// The unlock requests sent, as their id lines: the object's own first, then its parts'.
QList<QByteArray> UnlockIds(const TRecordingServer &AServer)
{
    // A request counts as an unlock when one of its lines is exactly "action=7". The ids come out
    // in the order they were sent, with the three characters of "id=" cut off and percent escapes
    // decoded, so a line "id=17" gives "17".
    QList<QByteArray> ids;
    for (const Network::TRequestLines &r : AServer.Requests)
        if (r.contains(QByteArrayLiteral("action=7")))
            for (const QByteArray &line : r)
                if (line.startsWith("id="))
                    ids.append(QByteArray::fromPercentEncoding(line.mid(3)));
    return ids;
}

// WA_Disabled is the flag isEnabled() reads, and Qt also sets it on the children of a widget that
// gets disabled. A disabled child therefore does not tell whether the child or its container was
// switched off, which is why the test below checks the containers separately.
bool OwnDisabled(const QWidget *AWidget)
{
    return AWidget->testAttribute(Qt::WA_Disabled);
}

TEST_F(ObjectListTest, AReadOnlyObjectIsNeverStoredAndOnlyAWritableOldOneIsUnlocked)
{
    // Two trips are stored and the second is the one edited, so an unlock carrying the wrong id
    // would be noticed. The cases share one Editor, which is why each case sets the object id, the
    // store count and the recorded requests afresh.
    Ids = AddTrips(2);
    const struct
    {
        const char *Name;
        bool Existing, ReadOnly, Save;
        bool Closes;
        int Stores;
        bool Unlocks;
    } cases[] = {
        {"existing, cancelled", true, false, false, true, 0, true},
        {"existing, saved", true, false, true, true, 1, false},
        {"new, cancelled", false, false, false, true, 0, false},
        {"read-only, cancelled", true, true, false, true, 0, false},
        {"read-only, saved", true, true, true, false, 0, false},
    };
    // Each case types a number of its own, "Z/1/2024" to "Z/5/2024". A match found in the database
    // afterwards must come from that case and not from an earlier one that was saved.
    int index = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QString number = QStringLiteral("Z/%1/2024").arg(++index);
        Editor->Stores = 0;
        // An id of 0 makes this a new trip, which has no stored object to unlock.
        Editor->FObjectId = c.Existing ? static_cast<std::int32_t>(Ids[1]) : 0;
        Editor->LoadObject(1);
        // The flag sits on the loaded object, so it can be set only after LoadObject has filled
        // FObject. Clearing the requests comes after the load too, so that the check further down
        // counts just what the window sends while it is shown and closed.
        Editor->FObject->FReadOnly = c.ReadOnly;
        Recorder.Requests.clear();
        TScriptedModalRunner runner;
        // The script is queued before ShowModal because it runs inside that call, while the window
        // is open. The first click is the one under test. In the read-only save case the window
        // stays open, so a second click on Cancel has to end ShowModal.
        runner.Expect("TFakeTripWnd", TScriptedModalRunner::Do([&](TBaseForm *) {
                          Editor->ENumber->setText(number);
                          Click(Editor.get(), c.Save ? "BSave" : "BCancel");
                          EXPECT_EQ(Editor->isVisible(), !c.Closes);
                          if (!c.Closes) {
                              // Refused without a word; Cancel still closes it.
                              Click(Editor.get(), "BCancel");
                              EXPECT_FALSE(Editor->isVisible());
                          }
                      }));
        Messageboxes::TScriptedMessageBoxes boxes;
        const int result = Editor->ShowModal();
        // Accepted is expected for a save that closed the window. The refused save ends through
        // Cancel and so gives Rejected, just as a plain cancel does.
        EXPECT_EQ(result, c.Save && c.Closes ? int(QDialog::Accepted) : int(QDialog::Rejected));
        EXPECT_EQ(Editor->Stores, c.Stores);
        EXPECT_TRUE(boxes.Shown().isEmpty());
        const QList<QByteArray> unlocked = UnlockIds(Recorder);
        if (c.Unlocks) {
            // The assertion guards the index below it. The edited object's own id must come first,
            // with the ids of its parts allowed after it.
            ASSERT_FALSE(unlocked.isEmpty());
            EXPECT_EQ(unlocked[0], QByteArray::number(Ids[1]));
        } else {
            EXPECT_TRUE(unlocked.isEmpty());
        }
        // The trip in the database keeps its number unless it was saved.
        bool renamed = false;
        // The trips are read again from the database and not from the Editor, so the check sees
        // what was really stored.
        const TQueryLists trips = TvDatabaseTest::Query(lqTrips);
        for (std::int32_t r = 0; r < trips.RowCount(); ++r)
            renamed = renamed || trips.Cell(r, 2) == number;
        EXPECT_EQ(renamed, c.Stores == 1);
    }

    // No object at all: both answers are true and nothing is sent.
    Editor->FObjectId = static_cast<std::int32_t>(Ids[0]);
    Editor->FSourceObject = nullptr;
    // The qualified call runs the base class version directly, without virtual dispatch, so no
    // override in the Editor's class can supply an object. The assertion after it makes sure that
    // FObject is null before StoreOnClose and ReleaseObject are tried.
    Editor->TObjectBaseWnd::LoadObject(3);
    ASSERT_EQ(Editor->FObject, nullptr);
    Recorder.Requests.clear();
    EXPECT_TRUE(Editor->StoreOnClose());
    EXPECT_TRUE(Editor->ReleaseObject());
    EXPECT_TRUE(Recorder.Requests.isEmpty());
}

TEST_F(ObjectListTest, EnableControlsWalksContainersAndSetsEveryOtherControl)
{
    QWidget form;
    auto *name = new QLineEdit(&form);
    auto *box = new QGroupBox(QStringLiteral("Podróż"), &form);
    auto *place = new QLineEdit(box);
    auto *abroad = new QCheckBox(QStringLiteral("Zagraniczna"), box);
    auto *inner = new QWidget(box);
    auto *days = new QSpinBox(inner);
    // A frame without children counts as a control and is disabled itself, while the plain widget
    // "inner" holds a spin box and counts as a container.
    auto *empty = new QFrame(&form);
    auto *kind = new QComboBox(&form);
    kind->setEditable(true); // a control with children of its own is still one control
    auto *tabs = new QTabWidget(&form);
    auto *page = new QWidget;
    auto *remarks = new QLineEdit(page);
    // The page was made without a parent; addTab gives it one, so it is reached from the form and
    // deleted with it.
    tabs->addTab(page, QStringLiteral("Uwagi"));

    const std::array<QWidget *, 7> controls{name, place, abroad, days, empty, kind, remarks};
    const std::array<QWidget *, 4> containers{box, inner, tabs, page};
    // Disabling comes first, so the second pass proves that enabling undoes it. With the order
    // reversed, the enabling pass would find the controls enabled already and could succeed
    // without doing anything.
    for (bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        Editor->EnableControls(&form, enabled);
        for (QWidget *w : controls)
            EXPECT_EQ(OwnDisabled(w), !enabled) << w->metaObject()->className();
        for (QWidget *w : containers)
            EXPECT_FALSE(OwnDisabled(w)) << w->metaObject()->className();
        EXPECT_FALSE(OwnDisabled(&form));
    }
    // A null form must be accepted; the test passes here if the call simply returns.
    Editor->EnableControls(nullptr, false);
}

// An object frame that counts its reloads.
class TCountingObjectsFrame : public TObjectsFrame
{
public:
    using TObjectsFrame::TObjectsFrame;
    void ObjectToItem(TSmartListItem *) override {}
    bool ItemToObject(TSmartListItem *, bool) override { return true; }
    void SetupColumns() override {}
    // A reload is noticed through the call that sets the column ratios. The count therefore stands
    // for calls to this method, and the test needs ReloadFrames to make exactly one of them for
    // each frame. The base version still runs, so the frame behaves as usual.
    void SetColumnRatios(const std::vector<double> &ARatios) override
    {
        ++Reloads;
        TObjectsFrame::SetColumnRatios(ARatios);
    }
    int Reloads = 0;
};

TEST_F(ObjectListTest, ReloadFramesReachesEveryEmbeddedObjectFrame)
{
    QWidget form;
    auto *direct = new TCountingObjectsFrame(&form);
    auto *tabs = new QTabWidget(&form);
    auto *page = new QWidget;
    auto *box = new QGroupBox(page);
    auto *nested = new TCountingObjectsFrame(box);
    tabs->addTab(page, QStringLiteral("Koszty"));
    // This frame belongs to another window, so its count must stay put while the form's frames are
    // reloaded.
    QWidget other;
    auto *outside = new TCountingObjectsFrame(&other);
    // The counts are compared with this starting value, so calls made while the frames were set up
    // do not matter. The assertion that both frames start equal lets one value serve for both.
    const int before = direct->Reloads;
    ASSERT_EQ(nested->Reloads, before);

    Editor->ReloadFrames(&form);
    EXPECT_EQ(direct->Reloads, before + 1);
    EXPECT_EQ(nested->Reloads, before + 1);
    EXPECT_EQ(outside->Reloads, before);
    Editor->ReloadFrames(nullptr);
    EXPECT_EQ(direct->Reloads, before + 1);
}

// ---------------------------------------------------------------------------------------
// Signed PDF output

class TPrintableTripWnd : public TFakeTripWnd
{
public:
    using TFakeTripWnd::TFakeTripWnd;
    bool CanOutput(std::int32_t) override { return true; }
    // The script is made from FObject, so LoadObject has to run before any output.
    void BuildDocumentScript(QStringList &ADocument) override { ListTest::TripDocument(FObject, ADocument); }
    void PdfWrittenHook() override { ++Written; }
    int Written = 0;
};

class TSignedBatchListWnd : public TTestListWnd
{
public:
    using TTestListWnd::TTestListWnd;
    void BuildBatchDocumentScript(TBasicDataObject *AObject, QStringList &ALines) override
    {
        ListTest::TripDocument(AObject, ALines);
    }
    void GetBatchPdfFileName(TBasicDataObject *AObject, QString &AFolder, QString &AName) override
    {
        AFolder = Folder;
        // Slashes would be read as folder separators in a file name, so "K/1/2024" becomes
        // "K-1-2024". Folder must be set by the test before the batch starts.
        AName = static_cast<TTrip *>(AObject)->SeqNo.AsString().replace(QLatin1Char('/'), QLatin1Char('-'));
    }
    QString Folder;
};

class SignedOutputTest : public ObjectListTest
{
protected:
    void SetUp() override
    {
        ObjectListTest::SetUp();
        // The remembered certificate and password outlive a single test, so they are cleared
        // before and after each one; otherwise a test that expects the password question might not
        // get it. Clearing comes before the skip because TearDown runs for skipped tests as well.
        ClearPDFCertificate();
        if (!ToolInstalled(QStringLiteral("openssl")) || !ToolInstalled(QStringLiteral("pdfsig")))
            GTEST_SKIP() << "openssl and pdfsig are needed; scripts/install-deps.sh installs them";
        Certificate = In(QStringLiteral("jan.p12"));
        ASSERT_NO_FATAL_FAILURE(MakeTestCertificate(Dir.path(), Certificate));
        CreateDigitalSignatureWindows();
    }
    void TearDown() override
    {
        ClearPDFCertificate();
        ObjectListTest::TearDown();
    }

    QString In(const QString &AName) const { return QDir(Dir.path()).filePath(AName); }

    // The signature window filled with the certificate and confirmed.
    TScriptedModalRunner::THandler Sign()
    {
        // The handler runs later, when the window opens, and reads Certificate at that moment
        // through the captured fixture. It works on the global window and ignores the form it is
        // handed.
        return TScriptedModalRunner::Do([this](TBaseForm *) {
            TDigitalSignatureWnd *w = DigitalSignatureWnd;
            w->ECertificateFile->setText(Certificate);
            w->ESignatureReason->setText(QStringLiteral("Zatwierdzenie rozliczenia"));
            w->ESignatureLocation->setText(QStringLiteral("Łódź"));
            w->BNext->click();
        });
    }
    static TScriptedModalRunner::THandler Password()
    {
        return TScriptedModalRunner::Do([](TBaseForm *) {
            TypeText(CertificatePasswordWnd->EPassword, QStringLiteral("tajne hasło"));
            CertificatePasswordWnd->BOK->click();
        });
    }

    // pdfsig's report of a file signed once with the test certificate.
    static void ExpectSigned(const QString &AFile)
    {
        // Finding signature 1 but no signature 2 shows that the file was signed exactly once. The
        // checks match the wording of the tool's report, and each failure prints the whole report.
        QByteArray report;
        RunTool(QStringLiteral("pdfsig"), {AFile}, &report);
        const QString text = QString::fromUtf8(report);
        EXPECT_TRUE(text.contains(QStringLiteral("Signature #1"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Signature #2"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Signer Certificate Common Name: Jan Kowalski")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Signature is Valid"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Signature Field Name: Digital signature"))) << text.toStdString();
    }

    testsupport::TempDir Dir;
    QString Certificate;
};

TEST_F(SignedOutputTest, SaveAsPdfSignsTheChosenFileAndRemembersTheCertificate)
{
    Ids = AddTrips(2);
    TPrintableTripWnd editor;
    editor.FObjectId = static_cast<std::int32_t>(Ids[1]);
    editor.LoadObject(1);
    editor.FOutputFileName = "Delegacja.pdf";
    const QString first = In(QStringLiteral("K-2-2024.pdf")), second = In(QStringLiteral("drugi.pdf"));
    TScriptedModalRunner runner;
    TScriptedFileDialogs dialogs;
    TRecordingOpener opener;
    // The answers are queued in advance: the signature window, the password window, then the name
    // of the target file.
    runner.Expect("TDigitalSignatureWnd", Sign());
    runner.Expect("TCertificatePasswordWnd", Password());
    dialogs.Answer(first);
    editor.SaveAsPdf(false, false, true, true, false);
    ExpectSigned(first);
    EXPECT_EQ(editor.Written, 1);
    ASSERT_EQ(opener.Opened().size(), 1);
    EXPECT_EQ(opener.Opened()[0].toLocalFile(), first);
    ASSERT_EQ(dialogs.Requests().size(), 1);
    EXPECT_TRUE(dialogs.Requests()[0].Directory.endsWith(QStringLiteral("Delegacja.pdf")));
    // The password holds a Polish letter, so this comparison also covers the conversion from typed
    // text to bytes.
    EXPECT_EQ(PDFCertificatePassword, QByteArray("tajne hasło"));

    // The same certificate again: no password question.
    runner.Expect("TDigitalSignatureWnd", Sign());
    dialogs.Answer(second);
    editor.SaveAsPdf(false, false, true, true, false);
    ExpectSigned(second);
    // The list covers both saves. The password window appears once, between the two signature
    // windows, so the second save went straight on after its signature window.
    EXPECT_EQ(runner.Shown(),
              (QStringList{QStringLiteral("TDigitalSignatureWnd"), QStringLiteral("TCertificatePasswordWnd"),
                           QStringLiteral("TDigitalSignatureWnd")}));

    // The signature window cancelled: nothing written, nothing opened.
    runner.Expect("TDigitalSignatureWnd", TScriptedModalRunner::Reject());
    // No file name is queued for this save. The counts stay at 2, one from each of the earlier
    // saves, and the folder still holds just those two files.
    editor.SaveAsPdf(false, false, true, true, false);
    EXPECT_EQ(editor.Written, 2);
    EXPECT_EQ(opener.Opened().size(), 2);
    EXPECT_EQ(QDir(Dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).size(), 2);
}

TEST_F(SignedOutputTest, BatchPdfSignsEveryFileAndAsksForThePasswordOnce)
{
    Ids = AddTrips(3);
    TSignedBatchListWnd wnd;
    wnd.FPdfProgressWnd = TheProgressWnd();
    wnd.Folder = Dir.path();
    wnd.RunQuery();
    wnd.FillGrid();
    TScriptedModalRunner runner;
    runner.Expect("TDigitalSignatureWnd", Sign());
    runner.Expect("TCertificatePasswordWnd", Password());
    wnd.BatchOutput(false, true, true);
    // Sorting by name gives the list a fixed order to compare, whatever order the file system
    // returns.
    const QStringList files = QDir(Dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    EXPECT_EQ(files, (QStringList{QStringLiteral("K-1-2024.pdf"), QStringLiteral("K-2-2024.pdf"),
                                  QStringLiteral("K-3-2024.pdf")}));
    for (const QString &f : files) {
        SCOPED_TRACE(f.toStdString());
        ExpectSigned(In(f));
    }
    // Two windows for three files: one signature window and one password window serve the whole
    // batch.
    EXPECT_EQ(runner.Shown().size(), 2);
    EXPECT_FALSE(wnd.FBatchRunning);
    EXPECT_TRUE(wnd.isEnabled());

    // A cancelled signature window writes nothing.
    for (const QString &f : files)
        QFile::remove(In(f));
    // The first batch's files were removed just above, so any PDF found afterwards must come from
    // this run. The password is remembered by now, and no answer for its window is queued.
    runner.Expect("TDigitalSignatureWnd", TScriptedModalRunner::Reject());
    wnd.BatchOutput(false, true, true);
    EXPECT_TRUE(QDir(Dir.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty());
}

} // namespace
