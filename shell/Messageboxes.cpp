/*
 * Puts up message boxes through one replaceable backend. The short helpers add an icon, and for
 * questions a button set, and call MsgBox; its forms for bytes and literals decode UTF-8 and end
 * in the overload with button captions. That one fills a request, sees to the cursor and hands the
 * request to the installed backend, or to the QMessageBox one when none is installed. The flags
 * pack three choices in separate hex digits: button set, icon and default button. The backend
 * pointer and the title source are static state shared by all callers.
 */
#include "Messageboxes.h"

#include "AppCommons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QTextDocument>

namespace Messageboxes {

namespace {

std::function<QString()> &TitleSource()
{
    static std::function<QString()> source;
    return source;
}

// The text as the box's rich text, line breaks and all. Rich text takes a run of blanks for
// one: a blank after a blank, or at a line's start, goes in as a no-break space, so that a file
// name with two spaces shows as written, while a long line still wraps at its single blanks.
QString RichTextOf(const QString &AText)
{
    QString text = AText;
    // The loop reads what it has already rewritten, hence the test for a no-break space: in "a
    // b" the first blank stays, the second follows a blank and is changed, and the third follows
    // that new no-break space and is changed too.
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i) == u' ' && (i == 0 || text.at(i - 1) == u' ' || text.at(i - 1) == QChar::Nbsp
                                   || text.at(i - 1) == u'\n'))
            text[i] = QChar::Nbsp;
    return Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

// Returns a reference to the pointer, so that SetBackend can assign through it. Null stands for
// the QMessageBox backend.
TMsgBoxBackend *&CurrentBackend()
{
    static TMsgBoxBackend *backend = nullptr;
    return backend;
}

class TQtMsgBoxBackend : public TMsgBoxBackend
{
public:
    int Show(const TMsgBoxRequest &ARequest) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowModality(Qt::ApplicationModal);
        box.setWindowTitle(ARequest.Caption);
        // On a screen scaled by a fraction the text is as high as its lines rounded to whole
        // pixels, and a glyph that reaches below the last line (the underscore of a file name)
        // would be cut: the lines stand a little apart, the last one too. The text is set as it
        // is written, line breaks and blanks.
        box.setTextFormat(Qt::RichText);
        // The conversion escapes the message first, so a "<p>" written in the message itself is no
        // longer a tag here, and the style goes just to the paragraphs the conversion made.
        box.setText(RichTextOf(ARequest.Text)
                        .replace(QLatin1String("<p>"), QLatin1String("<p style=\"line-height: 110%\">")));
        switch (ARequest.Flags & MB_ICONMASK) {
        case MB_ICONERROR:
            box.setIcon(QMessageBox::Critical);
            break;
        case MB_ICONQUESTION:
            box.setIcon(QMessageBox::Question);
            break;
        case MB_ICONWARNING:
            box.setIcon(QMessageBox::Warning);
            break;
        case MB_ICONINFORMATION:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            box.setIcon(QMessageBox::NoIcon);
            break;
        }
        struct TButton
        {
            QMessageBox::StandardButton Button;
            int Id;
        };
        // The order of this list matters: the replacement captions and the default button are both
        // matched by position in it, whatever order the platform lays the buttons out in.
        QList<TButton> buttons;
        switch (ARequest.Flags & MB_TYPEMASK) {
        case MB_OKCANCEL:
            buttons = {{QMessageBox::Ok, IDOK}, {QMessageBox::Cancel, IDCANCEL}};
            break;
        case MB_ABORTRETRYIGNORE:
            buttons = {{QMessageBox::Abort, IDABORT}, {QMessageBox::Retry, IDRETRY}, {QMessageBox::Ignore, IDIGNORE}};
            break;
        case MB_YESNOCANCEL:
            buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}, {QMessageBox::Cancel, IDCANCEL}};
            break;
        case MB_YESNO:
            buttons = {{QMessageBox::Yes, IDYES}, {QMessageBox::No, IDNO}};
            break;
        case MB_RETRYCANCEL:
            buttons = {{QMessageBox::Retry, IDRETRY}, {QMessageBox::Cancel, IDCANCEL}};
            break;
        default:
            buttons = {{QMessageBox::Ok, IDOK}};
            break;
        }
        QMessageBox::StandardButtons all;
        for (const TButton &b : buttons)
            all |= b.Button;
        box.setStandardButtons(all);
        // With fewer captions than buttons the remaining buttons keep their standard texts;
        // surplus captions are ignored.
        for (int i = 0; i < buttons.size() && i < ARequest.ButtonTexts.size(); ++i)
            if (QAbstractButton *button = box.button(buttons[i].Button))
                button->setText(ARequest.ButtonTexts[i]);
        // MB_DEFBUTTON2 is 0x100, which shifts down to position 1. A position past the end falls
        // back to the first button: MB_DEFBUTTON3 on Yes/No gives 2, and with two buttons that
        // becomes 0.
        const int def = int((ARequest.Flags & MB_DEFMASK) >> 8);
        box.setDefaultButton(buttons.value(def < buttons.size() ? def : 0).Button);
        // Escape and the window's close button are tied to the same answer that
        // DefaultCancelAnswer gives, so both ways of leaving the box agree with it.
        const int cancel = DefaultCancelAnswer(ARequest.Flags);
        for (const TButton &b : buttons)
            if (b.Id == cancel)
                box.setEscapeButton(b.Button);
        box.exec();
        // If no button was clicked this is NoButton, which matches nothing in the list, and the
        // cancelling answer is returned below.
        const QMessageBox::StandardButton pressed = box.standardButton(box.clickedButton());
        for (const TButton &b : buttons)
            if (b.Button == pressed)
                return b.Id;
        return cancel;
    }
};

