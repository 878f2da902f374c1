/*
 * Base of the windows that edit one data object: it loads the object, stores or releases it on
 * closing, and prints it or saves it as PDF. FObject is what the methods work on, and it points
 * either at FOwnCopy, which the window owns, or at FSourceObject, which it does not. Closing runs
 * through done, which stores on OK and unlocks otherwise. Output runs through OutputPrecondition,
 * then MakeDocument, then the printer, preview or PDF writer. Derived windows supply the document
 * script and the permission to output, and may fill in the empty hooks.
 */
#include "Objectbaseform.h"

#include "ExportReportWnds.h"
#include "windows/ColumnTexts.h"
#include "windows/ObjectsFrm.h"
#include "windows/TDateFrame.h"

#include "base/Exception.h"
#include "bindings/Guitransl.h"
#include "core/Datacore2.h"
#include "core/Dbappclientext.h"
#include "core/UserErrorText.h"
#include "documents/DigitalSignatureForm.h"
#include "documents/Printing.h"
#include "shell/Messageboxes.h"
#include "shell/Opener.h"
#include "shell/WaitCursor.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>

#include <optional>

namespace {

// Direct PDF output starts again after a cancelled dialog or a failed write; not forever.
constexpr int KMaxDirectPasses = 3;

// A control that takes input: enabled or disabled as one, never walked into.
bool IsInputControl(QWidget *AWidget)
{
    return qobject_cast<QAbstractButton *>(AWidget) || qobject_cast<QAbstractSpinBox *>(AWidget)
           || qobject_cast<QComboBox *>(AWidget) || qobject_cast<QLineEdit *>(AWidget)
           || qobject_cast<QAbstractItemView *>(AWidget) || qobject_cast<QTextEdit *>(AWidget)
           || qobject_cast<QPlainTextEdit *>(AWidget) || qobject_cast<QAbstractSlider *>(AWidget);
}

// Direct children only. Windows that merely have the container as their parent, such as dialogs
// and menus, are left out.
QList<QWidget *> ChildControls(QWidget *AContainer)
{
    QList<QWidget *> controls;
    for (QObject *child : AContainer->children())
        if (auto *w = qobject_cast<QWidget *>(child); w && !w->isWindow())
            controls.append(w);
    return controls;
}

} // namespace

TObjectBaseWnd::TObjectBaseWnd(QWidget *AOwner) : TBaseForm(AOwner)
{
    // May still be null here; SaveAsPdf creates the signature windows on first need.
    FSignatureWnd = DigitalSignatureWnd;
}

TObjectBaseWnd::~TObjectBaseWnd()
{
    // Only the own copy is deleted; the source object belongs to others.
    delete FOwnCopy;
}

void TObjectBaseWnd::OnBeforeShellLoad()
{
}

void TObjectBaseWnd::OnShellLoaded()
{
}

bool TObjectBaseWnd::CanOutput(std::int32_t)
{
    // Refuses output by default, so CanPrint fails until a derived window overrides this.
    return false;
}

void TObjectBaseWnd::LoadObject(std::int32_t AMode)
{
    FLoadMode = AMode;
    if (AMode == 1) {
        // The pointers are cleared before the new object is created: if creation throws, neither
        // FObject nor the destructor is left with a deleted copy.
        delete FOwnCopy;
        FOwnCopy = nullptr;
        FObject = nullptr;
        FOwnCopy = CreateDataObject(static_cast<std::uint32_t>(FObjectType));
        if (!FOwnCopy)
            throw Exception(QStringLiteral("Nieznany rodzaj obiektu %1.").arg(FObjectType));
        FObject = FOwnCopy;
        // The new copy has just its id when BeforeLoadCopy is called; no data is read in this
        // method.
        FObject->SetId(static_cast<std::uint32_t>(FObjectId));
        BeforeLoadCopy();
    } else {
        FObject = FSourceObject;
    }
}

