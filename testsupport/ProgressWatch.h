#pragma once

// For GUI test programs only: watches the program's progress windows (the printing jobs' and
// the list batches'), how often they show and whether one is on screen when a file dialog or a
// message box is asked.

#include "testsupport/ScriptedFileDialogs.h"
#include "testsupport/ScriptedMessageBoxes.h"

#include <QApplication>
#include <QEvent>
#include <QList>
#include <QWidget>

inline bool IsProgressWindow(const QObject *AObject)
{
    return AObject->inherits("TPreviewProgressWnd") || AObject->inherits("TProgressWnd");
}

inline bool ProgressWindowVisible()
{
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && IsProgressWindow(w))
            return true;
    return false;
}

// Counts the progress windows that show while it lives.
class TProgressWatch : public QObject
{
public:
    TProgressWatch() { qApp->installEventFilter(this); }
    ~TProgressWatch() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *AObject, QEvent *AEvent) override
    {
        if (AEvent->type() == QEvent::Show && AObject->isWidgetType() && IsProgressWindow(AObject))
            ++Shows;
        return false;
    }

    int Shows = 0;
};

// Scripted file dialogs that note, at each dialog, whether a progress window is on screen
// and how many had shown until then.
class TProgressWatchingFileDialogs : public TScriptedFileDialogs
{
public:
    explicit TProgressWatchingFileDialogs(const TProgressWatch &AWatch) : FWatch(AWatch) {}

    FileDialogs::TFileDialogAnswer Choose(const FileDialogs::TFileDialogRequest &ARequest) override
    {
        VisibleAtDialog.append(ProgressWindowVisible());
        ShowsBeforeDialog = FWatch.Shows;
        return TScriptedFileDialogs::Choose(ARequest);
    }

    QList<bool> VisibleAtDialog;
    int ShowsBeforeDialog = 0;

private:
    const TProgressWatch &FWatch;
};

// Scripted message boxes that note, at each box, whether a progress window is on screen.
class TProgressWatchingMessageBoxes : public Messageboxes::TScriptedMessageBoxes
{
public:
    int Show(const Messageboxes::TMsgBoxRequest &ARequest) override
    {
        VisibleAtBox.append(ProgressWindowVisible());
        return TScriptedMessageBoxes::Show(ARequest);
    }

    QList<bool> VisibleAtBox;
};
