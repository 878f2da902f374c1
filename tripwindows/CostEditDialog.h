#pragma once

// What the trip's cost dialogs share: the row they edit (checked before every use), their
// OK and Cancel buttons, the message boxes, and the up-down beside a count edit.

#include "MessageBoxPrompter.h"

#include "rules/ItemDialogs.h"

#include "lists/SmartListView.h"
#include "lists/SmartListViewDialogs.h"

#include <QPointer>
#include <QWidget>

#include <memory>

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
    void hideEvent(QHideEvent *AEvent) override;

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
    // What the row's list says against the cell taking AValue; empty where it takes it.
    QString CellRefusal(const TSmartListValue &AValue) const;

    // Layout pieces: a navy edit, the bold read-only edit of the result, a count edit with its
    // up-down as one field, a label with its buddy in a grid row, the OK/Cancel row.
    QLineEdit *NewEdit(const char *AName, bool AReadOnly = false);
    QLineEdit *NewAmountEdit(const char *AName);
    QWidget *NewCountField(const char *AEditName, QLineEdit *&AEdit, const char *AUpDownName, TUpDown *&AUpDown);
    QComboBox *NewFractionCombo();
    QLabel *AddRow(QGridLayout *AGrid, int ARow, const char *ALabelName, const QString &ACaption, QWidget *AField);
    void AddButtons(QBoxLayout *ALayout);

    // OK of a dialog whose state stores an amount into the row's object: AReadControls brings
    // the controls into the state, a refusal is shown and keeps the dialog open, the amount
    // goes into the cell. A row gone meanwhile cancels.
    template <class T, class TState, class TRead>
    void StoreAmount(TState &AState, TRead AReadControls)
    {
        T *object = RowObject<T>();
        if (!object) {
            reject();
            return;
        }
        AReadControls();
        Currency amount;
        Triprules::TRulesMessage error;
        // What Store writes into the object goes back where the cell refuses the amount.
        const std::unique_ptr<TBasicDataObject> before(object->Clone());
        if (!AState.Store(object, amount, error)) {
            FPrompter.ShowError(error);
            return;
        }
        if (const QString refusal = CellRefusal(TSmartListValue::Curr(amount)); !refusal.isEmpty()) {
            object->Assign(before.get());
            FPrompter.ShowErrorText(refusal);
            return;
        }
        WriteCell(TSmartListValue::Curr(amount));
        accept();
    }

    TMessageBoxPrompter FPrompter;

private:
    QPointer<QWidget> FRowBar; // the row's window: gone when the row was deleted
};
