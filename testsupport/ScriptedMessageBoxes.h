#pragma once

// For test programs only (it reports through GoogleTest): answers message boxes from a
// queue instead of showing them. A box with no answer left fails the running test and is
// closed as if cancelled, so that a test never blocks on a box.

#include "shell/Messageboxes.h"

#include <QApplication>
#include <QCursor>
#include <QList>
#include <gtest/gtest.h>

namespace Messageboxes {

class TScriptedMessageBoxes : public TMsgBoxBackend
{
public:
    struct TShown
    {
        TMsgBoxRequest Request;
        int Answer = 0;
        bool Scripted = false;
        Qt::CursorShape Cursor = Qt::ArrowCursor; // the override cursor while it was open
        bool CursorOverridden = false;
    };

    TScriptedMessageBoxes() { FPrevious = SetBackend(this); }
    ~TScriptedMessageBoxes() override
    {
        SetBackend(FPrevious);
        EXPECT_TRUE(FAnswers.isEmpty()) << FAnswers.size() << " scripted answer(s) left unused";
    }
    TScriptedMessageBoxes(const TScriptedMessageBoxes &) = delete;
    TScriptedMessageBoxes &operator=(const TScriptedMessageBoxes &) = delete;

    // Queues the button the next box answers with.
    TScriptedMessageBoxes &Answer(int AButtonId)
    {
        FAnswers.append(AButtonId);
        return *this;
    }

    const QList<TShown> &Shown() const { return FShown; }
    int Pending() const { return int(FAnswers.size()); }
    void ExpectNoUnused() { FAnswers.clear(); }

    int Show(const TMsgBoxRequest &ARequest) override
    {
        TShown shown;
        shown.Request = ARequest;
        if (const QCursor *c = QApplication::overrideCursor()) {
            shown.Cursor = c->shape();
            shown.CursorOverridden = true;
        }
        if (FAnswers.isEmpty()) {
            ADD_FAILURE() << "unexpected message box: " << ARequest.Text.toStdString();
            shown.Answer = DefaultCancelAnswer(ARequest.Flags);
        } else {
            shown.Answer = FAnswers.takeFirst();
            shown.Scripted = true;
        }
        FShown.append(shown);
        return shown.Answer;
    }

private:
    TMsgBoxBackend *FPrevious = nullptr;
    QList<int> FAnswers;
    QList<TShown> FShown;
};

} // namespace Messageboxes
