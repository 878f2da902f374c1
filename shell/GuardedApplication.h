#pragma once

#include <QApplication>
#include <functional>

// The program's application object: an exception that escapes an event handler is shown in
// an error box and the program carries on, since no exception may cross Qt's event loop.
class TGuardedApplication : public QApplication
{
    Q_OBJECT

public:
    TGuardedApplication(int &argc, char **argv);

    bool notify(QObject *AReceiver, QEvent *AEvent) override;

    // Runs AWork; an exception it raises is shown with ErrorMsg (a non-exception as an empty
    // message) and answers false.
    static bool Guard(const std::function<bool()> &AWork);

    // AMember of AReceiver as a slot that shows its own exceptions. Qt's widgets are built
    // without exception clean-ups: one that crossed a signal's emission on its way to notify()
    // would skip them (a clicked button never lets go of the weak pointer it holds on itself).
    template <typename T>
    static auto Guarded(T *AReceiver, void (T::*AMember)())
    {
        return [AReceiver, AMember] {
            Guard([&] {
                (AReceiver->*AMember)();
                return true;
            });
        };
    }

    // The same for any work of a slot.
    template <typename F>
    static auto Guarded(F AWork)
    {
        return [AWork] {
            Guard([&] {
                AWork();
                return true;
            });
        };
    }
};
