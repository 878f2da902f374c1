#pragma once

#include <QString>

// Gives a freshly made widget its object name and hands it back, so that it can be made and
// named in one expression.
template <class T>
T *Named(T *AWidget, const char *AName)
{
    AWidget->setObjectName(QString::fromLatin1(AName));
    return AWidget;
}
