#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// Flags and button identifiers of the message boxes; the values are those every caller
// already passes around, so they stay as they are.
enum : unsigned {
    MB_OK = 0x00,
    MB_OKCANCEL = 0x01,
    MB_ABORTRETRYIGNORE = 0x02,
    MB_YESNOCANCEL = 0x03,
    MB_YESNO = 0x04,
    MB_RETRYCANCEL = 0x05,
    MB_TYPEMASK = 0x0F,
    MB_ICONERROR = 0x10,
    MB_ICONHAND = 0x10,
    MB_ICONSTOP = 0x10,
    MB_ICONQUESTION = 0x20,
    MB_ICONWARNING = 0x30,
    MB_ICONEXCLAMATION = 0x30,
    MB_ICONINFORMATION = 0x40,
    MB_ICONASTERISK = 0x40,
    MB_ICONMASK = 0xF0,
    MB_DEFBUTTON1 = 0x000,
    MB_DEFBUTTON2 = 0x100,
    MB_DEFBUTTON3 = 0x200,
    MB_DEFMASK = 0xF00,
};

enum : int {
    IDOK = 1,
    IDCANCEL = 2,
    IDABORT = 3,
    IDRETRY = 4,
    IDIGNORE = 5,
    IDYES = 6,
    IDNO = 7,
};

// Texts are 8-bit (UTF-8) as the language files give them; the QString and literal forms
// are there for callers that already hold UTF-16 or a fixed text.
int MsgBox(const QByteArray &AText, unsigned AFlags);
int MsgBox(const QString &AText, unsigned AFlags);
int MsgBox(const char *AText, unsigned AFlags);
// A box whose buttons carry the given captions, in the order of the button set of AFlags
// (e.g. "Zapisz", "Porzuć", "Anuluj" on Yes/No/Cancel); the answer is still IDYES, IDNO, ...
int MsgBox(const QString &AText, unsigned AFlags, const QStringList &AButtonTexts);
void ErrorMsg(const QByteArray &AText);
void ErrorMsg(const QString &AText);
void ErrorMsg(const char *AText);
void WarnMsg(const QByteArray &AText);
void WarnMsg(const QString &AText);
void WarnMsg(const char *AText);
void NotifyMsg(const QByteArray &AText);
void NotifyMsg(const QString &AText);
void NotifyMsg(const char *AText);
bool ConfirmMsg(const QByteArray &AText);
bool ConfirmMsg(const QString &AText);
bool ConfirmMsg(const char *AText);
// A question whose Yes deletes, replaces or overwrites stored data: No is the default button,
// so that a stray Enter keeps the data.
bool ConfirmDestructiveMsg(const QByteArray &AText);
bool ConfirmDestructiveMsg(const QString &AText);

namespace Messageboxes {

// What one box asks.
struct TMsgBoxRequest
{
    QString Text;
    QString Caption;
    unsigned Flags = 0;
    // Captions that replace the standard ones, in the order of the buttons; may be empty.
    QStringList ButtonTexts;
};

// Where the boxes are shown: QMessageBox by default; tests put a scripted one in place.
class TMsgBoxBackend
{
public:
    virtual ~TMsgBoxBackend() = default;
    // Returns the identifier of the pressed button.
    virtual int Show(const TMsgBoxRequest &ARequest) = 0;
};

// Installs ABackend (null: the real boxes) and returns the one it replaces.
TMsgBoxBackend *SetBackend(TMsgBoxBackend *ABackend);

// Every box is captioned with the application's title: the application object's, unless a
// test has put another source in place (an empty source puts it back).
void SetTitleSource(std::function<QString()> ASource);
QString ApplicationTitle();

// The button a box answers with when it is closed without a choice: the box's cancelling
// button, or its only one.
int DefaultCancelAnswer(unsigned AFlags);

} // namespace Messageboxes
