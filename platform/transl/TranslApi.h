#pragma once

// The interface of the translation library transl.so as its callers see it: the types that
// cross the boundary and the table of its exported operations. Shared by the library itself
// and by the binding that loads it; no Qt here.
//
// Texts: an 8-bit text is a zero-terminated UTF-8 string, a wide text a zero-terminated
// UTF-16 string. A result buffer comes with its size in characters, terminating zero
// included; a result that does not fit is cut (never inside a character) and still ends
// with a zero. Section and key names are compared regardless of ASCII case.
//
// Shells are numbered from 0; shell 0 always exists. Operations without a shell number work
// on the active shell.

#include <cstdint>

extern "C" {

// What the library learns of a language (filled by the library).
struct TLangHeader
{
    char Symbol[32];     // key Symbol of section HEAD
    char16_t Name[256];  // key Name of section HEAD
    char FileName[4096]; // the file the language came from; empty for a resource or memory
};

// A language file held in memory.
struct TGTLStream
{
    const void *Data;
    std::int64_t Size;
};

// Turns stored content into a language file before it is parsed (for files kept in another
// form). It works in place on the library's own copy and may shorten it through *size;
// false rejects the content.
typedef bool (*TGTLStreamDecoder)(char *data, std::int64_t *size);

// What ComponentKind answers for a component name.
enum : std::int32_t {
    gtlNoComponent = 0, // the window has no such component: the key is skipped
    gtlCaptioned = 1,   // the value is its caption
    gtlListLike = 2,    // the value is the ';' list of its items (combo box, columns, radio group)
};

// The program's side of window translation, handed over by GTL_SetAppObject. A window is an
// opaque pointer. Captions keep their accelerator marks ("&&" is one ampersand), as widget
// captions take them; "||" arrives as a line break. A null Name means the window itself.
// A null callback is skipped. An exception thrown by a callback passes through the library
// to the caller of GTL_UpdateMe / GTL_UpdateAll.
struct TGTLHost
{
    void *Context;
    std::int32_t (*FormCount)(void *Context);
    void *(*FormAt)(void *Context, std::int32_t Index);
    // The window's component name into Result; returns its full length.
    std::int32_t (*FormName)(void *Context, void *Form, char *Result, std::int32_t ResultSize);
    std::int32_t (*ComponentKind)(void *Context, void *Form, const char *Name);
    void (*SetCaption)(void *Context, void *Form, const char *Name, const char *Text);
    void (*SetItems)(void *Context, void *Form, const char *Name, const char *const *Items, std::int32_t Count);
    void (*SetHint)(void *Context, void *Form, const char *Name, const char *Text);
    void (*BeforeShellLoad)(void *Context, void *Form);
    void (*ShellLoaded)(void *Context, void *Form);
};

} // extern "C"

