#pragma once

// For GUI test programs only (it reports through GoogleTest): answers modal windows shown
// through TBaseForm::ShowModal() from a queue of callbacks instead of a person. A window with
// no callback left fails the running test and is cancelled, so that no test blocks.

#include "shell/BaseForm.h"
#include "shell/ModalRunner.h"

#include <QApplication>
#include <QList>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

class TScriptedModalRunner
{
public:
    // Works on the shown window (types, clicks BOK, ...) and returns the window's result.
    using THandler = std::function<int(TBaseForm *AForm)>;

    TScriptedModalRunner()
    {
        FPrevious = ModalRunner::SetRunner([this](TBaseForm *AForm) { return Run(AForm); });
    }
    ~TScriptedModalRunner()
    {
        ModalRunner::SetRunner(std::move(FPrevious));
        EXPECT_TRUE(FHandlers.isEmpty()) << FHandlers.size() << " scripted modal window(s) never shown";
    }
    TScriptedModalRunner(const TScriptedModalRunner &) = delete;
    TScriptedModalRunner &operator=(const TScriptedModalRunner &) = delete;

    // Queues the handler of the next modal window.
    TScriptedModalRunner &Expect(THandler AHandler)
    {
        FHandlers.append({QString(), std::move(AHandler)});
        return *this;
    }
    // Queues the handler of the next modal window, which must be of class AClassName
    // (as its meta-object names it, e.g. "TValueWnd").
    TScriptedModalRunner &Expect(const QString &AClassName, THandler AHandler)
    {
        FHandlers.append({AClassName, std::move(AHandler)});
        return *this;
    }
    // A window that is closed with OK / Cancel without anything done in it.
    static THandler Accept()
    {
        return [](TBaseForm *) { return int(QDialog::Accepted); };
    }
    static THandler Reject()
    {
        return [](TBaseForm *) { return int(QDialog::Rejected); };
    }
    // Runs AWork on the window and answers with the result the window set itself (by
    // accept(), reject() or done() from its own buttons), or Rejected when it set none.
    static THandler Do(std::function<void(TBaseForm *)> AWork)
    {
        return [AWork = std::move(AWork)](TBaseForm *AForm) {
            AWork(AForm);
            return AForm->result();
        };
    }

    // Class names of the windows shown, in order.
    const QStringList &Shown() const { return FShown; }
    int Pending() const { return int(FHandlers.size()); }

private:
    struct TExpected
    {
        QString ClassName;
        THandler Handler;
    };

    int Run(TBaseForm *AForm)
    {
        const QString className = QString::fromLatin1(AForm->metaObject()->className());
        FShown.append(className);
        if (FHandlers.isEmpty()) {
            ADD_FAILURE() << "unexpected modal window: " << className.toStdString() << " ("
                          << AForm->objectName().toStdString() << ")";
            return QDialog::Rejected;
        }
        TExpected expected = FHandlers.takeFirst();
        if (!expected.ClassName.isEmpty() && expected.ClassName != className) {
            ADD_FAILURE() << "modal window " << className.toStdString() << " shown where "
                          << expected.ClassName.toStdString() << " was expected";
            return QDialog::Rejected;
        }
        // Shown as the real loop would show it, so that layouts, focus and painting work.
        AForm->setResult(QDialog::Rejected);
        AForm->show();
        QApplication::processEvents();
        const int result = expected.Handler(AForm);
        AForm->setResult(result);
        AForm->hide();
        QApplication::processEvents();
        return result;
    }

    ModalRunner::TRunner FPrevious;
    QList<TExpected> FHandlers;
    QStringList FShown;
};
