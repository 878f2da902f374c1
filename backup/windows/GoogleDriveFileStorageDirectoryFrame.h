#pragma once

// The list of one Google Drive folder: name, date, archive size, type and description, with
// starred items marked and folders above files.

#include "RemoteFileStorageBaseWnd.h"

class TGoogleDriveFileStorageDirectoryFrame : public TRemoteFileStorageDirectoryFrame
{
    Q_OBJECT
public:
    explicit TGoogleDriveFileStorageDirectoryFrame(QWidget *AParent = nullptr);
    void SetupColumns() override;
    void FillListItem(Remotefilestorage::TRemoteItem *AItem, TRemoteListRow &ARow) override;
    int CompareItems(Remotefilestorage::TRemoteItem *A, Remotefilestorage::TRemoteItem *B) override;
};
