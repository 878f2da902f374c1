/*
 * Hands files and links to the desktop through one replaceable function. OpenFile and OpenLink
 * both end in the local Open, which uses the installed opener or, when that is empty,
 * QDesktopServices.
 */
#include "Opener.h"

#include "Messageboxes.h"

#include "bindings/Guitransl.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>

namespace Opener {

namespace {
TOpenFunc &Current()
{
    static TOpenFunc opener;
    return opener;
}

bool Open(const QUrl &AUrl)
{
    return Current() ? Current()(AUrl) : QDesktopServices::openUrl(AUrl);
}
} // namespace

TOpenFunc SetOpener(TOpenFunc AOpener)
{
    TOpenFunc previous = std::move(Current());
    Current() = std::move(AOpener);
    return previous;
}

bool OpenFile(const QString &APath)
{
    if (APath.isEmpty())
        return false;
    // A file URL needs a full path; the same path is shown in the message if opening fails.
    const QString path = QFileInfo(APath).absoluteFilePath();
    if (Open(QUrl::fromLocalFile(path)))
        return true;
    NotifyMsg(GTL_LngStr("OPENER", "SavedNotOpened", QDir::toNativeSeparators(path).toUtf8()));
    return false;
}

bool IsOpenableLink(const QUrl &AUrl)
{
    const QString scheme = AUrl.scheme().toLower();
    return AUrl.isValid()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https")
               || scheme == QLatin1String("mailto"));
}

bool OpenLink(const QUrl &AUrl)
{
    if (!IsOpenableLink(AUrl))
        return false;
    return Open(AUrl);
}

bool OpenLink(const QString &ALink)
{
    // Strict parsing makes a malformed link an invalid QUrl, which IsOpenableLink then refuses.
    // Blanks around the link are dropped first.
    return OpenLink(QUrl(ALink.trimmed(), QUrl::StrictMode));
}

} // namespace Opener