TMsgBoxBackend &QtBackend()
{
    static TQtMsgBoxBackend backend;
    return backend;
}

// A box raised under the hourglass shows the arrow; the caller's cursor comes back after.
class TArrowCursor
{
public:
    TArrowCursor()
    {
        // Override cursors need a QApplication, and without an override in force there is nothing
        // to cover. FPushed records the push, so that the destructor pops just what was pushed
        // here and leaves the caller's cursor on the stack.
        if (qobject_cast<QApplication *>(QCoreApplication::instance()) && QApplication::overrideCursor()) {
            QApplication::setOverrideCursor(Qt::ArrowCursor);
            FPushed = true;
        }
    }
    ~TArrowCursor()
    {
        if (FPushed)
            QApplication::restoreOverrideCursor();
    }
    TArrowCursor(const TArrowCursor &) = delete;
    TArrowCursor &operator=(const TArrowCursor &) = delete;

private:
    bool FPushed = false;
};

} // namespace

// The pointer is kept, not owned: the backend must outlive its installation, and the caller can
// hand the returned one back to restore it.
TMsgBoxBackend *SetBackend(TMsgBoxBackend *ABackend)
{
    TMsgBoxBackend *previous = CurrentBackend();
    CurrentBackend() = ABackend;
    return previous;
}

void SetTitleSource(std::function<QString()> ASource)
{
    TitleSource() = std::move(ASource);
}

QString ApplicationTitle()
{
    if (TitleSource())
        return TitleSource()();
    return MyApp()->Title();
}

// Must stay in step with the button sets in TQtMsgBoxBackend::Show: an answer that is not among
// the box's buttons would leave it without an explicit escape button. An unknown set counts as a
// lone OK in both places.
int DefaultCancelAnswer(unsigned AFlags)
{
    switch (AFlags & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
        return IDCANCEL;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    case MB_YESNO:
        return IDNO;
    default:
        return IDOK;
    }
}

} // namespace Messageboxes

int MsgBox(const QString &AText, unsigned AFlags)
{
    return MsgBox(AText, AFlags, QStringList());
}

int MsgBox(const QString &AText, unsigned AFlags, const QStringList &AButtonTexts)
{
    using namespace Messageboxes;
    TMsgBoxRequest request;
    request.Text = AText;
    request.Caption = ApplicationTitle();
    request.Flags = AFlags;
    request.ButtonTexts = AButtonTexts;
    // Lives until the function returns, so the arrow covers the whole time the box is up.
    TArrowCursor arrow;
    TMsgBoxBackend *backend = CurrentBackend();
    return (backend ? *backend : QtBackend()).Show(request);
}

int MsgBox(const QByteArray &AText, unsigned AFlags)
{
    return MsgBox(QString::fromUtf8(AText), AFlags);
}
// A literal converts to QString as well as to QByteArray; this overload spares callers an
// ambiguous call.
int MsgBox(const char *AText, unsigned AFlags)
{
    return MsgBox(QString::fromUtf8(AText), AFlags);
}

void ErrorMsg(const QString &AText)
{
    MsgBox(AText, MB_ICONERROR);
}
void ErrorMsg(const QByteArray &AText)
{
    MsgBox(AText, MB_ICONERROR);
}
void ErrorMsg(const char *AText)
{
    MsgBox(AText, MB_ICONERROR);
}
void WarnMsg(const QString &AText)
{
    MsgBox(AText, MB_ICONWARNING);
}
void WarnMsg(const QByteArray &AText)
{
    MsgBox(AText, MB_ICONWARNING);
}
void WarnMsg(const char *AText)
{
    MsgBox(AText, MB_ICONWARNING);
}
void NotifyMsg(const QString &AText)
{
    MsgBox(AText, MB_ICONINFORMATION);
}
void NotifyMsg(const QByteArray &AText)
{
    MsgBox(AText, MB_ICONINFORMATION);
}
void NotifyMsg(const char *AText)
{
    MsgBox(AText, MB_ICONINFORMATION);
}
// Closing the box without a choice answers IDNO, so it counts as a refusal.
bool ConfirmMsg(const QString &AText)
{
    return MsgBox(AText, MB_ICONQUESTION | MB_YESNO) == IDYES;
}
bool ConfirmMsg(const QByteArray &AText)
{
    return MsgBox(AText, MB_ICONQUESTION | MB_YESNO) == IDYES;
}
bool ConfirmMsg(const char *AText)
{
    return MsgBox(AText, MB_ICONQUESTION | MB_YESNO) == IDYES;
}
// The flags add up to 0x124: 0x20 is the question icon, 0x04 the Yes/No set, and 0x100 position 1
// in that set, which is No.
bool ConfirmDestructiveMsg(const QString &AText)
{
    return MsgBox(AText, MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2) == IDYES;
}
bool ConfirmDestructiveMsg(const QByteArray &AText)
{
    return MsgBox(AText, MB_ICONQUESTION | MB_YESNO | MB_DEFBUTTON2) == IDYES;
}
