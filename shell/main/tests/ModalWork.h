#pragma once
// Each window the program opens modal is shown as the program shows it, and the work given for
// its class runs once it is on screen; a window still open afterwards is closed.

#include "shell/BaseForm.h"
#include "shell/ModalRunner.h"

#include <QString>
#include <QTimer>

#include <functional>
#include <map>

namespace ShellMainTest {

class TModalWork
{
public:
    using TWork = std::function<void(TBaseForm *)>;

    // AOther: the work for a window of a class For has none for.
    explicit TModalWork(TWork AOther = nullptr) : FOther(std::move(AOther))
    {
        FPrevious = ModalRunner::SetRunner([this](TBaseForm *AForm) {
            const QString name = QString::fromLatin1(AForm->metaObject()->className());
            QTimer::singleShot(0, AForm, [this, AForm, name] {
                if (const auto work = For.find(name); work != For.end())
                    work->second(AForm);
                else if (FOther)
                    FOther(AForm);
                // A window left open by a failed check is not left in the way.
                if (AForm->isVisible())
                    AForm->reject();
            });
            return AForm->exec();
        });
    }
    ~TModalWork() { ModalRunner::SetRunner(std::move(FPrevious)); }
    TModalWork(const TModalWork &) = delete;
    TModalWork &operator=(const TModalWork &) = delete;

    // The work by the window's class name.
    std::map<QString, TWork> For;

private:
    TWork FOther;
    ModalRunner::TRunner FPrevious;
};

} // namespace ShellMainTest
