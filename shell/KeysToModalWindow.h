#pragma once

// Keys typed ahead of a modal window reach it, in the order typed, none lost: on an X server
// the toolkit hands a key to the window it last heard had the keyboard and drops it when a
// modal window blocks that window, as it does while the window manager has not yet handed the
// keyboard to a window just opened. Such keys, and every key after them, are held until the
// toolkit would deliver them to a window no modal window blocks, then sent again through the
// X server in their order. A modal window that closes with the X server's keyboard hands it to
// the window below before it is unmapped, so that no key falls between the closing and the
// window manager's activation of that window. Installed once on the application; it acts only
// on an X server.
void InstallKeysToModalWindow();

// Whether the keyboard is the program's: on an X server, whether the window the server has it
// in is one of the program's, as the server tells it now; elsewhere, or where the server names
// no window, whether the toolkit has a window with the keyboard.
bool ProgramHoldsKeyboard();
