// Saving a PDF from the running program on a machine without a printer: every way that asks
// for the file asks before any progress window shows, so none covers the save dialog, and a
// cancelled dialog shows no progress and writes nothing. A file that cannot be written is told
// with the progress window gone, so that it covers neither the box nor claims the job runs on.

#include "SavedTripTestSupport.h"

#include "documents/DocPreprocessorBase.h"
#include "documents/PrintPreviewForm.h"
#include "shell/FileDialogs.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/ProgressWatch.h"
#include "testsupport/RecordingOpener.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/tripdb/TvDatabaseTestSupport.h"
#include "tripwindows/TripForm.h"
#include "tripwindows/TripsListForm.h"
#include "windows/ExportReportWnds.h"
#include "windows/SelectResultFrm.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include <functional>
#include <optional>
#include <ostream>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;

namespace {

bool NoPrinters()
{
    return false;
}

struct TPathCase
{
    const char *Name;
    // What the user does in the trips list of the running program.
    std::function<void(TTripsListWnd *, TScriptedModalRunner &)> Action;
    bool NoPrinterQuestion;
    // The saved list is reported in a message; documents open in the viewer.
    bool SavedNotice;
};

void PrintTo(const TPathCase &ACase, std::ostream *AOut)
{
    *AOut << ACase.Name;
}

void ClickIn(TBaseForm *AForm, const char *AButton)
{
    auto *button = AForm->findChild<QPushButton *>(QLatin1String(AButton));
    ASSERT_NE(button, nullptr) << AButton;
    ASSERT_TRUE(button->isEnabled()) << AButton;
    button->click();
}

// In the trip editor opened from the list.
std::function<void(TTripsListWnd *, TScriptedModalRunner &)> InEditor(QAction *TTripWnd::*AAction)
{
    return [AAction](TTripsListWnd *AList, TScriptedModalRunner &ARunner) {
        ARunner.Expect("TTripWnd", [AAction](TBaseForm *AForm) {
            (static_cast<TTripWnd *>(AForm)->*AAction)->trigger();
            return int(QDialog::Rejected);
        });
        AList->AOpen->trigger();
    };
}

const TPathCase KPaths[] = {
    {"ListPrint",
     [](TTripsListWnd *AList, TScriptedModalRunner &ARunner) {
         ARunner.Expect("TPrintReportWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) { ClickIn(AForm, "BPrint"); }));
         AList->APrint->trigger();
     },
     true, false},
    {"ListPdfAfterPreview",
     [](TTripsListWnd *AList, TScriptedModalRunner &ARunner) {
         ARunner.Expect("TPdfReportWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) {
             static_cast<TPdfReportWnd *>(AForm)->SetFileName(QString());
             ClickIn(AForm, "BPreview");
         }));
         ARunner.Expect("TPdfPreviewWnd", TScriptedModalRunner::Do([](TBaseForm *AForm) { ClickIn(AForm, "BPrint"); }));
         AList->APdf->trigger();
     },
     false, true},
    {"TripDocumentsPrintFromList",
     [](TTripsListWnd *AList, TScriptedModalRunner &) { AList->APrintTrips->trigger(); }, true, false},
    {"TripDocumentsPdfFromList", [](TTripsListWnd *AList, TScriptedModalRunner &) { AList->APdfTrips->trigger(); },
     false, false},
    {"TripEditorPrint", InEditor(&TTripWnd::APrintSettlement), true, false},
    {"TripEditorPdf", InEditor(&TTripWnd::APdfSettlement), false, false},
};

class PdfInsteadOfPrint : public SavedTripTest, public ::testing::WithParamInterface<TPathCase>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(SavedTripTest::SetUp());
        FPreviousProbe = SetPrinterProbe(&NoPrinters);
    }
    void TearDown() override
    {
        SetPrinterProbe(FPreviousProbe);
        SavedTripTest::TearDown();
    }

    // Opens the saved domestic trips as the main window does, selects the trip and takes the
    // case's way to a PDF; the save dialog answers APath (empty: cancelled).
    void Run(const QString &APath, TProgressWatchingFileDialogs &ADialogs)
    {
        TScriptedMessageBoxes boxes;
        if (GetParam().NoPrinterQuestion)
            boxes.Answer(IDYES);
        if (!APath.isEmpty() && GetParam().SavedNotice)
            boxes.Answer(IDOK);
        ADialogs.Answer(APath);
        TScriptedModalRunner runner;
        OnSelectedTrip(runner, [&](TTripsListWnd *AList) { GetParam().Action(AList, runner); });
        if (GetParam().NoPrinterQuestion) {
            ASSERT_GE(boxes.Shown().size(), 1);
            EXPECT_TRUE(boxes.Shown()[0].Request.Text.startsWith(NoPrinterText()));
        }
    }

    TPrinterProbe FPreviousProbe = nullptr;
};

