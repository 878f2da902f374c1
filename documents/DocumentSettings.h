#pragma once

#include <QByteArray>

// What the documents print from the program's settings. Start-up fills it, and the settings
// window again after a change, so that the documents need nothing from the shell; tests
// fill it themselves.
struct TDocumentSettings
{
    QByteArray Footer; // the text at the foot of every trip document
};

TDocumentSettings &DocumentSettings();
