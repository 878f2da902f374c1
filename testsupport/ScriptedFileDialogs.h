#pragma once

// For test programs only (it reports through GoogleTest): answers the program's open, save
// and folder dialogs from a queue of paths. A dialog with no answer left fails the running
// test and is cancelled.

#include "shell/FileDialogs.h"

#include <QList>
#include <gtest/gtest.h>

class TScriptedFileDialogs : public FileDialogs::TFileDialogBackend
{
public:
    TScriptedFileDialogs() { FPrevious = FileDialogs::SetBackend(this); }
    ~TScriptedFileDialogs() override
    {
        FileDialogs::SetBackend(FPrevious);
        EXPECT_TRUE(FAnswers.isEmpty()) << FAnswers.size() << " scripted file dialog answer(s) left unused";
    }
    TScriptedFileDialogs(const TScriptedFileDialogs &) = delete;
    TScriptedFileDialogs &operator=(const TScriptedFileDialogs &) = delete;

    // Queues the path the next dialog answers with; an empty path cancels it. An empty
    // filter keeps the one the dialog started with.
    TScriptedFileDialogs &Answer(const QString &APath, const QString &ASelectedFilter = QString())
    {
        FAnswers.append({APath, ASelectedFilter});
        return *this;
    }
    TScriptedFileDialogs &Cancel() { return Answer(QString()); }

    const QList<FileDialogs::TFileDialogRequest> &Requests() const { return FRequests; }

    FileDialogs::TFileDialogAnswer Choose(const FileDialogs::TFileDialogRequest &ARequest) override
    {
        FRequests.append(ARequest);
        if (FAnswers.isEmpty()) {
            ADD_FAILURE() << "unexpected file dialog: " << ARequest.Caption.toStdString();
            return {};
        }
        FileDialogs::TFileDialogAnswer answer = FAnswers.takeFirst();
        if (answer.SelectedFilter.isEmpty())
            answer.SelectedFilter = ARequest.SelectedFilter;
        return answer;
    }

private:
    FileDialogs::TFileDialogBackend *FPrevious = nullptr;
    QList<FileDialogs::TFileDialogAnswer> FAnswers;
    QList<FileDialogs::TFileDialogRequest> FRequests;
};
