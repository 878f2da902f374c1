#pragma once

// The base of the three remote storage windows: the action list with its enabling rules,
// the accounts combo frame and the list frame of the current remote directory. Each store
// derives the window and both frames and supplies its engine's work, columns and texts.

#include "Remotefilestoragecore.h"
#include "shell/BaseForm.h"

#include <QAbstractTableModel>
#include <QFrame>
#include <QIcon>
#include <QList>
#include <QStyle>
#include <functional>
#include <vector>

class QAction;
class QComboBox;
class QTableView;
class QTimer;
class QToolButton;
class QBoxLayout;
class QIODevice;
class QLabel;
class QPushButton;
class TProgressWnd;

using TSenderEvent = std::function<void(QObject *ASender)>;

class TRemoteFileStorageAccessAccountsFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TRemoteFileStorageAccessAccountsFrame(QWidget *AParent = nullptr);

    virtual Remotefilestorage::TAccessAccount *GetSelectedAccount();
    virtual void SelectAccount(Remotefilestorage::TAccessAccount *AAccount);
    virtual int AddAccountEntry(Remotefilestorage::TAccessAccount *AAccount);
    virtual QString GetAccountCaption(Remotefilestorage::TAccessAccount *AAccount) = 0;
    virtual Remotefilestorage::TAccessAccountsLib *SetAccountsLib(Remotefilestorage::TAccessAccountsLib *ALib) = 0;
    virtual void FillAccounts();
    virtual void RefreshCaptions();
    // Shows the accounts of ALib (the ones held when null).
    void ShowAccounts(Remotefilestorage::TAccessAccountsLib *ALib);
    // Deletes the selected account of ALib after the question under ASection, then selects
    // the first one left; false when nothing was deleted.
    bool DeleteSelectedAccount(Remotefilestorage::TAccessAccountsLib *ALib, const QByteArray &ASection);

    bool Updating = false;
    TSenderEvent OnAccountSelect;
    Remotefilestorage::TAccessAccountsLib *AccountsLib = nullptr;
    QComboBox *CBAccounts = nullptr;

public slots:
    void CBAccountsSelect();

protected:
    void changeEvent(QEvent *AEvent) override;
};

// What one row shows.
struct TRemoteListRow
{
    QString Caption;
    QStringList SubItems; // one per column after the first
    int StateIndex = -1;
};

class TRemoteFileStorageDirectoryFrame;

// The rows of the frame, asked for only when the view draws them.
class TRemoteItemsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TRemoteItemsModel(TRemoteFileStorageDirectoryFrame *AFrame);
    int rowCount(const QModelIndex &AParent = QModelIndex()) const override;
    int columnCount(const QModelIndex &AParent = QModelIndex()) const override;
    QVariant data(const QModelIndex &AIndex, int ARole) const override;
    QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole) const override;
    void Reset();
    void BeginReset() { beginResetModel(); }
    void EndReset() { endResetModel(); }
    void BeginRemove(int ARow) { beginRemoveRows(QModelIndex(), ARow, ARow); }
    void EndRemove() { endRemoveRows(); }
    void BeginInsert(int ARow) { beginInsertRows(QModelIndex(), ARow, ARow); }
    void EndInsert() { endInsertRows(); }

private:
    TRemoteFileStorageDirectoryFrame *FFrame;
};

class TRemoteFileStorageDirectoryFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TRemoteFileStorageDirectoryFrame(QWidget *AParent = nullptr);

    struct TColumn
    {
        QString Caption;
        Qt::Alignment Alignment = Qt::AlignLeft;
    };

    virtual void NotifySelectionChange();
    virtual void FillListItem(Remotefilestorage::TRemoteItem *AItem, TRemoteListRow &ARow) = 0;
    virtual bool IsItemShown(Remotefilestorage::TRemoteItem *AItem);
    virtual void SetupColumns() = 0;
    virtual int GetSelectedCount();
    virtual Remotefilestorage::TRemoteItem *GetFirstSelectedItem();
    virtual Remotefilestorage::TRemoteItem *GetSelectedItem(int AIndex);
    virtual Remotefilestorage::TRemoteItem *GetShownItem(int AIndex);
    virtual void SetColumnWidths(const std::vector<double> &AFractions);
    virtual void ScaleColumnsToWidth();
    virtual void CancelRelayout();
    virtual int GetShownCount();
    virtual void SortItems();
    virtual void QuickSort(int ALo, int AHi);
    virtual int CompareItems(Remotefilestorage::TRemoteItem *A, Remotefilestorage::TRemoteItem *B) = 0;
    virtual void ClearSelection();
    virtual int GetSelectedFileCount();
    virtual int GetSelectedDirectoryCount();
    virtual int IndexOfShown(Remotefilestorage::TRemoteItem *AItem);
    virtual void ClearList();
    virtual void ShowDirectory();
    virtual bool RemoveShown(Remotefilestorage::TRemoteItem *AItem);
    virtual bool RemoveShownAt(int AIndex);
    virtual void AddShown(Remotefilestorage::TRemoteItem *AItem, bool ASelect);
    virtual bool IsRowSelected(int AIndex);
    virtual void ClearSelectionQuiet();
    virtual bool SelectShownItem(Remotefilestorage::TRemoteItem *AItem, bool AMakeVisible, bool AClearOthers);
    virtual void FocusList();
    virtual void BeginBusy();
    virtual void EndBusy();
    virtual bool IsBusy();

    // Column widths from fractions of a usable width: the last column takes what makes the
    // total exact; any zero fraction or a count that differs gives equal widths.
    static std::vector<int> ColumnWidthsFor(int AUsable, int AColumns, const std::vector<double> &AFractions);
    // The width the columns share: the list less its scroll bar and edges.
    int UsableWidth();
    // Selects the row (for tests and the window's own selection work).
    void SetRowSelected(int AIndex, bool ASelected);
    const std::vector<TColumn> &Columns() const { return FColumns; }
    QIcon StateIcon(int AIndex) const { return FStateIcons.value(AIndex); }

    TSenderEvent OnSelectionChange;
    TSenderEvent OnItemDblClick;
    bool Busy = false;
    bool Quiet = false;
    Remotefilestorage::TRemoteDirectory *Directory = nullptr;
    std::vector<Remotefilestorage::TRemoteItem *> Items;
    int ResizeStartWidth = 0;
    bool Resizing = false;
    int SortColumn = 0;
    bool SortAscending = true;
    std::function<void(QObject *ASender, int &AKey, Qt::KeyboardModifiers AShift)> OnListKeyDown;
    bool ShowOnlyRecognized = false;

    QTableView *ListView = nullptr;
    QTimer *ResizeTimer = nullptr;

public slots:
    void ListViewClick();
    void ListViewColumnClick(int AColumn);
    void ListViewDblClick();
    void ListViewSelectItem();
    void ResizeTimerTimer();

protected:
    // The name, date, archive size, stored size and kind columns of the archive lists, their
    // captions from ASection.
    void SetupArchiveColumns(const QByteArray &ASection);
    // The row of a recognised archive: its date, both sizes and its kind from ASection.
    static void FillArchiveRow(Remotefilestorage::TRemoteFile *AFile, TRemoteListRow &ARow, const QByteArray &ASection);
    // The order of those columns as SortColumn and SortAscending say; AKindRank ranks the kinds.
    int CompareArchiveColumns(Remotefilestorage::TRemoteItem *A, Remotefilestorage::TRemoteItem *B,
                              int (*AKindRank)(Remotefilestorage::TRemoteItem *AItem));
    void AddColumn(const QString &ACaption, Qt::Alignment AAlignment);
    void RemoveColumns();
    void SetStateIcons(const QList<QIcon> &AIcons) { FStateIcons = AIcons; }
    void resizeEvent(QResizeEvent *AEvent) override;
    void showEvent(QShowEvent *AEvent) override;
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    friend class TRemoteItemsModel;
    // Applies the frame's column widths and header alignment after a change of columns.
    void ApplyColumns();
    // Holds row changes quiet while the model is rebuilt.
    template <class F>
    void Rebuild(F AWork);

    TRemoteItemsModel *FModel = nullptr;
    std::vector<TColumn> FColumns;
    QList<QIcon> FStateIcons;
    int FLastWidth = -1;
    // The fractions of the last SetColumnWidths: applied again while the frame is not on
    // screen yet, when its width is still the one before the window's layout.
    std::vector<double> FFractions;
};

