#pragma once

// The base of every window that lists data objects of one type in a result grid: the trips
// list and the dictionary list and pick windows. It owns the select query, holds the grid,
// the actions, the edit window used to open and add objects, the filter and search panels and
// the export windows; it styles itself by the view mode of the list-window manager, opens,
// adds and deletes objects, exports and prints the list and writes documents in batches.

#include "documents/DocPreprocessorBase.h"
#include "shell/BaseForm.h"
#include "windows/ObjectsFrm.h"

#include "core/LargeSet.h"

#include <QByteArray>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

class QAction;
class QHBoxLayout;
class QMenu;
class QVBoxLayout;
class TBasicDataObject;
class TCsvReportWnd;
struct TSelectResultFrameCsvSettings;
class TDigitalSignatureWnd;
class TExportReportBaseWnd;
class THtmlReportWnd;
class TObjListSidePanelFrame;
class TObjectBaseWnd;
class TPdfReportWnd;
class TPrintPreviewWnd;
class TPrintReportFormatWnd;
class TPrintReportWnd;
class TProgressWnd;
class TSelectQuery;
class TSelectRecord;
class TSelectResultFrame;
class TXlsReportWnd;

class TObjectListBaseWnd : public TBaseForm, public TObjectsFramePickWnd
{
    Q_OBJECT

public:
    using TListEvent = std::function<void(TObjectListBaseWnd *AWindow)>;
    using TRecordEditedEvent = std::function<void(TObjectListBaseWnd *AWindow, std::int32_t AId, TSelectRecord *ARow)>;

    explicit TObjectListBaseWnd(QWidget *AOwner = nullptr);
    ~TObjectListBaseWnd() override;

    // TBaseForm.
    void OnBeforeShellLoad() override;
    void OnShellLoaded() override;
    void MakeActive() override;

