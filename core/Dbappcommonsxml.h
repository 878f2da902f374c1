#pragma once

// Texts of the XML kit as 8-bit strings: the bytes the document holds (UTF-8 in the
// program's texts). Not reentrant: the accessors share one scratch buffer.

#include <QByteArray>

#include "platform/xmlkit/XML.h"

// The element's content item AIndex, entities decoded; empty when there is no such item.
QByteArray XMLContentValue(const XMLElement *AElement, int AIndex);
// The element's name.
QByteArray XMLElementName(const XMLElement *AElement);
// The attribute's value, decoded when ARaw is 0 and as written otherwise.
QByteArray XMLVariableValue(const XMLVariable *AVariable, int ARaw);
