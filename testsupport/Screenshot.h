#pragma once

#include <QString>

class QWidget;

// Saves what AWidget shows as build/screenshots/<AName>.png (never in the source tree) and
// returns the path, or an empty text when it could not be written. A hidden widget is shown
// for the picture and hidden again.
QString SaveScreenshot(QWidget *AWidget, const QString &AName);

// The folder the screenshots go to.
QString ScreenshotFolder();
