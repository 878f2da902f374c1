#pragma once

// Keys the window system hands to a window that a modal window of the program blocks go to
// that modal window. The window manager gives the keyboard to a window just opened a moment
// after the toolkit has made it the active one, and may hand it back to its owner for a
// moment; keys typed meanwhile reach the owner, which the toolkit would drop. Installed once
// on the application; it acts only on an X server.
void InstallKeysToModalWindow();
