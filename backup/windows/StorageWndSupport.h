#pragma once

// Small builders the storage windows share: named controls and rows of buttons.

#include "core/Systypes.h"
#include "shell/BaseForm.h"

#include <QByteArray>
#include <QDialog>
#include <QIcon>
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
class TValueWnd;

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
// The whole number typed into AEdit (blanks around it allowed); false for text that is
// blank, no number, has a fraction or does not fit, which leaves AValue alone.
bool ReadWholeNumber(const QLineEdit *AEdit, int &AValue);
// A window made on first use takes the texts of the loaded language at once.
void TranslateForm(QWidget *AForm);
template <class T>
T *Translated(T *AForm)
{
    TranslateForm(AForm);
    return AForm;
}
// Shows a one-line prompt empty; OK gives its value (a password untrimmed), anything else cancels.
void AskValue(TValueWnd *AWnd, QWidget *AParent, QString &AValue, bool &ACancel);
// Date and time as the system writes them; empty for a zero time.
QString DateTimeText(TDateTime AValue);
// Kilobytes of a size rounded half up with "K", or "???" for the unknown size.
QString KiloText(std::uint32_t ASize);
// A whole number with the system's thousands separator.
QString WholeNumberText(double AValue);
// The pictures of the list rows: database, settings, file, folder, up; each with a star
// when AStarred.
QIcon StorageStateIcon(int AKind, bool AStarred = false);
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
