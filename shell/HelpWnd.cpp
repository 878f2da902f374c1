/*
 * Builds the guide's window and opens pages in it. ShowHelp passes the path from HelpFilePath to
 * ShowHelpPage, which refuses a missing file, creates the shared HelpWnd on first use, loads the
 * page through SetURL and runs the window modally. Link clicks then go through
 * BrowserAnchorClicked, while Back and Forward work on the browser's own history. SetURL also
 * fixes the page BHome returns to, so it serves to open a page, not to follow a link.
 */
#include "HelpWnd.h"

#include "GuardedApplication.h"
#include "Messageboxes.h"
#include "Opener.h"
#include "shell/core/AppCommons.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

THelpWnd *HelpWnd = nullptr;

namespace {

// Auto-default is off because a QDialog otherwise lets Enter press one of its push buttons.
QPushButton *NewButton(QWidget *AParent, const char *AName, const QString &ACaption)
{
    auto *button = new QPushButton(ACaption, AParent);
    button->setObjectName(QString::fromLatin1(AName));
    button->setAutoDefault(false);
    button->setMinimumWidth(90);
    return button;
}

} // namespace

THelpWnd::THelpWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("HelpWnd"));
    setWindowTitle(QStringLiteral("Pomoc"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMaximizeButtonHint);
    resize(780, 560);

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    BHome = NewButton(this, "BHome", QStringLiteral("&Spis treści"));
    BBack = NewButton(this, "BBack", QStringLiteral("&Wstecz"));
    BForward = NewButton(this, "BForward", QStringLiteral("&Dalej"));
    top->addWidget(BHome);
    top->addWidget(BBack);
    top->addWidget(BForward);
    top->addStretch(1);
    layout->addLayout(top);

    Browser = new QTextBrowser(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    // Links are followed here: pages of the guide stay, everything else goes to the desktop.
    Browser->setOpenLinks(false);
    layout->addWidget(Browser, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    BClose = NewButton(this, "BClose", QStringLiteral("Zamknij"));
    bottom->addWidget(BClose);
    layout->addLayout(bottom);

    // The browser reports its history only as it changes, so both buttons start disabled.
    BBack->setEnabled(false);
    BForward->setEnabled(false);
    ConnectCommand(Browser, &QTextBrowser::anchorClicked, this, &THelpWnd::BrowserAnchorClicked);
    connect(Browser, &QTextBrowser::backwardAvailable, BBack, &QPushButton::setEnabled);
    connect(Browser, &QTextBrowser::forwardAvailable, BForward, &QPushButton::setEnabled);
    ConnectCommand(BBack, &QPushButton::clicked, Browser, &QTextBrowser::backward);
    ConnectCommand(BForward, &QPushButton::clicked, Browser, &QTextBrowser::forward);
    ConnectCommand(BHome, &QPushButton::clicked, this, &THelpWnd::BHomeClick);
    ConnectCommand(BClose, &QPushButton::clicked, this, &THelpWnd::BCloseClick);
    CenterOnDesktop();
}

void THelpWnd::SetURL(const QUrl &AUrl)
{
    // Home is kept without its fragment: a page opened at #trips makes BHome return to the top of
    // that page.
    if (FHome.isEmpty() || FHome.adjusted(QUrl::RemoveFragment) != AUrl.adjusted(QUrl::RemoveFragment))
        FHome = AUrl.adjusted(QUrl::RemoveFragment);
    Browser->setSource(AUrl);
}

QUrl THelpWnd::GetURL() const
{
    return Browser->source();
}

void THelpWnd::BrowserAnchorClicked(const QUrl &AUrl)
{
    const QUrl target = Browser->source().resolved(AUrl);
    if (target.isLocalFile()) {
        // toLocalFile drops the fragment, so a link to an anchor passes the file test; a link to a
        // missing file does nothing.
        if (QFileInfo(target.toLocalFile()).isFile())
            Browser->setSource(target);
        return;
    }
    Opener::OpenLink(target);
}

void THelpWnd::BHomeClick()
{
    if (!FHome.isEmpty())
        Browser->setSource(FHome);
}

void THelpWnd::BCloseClick()
{
    reject();
}

QString HelpFilePath()
{
    // Joined as they stand: the separator must come from one of the two parts.
    return MyApp()->Directory() + MyApp()->HelpFile();
}

bool ShowHelp(QWidget *AOwner)
{
    return ShowHelpPage(HelpFilePath(), AOwner);
}

bool ShowHelpPage(const QString &AFile, QWidget *AOwner)
{
    const QString &path = AFile;
    if (!QFileInfo(path).isFile()) {
        ErrorMsg(QStringLiteral("Nie znaleziono pomocy programu: brak pliku %1. Zainstaluj program ponownie, "
                                "aby przywrócić pliki pomocy.")
                     .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    if (!HelpWnd)
        HelpWnd = new THelpWnd;
    // An absolute path gives the page's relative links a full base to resolve against. The window
    // is reused, so its history can still hold pages from an earlier call.
    HelpWnd->SetURL(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    TDynamicPopupScope popup(HelpWnd, AOwner);
    HelpWnd->ShowModal();
    return true;
}
