#pragma once

#include <QCoreApplication>
#include <QPointer>

// Puts one filter of its kind on the application's events; asked again, or before there is an
// application, it does nothing. True when this call put it there.
template <class TFilter>
bool InstallAppFilterOnce()
{
    static QPointer<TFilter> installed;
    QCoreApplication *application = QCoreApplication::instance();
    if (installed || !application)
        return false;
    installed = new TFilter(application);
    application->installEventFilter(installed);
    return true;
}
