#pragma once

// A drop-down, spin box, date or time field, or a row of page tabs changes its value (or the
// page shown) by the wheel only while it has the focus, a row of tabs only the focus the Tab
// key gave it: without it the wheel neither gives it the focus nor turns its value, and goes
// on to what holds it, so that a page scrolled under the pointer scrolls on. Installed once on
// the application.
void InstallWheelNeedsFocus();