// Runs a clean-up when the scope ends, also when an exception passes.
class TFinally
{
public:
    explicit TFinally(std::function<void()> AWork) : FWork(std::move(AWork)) {}
    ~TFinally()
    {
        if (FWork)
            FWork();
    }
    TFinally(const TFinally &) = delete;
    TFinally &operator=(const TFinally &) = delete;

private:
    std::function<void()> FWork;
};

// The accounts window of a store: its accounts with add, edit and delete. Each store
// supplies the accounts frame, the client's accounts and the editor of one account.
class TRemoteFileStorageSettingsWnd : public TBaseForm
{
    Q_OBJECT
public:
    void UpdateButtons();
    // Shows the client's accounts.
    void ShowClientAccounts();

    QLabel *LAccounts = nullptr;
    QPushButton *BAdd = nullptr;
    QPushButton *BEdit = nullptr;
    QPushButton *BDelete = nullptr;
    QPushButton *BClose = nullptr;

public slots:
    void BAddClick();
    void BEditClick();
    void BDeleteClick();
    void BCloseClick();

protected:
    // ASection holds the delete question.
    TRemoteFileStorageSettingsWnd(QWidget *AOwner, const QByteArray &ASection);
    // Lays the window out round AFrame, made by the store with this window as its parent.
    void BuildAccounts(TRemoteFileStorageAccessAccountsFrame *AFrame, const char *AFrameName);
    // The client's accounts; null without a client.
    virtual Remotefilestorage::TAccessAccountsLib *ClientAccounts() = 0;
    // Edits AAccount in the store's editor; when accepted, ABeforeStore runs and the values are
    // stored. True when accepted.
    virtual bool EditAccount(Remotefilestorage::TAccessAccount *AAccount,
                             const std::function<void()> &ABeforeStore) = 0;

private:
    TRemoteFileStorageAccessAccountsFrame *FAccountsFrame = nullptr;
    QByteArray FSection;
};

class TRemoteFileStorageBaseWnd : public TBaseForm
{
    Q_OBJECT
public:
    explicit TRemoteFileStorageBaseWnd(QWidget *AOwner = nullptr);

    virtual void Connect() = 0;
    virtual void Disconnect() = 0;
    virtual void DeleteSelected() = 0;
    virtual void Retrieve(bool ASaveToFile) = 0;
    virtual void RetrieveAndRestore();
    virtual void RetrieveAndSave();
    virtual void StoreSettings() = 0;
    virtual void StoreDatabase() = 0;
    virtual void RefreshList() = 0;
    virtual void EditSettings() = 0;
    virtual void CreateDirectory() = 0;
    virtual void CloseProgress() = 0;
    // Back to the top of the store, the list re-read.
    virtual void ReturnToRoot();
    virtual void UpdateActionStates();
    virtual int GetSelectedCount();
    virtual int GetSelectedFileCount();
    virtual int GetSelectedDirectoryCount();
    virtual Remotefilestorage::TRemoteItem *GetFirstSelectedItem();
    virtual Remotefilestorage::TRemoteItem *GetSelectedItem(int AIndex);
    virtual Remotefilestorage::TRemoteFileStorageClient *
    SetClient(Remotefilestorage::TRemoteFileStorageClient *AClient) = 0;
    virtual void DoNotify();
    // Shows the client's state each time the window is shown.
    virtual void FormShow() = 0;

