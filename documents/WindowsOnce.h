#pragma once

#include <QCoreApplication>

#include <type_traits>

// Makes each of the windows that is not there yet. All of them are deleted, and their
// pointers emptied, when the application ends.
template <auto &...Windows>
void MakeWindowsOnce()
{
    static const bool cleanupRegistered = [] {
        qAddPostRoutine([] { ((delete Windows, Windows = nullptr), ...); });
        return true;
    }();
    (void)cleanupRegistered;
    ((Windows ? void() : void(Windows = new std::remove_pointer_t<std::remove_reference_t<decltype(Windows)>>())), ...);
}
