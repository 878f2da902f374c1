/*
 * Lays out a message window: an icon at the left, wrapped text beside it and a strip for buttons
 * along the bottom. A new message, a new icon and a change of size all end in Resize, which takes
 * the window's width as given and derives the height from the text. FInLayout keeps the pass from
 * re-entering itself, and Resized is emitted after each finished pass.
 */
#include "CustomMessageWndBase.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QResizeEvent>
#include <QStyle>

TCustomMessageWndBase::TCustomMessageWndBase(QWidget *AOwner) : TBaseForm(AOwner)
{
    setObjectName(QStringLiteral("CustomMessageWndBase"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(12);
    setFont(font);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    IconImage = new QLabel(this);
    IconImage->setObjectName(QStringLiteral("IconImage"));
    IconImage->setGeometry(13, 13, 46, 46);

    MessagePanel = new QWidget(this);
    MessagePanel->setObjectName(QStringLiteral("MessagePanel"));
    // Resize keeps the top of 13 as the margin above and below the text; it recomputes the left
    // edge, width and height.
    MessagePanel->setGeometry(70, 13, 436, 167);

    MessageLabel = new QLabel(MessagePanel);
    MessageLabel->setObjectName(QStringLiteral("MessageLabel"));
    MessageLabel->setWordWrap(true);
    MessageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    MessageLabel->setGeometry(0, 0, 436, 167);
    MessageLabel->setFont(font);

    ButtonsPanel = new QWidget(this);
    ButtonsPanel->setObjectName(QStringLiteral("ButtonsPanel"));

    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(516, 244);
    ButtonsPanel->setGeometry(0, 244 - 52, 516, 52);
    CenterOnDesktop();
}

void TCustomMessageWndBase::SetMessage(const QString &AValue)
{
    FMessage = AValue;
    MessageLabel->setText(AValue);
    Resize();
}

void TCustomMessageWndBase::SetIconResID(quint16 AValue)
{
    FIconResID = AValue;
    QStyle::StandardPixmap pixmap;
    bool known = true;
    switch (AValue) {
    case 32512:
        pixmap = QStyle::SP_DesktopIcon;
        break;
    case 32513:
        pixmap = QStyle::SP_MessageBoxCritical;
        break;
    case 32514:
        pixmap = QStyle::SP_MessageBoxQuestion;
        break;
    case 32515:
        pixmap = QStyle::SP_MessageBoxWarning;
        break;
    case 32516:
        pixmap = QStyle::SP_MessageBoxInformation;
        break;
    case 32517:
        pixmap = QStyle::SP_ComputerIcon;
        break;
    case 32518:
        pixmap = QStyle::SP_VistaShield;
        break;
    default:
        known = false;
        pixmap = QStyle::SP_CustomBase;
        break;
    }
    if (known) {
        const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        const QPixmap picture = style()->standardIcon(pixmap, nullptr, this).pixmap(side, side);
        IconImage->setPixmap(picture);
        // Sized to its picture.
        IconImage->resize(picture.deviceIndependentSize().toSize());
    } else {
        // The label keeps its last size without a picture, so the text stays indented by that
        // width.
        IconImage->clear();
    }
    Resize();
}

void TCustomMessageWndBase::resizeEvent(QResizeEvent *AEvent)
{
    TBaseForm::resizeEvent(AEvent);
    Resize();
}

// With the constructor's sizes and no message, the panel starts at 2 * 13 + 46 = 72, is 516 - 72 -
// 13 = 431 wide and as tall as the icon, 46; the window becomes 2 * 13 + 46 + 52 = 124 high.
void TCustomMessageWndBase::Resize()
{
    if (FInLayout)
        return;
    FInLayout = true;
    const int iconLeft = IconImage->x();
    const int panelLeft = 2 * iconLeft + IconImage->width();
    const int panelWidth = width() - panelLeft - iconLeft;
    int measured = 0;
    // Measured one pixel narrower than the label, which errs towards more lines; the lower bound
    // of 1 keeps the width positive in a very narrow window.
    if (!FMessage.isEmpty())
        measured = QFontMetrics(MessageLabel->font())
                       .boundingRect(QRect(0, 0, std::max(panelWidth - 1, 1), 0), Qt::TextWordWrap, FMessage)
                       .height();
    const int panelHeight = std::max(measured, IconImage->height());
    MessagePanel->setGeometry(panelLeft, MessagePanel->y(), panelWidth, panelHeight);
    MessageLabel->setGeometry(0, 0, panelWidth, panelHeight);
    const int clientHeight = 2 * MessagePanel->y() + panelHeight + ButtonsPanel->height();
    // On a visible window this calls resizeEvent, and so Resize, before it returns; FInLayout
    // makes that inner call do nothing.
    if (height() != clientHeight)
        resize(width(), clientHeight);
    ButtonsPanel->setGeometry(0, height() - ButtonsPanel->height(), width(), ButtonsPanel->height());
    // Cleared before the signal, so that a slot that changes the window's size gets a layout pass
    // of its own.
    FInLayout = false;
    emit Resized();
}