    void OnShellLoaded() override;

    // The file name proposed for a downloaded archive: product name made safe, kind, date.
    static QString RetrievedFileName(Remotefilestorage::TRemoteFile *AFile, bool ASettingsFile);
    // Asks for a local file (overwrite confirmed) and copies the whole stream into it.
    bool SaveRetrievedToFile(Remotefilestorage::TRemoteFile *AFile, QIODevice *AStream, bool ASettingsFile);
    // The picture of an action drawn for the 48 x 48 buttons; null for those with a standard one.
    static QIcon ActionIcon(const QString &AName);
    // The percent of a transfer as the progress windows show it.
    static int TransferPercent(std::int64_t ADone, std::int64_t ATotal);

    Remotefilestorage::TRemoteFileStorageClient *Client = nullptr;
    bool TranslateCaptions = false;
    bool TranslateHints = true;
    TRemoteFileStorageDirectoryFrame *DirectoryFrame = nullptr;
    bool Loading = false;
    TSenderEvent OnNotify;

    // The main window's closures, handed to the engine for one operation at a time.
    Remotefilestorage::TGetStreamEvent OnGetDatabase;
    Remotefilestorage::TStreamRetrievedEvent OnDatabaseRetrieved;
    Remotefilestorage::TGetStreamEvent OnGetSettings;
    Remotefilestorage::TStreamRetrievedEvent OnSettingsRetrieved;

    QAction *AConnect = nullptr;
    QAction *ADisconnect = nullptr;
    QAction *ADelete = nullptr;
    QAction *ASave = nullptr;
    QAction *ARestore = nullptr;
    QAction *AStoreSettings = nullptr;
    QAction *AStoreDatabase = nullptr;
    QAction *ARefresh = nullptr;
    QAction *ASettings = nullptr;
    QAction *ACreateDirectory = nullptr;

protected:
    void showEvent(QShowEvent *AEvent) override;
    // Takes AClient, also as ATyped, when it is of the store's kind; null otherwise.
    template <class TClient>
    Remotefilestorage::TRemoteFileStorageClient *AdoptClient(Remotefilestorage::TRemoteFileStorageClient *AClient,
                                                             TClient *&ATyped)
    {
        auto *client = dynamic_cast<TClient *>(AClient);
        if (!client)
            return nullptr;
        Client = client;
        ATyped = client;
        return client;
    }
    QAction *NewAction(const char *AName, QStyle::StandardPixmap AIcon);
    // A 48 x 48 button of an action; it shows and hides with the action.
    QToolButton *NewSpeedButton(QWidget *AParent, const char *AName, QAction *AAction);
    // The panel of the list with the frame AMakeFrame makes in it edge to edge; the frame
    // becomes the window's list frame.
    QWidget *NewDirectoryPanel(const std::function<TRemoteFileStorageDirectoryFrame *(QWidget *AParent)> &AMakeFrame);
    // The 48 x 48 buttons in ARow: connect and disconnect, then AButtons, then space.
    void AddSpeedButtons(QBoxLayout *ARow, QWidget *AParent,
                         std::initializer_list<std::pair<const char *, QAction *>> AButtons);
    // The row of the account to connect with, AFrame made in AParent; its label is returned.
    QLabel *AddAccountRow(QBoxLayout *ALayout, QWidget *AParent, TRemoteFileStorageAccessAccountsFrame *AFrame);
    // Shows the accounts window AWnd over this one; after it the accounts frame shows the
    // accounts of ALib with the active one selected.
    void EditAccounts(TRemoteFileStorageSettingsWnd *AWnd, TRemoteFileStorageAccessAccountsFrame *AFrame,
                      Remotefilestorage::TAccessAccountsLib *ALib);
    // Caption and hint of an action from its key in ASection, as the two flags say.
    void TranslateAction(QAction *AAction, const QByteArray &ASection);
    bool IsConnected();
    // True when the session this window shows as open has ended meanwhile (the server closed
    // it, the keep-alive found it gone): the window then shows it closed and, with ATell,
    // says so, before a command of that session would do nothing or fail on it.
    bool SessionEnded(bool ATell = true);
    // The progress window of a transfer: reset, shown modeless over this disabled window,
    // stepped with the abort question (asked once while AConfirmed is given and set), closed.
    void ProgressPrepare(TProgressWnd *AProgress);
    void ProgressShow(TProgressWnd *AProgress, const QString &ACaption);
    void ProgressStep(TProgressWnd *AProgress, bool &AAbort, std::int64_t ADone, std::int64_t ATotal,
                      const QByteArray &AQuestion, bool *AConfirmed);
    void ProgressClose(TProgressWnd *AProgress);