void TObjectBaseWnd::ForgetObject(TBasicDataObject *AObject)
{
    if (!AObject)
        return;
    // Drops the pointers without deleting anything, so that the window no longer reaches an object
    // that is going away.
    if (FSourceObject == AObject)
        FSourceObject = nullptr;
    if (FObject == AObject)
        FObject = nullptr;
}

// True lets the window close. Without an object there is nothing to store; a read-only one refuses
// OK, so such a window is left by another result. The checks of dates and texts come before
// storing because they can still stop it.
bool TObjectBaseWnd::StoreOnClose()
{
    if (!FObject)
        return true;
    if (FObject->FReadOnly)
        return false;
    // A date still being typed is what is saved only once its field shows it.
    if (!TTDateFrame::ConfirmDates(this))
        return false;
    // A text is stored only once its column keeps it whole, as its field shows it.
    if (!ConfirmColumnTexts(this))
        return false;
    return StoreAndValidate(true);
}

bool TObjectBaseWnd::ReleaseObject()
{
    // Unlocks only an object that could be edited and has a nonzero id.
    if (FObject && !FObject->FReadOnly && FObjectId != 0)
        FObject->UnlockInDatabase();
    return true;
}

void TObjectBaseWnd::done(int AResult)
{
    // The close query: OK stores and validates (a failure keeps the window open), any other
    // end releases the object.
    if (isVisible()) {
        if (AResult == QDialog::Accepted) {
            // Returning without the base call is what keeps the window open. A window not visible
            // skips both storing and releasing.
            if (!StoreOnClose())
                return;
        } else {
            ReleaseObject();
        }
    }
    TBaseForm::done(AResult);
}

void TObjectBaseWnd::EnableControls(QWidget *AContainer, bool AEnabled)
{
    if (!AContainer)
        return;
    for (QWidget *child : ChildControls(AContainer)) {
        // Goes down into plain containers and leaves their own state alone. Input controls are
        // switched as a whole although many have children, such as the line edit inside a spin
        // box; a widget without child controls is switched too.
        if (!IsInputControl(child) && !ChildControls(child).isEmpty())
            EnableControls(child, AEnabled);
        else
            child->setEnabled(AEnabled);
    }
}

void TObjectBaseWnd::ReloadFrames(QWidget *AContainer)
{
    if (!AContainer)
        return;
    for (QWidget *child : ChildControls(AContainer)) {
        // The search stops at a frame, so frames nested inside it are left to its own Reload.
        if (auto *frame = qobject_cast<TObjectsFrame *>(child))
            frame->Reload();
        else
            ReloadFrames(child);
    }
}

void TObjectBaseWnd::BuildDocumentScript(QStringList &)
{
}

QStringList TObjectBaseWnd::MakeDocument()
{
    QStringList document;
    // The extensions come first; the window's own script is built only when they return false.
    if (!DBAppClientExtensions()->BuildDocumentScript(this, FObject, document))
        BuildDocumentScript(document);
    return document;
}

bool TObjectBaseWnd::CanPrint(std::int32_t AFlag)
{
    // Both are asked before the results are joined, so the extensions are called even when the
    // window itself refuses.
    const bool own = CanOutput(AFlag);
    const bool extensions = DBAppClientExtensions()->CanOutputDocument(this, FObject, AFlag != 0);
    return own && extensions;
}

bool TObjectBaseWnd::OutputPrecondition(bool AStoreFirst, bool AReloadAfterStore)
{
    if (AStoreFirst) {
        // When storing first, the result of the store decides and CanPrint is not asked.
        if (!StoreAndValidate(false))
            return false;
        // Reloading replaces the own copy, so a pointer taken from FObject earlier is no longer
        // valid and the document has to be made afterwards.
        if (AReloadAfterStore)
            LoadObject(1);
        return true;
    }
    return CanPrint(0);
}

void TObjectBaseWnd::Print(bool AStoreFirst, bool AReloadAfterStore)
{
    if (!OutputPrecondition(AStoreFirst, AReloadAfterStore))
        return;
    const QStringList document = MakeDocument();
    PrintDocument(document, true, 0, 0);
}

