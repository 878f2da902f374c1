#pragma once

// Binding of the translation library transl.so: every user-interface text comes through here.
//
//   QByteArray text = GTL_LngStr("INIT", "InitializingApplication");          // UTF-8
//   QByteArray msg  = GTL_LngStr("ERRORS", "ErrorLoadSettings",
//                                GTL_StrArgsA(fileName, error), 2);            // "%s" filled in order
//   QString    wide = GTL_LngStrW("NUMBERS", "Yes");
//   QByteArray month = GTL_GetListItem2("PERIODFILTERS", "Months", 1);
//
// A key the active language lacks gives an empty text. "||" in a value comes back as a line
// break ('\n'); "&&" stays as written (a caption's single ampersand).
//
// Until InitGUITransl has run, each operation's variable holds a stand-in that loads the
// library from the program folder and passes the call on (raising Exception when it cannot);
// the text wrappers instead give an empty text when the library cannot be loaded.

#include "platform/transl/TranslApi.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

// The library's operations, one variable each, named like the operation.
#define GTL_DECLARE_TYPE(ret, name, params) using T##name = ret params;
GTL_OPERATIONS(GTL_DECLARE_TYPE)
#undef GTL_DECLARE_TYPE
#define GTL_DECLARE_VARIABLE(ret, name, params) extern T##name *name;
GTL_OPERATIONS(GTL_DECLARE_VARIABLE)
#undef GTL_DECLARE_VARIABLE

// Loads the library from APath (a bare file name is looked up in the program folder) and
// resolves all its operations. A file that cannot be loaded or lacks any operation raises
// Exception "Cannot initialize transl.so." and leaves nothing loaded.
void InitGUITransl(const QByteArray &APath);
// Unloads the library and forgets its operations.
void FreeGUITransl();
bool GUITranslLoaded();

// The argument arrays: nine places, all overwritten by each call (places not given are
// empty, passed as null pointers). Shared by all callers: fill them in the same expression as
// the look-up that reads them.
using TGTLArgsA = const char *const *;
using TGTLArgsW = const char16_t *const *;
TGTLArgsA GTL_StrArgsA(const QByteArray &A1 = QByteArray(), const QByteArray &A2 = QByteArray(),
                       const QByteArray &A3 = QByteArray(), const QByteArray &A4 = QByteArray(),
                       const QByteArray &A5 = QByteArray(), const QByteArray &A6 = QByteArray(),
                       const QByteArray &A7 = QByteArray(), const QByteArray &A8 = QByteArray(),
                       const QByteArray &A9 = QByteArray());
TGTLArgsW GTL_StrArgsW(const QString &A1 = QString(), const QString &A2 = QString(), const QString &A3 = QString(),
                       const QString &A4 = QString(), const QString &A5 = QString(), const QString &A6 = QString(),
                       const QString &A7 = QString(), const QString &A8 = QString(), const QString &A9 = QString());

// Texts of the active language by section and key (8-bit: UTF-8), with no argument, one
// argument, or the first ACount places of an array filled by GTL_StrArgsA / GTL_StrArgsW.
QByteArray GTL_LngStr(const QByteArray &ASection, const QByteArray &AKey);
QByteArray GTL_LngStr(const QByteArray &ASection, const QByteArray &AKey, const QByteArray &AArg);
QByteArray GTL_LngStr(const QByteArray &ASection, const QByteArray &AKey, TGTLArgsA AArgs, int ACount);
QString GTL_LngStrW(const QByteArray &ASection, const QByteArray &AKey);
QString GTL_LngStrW(const QByteArray &ASection, const QByteArray &AKey, const QString &AArg);
QString GTL_LngStrW(const QByteArray &ASection, const QByteArray &AKey, TGTLArgsW AArgs, int ACount);

// Texts by number.
QByteArray GTL_LngStr(int AResID);
QByteArray GTL_LngStr(int AResID, const QByteArray &AArg);
QByteArray GTL_LngStr(int AResID, TGTLArgsA AArgs, int ACount);
QString GTL_LngStrW(int AResID);
QString GTL_LngStrW(int AResID, const QString &AArg);
QString GTL_LngStrW(int AResID, TGTLArgsW AArgs, int ACount);

