#pragma once

// Small builders the storage windows share: named controls and rows of buttons.

#include "shell/BaseForm.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QStringList>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QDialog;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

void SetDialogFlags(QDialog *ADialog);
QLabel *NewLabel(QWidget *AParent, const char *AName, const char *AText);
QLineEdit *NewEdit(QWidget *AParent, const char *AName);
// A label and an edit in one row of a grid; the label is the edit's buddy.
QLineEdit *AddEdit(QWidget *AParent, QGridLayout *AGrid, int ARow, const char *ALabel, const char *AText,
                   const char *AEdit);
// A caption and a selectable value in one row of a grid; the value label is returned.
QLabel *AddValueRow(QWidget *AParent, QGridLayout *AGrid, int ARow, const char *ALabel, const char *AText,
                    const char *AValue);
QCheckBox *NewCheck(QWidget *AParent, const char *AName, const char *AText);
QComboBox *NewList(QWidget *AParent, const char *AName, const QStringList &AItems);
QPushButton *NewButton(QWidget *AParent, const char *AName, const char *AText);
// Buttons at the right edge.
QHBoxLayout *ButtonRow(const QList<QPushButton *> &AButtons);
// An error box, then the focus on the control to correct.
void FailAt(QWidget *AControl, const QByteArray &AMessage);
// A window made on first use takes the texts of the loaded language at once.
void TranslateForm(QWidget *AForm);
template <class T>
T *Translated(T *AForm)
{
    TranslateForm(AForm);
    return AForm;
}
// Shows a value window modally over AParent, starting from AValue; AValue takes the
// entered value only when the window is accepted.
template <class T>
bool EditValue(T *AWnd, QWidget *AParent, QString &AValue)
{
    TDynamicPopupScope popup(AWnd, AParent);
    AWnd->SetValue(AValue);
    if (AWnd->ShowModal() != QDialog::Accepted)
        return false;
    AValue = AWnd->GetValue();
    return true;
}
