#pragma once

// What the trip's cost dialogs share: the row they edit (checked before every use), their
// OK and Cancel buttons, the message boxes, and the up-down beside a count edit.

#include "MessageBoxPrompter.h"

#include "lists/SmartListView.h"
#include "lists/SmartListViewDialogs.h"

#include <QPointer>
#include <QWidget>

class QBoxLayout;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TBasicDataObject;

// The up-down of a days or nights edit: its arrows (and the arrow keys in the edit) step the
// number in the edit within Min..Max. What the dialog stores is read from the edit's text.
class TUpDown : public QWidget
{
    Q_OBJECT
public:
    TUpDown(QLineEdit *ABuddy, QWidget *AParent);

    int Min = 1;
    int Max = 1000;
    int Position() const;
    void SetPosition(int AValue);
    void Step(int ADelta);

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    QLineEdit *FBuddy;
    QToolButton *FUp;
    QToolButton *FDown;
};

class TCostEditDialog : public TSmartListEditDialog
{
    Q_OBJECT
public:
    explicit TCostEditDialog(QWidget *AOwner = nullptr);

    QPushButton *BOK = nullptr;
    QPushButton *BCancel = nullptr;

public slots:
    virtual void FormShow() = 0;
    virtual void BOKClick() = 0;
    void BCancelClick();

protected:
    void showEvent(QShowEvent *AEvent) override;

    // The row's data object as the given type; null when the row is gone or holds another.
    template <class T>
    T *RowObject() const
    {
        if (!RowAlive())
            return nullptr;
        return dynamic_cast<T *>(static_cast<TBasicDataObject *>(Item->Data));
    }
    bool RowAlive() const;
    // The result into the cell whose edit button opened the dialog.
    void WriteCell(const TSmartListValue &AValue);

    // Layout pieces: a navy edit, a label with its buddy in a grid row, the OK/Cancel row.
    QLineEdit *NewEdit(const char *AName, bool AReadOnly = false);
    QComboBox *NewFractionCombo();
    QLabel *AddRow(QGridLayout *AGrid, int ARow, const char *ALabelName, const QString &ACaption, QWidget *AField);
    void AddButtons(QBoxLayout *ALayout);

    TMessageBoxPrompter FPrompter;

private:
    QPointer<QWidget> FRowBar; // the row's window: gone when the row was deleted
};
