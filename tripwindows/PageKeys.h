#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWidget;

// Ctrl+Tab, Ctrl+PgDn and their reverses (Ctrl+Shift+Tab, Ctrl+PgUp) turn a window's pages from
// whatever control of it has the keys, a drop-down opened from it too, before that control sees
// them: a drop-down or a grid's choice cell would take them as a step through its values.
// Watches the application's keys for as long as it lives.
class TPageKeys : public QObject
{
public:
    // ATurn gets true for the reverse keys.
    TPageKeys(QWidget *AWindow, std::function<void(bool ABack)> ATurn);

    // Whether AEvent is one of the four chords, and which way it turns.
    static bool IsPageKey(const QKeyEvent *AEvent, bool *ABack = nullptr);

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    // Whether the keys of AReceiver are the window's: its own controls, or a drop-down, menu or
    // other popup opened from one of them.
    bool Ours(QObject *AReceiver) const;

    QPointer<QWidget> FWindow;
    std::function<void(bool)> FTurn;
};
