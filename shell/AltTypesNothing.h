#pragma once

// A key pressed with Alt types nothing, in every window of the program: Alt with a letter
// is a command, and one that no shortcut takes is lost rather than typed into the field
// that has the focus. The key still reaches the shortcuts and the open menus, and keys with
// Alt that type nothing reach the controls as before (Alt+Down opens a drop-down); an open
// menu takes Alt with its items' letters, and Alt alone does not close it. AltGr is not Alt:
// its letters (ą, ę, ł ...) type, and so do those of Ctrl+Alt, which stands in for AltGr where
// a keyboard has none.
// Installed once on the application.
void InstallAltTypesNothing();
