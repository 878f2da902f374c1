#pragma once

// The attachments of a trip: the frame with their list and the window of one attachment.

#include "MessageBoxPrompter.h"

#include "shell/BaseForm.h"

#include <QFrame>
#include <QPointer>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TAttachment;
class TAttachmentsList;

class TAttachmentWnd : public TBaseForm
{
    Q_OBJECT
public:
    explicit TAttachmentWnd(QWidget *AOwner = nullptr);

    // The attachment shown; not owned.
    TAttachment *FAttachment = nullptr;

    QComboBox *CBType = nullptr;
    QLineEdit *ESignature = nullptr;
    QLineEdit *EDescription = nullptr;
    QPushButton *BSave = nullptr;
    QPushButton *BCancel = nullptr;

    virtual void LoadControls();
    virtual void StoreControls();
    void OnBeforeShellLoad() override {}
    void OnShellLoaded() override {}

public slots:
    void BSaveClick();
    void BCancelClick();

private:
    TMessageBoxPrompter FPrompter;
};

// The one attachment window of the program (created at start-up; the frame makes its own
// when there is none).
extern TAttachmentWnd *AttachmentWnd;

class TAttachmentsFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TAttachmentsFrame(QWidget *AParent = nullptr);

    // The trip's attachments; not owned, set by the trip editor when it loads a trip.
    TAttachmentsList *FAttachments = nullptr;

    QTreeWidget *List = nullptr;
    QPushButton *BAdd = nullptr;
    QPushButton *BEdit = nullptr;
    QPushButton *BDelete = nullptr;

    static TAttachment *ItemAttachment(QTreeWidgetItem *AItem);

    virtual void FillItem(QTreeWidgetItem *AItem);
    virtual void UpdateButtons();
    virtual void LoadList();

public slots:
    void BAddClick();
    void BEditClick();
    void BDeleteClick();
    void ListSelectItem();

private:
    TAttachmentWnd *Window();
    QPointer<TAttachmentWnd> FOwnWindow;
};
