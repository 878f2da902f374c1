#pragma once

#include "WindowPlace.h"

#include <QDialog>
#include <QMargins>
#include <QPointer>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// The base of every window and settings page: the hooks through which window translation
// and the list-window manager reach any window, positioning, the look-ups of the enclosing
// window, and the ownership of windows shown modally over varying parents.
class TBaseForm : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(bool DynamicPopup READ DynamicPopup WRITE SetDynamicPopup)

public:
    explicit TBaseForm(QWidget *AOwner = nullptr);
    // A window without a design of its own.
    TBaseForm(QWidget *AOwner, int ADummy);
    ~TBaseForm() override;

    bool DynamicPopup() const { return FDynamicPopup; }
    void SetDynamicPopup(bool AValue);

    virtual void OnBeforeShellLoad();
    virtual void OnShellLoaded();
    virtual void OnBeforeXDIChange();
    virtual void OnXDIChanged();
    virtual void MakeActive();
    virtual void CenterOnDesktop();
    virtual void InitializeDynamicPopup(QWidget *AParent);
    virtual void UninitializeDynamicPopup();
    virtual QWidget *FindParentForm(QWidget *AChild);
    virtual TBaseForm *FindParentBaseForm(QWidget *AChild);

    // Shows the window modally through the program's modal runner (tests answer it there).
    int ShowModal();

    // A window hidden notes first whether the keyboard was still the program's: the window
    // below takes it on only then.
    void setVisible(bool AVisible) override;

    // The first control in AWithin that Tab reaches, as its window stands; none when there is none.
    static QWidget *FirstField(QWidget *AWithin);

    // The window that owns this one on screen (stays below it), or none.
    QWidget *PopupParent() const { return FPopupParent; }

    // Where CenterOnDesktop puts a window of size AWindow: centred on ADesktop, or for an
    // MDI child in a client area of AClient; never left of or above the desktop.
    static QPoint CenteredPosition(const QRect &ADesktop, const QSize &AWindow, bool AMdiChild = false,
                                   const QSize &AClient = QSize());

protected:
    // Every window opens inside the screen area it may use, and fits again whenever its size
    // changes after that (content built as it is shown) and once the window manager has put
    // its frame around it (often only after the window is on screen).
    void showEvent(QShowEvent *AEvent) override;
    void hideEvent(QHideEvent *AEvent) override;
    bool event(QEvent *AEvent) override;

private:
    void AttachTo(QWidget *AParent);
    // AOnScreen: the window stands on screen; a window being shown is fitted again once it
    // stands framed.
    void FitToScreen(bool AOnScreen = true);
    bool Placeable() const;
    // A window at least as wide as its title bar needs for the whole title.
    void KeepTitleWhole();
    // As the window opens and becomes the active one: the keyboard on the control its showing
    // chose, or on its first control, with the focus shown as after a Tab.
    void ShowOpeningFocus();
    // As a modal window closes with the program holding the keyboard: the window it stood over
    // (the next modal window, else its owner, else the main window) is made the active one, its
    // focus field with the keyboard.
    void GiveBackKeyboard();

    bool FDynamicPopup = false;
    bool FFitting = false;
    bool FOpening = false;                    // shown, and not yet the active window since
    std::optional<bool> FHeldKeyboard;        // whether the program held the keyboard as the window began to close
    QObject *FKeysTyped = nullptr;            // watches the keys that reach the window as it opens
    class QSpacerItem *FTitleStrut = nullptr; // in the window's own vertical layout, when it has one
    QMargins FFittedFrame;                    // the frame the window was last fitted with
    TWindowPlace FPlace;
    QPointer<QWidget> FPopupParent;
    QPointer<QWidget> FParentBeforePopup;
    QPointer<QObject> FOwner; // who frees a dynamic-popup window that has no parent
    QMetaObject::Connection FOwnerLink;
};

// The modal showing of a dynamic-popup window over AParent: attached for the call and
// detached again afterwards, also when an exception passes.
class TDynamicPopupScope
{
public:
    TDynamicPopupScope(TBaseForm *AForm, QWidget *AParent) : FForm(AForm)
    {
        if (FForm)
            FForm->InitializeDynamicPopup(AParent);
    }
    ~TDynamicPopupScope()
    {
        if (FForm)
            FForm->UninitializeDynamicPopup();
    }
    TDynamicPopupScope(const TDynamicPopupScope &) = delete;
    TDynamicPopupScope &operator=(const TDynamicPopupScope &) = delete;

private:
    QPointer<TBaseForm> FForm;
};
