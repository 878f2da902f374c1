#pragma once

// A drop-down, spin box, date or time field changes its value by the wheel only while it has
// the focus: without it the wheel neither gives it the focus nor turns its value, and goes on
// to what holds it, so that a page scrolled under the pointer scrolls on. Installed once on the
// application.
void InstallWheelNeedsFocus();
