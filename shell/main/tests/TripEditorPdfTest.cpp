// The trip editor's own PDF of the order and the settlement, drawn as page pictures: a
// file-size limit (ulimit -f) that stops it part way is told as every PDF tells it, and Anuluj
// in its progress window ends it without a word; either way no new file is put in place and a
// former one stays whole. The limit is real, in a child process whose signals are only what the
// program's own start sets up.

#include "SavedTripTestSupport.h"

#include "documents/PrintPreviewForm.h"
#include "testsupport/ChildTestFailures.h"
#include "testsupport/ProgressWatch.h"
#include "testsupport/RecordingOpener.h"
#include "testsupport/ScriptedFileDialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>

using namespace ShellMainTest;

namespace {

// Presses Anuluj in the job's progress window as soon as it shows; the press reaches the job at
// its next look at the window.
class TCancelOnProgress : public QObject
{
public:
    TCancelOnProgress() { qApp->installEventFilter(this); }
    ~TCancelOnProgress() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *AObject, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::Show && AObject == PreviewProgressWnd && PreviewProgressWnd->BCancel)
            QMetaObject::invokeMethod(PreviewProgressWnd->BCancel, &QPushButton::click, Qt::QueuedConnection);
        return false;
    }
};

class TripEditorPdf : public SavedTripTest
{
protected:
    // "PDF..." > "Polecenie + rozliczenie" in the editor of the saved trip, saved as APath; the
    // boxes' texts.
    QStringList SaveBoth(const QString &APath)
    {
        TScriptedFileDialogs dialogs;
        dialogs.Answer(APath);
        return Boxes(IDOK, [&] {
            TScriptedModalRunner runner;
            InTripEditor(runner, [](TTripWnd *AEditor) { AEditor->APdfBoth->trigger(); });
        });
    }

    void StopAndCancel()
    {
        const QString folder = Dir.file(QStringLiteral("Pdf"));
        ASSERT_TRUE(QDir().mkpath(folder));
        // The document once whole, for its size.
        const QString sample = QDir(folder).filePath(QStringLiteral("wzór.pdf"));
        {
            TRecordingOpener opener;
            EXPECT_EQ(SaveBoth(sample), QStringList());
            EXPECT_EQ(opener.Opened().size(), 1);
        }
        const qint64 size = QFileInfo(sample).size();
        ASSERT_GT(size, 0);

        const QString path = QDir(folder).filePath(QStringLiteral("dokument.pdf"));
        const QByteArray former("poprzednia wersja");
        const struct
        {
            const char *Name;
            rlim_t Limit; // 0: none
            bool Cancel;
            QStringList Told;
        } cases[] = {
            {"a file-size limit half way",
             rlim_t(size / 2),
             false,
             {QStringLiteral("Nie można zapisać pliku „%1”: plik przekracza największy dozwolony rozmiar.").arg(path)}},
            {"Anuluj in the progress window", 0, true, {}},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.Name);
            Dir.write(QStringLiteral("Pdf/dokument.pdf"), former);
            TRecordingOpener opener;
            QStringList told;
            {
                std::optional<TCancelOnProgress> cancel;
                if (c.Cancel)
                    cancel.emplace();
                rlimit old{};
                getrlimit(RLIMIT_FSIZE, &old);
                if (c.Limit) {
                    rlimit limit = old;
                    limit.rlim_cur = c.Limit;
                    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
                }
                told = SaveBoth(path);
                setrlimit(RLIMIT_FSIZE, &old);
            }
            EXPECT_EQ(told.join(QLatin1Char('\n')).toStdString(), c.Told.join(QLatin1Char('\n')).toStdString());
            EXPECT_EQ(ReadFile(path), former);
            EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
                      QStringList({QStringLiteral("dokument.pdf"), QStringLiteral("wzór.pdf")}));
            EXPECT_TRUE(opener.Opened().isEmpty());
            EXPECT_FALSE(ProgressWindowVisible());
        }
    }

    // The child that the death test starts anew: the program's own signal set-up, then the
    // cases; ends with 0 when no check failed, the failures told on its error stream.
    [[noreturn]] void InChild()
    {
        // What a new process starts with: the program's start alone decides.
        std::signal(SIGXFSZ, SIG_DFL);
        Startup::PrepareProcess();
        StopAndCancel();
        testsupport::PrintFailuresOfThisTest();
        const bool failed = HasFailure();
        delete TV195MRV23;
        TV195MRV23 = nullptr;
        Startup::ReleaseInstanceLock();
        QDir(Dir.path()).removeRecursively();
        std::fflush(nullptr);
        std::_Exit(failed ? 1 : 0);
    }
};

} // namespace

TEST_F(TripEditorPdf, AFileSizeLimitIsToldAndAnulujIsNot)
{
    // The child runs this test anew from its start: nothing of this process's state goes with it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(InChild(), ::testing::ExitedWithCode(0), "");
}
