/*
 * Renders a widget into a PNG file in a folder fixed at compile time.
 */
#include "Screenshot.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

QString ScreenshotFolder()
{
    return QStringLiteral(TREVIO_SCREENSHOT_DIR);
}

QString SaveScreenshot(QWidget *AWidget, const QString &AName)
{
    if (!AWidget)
        return QString();
    const bool wasHidden = !AWidget->isVisible();
    if (wasHidden)
        AWidget->show();
    // Runs the pending show, layout and paint events first, or the picture could miss them.
    QApplication::processEvents();
    const QPixmap picture = AWidget->grab();
    if (wasHidden)
        AWidget->hide();
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(ScreenshotFolder()))
        return QString();
    const QString path = QDir(ScreenshotFolder()).filePath(AName + QStringLiteral(".png"));
    return picture.save(path, "PNG") ? path : QString();
}