    virtual void DefaultAction();
    virtual void OpenSelected();
    virtual void DeleteSelected();
    virtual void Refresh();
    virtual void ExportCsv();
    // The CSV choices made in the export window.
    static TSelectResultFrameCsvSettings CsvSettingsOf(TCsvReportWnd *AWindow);
    virtual void AddObject();
    virtual void AddPreparedObject();
    virtual TBasicDataObject *PrepareNewObject();
    virtual void GetRowText(QStringList &ALines, TSelectRecord *ARow, const TColsRange &AColumns,
                            TTableScriptType AForm);
    virtual void GetHeaderText(QStringList &ALines, const TColsRange &AColumns);
    virtual void GetRowsText(QStringList &ALines, bool ASelectedOnly, const TColsRange &AColumns,
                             TTableScriptType AForm);
    virtual bool AfterGetRows(QStringList &ALines, bool ASelectedOnly, const TColsRange &AColumns,
                              TTableScriptType AForm);
    virtual void LoadPrintFormat(TTableScriptParams &AParams);
    virtual void FillTableScriptParams(TTableScriptParams &AParams, TExportReportBaseWnd *AWindow);
    virtual void BeforeMakeTableScript(TTableScriptParams &AParams);
    virtual void AfterMakeTableScript(TTableScriptParams &AParams);
    virtual void PrintList();
    virtual void LoadPrintFormatWnd();
    virtual void StorePrintFormatWnd();
    virtual void RunPrintFormatWnd();
    virtual void PrinterSetup();
    virtual void PreviewAndPrint();
    virtual void ExportHtml();
    virtual std::int32_t Pick();
    virtual void ExportXls();
    virtual void ExportPdf();
    virtual bool CheckPdfAvailable();
    virtual void SelectionChanged();
    virtual void UpdateActionStates();
    virtual void AfterAddOrEdit();
    virtual bool ConfirmDelete();
    virtual bool CanDelete();
    virtual void ExecuteOpen();
    virtual void ExecuteAdd();
    virtual void ExecuteAddPrepared();
    virtual void ExecuteDelete();
    virtual void ExecuteRefresh();
    virtual void ExecuteCsv();
    virtual void ExecutePick();
    virtual void ExecutePrint();
    virtual void ExecutePrintFormat();
    virtual void ExecutePrinter();
    virtual void ExecutePreview();
    virtual void HtmlAction();
    virtual void ShowSearchPanel();
    virtual void ShowFilterPanel();
    virtual void SelectAll();
    virtual void ExecuteXls();
    virtual void ExecutePdf();
    virtual void SetActionShortcuts();
    virtual void HandleSysCommand(Qt::WindowStates AOldState);
    virtual void SetCaption(const QString &ACaption);
    virtual QString GetCaption();
    virtual void PrepareExportWnd(TExportReportBaseWnd *AWindow);
    virtual void PrepareXlsWnd(TExportReportBaseWnd *AWindow);
    virtual void PrepareCsvWnd(TExportReportBaseWnd *AWindow);
    virtual void PrepareHtmlWnd(TExportReportBaseWnd *AWindow);
    virtual void PreparePdfWnd(TExportReportBaseWnd *AWindow);
    virtual void BuildBatchDocumentScript(TBasicDataObject *AObject, QStringList &ALines);
    virtual void BuildPrintScript(QStringList &ALines);
    virtual void BatchOutput(bool ASelectedOnly, bool AToPdf, bool ASign);
    virtual bool BeforeBatchOutput(TBasicDataObject *AObject, QString &ACaption);
    virtual void GetBatchPdfFileName(TBasicDataObject *AObject, QString &AFolder, QString &AFileName);
    virtual TBasicDataObject *BatchOutputHook(TSelectRecord *ARow);
    virtual void InitWindow();
    void RunQuery() override;
    void FillGrid() override;
    virtual void RefreshGrid();
    virtual void ApplyXDIStyle();
    virtual void DeactivateFilters();
    virtual void ClearFilters();
    virtual void SetColumnFilter(std::int32_t AColumn, const QString &AValue, bool AActive);
    virtual void LockFilter(std::int32_t AColumn, bool ALocked);
    virtual void PopupButtonMenu(QWidget *AControl, QMenu *AMenu);
    virtual bool IsPickWindow();
    // Asked when the window is to close; false keeps it open.
    virtual bool CloseQuery();

    // The pick-window side that the object list frame uses.
    TBaseForm *PickForm() override { return this; }
    void SetPickMultiSelect(bool AValue) override;
    std::uint16_t GetPickObjectType() override;
    std::int32_t GetPickedCount() override;
    std::int32_t GetPickedId(std::int32_t AN) override;
    TSelectRecord *GetPickedRow(std::int32_t AN) override;
    std::int32_t GetPickIdColumn() override;
    std::int32_t GetPickTypeColumn() override;

    // Whether the window is a child of an MDI area.
    bool IsMdiChild() const;
    // Where the last popup menu was asked to open (screen coordinates).
    QPoint LastPopupPoint() const { return FLastPopupPoint; }

    // Class-level print settings of every list, for the run of the program.
    static QByteArray ListPrintFontName;
    static std::int32_t ListPrintFontSize;
    static std::int32_t ListPrintMarginLeft, ListPrintMarginTop, ListPrintMarginRight, ListPrintMarginBottom;
    static const QByteArray DefaultListPrintFontName;
    static const std::int32_t DefaultListPrintFontSize;
    static const std::int32_t DefaultListPrintMarginLeft, DefaultListPrintMarginTop, DefaultListPrintMarginRight,
        DefaultListPrintMarginBottom;
    static bool ListPdfLandscape;
    static std::int32_t ListPdfPageWidth, ListPdfPageHeight, ListPdfResolution;
    // Back to the values of a fresh start (tests).
    static void ResetListPrintSettings();

