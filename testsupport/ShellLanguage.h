#pragma once

// The program's language parts loaded from the translation library, as the tests and
// benchmarks of the windows need them.

#include "bindings/Guitransl.h"

#include <cstdint>

namespace ShellLanguage {

inline constexpr std::int32_t KProgramParts[] = {10102, 10002, 10202, 10402};

inline bool LoadProgramParts()
{
    return GTL_LoadMultiPartShellRes(KProgramParts, 4);
}

} // namespace ShellLanguage

// Loads the library afresh (dropping what an earlier load held) with the program's parts.
inline bool ReloadShellLanguage()
{
    InitGUITransl("transl.so");
    return ShellLanguage::LoadProgramParts();
}

// The built-in language activated, the library loaded first if it is not yet, with the
// program's parts.
inline bool ActivateBuiltInShellLanguage()
{
    if (!GUITranslLoaded())
        InitGUITransl("transl.so");
    return GTL_ActivateShell(0) && ShellLanguage::LoadProgramParts();
}
