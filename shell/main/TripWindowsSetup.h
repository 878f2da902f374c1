#pragma once

class QWidget;

// Makes the trip editor, the dictionary edit windows and the pick windows (owned by
// AOwner) and points the trip commands and the main window's new-trip and dictionary actions
// at them. A window that goes clears its global.
void CreateTripWindows(QWidget *AOwner);