void TObjectBaseWnd::PreviewAndPrint(bool AStoreFirst, bool AReloadAfterStore)
{
    if (!CanPrint(0))
        return;
    QStringList document = MakeDocument();
    // The preview shows the object before it is stored. Print then stores if asked to and builds
    // the document anew, so the printout can differ from what was previewed.
    if (PreviewDocument(document, true, FPreviewWnd, FPrecisePreview) == 1)
        Print(AStoreFirst, AReloadAfterStore);
}

bool TObjectBaseWnd::CheckOutputAvailable(bool)
{
    // The PDF writer is part of the program on every system it runs on.
    return true;
}

void TObjectBaseWnd::SaveAsPdf(bool AStoreFirst, bool AReloadAfterStore, bool AAsGraphics, bool ASign, bool ADirect)
{
    if (!CheckOutputAvailable(ADirect))
        return;
    // In a direct run "continue" means another try, up to three in all; otherwise the single pass
    // is over and it simply ends the method.
    for (int pass = 0; pass < (ADirect ? KMaxDirectPasses : 1); ++pass) {
        // Held as an optional so that the wait cursor can be taken away while a dialog is open and
        // put back after it.
        std::optional<TWaitCursor> wait(std::in_place);
        // Checked in the first pass only, so a retry does not store the object again.
        if (pass == 0 && !OutputPrecondition(AStoreFirst, AReloadAfterStore))
            return;
        if (ASign) {
            TDigitalSignatureWnd *signature = FSignatureWnd;
            if (!signature) {
                CreateDigitalSignatureWindows();
                signature = FSignatureWnd = DigitalSignatureWnd;
            }
            wait.reset();
            TDynamicPopupScope popup(signature, this);
            // A cancelled dialog leads to the next pass, while an accepted one without a
            // certificate file ends the whole output.
            if (signature->ShowModal() != QDialog::Accepted)
                continue;
            if (signature->GetCertificateFile().isEmpty())
                return;
            wait.emplace();
        }
        const QStringList document = MakeDocument();
        TPDFParams params;
        InitPDFParamsFromPrinter(params);
        params.AsGraphics = AAsGraphics;
        params.AskForPath = !ADirect;
        wait.reset();
        if (!SaveDocumentToPDF(document, FOutputFileName, params, true))
            continue;
        // Without direct output the path is the one in params, so it is read only after the save
        // has succeeded.
        const QByteArray written = ADirect ? FOutputFileName : params.UsersPath;
        // Called once the file is written but before it is signed, and again in each later pass
        // that writes one.
        PdfWrittenHook();
        if (ASign) {
            try {
                // A failed signature, like an exception reported below, starts the pass over: the
                // signature window is shown and the file written once more.
                if (!SignSavedPDF(written))
                    continue;
            } catch (const std::exception &e) {
                ErrorMsg(UserErrorText(e));
                continue;
            }
        }
        // Direct output goes on to its caller (an e-mail, say); nothing is opened here.
        if (!ADirect)
            Opener::OpenFile(QString::fromUtf8(written));
        return;
    }
}

void TObjectBaseWnd::PrinterSetup()
{
    RunPrinterSetupDialog(this);
}

void TObjectBaseWnd::PopupButtonMenu(QWidget *AControl, QMenu *AMenu)
{
    if (!AControl || !AMenu)
        return;
    QPoint at(0, 0);
    // A button with a separate menu arrow gets its menu below it: at a height of 24 the point is
    // (0, 24). For other controls the menu opens at their top left corner.
    if (auto *tool = qobject_cast<QToolButton *>(AControl); tool && tool->popupMode() == QToolButton::MenuButtonPopup)
        at = QPoint(0, AControl->height());
    FLastPopupPoint = AControl->mapToGlobal(at);
    // popup returns at once, without waiting for a choice, so the point is kept before the call.
    AMenu->popup(FLastPopupPoint);
}

void TObjectBaseWnd::AfterOutputHook()
{
}

void TObjectBaseWnd::PdfWrittenHook()
{
}

void TObjectBaseWnd::BeforeLoadCopy()
{
}

void TObjectBaseWnd::AfterLoadHook()
{
}
