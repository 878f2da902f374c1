#pragma once

#include "BaseForm.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QUrl>

#include <functional>
#include <optional>

class QCheckBox;
class QKeyEvent;
class QTimer;
class QFrame;
class QPushButton;
class QTextBrowser;

// Shows one hint page of the program's Hints folder with a "do not show again" box. Links
// stay inside the window only when they lead to the page itself (or a part of it); any other
// link goes to the user's browser.
class THTMLTipWnd : public TBaseForm
{
    Q_OBJECT

public:
    explicit THTMLTipWnd(QWidget *AOwner = nullptr);
    ~THTMLTipWnd() override;

    // Shows the page beside AField while the user types in it: not modal, and the keyboard
    // focus stays in the field while the typing goes on. Once it pauses, or at the first key
    // typed there that is not text, the page takes the keys: Esc and Enter answer it, and
    // reach nothing behind it. The page, as large as its text, goes below the field where the
    // screen has room for it clear of the field and the controls of AKeepClear, else beside
    // them; a room too short for the whole text gives a page that scrolls. AOnClosed gets the answer (true: show the hint again) when the user closes
    // the page, and none when it went away unanswered: a modal window opened over the
    // field's window, the field left the screen (its tab was left, its window closed) or a
    // page shown modally took its place.
    virtual void ShowBesideField(QWidget *AField, const QList<QWidget *> &AKeepClear,
                                 std::function<void(std::optional<bool> AShowAgain)> AOnClosed);
    // Shows the page modally over AWindow, the window the hint is for, and returns the
    // modal result; that window is active again afterwards. A page still shown beside a
    // field is closed first, unanswered.
    int ShowModalOver(QWidget *AWindow);

    virtual void SetURL(const QByteArray &AURL);
    virtual QByteArray GetURL();
    // Hooks for subclasses: whether a clicked link is opened, and what else it does.
    virtual bool DoBeforeNavigate(QByteArray &AURL);
    virtual void DoProcessClickedURL(QByteArray &AURL);

    QFrame *BottomPanel = nullptr;
    QPushButton *BClose = nullptr;
    QCheckBox *CBDontShow = nullptr;
    QTextBrowser *Browser = nullptr;

public slots:
    void FormShow();
    // OK when the box was cleared (show the hint again), Cancel when it stays checked.
    void BCloseClick();
    void BrowserBeforeNavigate2(const QUrl &AUrl);
    // Every way of closing answers by the check box.
    void reject() override;

protected:
    void showEvent(QShowEvent *AEvent) override;
    bool event(QEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void BesideFieldClosed(int AResult);
    void CloseUnanswered();
    void PlaceBesideField(QWidget *AField, const QList<QWidget *> &AKeepClear);
    // The page beside the field takes the keyboard.
    void TakeKeys();
    // A key in the field while the page is beside it: true when the page takes it.
    bool FieldKey(QKeyEvent *AKey);
    // Gives the keyboard back to AWindow unless a modal window other than it is up.
    static void GiveBackFocus(QWidget *AWindow);

    QByteArray FURL;
    // Set while the page is shown beside a field.
    std::function<void(std::optional<bool>)> FOnBesideClosed;
    QPointer<QWidget> FField;
    bool FUnanswered = false;
    // Runs while the user types in the field; at its end the page takes the keys.
    QTimer *FTypingPause = nullptr;
    // Set from showing until the window is first on screen.
    bool FRaiseWhenExposed = false;
    // Whether the page had the keyboard when it was closed.
    bool FActiveWhenClosed = false;
};

extern THTMLTipWnd *HTMLTipWnd;
