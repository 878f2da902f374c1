#pragma once

#include <QByteArray>
#include <QString>
#include <exception>
#include <functional>

class TMultiStorageItem;

// The store's copying raises when a file cannot be copied; to the companies windows that is a
// failure like any other.
template <class F>
bool GuardedStoreOperation(F AOperation)
{
    try {
        return AOperation();
    } catch (const std::exception &) {
        return false;
    }
}

// A message of the companies windows followed by the reason the store gave for the failure,
// when it gave one.
QString WithStoreReason(const QByteArray &AMessage, const QString &AReason);

// A new company of the store named AName, filled by AFill (none: left empty) and its
// information saved. A failure is told with the message of ASection (AFillError when the
// filling fails) and the store's reason, and leaves no company behind, nor the folder made for
// it: then the result is null.
TMultiStorageItem *CreateStoreCompany(const QString &AName, const std::function<bool(TMultiStorageItem *)> &AFill,
                                      const QByteArray &ASection, const char *AFillError);
