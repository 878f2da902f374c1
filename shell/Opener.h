#pragma once

#include <QString>
#include <QUrl>
#include <functional>

// Files and links are handed to the desktop through one replaceable opener, so that tests
// record what would be opened instead of launching programs.
namespace Opener {

using TOpenFunc = std::function<bool(const QUrl &AUrl)>;

// Installs AOpener (empty: QDesktopServices::openUrl) and returns the one it replaces.
TOpenFunc SetOpener(TOpenFunc AOpener);

// Opens a file the program has just saved with the program the desktop chooses for it.
// Where none opens it, a message says that the file was saved and where, with its full path,
// so that the user can find it.
bool OpenFile(const QString &APath);

// Opens a link; only http, https and mailto links are opened, any other answers false.
bool OpenLink(const QUrl &AUrl);
bool OpenLink(const QString &ALink);

bool IsOpenableLink(const QUrl &AUrl);

} // namespace Opener
