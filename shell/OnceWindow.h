#pragma once

#include <QObject>
#include <QWidget>

// A program-wide window behind a global: made the first time it is asked for, owned by
// AOwner, and the global empties when the window goes with its owner, so that nothing
// reaches a deleted window and the next ask makes a new one.
template <class T, class TGlobal, class... TArgs>
T *MakeWindowOnce(TGlobal *&AGlobal, QWidget *AOwner, TArgs... AArgs)
{
    if (!AGlobal) {
        auto *window = new T(AOwner, AArgs...);
        AGlobal = window;
        QObject::connect(window, &QObject::destroyed, [&AGlobal, window] {
            if (AGlobal == window)
                AGlobal = nullptr;
        });
    }
    return static_cast<T *>(AGlobal);
}