    // The window's side of one transfer: its progress steps and, for a download kept in a
    // local file, where the database and the settings go.
    struct TTransferHooks
    {
        std::function<void()> Begin;
        std::function<void(bool &AAbort, std::int64_t ADone, std::int64_t ATotal)> Progress;
        std::function<void()> End;
        std::function<bool(Remotefilestorage::TRemoteFile *AFile, QIODevice *AStream)> SaveDatabase;
        std::function<bool(Remotefilestorage::TRemoteFile *AFile, QIODevice *AStream)> SaveSettings;
    };
    // The hooks of one upload (AUpload) or download; the window notes the direction here.
    virtual TTransferHooks TransferHooks(bool AUpload) = 0;
    // Takes every closure of a transfer back from the client.
    void ClearTransferEvents();
    // Uploads the database or (ASettingsFile) the settings from the main window's source; the new
    // entry, marked by AOnCreated, is shown selected. Closures, progress and actions are
    // tidied after, also when the upload fails.
    void StoreArchive(bool ASettingsFile, bool AFocusList,
                      const std::function<void(Remotefilestorage::TRemoteFile *ACreated)> &AOnCreated = {});
    // Downloads the selected archive to the main window or (ASaveToFile) to a local file;
    // ACanRetrieve may refuse first, an entry of another kind is refused with the error
    // of ASection.
    void RetrieveSelected(bool ASaveToFile, const QByteArray &ASection, const std::function<bool()> &ACanRetrieve = {});
    // Disconnects the client and shows what is left of the list.
    void DisconnectClient();
    // Re-reads the current directory and shows it.
    void RefreshShown();
    // Re-reads the new current directory and shows it, also when the listing fails; selects
    // ASelectName when given.
    void ShowNewCurrent(const QString &ASelectName);
    // After ShowNewCurrent selected the directory just left.
    virtual void LeftDirectorySelected();
    // Leaves the current directory upward and selects the one just left.
    void GoUp();
    // The list's keys: open, up, delete, refresh (Ctrl+R) and back to the top (Ctrl+/).
    void HandleListKey(int &AKey, Qt::KeyboardModifiers AShift, const std::function<void()> &AOpen);
    void ApplyShowOnlyRecognized(bool AChecked);
    // The names from the top down to ACurrent, each closed by a backslash.
    static QString DirectoryPath(Remotefilestorage::TRemoteItem *ACurrent);
    // Fills the accounts frame from ALib and selects its active account.
    static void ShowActiveAccount(TRemoteFileStorageAccessAccountsFrame *AFrame,
                                  Remotefilestorage::TAccessAccountsLib *ALib);
    // Makes the frame's account the active one; false, after the error of ASection, when
    // there is none to connect with.
    static bool ActivateSelectedAccount(TRemoteFileStorageAccessAccountsFrame *AFrame,
                                        Remotefilestorage::TAccessAccountsLib *ALib, const QByteArray &ASection);
};
