// The trip editor's own PDF of the order and the settlement, drawn as page pictures: a
// file-size limit (ulimit -f) that stops it part way is told as every PDF tells it, and Anuluj
// in its progress window ends it without a word, also when pressed while the last page is
// written; either way no new file is put in place and a former one stays whole. The limit is
// real, in a child process whose signals are only what the program's own start sets up.

#include "SavedTripTestSupport.h"

#include "documents/PrintPreviewForm.h"
#include "testsupport/ProgressWatch.h"
#include "testsupport/RecordingOpener.h"
#include "testsupport/ScriptedFileDialogs.h"
#include "testsupport/ExternalTools.h"
#include "testsupport/XServerChild.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <optional>

using namespace ShellMainTest;

namespace {

// The page pictures a PDF holds.
int Pictures(const QByteArray &APdf)
{
    return int(APdf.count("/Subtype /Image"));
}

// Presses Anuluj in the job's progress window as soon as it shows, or, with APictures, at the
// first turn of the job's events once the file being written in place of ATarget holds that
// many page pictures; the press reaches the job at its next look at the window.
class TCancelOnProgress : public QObject
{
public:
    explicit TCancelOnProgress(const QString &ATarget = QString(), int APictures = 0)
        : FTarget(ATarget), FPictures(APictures)
    {
        FTurn.setInterval(0);
        QObject::connect(&FTurn, &QTimer::timeout, [this] {
            if (Written() >= FPictures)
                Press();
        });
        qApp->installEventFilter(this);
    }
    ~TCancelOnProgress() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *AObject, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::Show && AObject == PreviewProgressWnd && PreviewProgressWnd->BCancel) {
            if (FPictures == 0)
                Press();
            else
                FTurn.start();
        }
        return false;
    }

private:
    void Press()
    {
        FTurn.stop();
        QMetaObject::invokeMethod(PreviewProgressWnd->BCancel, &QPushButton::click, Qt::QueuedConnection);
    }
    // The pictures in the file written aside, before it takes the target's place: it has no
    // name in the folder until then, but the process holds it open.
    int Written() const
    {
        const QString folder = QFileInfo(FTarget).absolutePath() + QLatin1Char('/');
        const QDir open(QStringLiteral("/proc/self/fd"));
        int pictures = 0;
        for (const QString &fd : open.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
            const QString file = open.filePath(fd);
            const QString target = QFile::symLinkTarget(file);
            if (target.startsWith(folder) && target != FTarget && !target.endsWith(QLatin1String(".pdf")))
                pictures += Pictures(ReadFile(file));
        }
        return pictures;
    }

    QString FTarget;
    int FPictures;
    QTimer FTurn;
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
        // A picture for each page.
        const int pictures = Pictures(ReadFile(sample));
        ASSERT_GE(pictures, 2);

        const QString path = QDir(folder).filePath(QStringLiteral("dokument.pdf"));
        const QByteArray former("poprzednia wersja");
        const struct
        {
            const char *Name;
            rlim_t Limit; // 0: none
            int Cancel;   // -1: no Anuluj; 0: as soon as the window shows; else once so many pictures are written
            QStringList Told;
        } cases[] = {
            {"a file-size limit half way",
             rlim_t(size / 2),
             -1,
             {QStringLiteral("Nie można zapisać pliku „%1”: plik przekracza największy dozwolony rozmiar.").arg(path)}},
            {"Anuluj as soon as the progress window shows", 0, 0, {}},
            {"Anuluj once the first page is written", 0, 1, {}},
            {"Anuluj once the last page is written", 0, pictures, {}},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.Name);
            Dir.write(QStringLiteral("Pdf/dokument.pdf"), former);
            TRecordingOpener opener;
            QStringList told;
            {
                std::optional<TCancelOnProgress> cancel;
                if (c.Cancel >= 0)
                    cancel.emplace(path, c.Cancel);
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
};

// Ends the job from the X server's own mouse or keyboard, once the window manager has put the
// progress window on screen: a click on Anuluj where the server shows it, or Escape once the
// server gives the window the keyboard, as a user's key comes. The toolkit must take either.
class TEndOnScreen : public QObject
{
public:
    enum TWay {
        wClick,
        wEscape
    };
    explicit TEndOnScreen(TWay AWay) : FWay(AWay) { qApp->installEventFilter(this); }
    ~TEndOnScreen() override { qApp->removeEventFilter(this); }
    bool Done() const { return FDone; }