// The 76 exported operations: X(result type, name, parameter list).
//
// Arguments of a look-up ("args", "argc") are an array of pointers to zero-terminated texts;
// a null pointer counts as an empty text and only the first argc places are read. Each "%s"
// of the value takes the next argument; a "%s" left without an argument stays as written.
// "||" becomes a line break. A missing section or key gives an empty text.
//
// GTL_SetResourceModule names the folder whose files are the numbered resources
// (<folder>/<number>); until it is called that is ":/rcdata", the program's own data.
// A text by number (GTL_GetStringRes) is the key of that number in section STRINGS.
#define GTL_OPERATIONS(X)                                                                                              \
    X(void, GTL_SetAppObject, (const TGTLHost *app))                                                                   \
    X(void, GTL_SetResourceModule, (const char *rm))                                                                   \
    X(bool, GTL_LoadShellHdr, (const char *pathfile, TLangHeader *hdr))                                                \
    X(bool, GTL_LoadShellHdrRes, (std::int32_t resid, TLangHeader * hdr))                                              \
    X(bool, GTL_LoadShell, (const char *pathfile))                                                                     \
    X(bool, GTL_LoadShellRes, (std::int32_t resid))                                                                    \
    X(bool, GTL_LoadShellMem, (const TGTLStream *stream))                                                              \
    X(bool, GTL_LoadMultiPartShell, (const char *const *pathfiles, std::int32_t count))                                \
    X(bool, GTL_LoadMultiPartShellRes, (const std::int32_t *resids, std::int32_t count))                               \
    X(bool, GTL_SaveShell, (const char *pathfile))                                                                     \
    X(bool, GTL_UpdateMe, (void *form))                                                                                \
    X(void, GTL_UpdateAll, ())                                                                                         \
    X(void, GTL_GetString,                                                                                             \
      (const char *secname, const char *fldname, const char *const *args, std::int32_t argc, char *result,             \
       std::int32_t resultsize))                                                                                       \
    X(void, GTL_GetStringW,                                                                                            \
      (const char *secname, const char *fldname, const char16_t *const *args, std::int32_t argc, char16_t *result,     \
       std::int32_t resultsize))                                                                                       \
    X(void, GTL_GetStringRes,                                                                                          \
      (std::int32_t resid, const char *const *args, std::int32_t argc, char *result, std::int32_t resultsize))         \
    X(void, GTL_GetStringResW,                                                                                         \
      (std::int32_t resid, const char16_t *const *args, std::int32_t argc, char16_t *result, std::int32_t resultsize)) \
    X(bool, GTL_GetString_2,                                                                                           \
      (std::uint32_t shell, const char *secname, const char *fldname, const char *const *args, std::int32_t argc,      \
       char *result, std::int32_t resultsize))                                                                         \
    X(bool, GTL_GetStringW_2,                                                                                          \
      (std::uint32_t shell, const char *secname, const char *fldname, const char16_t *const *args, std::int32_t argc,  \
       char16_t *result, std::int32_t resultsize))                                                                     \
    X(bool, GTL_GetStringRes_2,                                                                                        \
      (std::uint32_t shell, std::int32_t resid, const char *const *args, std::int32_t argc, char *result,              \
       std::int32_t resultsize))                                                                                       \
    X(bool, GTL_GetStringResW_2,                                                                                       \
      (std::uint32_t shell, std::int32_t resid, const char16_t *const *args, std::int32_t argc, char16_t *result,      \
       std::int32_t resultsize))                                                                                       \
    X(void, GTL_GetListItem,                                                                                           \
      (const char *secname, const char *fldname, std::int32_t index, char *result, std::int32_t resultsize))           \
    X(void, GTL_GetListItemW,                                                                                          \
      (const char *secname, const char *fldname, std::int32_t index, char16_t *result, std::int32_t resultsize))       \
    X(bool, GTL_GetListItem_2,                                                                                         \
      (std::uint32_t shell, const char *secname, const char *fldname, std::int32_t index, char *result,                \
       std::int32_t resultsize))                                                                                       \
    X(bool, GTL_GetListItemW_2,                                                                                        \
      (std::uint32_t shell, const char *secname, const char *fldname, std::int32_t index, char16_t *result,            \
       std::int32_t resultsize))                                                                                       \
    X(std::int32_t, GTL_GetListItemCount, (std::int32_t section, const char *fldname))                                 \
    X(void, GTL_GetLangHeader, (TLangHeader * hdr))                                                                    \
    X(std::uint32_t, GTL_CreateNewShell, ())                                                                           \
    X(bool, GTL_ActivateShell, (std::uint32_t index))                                                                  \
    X(std::uint32_t, GTL_GetActiveShell, ())                                                                           \
    X(std::int32_t, GTL_GetSectionCount, ())                                                                           \
    X(void, GTL_GetSectionName, (std::int32_t index, char *result, std::int32_t resultsize))                           \
    X(std::int32_t, GTL_GetSectionIndex, (const char *name))                                                           \
    X(std::int32_t, GTL_AddSection, (const char *name))                                                                \
    X(bool, GTL_DeleteSection, (std::int32_t index))                                                                   \
    X(std::int32_t, GTL_GetValueCount, (std::int32_t section))                                                         \
    X(void, GTL_GetValueName, (std::int32_t section, std::int32_t value, char *result, std::int32_t resultsize))       \
    X(std::int32_t, GTL_GetValueIndex, (std::int32_t section, const char *value))                                      \
    X(void, GTL_GetValue, (std::int32_t section, std::int32_t value, char *result, std::int32_t resultsize))           \
    X(void, GTL_GetValueW, (std::int32_t section, std::int32_t value, char16_t *result, std::int32_t resultsize))      \
    X(std::int32_t, GTL_AddValue, (std::int32_t section, const char *name, const char16_t *text))                      \
    X(bool, GTL_DeleteValue, (std::int32_t section, std::int32_t index))                                               \
    X(bool, GTL_SetValueW, (std::int32_t section, std::int32_t value, const char16_t *text))                           \
    X(void, GTL_SetStreamDecoder, (TGTLStreamDecoder sd))                                                              \
    X(bool, GTL_LoadShellHdrMem, (const TGTLStream *stream, TLangHeader *hdr))                                         \
    X(bool, GTL_LoadMultiPartShellMem, (const TGTLStream *streams, std::int32_t count))                                \
    X(std::int64_t, GTL_SaveShellMem, (char *buffer, std::int64_t buffersize))                                         \
    X(bool, GTL_SaveShell_2, (std::uint32_t shell, const char *pathfile))                                              \
    X(std::int64_t, GTL_SaveShellMem_2, (std::uint32_t shell, char *buffer, std::int64_t buffersize))                  \
    X(bool, GTL_BackupShell, ())                                                                                       \
    X(bool, GTL_RestoreShell, ())                                                                                      \
    X(bool, GTL_BackupShell_2, (std::uint32_t shell))                                                                  \
    X(bool, GTL_RestoreShell_2, (std::uint32_t shell))                                                                 \
    X(bool, GTL_UpdateMeRes, (void *form, std::int32_t resid))                                                         \
    X(std::int32_t, GTL_GetListItemIndex, (const char *secname, const char *fldname, const char *item))                \
    X(std::int32_t, GTL_GetListItemIndexW, (const char *secname, const char *fldname, const char16_t *item))           \
    X(std::int32_t, GTL_GetListItemCount_2, (std::uint32_t shell, std::int32_t section, const char *fldname))          \
    X(std::int32_t, GTL_GetListItemIndex_2,                                                                            \
      (std::uint32_t shell, const char *secname, const char *fldname, const char *item))                               \
    X(std::int32_t, GTL_GetListItemIndexW_2,                                                                           \
      (std::uint32_t shell, const char *secname, const char *fldname, const char16_t *item))                           \
    X(void, GTL_GetDefaultFileName, (char *result, std::int32_t resultsize))                                           \
    X(std::int32_t, GTL_GetAvailableShellsCount, ())                                                                   \
    X(bool, GTL_GetAvailableShellHdr_Indx, (std::int32_t index, TLangHeader * hdr))                                    \
    X(bool, GTL_GetAvailableShellHdr_File, (const char *filename, TLangHeader *hdr))                                   \
    X(std::int32_t, GTL_LoadAvailableShellsHdrs, (const char *pathmask))                                               \
    X(bool, GTL_RestoreDefaultLngFile, (const char *dir))                                                              \
    X(bool, GTL_RestoreLngFile, (const char *pathfile, std::int32_t resid))                                            \
    X(std::int32_t, GTL_GetShellCount, ())                                                                             \
    X(bool, GTL_GetShellHdr, (std::uint32_t index, TLangHeader * hdr))                                                 \
    X(bool, GTL_FreeShell, (std::uint32_t index))                                                                      \
    X(void, GTL_FreeAllShells, ())                                                                                     \
    X(bool, GTL_SetSectionName, (std::int32_t index, const char *name))                                                \
    X(bool, GTL_SetSectionIndex, (std::int32_t section, std::int32_t newindex))                                        \
    X(bool, GTL_SetValueName, (std::int32_t section, std::int32_t index, const char *name))                            \
    X(bool, GTL_SetValueIndex, (std::int32_t section, std::int32_t value, std::int32_t newindex))                      \
    X(bool, GTL_SetValue, (std::int32_t section, std::int32_t value, const char *text))                                \
    X(bool, GTL_SetValueFromRaw, (std::int32_t section, std::int32_t value, const char *text))                         \
    X(bool, GTL_SetValueFromRawW, (std::int32_t section, std::int32_t value, const char16_t *text))
