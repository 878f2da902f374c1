#pragma once

// The base of every window that edits one data object. It holds the edited object, either a
// fresh copy it makes itself (load mode 1) or one the caller hands in, and fixes the cycle:
// the caller sets the id, loads, shows the window modally, and closing with OK stores and
// validates (a failure keeps the window open) while cancelling unlocks the object. Beside it:
// enabling controls in bulk, reloading embedded object lists, and printing, previewing or
// saving as PDF (optionally signed) a document built for the object.

#include "shell/BaseForm.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

class QMenu;
class TBasicDataObject;
class TDigitalSignatureWnd;
class TPrintPreviewWnd;

class TObjectBaseWnd : public TBaseForm
{
    Q_OBJECT

public:
    explicit TObjectBaseWnd(QWidget *AOwner = nullptr);
    ~TObjectBaseWnd() override;

    void OnBeforeShellLoad() override;
    void OnShellLoaded() override;

    // Copies the controls into FObject, checks them (with its own message and focus on the
    // faulty control) and, in mode 1, saves the object. AClosing is false before an output.
    virtual bool StoreAndValidate(bool AClosing) = 0;
    virtual bool CanOutput(std::int32_t AFlag);
    virtual bool StoreOnClose();
    virtual bool ReleaseObject();
    virtual void EnableControls(QWidget *AContainer, bool AEnabled);
    virtual void BuildDocumentScript(QStringList &ADocument);
    virtual void Print(bool AStoreFirst, bool AReloadAfterStore);
    virtual void PreviewAndPrint(bool AStoreFirst, bool AReloadAfterStore);
    virtual void SaveAsPdf(bool AStoreFirst, bool AReloadAfterStore, bool AAsGraphics, bool ASign, bool ADirect);
    virtual bool CheckOutputAvailable(bool AForEmail);
    virtual void PrinterSetup();
    virtual void PopupButtonMenu(QWidget *AControl, QMenu *AMenu);
    virtual void AfterOutputHook();
    virtual void PdfWrittenHook();
    virtual void BeforeLoadCopy();
    virtual bool CanPrint(std::int32_t AFlag);
    virtual void ReloadFrames(QWidget *AContainer);
    virtual void LoadObject(std::int32_t AMode);
    virtual void AfterLoadHook();
    // The window stops pointing at AObject, which its caller is about to free: none of its
    // paths can reach it afterwards. Nothing when it edits another object.
    virtual void ForgetObject(TBasicDataObject *AObject);

    // Where the last popup menu was asked to open (screen coordinates).
    QPoint LastPopupPoint() const { return FLastPopupPoint; }

    std::int32_t FLoadMode = 0;
    TBasicDataObject *FObject = nullptr;
    TBasicDataObject *FOwnCopy = nullptr;
    TBasicDataObject *FSourceObject = nullptr;
    std::int32_t FObjectType = 0;
    std::int32_t FObjectId = 0;
    TDigitalSignatureWnd *FSignatureWnd = nullptr;
    QByteArray FOutputFileName;
    TPrintPreviewWnd *FPreviewWnd = nullptr;
    bool FPrecisePreview = false;

protected:
    // The editors' OnCloseQuery: with OK, StoreOnClose; otherwise ReleaseObject.
    void done(int AResult) override;

private:
    // The document of the object: by a client extension, else BuildDocumentScript.
    QStringList MakeDocument();
    // The precondition of an output; false ends it.
    bool OutputPrecondition(bool AStoreFirst, bool AReloadAfterStore);

    QPoint FLastPopupPoint;
};
