/*
 * Shows an HTML document under an optional notice line, with one button to accept it and one to
 * refuse. SetDocumentText and SetDocumentTextA both end in LoadDocument, which puts the text
 * straight into the browser. The browser answers requests for resources with nothing and leaves
 * clicked links to the window, which hands them to Opener. The buttons end the dialog through
 * accept and reject, so the choice is the dialog's result.
 */
#include "AgreementWnd.h"

#include "shell/GuardedApplication.h"
#include "shell/Opener.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TAgreementWnd *AgreementWnd = nullptr;

TOfflineBrowser::TOfflineBrowser(QWidget *AParent) : QTextBrowser(AParent)
{
    // With link opening off, a click just emits anchorClicked and the document stays in place;
    // BrowserAnchorClicked depends on that signal.
    setOpenLinks(false);
    setOpenExternalLinks(false);
}

QVariant TOfflineBrowser::loadResource(int, const QUrl &)
{
    // An invalid value counts as a missing resource. Without this override QTextBrowser would look
    // the name up itself and could read local files.
    return QVariant();
}

TAgreementWnd::TAgreementWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("AgreementWnd"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(850, 600);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    NoticePanel = new QFrame(this);
    NoticePanel->setObjectName(QStringLiteral("NoticePanel"));
    auto *notice = new QHBoxLayout(NoticePanel);
    notice->setContentsMargins(8, 4, 8, 4);
    notice->setSpacing(13);
    Image1 = new QLabel(NoticePanel);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(27, 27));
    Image1->setFixedSize(27, 27);
    notice->addWidget(Image1, 0, Qt::AlignVCenter);
    LNotice = new QLabel(QStringLiteral("Exemplary notice"), NoticePanel);
    LNotice->setObjectName(QStringLiteral("LNotice"));
    LNotice->setWordWrap(true);
    LNotice->setTextFormat(Qt::PlainText);
    notice->addWidget(LNotice, 1);
    layout->addWidget(NoticePanel);

    Browser = new TOfflineBrowser(this);
    Browser->setObjectName(QStringLiteral("Browser"));
    layout->addWidget(Browser, 1);

    BottomPanel = new QFrame(this);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    auto *bottom = new QHBoxLayout(BottomPanel);
    bottom->setContentsMargins(9, 9, 9, 9);
    bottom->addStretch(1);
    BAccept = new QPushButton(BottomPanel);
    BAccept->setObjectName(QStringLiteral("BAccept"));
    BCancel = new QPushButton(QStringLiteral("Anuluj"), BottomPanel);
    BCancel->setObjectName(QStringLiteral("BCancel"));
    BCancel->setMinimumWidth(90);
    bottom->addWidget(BAccept);
    bottom->addWidget(BCancel);
    layout->addWidget(BottomPanel);

    ConnectCommand(BAccept, &QPushButton::clicked, this, &TAgreementWnd::BAcceptClick);
    ConnectCommand(BCancel, &QPushButton::clicked, this, &TAgreementWnd::BCancelClick);
    ConnectCommand(Browser, &QTextBrowser::anchorClicked, this, &TAgreementWnd::BrowserAnchorClicked);
}

QString TAgreementWnd::GetTitle()
{
    return LNotice->text();
}

void TAgreementWnd::SetTitle(const QString &ATitle)
{
    LNotice->setText(ATitle);
    // The label keeps the text as given, so GetTitle returns even a blank title whose panel is
    // hidden.
    NoticePanel->setVisible(!ATitle.trimmed().isEmpty());
}

QString TAgreementWnd::GetAcceptCaption()
{
    return BAccept->text();
}

void TAgreementWnd::SetAcceptCaption(const QString &ACaption)
{
    BAccept->setText(ACaption);
    // Measured after the new text is set; a shorter caption later lowers the minimum again.
    BAccept->setMinimumWidth(BAccept->sizeHint().width());
}

void TAgreementWnd::LoadDocument(const QStringList &ALines)
{
    // Outside preformatted text HTML treats the line break as a blank: "<p>a" and "b</p>" show as
    // "a b".
    Browser->setHtml(ALines.join(QLatin1Char('\n')));
}

void TAgreementWnd::SetDocumentText(const QString &AText)
{
    LoadDocument(QStringList{AText});
}

void TAgreementWnd::SetDocumentTextA(const QByteArray &AText)
{
    // The bytes must be UTF-8; invalid sequences turn into replacement characters.
    LoadDocument(QStringList{QString::fromUtf8(AText)});
}

void TAgreementWnd::BAcceptClick()
{
    accept();
}

void TAgreementWnd::BCancelClick()
{
    reject();
}

void TAgreementWnd::BrowserAnchorClicked(const QUrl &AUrl)
{
    Opener::OpenLink(AUrl);
}
