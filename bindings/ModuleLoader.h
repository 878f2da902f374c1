#pragma once

#include <QString>
#include <initializer_list>
#include <utility>
#include <vector>

namespace Bindings {

// The folder the companion modules are loaded from: the executable's folder unless a
// caller (a test) has set another.
QString ProgramFolder();
void SetProgramFolder(const QString &AFolder);

// One companion module opened from the program folder with every name of its table
// resolved. Never unloaded before the process ends once loaded, as callers keep the
// resolved pointers.
class TModule
{
public:
    struct TEntry
    {
        const char *Name;
        void **Target; // receives the address
    };

    // Opens AFileName from the program folder and resolves every entry. On a missing file
    // or a missing name nothing stays loaded, every target is reset to null and false
    // is returned; AError then says which.
    bool Load(const QString &AFileName, std::initializer_list<TEntry> AEntries, QString *AError = nullptr);
    bool Loaded() const { return FHandle != nullptr; }
    // For tests only: closes the module and resets the targets of the last Load.
    void Unload();

    // Binds a typed function pointer to a name.
    template <typename F>
    static TEntry Bind(const char *AName, F *&ATarget)
    {
        return TEntry{AName, reinterpret_cast<void **>(&ATarget)};
    }

private:
    void *FHandle = nullptr;
    std::vector<void **> FTargets;
};

// Until a library is loaded, each of its operation variables can hold a stand-in that runs
// Load (which loads the library and sets the variables) and passes the call on, so that a
// direct call never jumps through a null pointer.
template <auto &Op, void (*Load)(), typename R, typename... A>
R Deferred(A... AArgs)
{
    Load();
    return Op(AArgs...);
}

// The stand-in for the operation variable Op; the argument only carries Op's type.
template <auto &Op, void (*Load)(), typename R, typename... A>
constexpr auto DeferredOf(R (*)(A...)) -> R (*)(A...)
{
    return &Deferred<Op, Load, R, A...>;
}

} // namespace Bindings
