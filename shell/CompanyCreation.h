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

// A new company of the store named AName, filled by AFill (none: left empty) and its
// information saved. A failure is told with the message of ASection (AFillError when the
// filling fails) and leaves no company behind: then the result is null.
TMultiStorageItem *CreateStoreCompany(const QString &AName, const std::function<bool(TMultiStorageItem *)> &AFill,
                                      const QByteArray &ASection, const char *AFillError);
