#pragma once

#include "shell/core/Languages.h"

// The messages of the document-language loading, shown as message boxes: a warning, a
// notice, or a Yes/No question (true for Yes).
bool LangMessageProc(TLangMessageKind AKind, const QByteArray &AText);
// Installs LangMessageProc with SetLangMessageProc (start-up does it).
void InstallLangMessageProc();