// The same in a given shell.
QByteArray GTL_LngStr_2(std::uint32_t AShell, const QByteArray &ASection, const QByteArray &AKey);
QByteArray GTL_LngStr_2(std::uint32_t AShell, const QByteArray &ASection, const QByteArray &AKey,
                        const QByteArray &AArg);
QByteArray GTL_LngStr_2(std::uint32_t AShell, const QByteArray &ASection, const QByteArray &AKey, TGTLArgsA AArgs,
                        int ACount);
QByteArray GTL_LngStr_2(std::uint32_t AShell, int AResID);
QByteArray GTL_LngStr_2(std::uint32_t AShell, int AResID, const QByteArray &AArg);
QByteArray GTL_LngStr_2(std::uint32_t AShell, int AResID, TGTLArgsA AArgs, int ACount);
QString GTL_LngStrW_2(std::uint32_t AShell, const QByteArray &ASection, const QByteArray &AKey);
QString GTL_LngStrW_2(std::uint32_t AShell, const QByteArray &ASection, const QByteArray &AKey, const QString &AArg);
QString GTL_LngStrW_2(std::uint32_t AShell, const QByteArray &ASection, const QByteArray &AKey, TGTLArgsW AArgs,
                      int ACount);
QString GTL_LngStrW_2(std::uint32_t AShell, int AResID);
QString GTL_LngStrW_2(std::uint32_t AShell, int AResID, const QString &AArg);
QString GTL_LngStrW_2(std::uint32_t AShell, int AResID, TGTLArgsW AArgs, int ACount);

// Item AIndex (from 0) of a ';' list value; empty when there is no such item.
QByteArray GTL_GetListItem2(const QByteArray &ASection, const QByteArray &AKey, int AIndex);
QByteArray GTL_GetListItem2(std::uint32_t AShell, const QByteArray &ASection, const QByteArray &AKey, int AIndex);
QString GTL_GetListItemW2(const QByteArray &ASection, const QByteArray &AKey, int AIndex);
QString GTL_GetListItemW2(std::uint32_t AShell, const QByteArray &ASection, const QByteArray &AKey, int AIndex);

// Sections and values of the active shell by number. Names come without surrounding blanks
// and control characters; values as stored ("%s" and "||" as written).
QByteArray GTL_GetSectionName2(int ASection);
QByteArray GTL_GetValueName2(int ASection, int AValue);
QByteArray GTL_GetValue2(int ASection, int AValue);
QString GTL_GetValueW2(int ASection, int AValue);

// The program's side of window translation: give Table() to GTL_SetAppObject. The library
// then calls these for GTL_UpdateMe / GTL_UpdateAll. A window is an opaque pointer; AName is
// empty for the window itself. Captions keep their accelerator marks ("&&" for one
// ampersand); "||" arrives as '\n'. Exceptions pass through to the caller of GTL_UpdateMe.
class TTranslHost
{
public:
    TTranslHost();
    virtual ~TTranslHost() = default;
    TTranslHost(const TTranslHost &) = delete;
    TTranslHost &operator=(const TTranslHost &) = delete;

    const TGTLHost *Table() const { return &FTable; }

    // Every window the application owns.
    virtual QList<void *> Forms() = 0;
    // The window's component name; its language section is this name in upper case.
    virtual QByteArray FormName(void *AForm) = 0;
    // gtlNoComponent, gtlCaptioned or gtlListLike for the component of that name.
    virtual int ComponentKind(void *AForm, const QByteArray &AName) = 0;
    virtual void SetCaption(void *AForm, const QByteArray &AName, const QString &AText) = 0;
    virtual void SetItems(void *AForm, const QByteArray &AName, const QStringList &AItems) = 0;
    virtual void SetHint(void *AForm, const QByteArray &AName, const QString &AText) = 0;
    virtual void OnBeforeShellLoad(void *AForm) = 0;
    virtual void OnShellLoaded(void *AForm) = 0;

private:
    TGTLHost FTable;
    QList<void *> FForms; // the list the library is walking
};
