#include "StorageWndSupport.h"

#include "bindings/Guitransl.h"
#include "shell/BaseForm.h"
#include "shell/Messageboxes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void SetDialogFlags(QDialog *ADialog)
{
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
    button->setAutoDefault(false);
    button->setMinimumWidth(90);
    return button;
}

QHBoxLayout *ButtonRow(const QList<QPushButton *> &AButtons)
{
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

void TranslateForm(QWidget *AForm)
{
    if (auto *form = qobject_cast<TBaseForm *>(AForm); form && GUITranslLoaded())
        GTL_UpdateMe(form);
}
