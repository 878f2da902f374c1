/*
 * Builds the named labels, edits, checks, lists and buttons of the storage windows, formats dates
 * and sizes as text, and paints the icons of the list rows. The row builders stand on the
 * single-control ones: AddEdit and AddValueRow make their parts through NewLabel and NewEdit, with
 * the caption in grid column 0 and the edit or value in column 1. A control made with a parent is
 * deleted with it by Qt. No state is kept between calls.
 */
#include "StorageWndSupport.h"

#include "Remotefilestoragecore.h"
#include "bindings/Guitransl.h"
#include "core/Dbappcommonsdateutils.h"
#include "core/Dbappcommonsnumutils.h"
#include "shell/BaseForm.h"
#include "shell/Messageboxes.h"
#include "windows/ValueWnd.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

#include <cmath>
#include <limits>

void SetDialogFlags(QDialog *ADialog)
{
    // This replaces the whole flag set, so the dialog gets a title, system menu and close button
    // but no minimise or maximise. Qt hides a visible window when its flags change, so call it
    // before the dialog is shown.
    ADialog->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

QLabel *NewLabel(QWidget *AParent, const char *AName, const char *AText)
{
    auto *label = new QLabel(QString::fromUtf8(AText), AParent);
    label->setObjectName(QString::fromLatin1(AName));
    return label;
}

QLineEdit *NewEdit(QWidget *AParent, const char *AName)
{
    auto *edit = new QLineEdit(AParent);
    edit->setObjectName(QString::fromLatin1(AName));
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 128)); // navy, as every entry field
    edit->setPalette(palette);
    return edit;
}

QLineEdit *AddEdit(QWidget *AParent, QGridLayout *AGrid, int ARow, const char *ALabel, const char *AText,
                   const char *AEdit)
{
    QLabel *label = NewLabel(AParent, ALabel, AText);
    QLineEdit *edit = NewEdit(AParent, AEdit);
    label->setBuddy(edit);
    AGrid->addWidget(label, ARow, 0);
    AGrid->addWidget(edit, ARow, 1);
    return edit;
}

QLabel *AddValueRow(QWidget *AParent, QGridLayout *AGrid, int ARow, const char *ALabel, const char *AText,
                    const char *AValue)
{
    AGrid->addWidget(NewLabel(AParent, ALabel, AText), ARow, 0);
    QLabel *value = NewLabel(AParent, AValue, "");
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    AGrid->addWidget(value, ARow, 1);
    return value;
}

QCheckBox *NewCheck(QWidget *AParent, const char *AName, const char *AText)
{
    auto *check = new QCheckBox(QString::fromUtf8(AText), AParent);
    check->setObjectName(QString::fromLatin1(AName));
    return check;
}

QComboBox *NewList(QWidget *AParent, const char *AName, const QStringList &AItems)
{
    auto *combo = new QComboBox(AParent);
    combo->setObjectName(QString::fromLatin1(AName));
    combo->addItems(AItems);
    return combo;
}

QPushButton *NewButton(QWidget *AParent, const char *AName, const char *AText)
{
    auto *button = new QPushButton(QString::fromUtf8(AText), AParent);
    button->setObjectName(QString::fromLatin1(AName));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter typed in an edit
    // would then press one of them.
    button->setAutoDefault(false);
    button->setMinimumWidth(90);
    return button;
}

QHBoxLayout *ButtonRow(const QList<QPushButton *> &AButtons)
{
    // The row has no parent: the caller must add it to a layout, which then owns it. The stretch
    // comes first and pushes the buttons right, in list order.
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton *b : AButtons)
        row->addWidget(b);
    return row;
}

void FailAt(QWidget *AControl, const QByteArray &AMessage)
{
    ErrorMsg(AMessage);
    if (AControl)
        AControl->setFocus();
}