TEST_P(PdfInsteadOfPrint, TheSaveDialogComesBeforeTheProgressWindow)
{
    const QString folder = Dir.file(QStringLiteral("Pdf"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("dokument.pdf"));
    TProgressWatch watch;
    TRecordingOpener opener;
    {
        TProgressWatchingFileDialogs dialogs(watch);
        Run(path, dialogs);
        ASSERT_EQ(dialogs.VisibleAtDialog.size(), 1);
        EXPECT_FALSE(dialogs.VisibleAtDialog[0]);
        // The progress of the document shows once its file is known.
        EXPECT_GE(watch.Shows - dialogs.ShowsBeforeDialog, 1);
    }
    EXPECT_GT(QFileInfo(path).size(), 0);
    if (!GetParam().SavedNotice) {
        ASSERT_EQ(opener.Opened().size(), 1);
        EXPECT_EQ(opener.Opened()[0].toLocalFile(), path);
    }
    EXPECT_FALSE(ProgressWindowVisible());
}

TEST_P(PdfInsteadOfPrint, ACancelledSaveDialogShowsNoProgressAndWritesNothing)
{
    const QString folder = Dir.file(QStringLiteral("Pdf"));
    ASSERT_TRUE(QDir().mkpath(folder));
    FileDialogs::SetLastFolder(folder);
    TProgressWatch watch;
    TRecordingOpener opener;
    {
        TProgressWatchingFileDialogs dialogs(watch);
        Run(QString(), dialogs);
        ASSERT_EQ(dialogs.VisibleAtDialog.size(), 1);
        EXPECT_FALSE(dialogs.VisibleAtDialog[0]);
        EXPECT_EQ(watch.Shows - dialogs.ShowsBeforeDialog, 0);
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList());
    EXPECT_EQ(opener.Opened().size(), 0);
    EXPECT_FALSE(ProgressWindowVisible());
}

TEST_P(PdfInsteadOfPrint, ARefusedFileIsToldWithNoProgressWindowOverTheBox)
{
    const QString folder = Dir.file(QStringLiteral("Pdf"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // The document once whole, for its size.
    const QString sample = QDir(folder).filePath(QStringLiteral("wzór.pdf"));
    {
        TProgressWatch watch;
        TRecordingOpener opener;
        TProgressWatchingFileDialogs dialogs(watch);
        Run(sample, dialogs);
    }
    const qint64 size = QFileInfo(sample).size();
    ASSERT_GT(size, 0);
    const QString missing = QDir(folder).filePath(QStringLiteral("brak/dokument.pdf"));
    const QString limited = QDir(folder).filePath(QStringLiteral("dokument.pdf"));
    const struct
    {
        const char *Name;
        QString Path;
        QString Told;
        // A file-size limit (none: 0) that refuses the last piece, as a full disk does once the
        // job has run, or the first pieces, while the document is still being drawn.
        rlim_t Limit;
    } failures[] = {
        {"a missing folder", missing,
         QStringLiteral("Nie można utworzyć pliku „%1”: folder nie istnieje.").arg(missing), 0},
        {"a file-size limit at the last piece", limited,
         QStringLiteral("Nie można zapisać pliku „%1”: plik przekracza największy dozwolony rozmiar.").arg(limited),
         rlim_t(size - 1)},
        {"a file-size limit half way", limited,
         QStringLiteral("Nie można zapisać pliku „%1”: plik przekracza największy dozwolony rozmiar.").arg(limited),
         rlim_t(size / 2)},
    };
    for (const auto &f : failures) {
        SCOPED_TRACE(f.Name);
        TProgressWatch watch;
        TRecordingOpener opener;
        TProgressWatchingFileDialogs dialogs(watch);
        dialogs.Answer(f.Path);
        TProgressWatchingMessageBoxes boxes;
        if (GetParam().NoPrinterQuestion)
            boxes.Answer(IDYES);
        boxes.Answer(IDOK);
        {
            std::optional<testsupport::ScopedFileSizeLimit> limit;
            if (f.Limit) {
                limit.emplace(f.Limit);
                ASSERT_TRUE(limit->Set());
            }
            TScriptedModalRunner runner;
            OnSelectedTrip(runner, [&](TTripsListWnd *AList) { GetParam().Action(AList, runner); });
        }
        // The job's progress showed, and was gone whenever a box was up.
        EXPECT_GE(watch.Shows - dialogs.ShowsBeforeDialog, 1);
        ASSERT_FALSE(boxes.Shown().isEmpty());
        EXPECT_EQ(boxes.Shown().last().Request.Text.toStdString(), f.Told.toStdString());
        EXPECT_EQ(boxes.VisibleAtBox, QList<bool>(boxes.Shown().size(), false));
        EXPECT_FALSE(QFileInfo::exists(f.Path));
        EXPECT_TRUE(opener.Opened().isEmpty());
        EXPECT_FALSE(ProgressWindowVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, PdfInsteadOfPrint, ::testing::ValuesIn(KPaths),
                         [](const ::testing::TestParamInfo<TPathCase> &AInfo) { return std::string(AInfo.param.Name); });

} // namespace
