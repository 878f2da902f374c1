#pragma once

// The one manager of the list windows: in mode 0 a list window is a modal dialog that is
// hidden when it closes and reused; in mode 1 it is a child of the main window's MDI area,
// listed under the view menu and freed when it closes. Switching the mode destroys every
// window the manager made, so the next opening makes it anew in the new style.

#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QObject;
class TObjectListBaseWnd;

class TXDI
{
public:
    // Makes a list window of one class; the manager decides its parent.
    using TFormClass = std::function<TObjectListBaseWnd *(QWidget *AOwner)>;
    using TFormEvent = std::function<void(TObjectListBaseWnd *AForm, int AArgument)>;

    // The global variable that holds a window: its address (which names it) and how to read
    // and write it whatever the concrete window class of the variable is.
    struct TFormVariable
    {
        void *Address = nullptr;
        std::function<TObjectListBaseWnd *()> Get;
        std::function<void(TObjectListBaseWnd *)> Set;
    };

    struct TFormData
    {
        QPointer<TObjectListBaseWnd> Form;
        QAction *MenuItem = nullptr;
        TFormVariable FormVariable;
    };

    TXDI();
    virtual ~TXDI();
    TXDI(const TXDI &) = delete;
    TXDI &operator=(const TXDI &) = delete;

    virtual void SetMode(int AMode);
    virtual TFormData *FindFormData(TObjectListBaseWnd *AForm);
    virtual void MenuItemClick(QObject *ASender);
    virtual void AddMenuItem(TFormData *AData);
    virtual void ShowForm(const TFormClass &AClass, const TFormVariable &AVariable, int AArgument);
    virtual void RequeryAll();
    virtual void RenameMenuItem(TObjectListBaseWnd *AForm, const QString &ACaption);
    virtual void RemoveForm(TObjectListBaseWnd *AForm);
    virtual bool CloseAll();
    // A window that goes while it still has an entry (null: the entry of a window already
    // gone): its variable is cleared and its entry and menu item freed.
    void FormDestroyed(TObjectListBaseWnd *AForm);

    // Opens the list window held by *AVariable, making it as a T when it is not there yet.
    template <class T>
    void ShowForm(T **AVariable, int AArgument)
    {
        if (AVariable == nullptr)
            return;
        ShowForm([](QWidget *AOwner) -> TObjectListBaseWnd * { return new T(AOwner); }, Variable(AVariable), AArgument);
    }
    template <class T>
    static TFormVariable Variable(T **AVariable)
    {
        TFormVariable v;
        if (AVariable == nullptr)
            return v;
        v.Address = AVariable;
        v.Get = [AVariable]() -> TObjectListBaseWnd * { return *AVariable; };
        v.Set = [AVariable](TObjectListBaseWnd *AForm) { *AVariable = static_cast<T *>(AForm); };
        return v;
    }

    int Mode() const { return FMode; }
    bool ModeApplied() const { return FModeApplied; }
    bool InHeaderFilterModes(int AMode) const { return AMode >= 0 && AMode < 8 && (FHeaderFilterModes >> AMode) & 1; }
    bool InSidePanelModes(int AMode) const { return AMode >= 0 && AMode < 8 && (FSidePanelModes >> AMode) & 1; }
    const std::vector<std::unique_ptr<TFormData>> &Forms() const { return FForms; }

    // Set by the main window: the menu under which the MDI windows are listed, the MDI
    // area they live in and the window a modal list window is shown over.
    void SetWindowMenu(QMenu *AMenu) { FWindowMenu = AMenu; }
    QMenu *WindowMenu() const { return FWindowMenu; }
    void SetMdiArea(QMdiArea *AArea) { FMdiArea = AArea; }
    QMdiArea *MdiArea() const { return FMdiArea; }
    void SetMainWindow(QWidget *AWindow) { FMainWindow = AWindow; }

    TFormEvent FOnFormCreated;
    TFormEvent FOnFormQueried;
    TFormEvent FOnFormFilled;

    // Bit n: mode n. Header filters in mode 1, the side panel in mode 0.
    std::uint8_t FHeaderFilterModes = 1u << 1;
    std::uint8_t FSidePanelModes = 1u << 0;

    // Where a new MDI window of size (AWidth, AHeight) goes in a client area of (AClientWidth,
    // AClientHeight): shrunk to the area less the scroll bars, then centred, never above or
    // left of it. Returns (left, top, width, height).
    static void PlaceInClient(int AClientWidth, int AClientHeight, int AScrollBar, int &ALeft, int &ATop, int &AWidth,
                              int &AHeight);

private:
    void DestroyForm(TObjectListBaseWnd *AForm);
    void EraseEntry(TFormData *AData);

    int FMode = 0;
    std::vector<std::unique_ptr<TFormData>> FForms;
    QPointer<QMenu> FWindowMenu;
    QPointer<QMdiArea> FMdiArea;
    QPointer<QWidget> FMainWindow;
    bool FModeApplied = false;
};

// The program's one manager.
TXDI *XDI();