    bool eventFilter(QObject *AObject, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::Show && AObject == PreviewProgressWnd && !FDone)
            QTimer::singleShot(0, PreviewProgressWnd, [this] { End(); });
        return false;
    }

private:
    void End()
    {
        FDone = true;
        // Only the server is asked: the job takes the toolkit's events at its own pace, as it
        // does for the user, and nothing here may bring the toolkit's idea of the window up
        // to date before it.
        testsupport::TServerWindow place;
        for (int attempt = 0; attempt < 600 && !(place.Viewable && place.FrameKnown); ++attempt) {
            if (attempt > 0)
                QThread::msleep(100);
            place = testsupport::ServerWindow(*PreviewProgressWnd);
        }
        ASSERT_TRUE(place.Viewable && place.FrameKnown) << "the progress window never came on screen";
        QByteArray output;
        if (FWay == wClick) {
            const QPoint at = place.Client + PreviewProgressWnd->BCancel->geometry().center();
            ASSERT_TRUE(RunTool(QStringLiteral("xdotool"),
                                {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                 QStringLiteral("click"), QStringLiteral("1")},
                                &output))
                << output.constData();
            return;
        }
        // The window manager gives the keyboard to the window shown; the key goes where the
        // server's keyboard is.
        const QByteArray window = QByteArray::number(PreviewProgressWnd->winId());
        bool focused = false;
        for (int attempt = 0; attempt < 600 && !focused; ++attempt) {
            if (attempt > 0)
                QThread::msleep(100);
            focused = RunTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}, &output)
                      && output.trimmed() == window;
        }
        ASSERT_TRUE(focused) << "the progress window never got the keyboard, which is at " << output.constData();
        ASSERT_TRUE(RunTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")}, &output))
            << output.constData();
    }

    TWay FWay;
    bool FDone = false;
};

class TripEditorPdfOnScreen : public TripEditorPdf
{
protected:
    // Anuluj clicked with the mouse, or Escape pressed, under a window manager, while the
    // editor is modal as the program shows it: the job ends, and no file is put in place nor
    // told as saved.
    void EndsThePdf(TEndOnScreen::TWay AWay);
};

void TripEditorPdfOnScreen::EndsThePdf(TEndOnScreen::TWay AWay)
{
    const QString folder = Dir.file(QStringLiteral("Pdf"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("dokument.pdf"));
    const QByteArray former("poprzednia wersja");
    Dir.write(QStringLiteral("Pdf/dokument.pdf"), former);
    TRecordingOpener opener;
    TEndOnScreen end(AWay);
    TScriptedFileDialogs dialogs;
    dialogs.Answer(path);
    const QStringList told = Boxes(IDOK, [&] {
        TScriptedModalRunner runner;
        InTripEditor(runner, [](TTripWnd *AEditor) {
            AEditor->hide();
            AEditor->setWindowModality(Qt::ApplicationModal);
            AEditor->show();
            QApplication::processEvents();
            AEditor->APdfBoth->trigger();
        });
    });
    EXPECT_TRUE(end.Done());
    EXPECT_EQ(told.join(QLatin1Char('\n')).toStdString(), "");
    EXPECT_EQ(ReadFile(path), former);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("dokument.pdf")}));
    EXPECT_TRUE(opener.Opened().isEmpty());
}

} // namespace

TEST_F(TripEditorPdfOnScreen, DISABLED_AnulujClickedEndsThePdf)
{
    EndsThePdf(TEndOnScreen::wClick);
}

TEST_F(TripEditorPdfOnScreen, DISABLED_EscapeEndsThePdf)
{
    EndsThePdf(TEndOnScreen::wEscape);
}

TEST(TripEditorPdfUnderAWindowManager, AnulujClickedWithTheMouseOrEscapeEndsThePdf)
{
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xdotool", "xwininfo", "xprop"}))
        GTEST_SKIP() << "no " << tool << " to click on a window manager's screen with";
    for (const char *test : {"TripEditorPdfOnScreen.DISABLED_AnulujClickedEndsThePdf",
                             "TripEditorPdfOnScreen.DISABLED_EscapeEndsThePdf"}) {
        SCOPED_TRACE(test);
        QByteArray output;
        EXPECT_TRUE(testsupport::PassesOnAnXServer(test, output, true, QString(), QSize(1366, 768)))
            << output.constData();
    }
}

TEST_F(TripEditorPdf, AFileSizeLimitIsToldAndAnulujIsNot)
{
    // The child runs this test anew from its start: nothing of this process's state goes with it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(InChild([this] { StopAndCancel(); }), ::testing::ExitedWithCode(0), "");
}
