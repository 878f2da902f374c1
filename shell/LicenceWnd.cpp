/*
 * Builds a dialog that shows a built-in text in a read-only field above a strip with one closing
 * button. The constructor makes the widgets first, since FormCreate then fills the field and takes
 * the window's current size as its minimum; centring comes last. Each show event ends by giving
 * the text the focus.
 */
#include "LicenceWnd.h"

#include "GuardedApplication.h"

#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TLicenceWnd *LicenceWnd = nullptr;

TLicenceWnd::TLicenceWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("LicenceWnd"));
    setWindowTitle(QStringLiteral("Umowa licencyjna"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMaximizeButtonHint);
    resize(640, 480);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette palette = Memo->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 128));
    Memo->setPalette(palette);
    QFont font = Memo->font();
    font.setPixelSize(12);
    Memo->setFont(font);
    layout->addWidget(Memo, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(50);
    auto *bottom = new QHBoxLayout(Panel1);
    bottom->setContentsMargins(10, 0, 10, 0);
    bottom->addStretch(1);
    BClose = new QPushButton(QStringLiteral("Zamknij"), Panel1);
    BClose->setObjectName(QStringLiteral("BClose"));
    BClose->setMinimumWidth(90);
    bottom->addWidget(BClose);
    layout->addWidget(Panel1);

    ConnectCommand(BClose, &QPushButton::clicked, this, &TLicenceWnd::BCloseClick);
    FormCreate();
    CenterOnDesktop();
}

// Gives an empty string when the resource cannot be opened; the field then stays blank and no
// message appears.
QString TLicenceWnd::LicenceText()
{
    // Kept as UTF-8, the code page of the system here.
    QFile file(QStringLiteral(":/rcdata/1001"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

void TLicenceWnd::FormCreate()
{
    Memo->setPlainText(LicenceText());
    // The constructor has already resized the window, so the limits become 640 and 480. Called
    // before that resize, this would freeze some other size.
    FMinWidth = width();
    FMinHeight = height();
    // Resizes below the design size are refused.
    setMinimumSize(FMinWidth, FMinHeight);
}

void TLicenceWnd::showEvent(QShowEvent *AEvent)
{
    TBaseForm::showEvent(AEvent);
    FormShow();
}

void TLicenceWnd::FormShow()
{
    // With the focus in the field the arrow and page keys scroll the text at once.
    Memo->setFocus();
}

void TLicenceWnd::BCloseClick()
{
    // There is nothing to accept, so the button ends the dialog as Escape does.
    reject();
}
