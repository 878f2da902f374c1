#pragma once

class QAbstractButton;

// Enter on a focused push or tool button presses that button, in every window of the
// program: a dialog's default button (or none, where Enter in a field is to press nothing)
// answers Enter only while the focus is elsewhere. Installed once on the application.
void InstallButtonEnterKey();

// AButton's Enter is left to the key rules of the control it belongs to, which press it
// themselves or take the key for something else first.
void LeaveEnterKeyToOwner(QAbstractButton *AButton);
