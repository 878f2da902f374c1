/*
 * Turns the items of one Google Drive folder into list rows and puts them in order. FillListItem
 * picks the texts and a state icon by item kind and star, using the index layout that the
 * constructor builds. CompareItems sorts by the chosen column but keeps the up entry and the
 * folders on top in both directions.
 */
#include "GoogleDriveFileStorageDirectoryFrame.h"

#include "FtpFileStorageWnd.h"

#include "Googledrivefilestorage.h"
#include "bindings/Guitransl.h"

using namespace Remotefilestorage;

namespace {

const QByteArray Section = "GOOGLEDRIVEFILESTORAGEDIRECTORYFRAME";

bool IsUpEntry(TRemoteItem *AItem)
{
    return dynamic_cast<TGoogleDriveUpDirectory *>(AItem) != nullptr;
}

// Orders types for the type column: 3 for a database archive, 2 for settings, 1 for an unknown
// file, 0 for anything else. Ascending order therefore shows unknown files first and databases
// last.
int KindRank(TRemoteItem *AItem)
{
    auto *file = dynamic_cast<TRemoteFile *>(AItem);
    if (!file)
        return 0;
    return file->Kind == rfkDatabase ? 3 : (file->Kind == rfkSettings ? 2 : (file->Kind == rfkUnknown ? 1 : 0));
}

// Reduces the locale-aware result to -1, 0 or 1, so that CompareItems can negate it for descending
// order.
int CompareTexts(const QString &A, const QString &B)
{
    const int result = QString::localeAwareCompare(A, B);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

} // namespace

TGoogleDriveFileStorageDirectoryFrame::TGoogleDriveFileStorageDirectoryFrame(QWidget *AParent)
    : TRemoteFileStorageDirectoryFrame(AParent)
{
    setObjectName(QStringLiteral("GoogleDriveFileStorageDirectoryFrame"));
    ShowOnlyRecognized = true;
    SortColumn = 0;
    QList<QIcon> icons;
    // The loops give plain kinds 0 to 3 and then starred kinds 0 to 3. Inserting the up icon at 4
    // moves the starred ones to 5 to 8, so a starred index is the plain one plus 5: a folder is 3
    // or 8. FillListItem depends on this layout.
    for (const bool starred : {false, true})
        for (int kind = 0; kind < 4; ++kind)
            icons << StorageStateIcon(kind, starred);
    icons.insert(4, StorageStateIcon(4));
    SetStateIcons(icons);
}

void TGoogleDriveFileStorageDirectoryFrame::SetupColumns()
{
    RemoveColumns();
    AddColumn(GTL_LngStrW(Section, "NameCol"), Qt::AlignLeft);
    AddColumn(GTL_LngStrW(Section, "DateCol"), Qt::AlignHCenter);
    AddColumn(GTL_LngStrW(Section, "ArchSizeCol"), Qt::AlignHCenter);
    AddColumn(GTL_LngStrW(Section, "TypeCol"), Qt::AlignHCenter);
    AddColumn(GTL_LngStrW(Section, "DescriptionCol"), Qt::AlignLeft);
    SetColumnWidths({0.26, 0.18, 0.14, 0.14, 0.28});
}

void TGoogleDriveFileStorageDirectoryFrame::FillListItem(TRemoteItem *AItem, TRemoteListRow &ARow)
{
    if (!AItem)
        return;
    ARow.Caption = AItem->GetDisplayName();
    // The up entry gets a caption and an icon only, and returns before its star or dates are
    // looked at.
    if (IsUpEntry(AItem)) {
        ARow.StateIndex = 4;
        return;
    }
    // The fields can be null; the item then counts as not starred and a folder's creation time is
    // passed as 0.
    TGoogleDriveItemFields *fields = GoogleDriveFields(AItem);
    const bool starred = fields && fields->Starred;
    if (AItem->IsDirectory()) {
        ARow.SubItems = {DateTimeText(fields ? fields->CreatedTime : 0), QString(), GTL_LngStrW(Section, "Directory")};
        ARow.StateIndex = starred ? 8 : 3;
        return;
    }
    auto *file = dynamic_cast<TRemoteFile *>(AItem);
    if (!file)
        return;
    if (!file->IsRecognized()) {
        ARow.SubItems = {DateTimeText(file->Time), QString(), GTL_LngStrW(Section, "File")};
        ARow.StateIndex = starred ? 7 : 2;
        return;
    }
    const bool settings = file->Kind == rfkSettings;
    ARow.SubItems = {DateTimeText(file->ArchiveDate), KiloText(file->ArchiveSize),
                     GTL_LngStrW(Section, settings ? "Settings" : "Data"), file->Data};
    // Data gives 0 and settings 1, plus 5 when starred, so starred settings use icon 6.
    ARow.StateIndex = (settings ? 1 : 0) + (starred ? 5 : 0);
}

int TGoogleDriveFileStorageDirectoryFrame::CompareItems(TRemoteItem *A, TRemoteItem *B)
{
    // These two group checks return before SortAscending is applied, so reversing the order does
    // not move folders below files or the up entry below other folders.
    if (A->IsDirectory() != B->IsDirectory())
        return A->IsDirectory() ? -1 : 1;
    if (A->IsDirectory() && IsUpEntry(A) != IsUpEntry(B))
        return IsUpEntry(A) ? -1 : 1;
    auto *fa = dynamic_cast<TRemoteFile *>(A);
    auto *fb = dynamic_cast<TRemoteFile *>(B);
    int result = 0;
    switch (SortColumn) {
    case 0:
        result = CompareTexts(A->GetDisplayName(), B->GetDisplayName());
        if (result == 0)
            result = CompareTexts(A->Name, B->Name);
        break;
    case 1:
        // The signs are swapped on purpose: ascending order puts the newest first here, and the
        // largest archive first in the size column.
        result = A->Time > B->Time ? -1 : (A->Time < B->Time ? 1 : 0);
        break;
    case 2:
        if (fa && fb)
            result = fa->ArchiveSize > fb->ArchiveSize ? -1 : (fa->ArchiveSize < fb->ArchiveSize ? 1 : 0);
        break;
    case 3:
        if (fa && fb)
            result = KindRank(A) - KindRank(B);
        break;
    case 4:
        result = CompareTexts(A->Data, B->Data);
        break;
    default:
        break;
    }
    return SortAscending ? result : -result;
}
