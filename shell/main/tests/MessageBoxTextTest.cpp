// The message boxes of the program as a user meets them on a scaled screen under a real window
// manager: every line of a box's text is drawn whole, the last one too, down to the underscore
// of a file name.

#include "ShellMainTestSupport.h"

#include "testsupport/ExternalTools.h"
#include "testsupport/Screenshot.h"
#include "testsupport/XServerChild.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>

#include <optional>
#include <utility>

using namespace ShellMainTest;

namespace {

class MessageBoxText : public ProgramFolderTest
{
};

// The first and last rows of AImage that hold any ink: any colour but that of its corner.
std::optional<std::pair<int, int>> InkRows(const QImage &AImage)
{
    const QRgb background = AImage.pixel(0, 0);
    std::optional<std::pair<int, int>> rows;
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x)
            if (AImage.pixel(x, y) != background) {
                rows = std::pair{rows ? rows->first : y, y};
                break;
            }
    return rows;
}

// The text of ALabel as the box shows it, and as a label as wide but with room to spare below
// shows it: the ink of the first reaches as far below its first line as that of the second.
void ExpectTextWhole(QLabel *ALabel)
{
    SCOPED_TRACE(ALabel->text().toStdString());
    QLabel spare;
    spare.setFont(ALabel->font());
    spare.setWordWrap(ALabel->wordWrap());
    spare.setTextFormat(ALabel->textFormat());
    spare.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    spare.setContentsMargins(ALabel->contentsMargins());
    spare.setMargin(ALabel->margin());
    spare.setIndent(ALabel->indent());
    spare.setPalette(ALabel->palette());
    spare.setText(ALabel->text());
    spare.setWindowFlags(Qt::FramelessWindowHint);
    spare.resize(ALabel->width(), ALabel->height() + 4 * ALabel->fontMetrics().lineSpacing());
    const QImage shown = ALabel->grab().toImage();
    const QImage whole = spare.grab().toImage();
    ASSERT_EQ(shown.devicePixelRatio(), whole.devicePixelRatio());
    const auto shownRows = InkRows(shown);
    const auto wholeRows = InkRows(whole);
    ASSERT_TRUE(shownRows && wholeRows);
    EXPECT_GE(shownRows->second - shownRows->first, wholeRows->second - wholeRows->first)
        << "the text's ink ends " << (wholeRows->second - wholeRows->first) - (shownRows->second - shownRows->first)
        << " pixel(s) short in a label " << ALabel->width() << "x" << ALabel->height() << " at scale "
        << shown.devicePixelRatio();
}

} // namespace

// A start on a damaged data file with an older copy beside it: the warning names the copy made,
// trevio.dat_bck, and the copy kept, on its last line.
TEST_F(MessageBoxText, DISABLED_TheDamagedFileWarningShowsItsLastLineWhole)
{
    ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
    QByteArray damaged(5000, Qt::Uninitialized);
    QRandomGenerator random(5000);
    for (char &c : damaged)
        c = char(random.bounded(256));
    Dir.write("data/trevio.dat", damaged);
    Dir.write("data/trevio.dat_bck", QByteArray("starsza kopia danych"));
    int checked = 0;
    QTimer answer;
    answer.setInterval(0);
    QObject::connect(&answer, &QTimer::timeout, [&checked] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        const QPointer<QMessageBox> shown(box);
        if (testsupport::SteadyWindow(*box).Frame.isValid() && shown) {
            QScreen *screen = QGuiApplication::primaryScreen();
            QDir().mkpath(ScreenshotFolder());
            screen->grabWindow(0).save(QDir(ScreenshotFolder())
                                           .filePath(QStringLiteral("message-box-%1-x%2.png")
                                                         .arg(checked)
                                                         .arg(screen->devicePixelRatio())));
            for (QLabel *label : box->findChildren<QLabel *>())
                if (label->isVisible() && !label->text().isEmpty())
                    ExpectTextWhole(label);
            ++checked;
        }
        if (shown)
            shown->done(QMessageBox::Ok);
    });
    answer.start();
    try {
        Startup::ShowMainWindow();
    } catch (const TExitCalled &e) {
        FAIL() << "the start ended with " << e.Code;
    }
    answer.stop();
    EXPECT_GE(checked, 1);
}

TEST(MessageBoxTextUnderAWindowManager, TheDamagedFileWarningShowsItsLastLineWhole)
{
    if (const char *tool = MissingTool({"Xvfb", "openbox", "xprop", "xwininfo"}))
        GTEST_SKIP() << "no " << tool << " to run a window manager with";
    testsupport::ExpectPassesUnderAWindowManager(
        "MessageBoxText.DISABLED_TheDamagedFileWarningShowsItsLastLineWhole",
        {{QSize(1366, 768), "1.5"}, {QSize(1366, 768), "2"}, {QSize(1366, 768), "1.25"}});
}