    TSelectResultFrame *SelectResultFrame = nullptr;
    QAction *AOpen = nullptr;
    QAction *AAdd = nullptr;
    QAction *AAddExternal = nullptr;
    QAction *ADelete = nullptr;
    QAction *ARefresh = nullptr;
    QAction *ACsv = nullptr;
    QAction *APick = nullptr;
    QAction *APrint = nullptr;
    QAction *APrintFormat = nullptr;
    QAction *APrinter = nullptr;
    QAction *APreview = nullptr;
    QAction *AHtml = nullptr;
    QAction *AShowFilters = nullptr;
    QAction *AShowSearch = nullptr;
    QAction *ASelectAll = nullptr;
    QAction *AXls = nullptr;
    QAction *APdf = nullptr;
    bool FCreatedByXDI = false;
    TSelectQuery *FQuery = nullptr;
    TObjectBaseWnd *FEditWnd = nullptr;
    std::int32_t FObjectType = 0;
    QWidget *FSearchPanel = nullptr;
    QWidget *FFilterPanel = nullptr;
    TPrintReportWnd *FPrintReportWnd = nullptr;
    TPrintReportFormatWnd *FPrintReportFormatWnd = nullptr;
    THtmlReportWnd *FHtmlReportWnd = nullptr;
    TCsvReportWnd *FCsvReportWnd = nullptr;
    TXlsReportWnd *FXlsReportWnd = nullptr;
    TPdfReportWnd *FPdfReportWnd = nullptr;
    bool FPdfAsGraphics = false;
    TObjListSidePanelFrame *FSidePanel = nullptr;
    bool FFirstShow = true;
    TProgressWnd *FPrintProgressWnd = nullptr;
    TProgressWnd *FPdfProgressWnd = nullptr;
    TDigitalSignatureWnd *FDigitalSignatureWnd = nullptr;
    TListEvent FOnObjectsDeleted;
    TRecordEditedEvent FOnRecordEdited;
    bool FBatchRunning = false;
    QStringList FBatchFiles;
    TPrintPreviewWnd *FPreviewWnd = nullptr;
    bool FPrecisePreview = false;

    // The window's frame: the side strip's place at the left, then the client column with
    // the filter panel's place, the grid and the search panel's place; buttons go below.
    QWidget *ClientPanel = nullptr;
    QVBoxLayout *ClientLayout = nullptr;
    QHBoxLayout *BodyLayout = nullptr;
    QHBoxLayout *ButtonsLayout = nullptr;

protected:
    // A new action of the window with its name and caption (its shortcut works in the window).
    QAction *NewAction(const char *AName, const QString &ACaption = QString(), bool ACheckable = false);
    // The actions every list of data objects offers: open, delete, select all, print the list
    // and save it as HTML, PDF, XLS or CSV (their texts come with the window's language).
    void NewListActions();
    // Put the concrete window's panels in their places.
    void PlaceFilterPanel(QWidget *APanel);
    void PlaceSearchPanel(QWidget *APanel);
    void PlaceSidePanel(TObjListSidePanelFrame *APanel);

    void showEvent(QShowEvent *AEvent) override;
    bool event(QEvent *AEvent) override;
    void closeEvent(QCloseEvent *AEvent) override;
    void changeEvent(QEvent *AEvent) override;
    void done(int AResult) override;

private:
    // Loads the edit window in AMode and shows it over this window; its modal result.
    int RunEditWnd(std::int32_t AMode, bool AWaitWhileLoading);
    // Shows an export window after its preparation; true on OK.
    bool RunExportWnd(TExportReportBaseWnd *AWindow, void (TObjectListBaseWnd::*APrepare)(TExportReportBaseWnd *));
    // After a written export: open the file or say it was saved.
    void ShowSaved(TExportReportBaseWnd *AWindow, const QString &AFileName);
    void ConnectAction(QAction *AAction, void (TObjectListBaseWnd::*AHandler)());

    QPoint FLastPopupPoint;
    std::vector<QMetaObject::Connection> FActionLinks;
    bool FInCloseEvent = false;
    bool FGridFocusPending = false; // shown, and the keyboard not yet put in the grid
};
