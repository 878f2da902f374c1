/*
 * Makes a company in the store step by step: an item is created, named, filled and saved. A failed
 * filling or saving is reported, then the folder and the item are removed again, so the caller
 * gets a finished company or null.
 */
#include "CompanyCreation.h"

#include "Messageboxes.h"
#include "bindings/Guitransl.h"
#include "dbengine/Multistorage.h"

QString WithStoreReason(const QByteArray &AMessage, const QString &AReason)
{
    const QString message = QString::fromUtf8(AMessage);
    return AReason.isEmpty() ? message : message + QStringLiteral("\n\n") + AReason;
}

TMultiStorageItem *CreateStoreCompany(const QString &AName, const std::function<bool(TMultiStorageItem *)> &AFill,
                                      const QByteArray &ASection, const char *AFillError)
{
    TMultiStorage *store = MultiStorage();
    TMultiStorageItem *item = store->CreateItem();
    if (!item) {
        ErrorMsg(GTL_LngStr(ASection, "ErrorTooManyCompanies"));
        return nullptr;
    }
    item->FDescription = AName;
    // An empty AFill skips the filling; an exception inside it counts as false.
    if (AFill && !GuardedStoreOperation([&] { return AFill(item); })) {
        // The reason and the folder come from the item, so both are dealt with before DeleteItem.
        ErrorMsg(WithStoreReason(GTL_LngStr(ASection, AFillError), item->FailureText()));
        item->RemoveMadeFolder();
        store->DeleteItem(item);
        return nullptr;
    }
    if (!GuardedStoreOperation([&] { return item->SaveInfo(); })) {
        ErrorMsg(WithStoreReason(GTL_LngStr(ASection, "ErrorSavingCompanyInformation"), item->FailureText()));
        item->RemoveMadeFolder();
        store->DeleteItem(item);
        return nullptr;
    }
    return item;
}
