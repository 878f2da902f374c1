#pragma once

#include <QPoint>

#include <optional>

class QWidget;

// Where a top-level window stands from one showing to the next.
//
// The place is the client area's top-left corner on screen. It is read once, as the window
// hides, and handed to the window system once, as the window shows and before it is mapped:
// set as the client area's position the program chose, which a window manager frames as it
// stands. A window with no place yet is handed the frame's corner the toolkit gave it (its
// pos()), since no frame is known to reckon a client area from.
//
// Until the window manager has framed the window and given it to the user (made it active),
// the place handed over is the window's place: what the window system reports meanwhile are
// places the window passes while it is framed, and none of them is kept.
class TWindowPlace
{
public:
    // As the window hides.
    void Remember(const QWidget *AWindow);
    // As the window shows, before the toolkit places it: whether it is where it was left,
    // not moved by the program while it was hidden.
    bool Unmoved(const QWidget *AWindow) const;
    // As the window shows: it is to stand where it was left (AAgain), or where the program
    // put it. Hand gives that place to the window system, unless a Put already did.
    void Intend(const QWidget *AWindow, bool AAgain);
    void Hand(QWidget *AWindow);
    // The program resized the window: the toolkit then tells the window system that the
    // position is the client area's, so a place handed by the frame's corner and not yet
    // framed would be framed a title bar higher. It is handed again.
    void Resized(QWidget *AWindow);
    // Where the client area stands, for the fit: the place handed over while the window is
    // being framed, else where the window system has it.
    QPoint Client(const QWidget *AWindow) const;
    // Puts the shown window's frame corner at ACorner, by the client area once the frame is known.
    // With no frame known, ACorner is where the fit moved the place being handed over, and
    // stands for the same: a client area's place, or a frame's corner.
    void Put(QWidget *AWindow, const QPoint &ACorner);
    // The window manager gave the window to the user: from now on it stands where it is.
    // True when the window was being framed until now.
    bool Settle(QWidget *AWindow);

private:
    // A place handed over: the client area's corner, or the frame's where no frame was known.
    struct THanded
    {
        QPoint At;
        bool ByFrame = false;
        bool Given = false;
    };
    static THanded HandOver(QWidget *AWindow, const THanded &APlace);
    THanded Current(const QWidget *AWindow) const;

    std::optional<THanded> FLeft;   // the place the window was left at
    QPoint FLeftGeometry;          // the client area as the toolkit held it then: a move shows
    std::optional<THanded> FHanded; // while the window manager frames the window
};