bool ReadWholeNumber(const QLineEdit *AEdit, int &AValue)
{
    double value = 0;
    // Infinity equals its own floor, so the range test is what refuses it; NaN differs from itself
    // and fails the floor test. The range must be checked before the cast, which is undefined for
    // values outside int: 12.5 and 2147483648 both return false here.
    if (!AEdit || !TryTypedStrToFloat(AEdit->text(), value) || value != std::floor(value)
        || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return false;
    AValue = static_cast<int>(value);
    return true;
}

void TranslateForm(QWidget *AForm)
{
    // The cast gives null for a null AForm and for a widget that is no TBaseForm; both are left as
    // they are.
    if (auto *form = qobject_cast<TBaseForm *>(AForm); form && GUITranslLoaded())
        GTL_UpdateMe(form);
}

// ---------------------------------------------------------------- shared texts and pictures

void AskValue(TValueWnd *AWnd, QWidget *AParent, QString &AValue, bool &ACancel)
{
    // The prompt starts from this empty local, so the old AValue is neither shown nor lost on
    // cancel. ACancel is only ever set to true: the caller must clear it first.
    QString value;
    if (EditValue(AWnd, AParent, value))
        AValue = value;
    else
        ACancel = true;
}

QString DateTimeText(TDateTime AValue)
{
    if (AValue == 0)
        return QString();
    return RegionalDateText(AValue) + u' ' + FormatDateTimePattern(QStringLiteral("hh:nn"), AValue);
}

QString KiloText(std::uint32_t ASize)
{
    if (ASize == Remotefilestorage::UnknownRemoteSize)
        return QStringLiteral("???");
    // Adding 0.5 and cutting the fraction rounds half up: 1536 bytes give 1.5 + 0.5 = 2, "2K",
    // while 511 give 0.999, "0K".
    return QString::number(std::uint64_t(double(ASize) / 1024.0 + 0.5)) + QLatin1Char('K');
}

QString WholeNumberText(double AValue)
{
    return QString::fromUtf8(FloatToNumberText(AValue, 0, true, false));
}

QIcon StorageStateIcon(int AKind, bool AStarred)
{
    // Drawn here: the program has no picture files for the store lists.
    QPixmap pixmap(20, 20);
    // A new pixmap has undefined contents, so it is cleared before anything is drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    switch (AKind) {
    case 0: { // database archive: a cylinder
        p.setPen(QColor(20, 60, 130));
        p.setBrush(QColor(70, 130, 210));
        p.drawRect(QRectF(4, 5, 12, 11));
        p.drawEllipse(QRectF(4, 13, 12, 5));
        p.setBrush(QColor(130, 180, 240));
        // The lid is painted last and lighter, over the upper edge of the body.
        p.drawEllipse(QRectF(4, 2.5, 12, 5));
        break;
    }
    case 1: { // settings file: a sheet with lines
        p.setPen(QColor(120, 80, 10));
        p.setBrush(QColor(250, 220, 120));
        p.drawRect(QRectF(4, 2, 12, 16));
        for (int y = 6; y <= 14; y += 4)
            p.drawLine(QPointF(6.5, y), QPointF(13.5, y));
        break;
    }
    case 2: { // any other file
        p.setPen(QColor(110, 110, 110));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 2, 12, 16));
        break;
    }
    case 3: { // folder
        p.setPen(QColor(150, 110, 20));
        p.setBrush(QColor(240, 200, 90));
        p.drawRect(QRectF(2, 6, 16, 11));
        p.drawRect(QRectF(2, 4, 7, 3));
        break;
    }
    default: { // the way up
        p.setPen(QPen(QColor(60, 60, 60), 2));
        p.drawLine(QPointF(10, 4), QPointF(10, 16));
        p.drawLine(QPointF(10, 4), QPointF(5, 9));
        p.drawLine(QPointF(10, 4), QPointF(15, 9));
        break;
    }
    }
    // The star goes on top of the finished picture, in its lower right part, so it fits every
    // kind.
    if (AStarred) {
        QPainterPath star;
        star.moveTo(15, 10);
        star.lineTo(16.3, 13.2);
        star.lineTo(19.5, 13.3);
        star.lineTo(17, 15.4);
        star.lineTo(17.9, 18.7);
        star.lineTo(15, 16.8);
        star.lineTo(12.1, 18.7);
        star.lineTo(13, 15.4);
        star.lineTo(10.5, 13.3);
        star.lineTo(13.7, 13.2);
        star.closeSubpath();
        p.setPen(QColor(160, 110, 0));
        p.setBrush(QColor(255, 200, 0));
        p.drawPath(star);
    }
    return QIcon(pixmap);
}
