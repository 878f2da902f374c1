#include "WaitCursor.h"

#include <QApplication>
#include <QCursor>

TWaitCursor::TWaitCursor()
{
    // The application's cursor stack remembers what was in force and puts it back.
    if (qApp) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        FSet = true;
    }
}

TWaitCursor::~TWaitCursor()
{
    if (FSet)
        QApplication::restoreOverrideCursor();
}
