#include "AboutWnd.h"

#include "GuardedApplication.h"
#include "HelpWnd.h"
#include "LicenceWnd.h"
#include "Opener.h"
#include "bindings/Guitransl.h"
#include "shell/core/AppCommons.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The constructor does not set this pointer; it stays null until the code that creates the window
// assigns it.
TAboutWnd *AboutWnd = nullptr;

namespace {

// A size of 0 keeps the font size the label inherits, as LInfo and LWWW do. AParent owns the
// label.
QLabel *NewLabel(QWidget *AParent, const char *AName, int APixelSize, bool ABold = false)
{
    auto *label = new QLabel(AParent);
    label->setObjectName(QString::fromLatin1(AName));
    QFont font = label->font();
    if (APixelSize > 0)
        font.setPixelSize(APixelSize);
    font.setBold(ABold);
    label->setFont(font);
    return label;
}

} // namespace

TAboutWnd::TAboutWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("AboutWnd"));
    setWindowTitle(QStringLiteral("Informacje"));
    // Listing the hints replaces the default set: the title bar gets a system menu and a close
    // button, but none to minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);
    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setFixedSize(64, 64);
    layout->addWidget(Image1, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(4);
    LTitle = NewLabel(this, "LTitle", 15, true);
    LTitle->setWordWrap(true);
    LVersion = NewLabel(this, "LVersion", 12);
    LAuthor = NewLabel(this, "LAuthor", 12);
    LAuthor->setWordWrap(true);
    LAuthor->setAlignment(Qt::AlignCenter);
    LInfo = NewLabel(this, "LInfo", 0);
    LInfo->setWordWrap(true);
    LInfo->setAlignment(Qt::AlignCenter);
    LWWW = NewLabel(this, "LWWW", 0);
    LWWW->setAlignment(Qt::AlignCenter);
    LWWW->setCursor(Qt::PointingHandCursor);
    QFont link = LWWW->font();
    link.setUnderline(true);
    LWWW->setFont(link);
    QPalette palette = LWWW->palette();
    palette.setColor(QPalette::WindowText, Qt::blue);
    LWWW->setPalette(palette);
    // A QLabel has no clicked signal, so eventFilter watches for the mouse instead.
    LWWW->installEventFilter(this);
    texts->addWidget(LTitle);
    texts->addWidget(LVersion);
    texts->addSpacing(6);
    texts->addWidget(LAuthor);
    // Takes up the spare height, which keeps LInfo and LWWW at the bottom.
    texts->addStretch(1);
    texts->addWidget(LInfo);
    texts->addWidget(LWWW);
    layout->addLayout(texts, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::VLine);
    Panel1->setFrameShadow(QFrame::Sunken);
    layout->addWidget(Panel1);

    auto *buttons = new QVBoxLayout;
    BHelp = new QPushButton(QStringLiteral("Pomoc..."), this);
    BHelp->setObjectName(QStringLiteral("BHelp"));
    BLicence = new QPushButton(QStringLiteral("Licencja..."), this);
    BLicence->setObjectName(QStringLiteral("BLicence"));
    BClose = new QPushButton(QStringLiteral("Zamknij"), this);
    BClose->setObjectName(QStringLiteral("BClose"));
    for (QPushButton *b : {BHelp, BLicence, BClose}) {
        // Push buttons in a QDialog are auto-default; switched off, none of them becomes the
        // default button that Enter presses.
        b->setAutoDefault(false);
        b->setMinimumWidth(90);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);

    ConnectCommand(BHelp, &QPushButton::clicked, this, &TAboutWnd::BHelpClick);
    ConnectCommand(BLicence, &QPushButton::clicked, this, &TAboutWnd::BLicenceClick);
    ConnectCommand(BClose, &QPushButton::clicked, this, &TAboutWnd::BCloseClick);
    // Has to come after Image1 is created, since FormCreate sets its picture.
    FormCreate();
    CenterOnDesktop();
}

void TAboutWnd::FormCreate()
{
    // The picture is fitted into the square without distortion: 128 by 64 would become 64 by 32.
    Image1->setPixmap(QPixmap(QStringLiteral(":/images/about_logo.png"))
                          .scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Also runs when the window system shows the window again, as after minimising, so FormShow must
// bear being repeated. Should the new texts resize the window, the base class fits it to the
// screen again.
void TAboutWnd::showEvent(QShowEvent *AEvent)
{
    TBaseForm::showEvent(AEvent);
    FormShow();
}

void TAboutWnd::FormShow()
{
    LTitle->setText(MyApp()->ProductName());
    LVersion->setText(GTL_LngStrW("ABOUTWND", "LVersion", MyApp()->FileVersion()));
    LAuthor->setText(MyApp()->Copyright());
    // The base class gives the opening focus to the widget that already has it in this window;
    // without this line that would be the first button, BHelp.
    BClose->setFocus();
}

bool TAboutWnd::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AWatched == LWWW && AEvent->type() == QEvent::MouseButtonRelease) {
        LWWWClick();
        // The release is used up here and does not reach the label.
        return true;
    }
    return TBaseForm::eventFilter(AWatched, AEvent);
}

void TAboutWnd::LWWWClick()
{
    QString site = MyApp()->PublisherWebsite();
    // An address without a scheme would not be taken as a web link, so https is put in front; one
    // that has a scheme is left alone.
    if (!site.contains(QLatin1String("://")))
        site.prepend(QLatin1String("https://"));
    Opener::OpenLink(site);
    // palette() gives a copy, so the change counts only once it is set back. The colour lasts as
    // long as this window object.
    QPalette palette = LWWW->palette();
    palette.setColor(QPalette::WindowText, QColor(128, 0, 128)); // visited
    LWWW->setPalette(palette);
}

void TAboutWnd::BHelpClick()
{
    ShowHelp(this);
}

void TAboutWnd::BLicenceClick()
{
    // Created at the first click and kept, so later clicks show the same window.
    if (!LicenceWnd)
        LicenceWnd = new TLicenceWnd;
    LicenceWnd->ShowModal();
}

void TAboutWnd::BCloseClick()
{
    // Ends the dialog with the Rejected result, as Escape does; the window is hidden, not deleted.
    reject();
}
