/*
 * Drives real list windows against a trip database while counting what they do, so a test can
 * compare numbers instead of watching the screen. The fixture registers its recorder as the
 * database server, and requests are noted there before they are refused or passed on. It also puts
 * one fake editor into a static pointer that each test list copies in its constructor, so the
 * editor must exist before any list is made. Lists come either from MakeList, which the fixture
 * owns, or from the window manager. Tear-down then resets the manager, printer and static pointer,
 * because these outlive a single test.
 */
#pragma once

// What the list-window tests share: the grid fixture over a trip database, a server that
// records the requests (and may refuse deletes), a fake trip editor, a test list window of
// trips with every action and panel, and the tools that read the written files.

#include "GridTestSupport.h"
#include "WindowsTestSupport.h"

#include "windows/ExportReportWnds.h"
#include "windows/Objectbaseform.h"
#include "windows/Objectlistbaseform.h"
#include "windows/ObjListSidePanelFrame.h"
#include "windows/PrintReportFormatWnd.h"
#include "windows/ProgressWnd.h"
#include "windows/Xdi.h"
#include "lists/ListSearchFrame.h"

#include "documents/DigitalSignatureForm.h"
#include "documents/DocPreprocessorBase.h"
#include "documents/PrintPreviewForm.h"
#include "shell/QtTranslHost.h"
#include "bindings/Docrenderer.h"
#include "bindings/Strconv.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

// Records every request and can refuse the deletes.
class TRecordingServer : public Network::TTvDBServer
{
public:
    void ProcessRequest(const Network::TRequestLines &ALines, QIODevice *AReply) override
    {
        // Noted before the refusal check, so a refused delete still shows up in DeleteIds().
        Requests.append(ALines);
        // The match is on a whole line, so "action=80" would not count as a delete. Throwing here,
        // before the base call, means a refused delete never reaches the database.
        if (RefuseDeletes && ALines.contains(QByteArrayLiteral("action=8")))
            throw Network::EDatabaseError(QStringLiteral("Nie można usunąć rekordów."));
        Network::TTvDBServer::ProcessRequest(ALines, AReply);
    }

    // The id lines of the delete requests.
    QList<QByteArray> DeleteIds() const
    {
        // Gives one entry per id line, not per id: a request with the line "id=4%3B7" yields the
        // single entry "4;7". That is how a test tells one joined request from several single
        // ones.
        QList<QByteArray> ids;
        for (const Network::TRequestLines &r : Requests)
            if (r.contains(QByteArrayLiteral("action=8")))
                for (const QByteArray &line : r)
                    if (line.startsWith("id="))
                        ids.append(QByteArray::fromPercentEncoding(line.mid(3)));
        return ids;
    }

    // Grows through the whole test, including requests made while filling the list, so a test
    // clears it just before the step it measures.
    QList<Network::TRequestLines> Requests;
    bool RefuseDeletes = false;
};

// Edits a trip's number; stores by inserting or updating the trip.
class TFakeTripWnd : public TObjectBaseWnd
{
    Q_OBJECT

public:
    explicit TFakeTripWnd(QWidget *AOwner = nullptr) : TObjectBaseWnd(AOwner)
    {
        // The tests find the windows' controls by object name, as in Click(Editor.get(), "BSave"),
        // so these names must not change on their own.
        setObjectName(QStringLiteral("FakeTripWnd"));
        FObjectType = otTrip;
        auto *layout = new QVBoxLayout(this);
        ENumber = new QLineEdit(this);
        ENumber->setObjectName(QStringLiteral("ENumber"));
        BSave = new QPushButton(QStringLiteral("Zapisz"), this);
        BSave->setObjectName(QStringLiteral("BSave"));
        BCancel = new QPushButton(QStringLiteral("Anuluj"), this);
        BCancel->setObjectName(QStringLiteral("BCancel"));
        layout->addWidget(ENumber);
        layout->addWidget(BSave);
        layout->addWidget(BCancel);
        // Save only asks to accept. The dialog stays open when StoreAndValidate returns false.
        connect(BSave, &QPushButton::clicked, this, &QDialog::accept);
        connect(BCancel, &QPushButton::clicked, this, &QDialog::reject);
    }

    void LoadObject(std::int32_t AMode) override
    {
        TObjectBaseWnd::LoadObject(AMode);
        ++Loads;
        // Only an existing trip is read from the database. A new one has id 0 and keeps the object
        // as the base call left it.
        if (AMode == 1 && FObjectId != 0)
            FObject->Retrieve(0);
        ENumber->setText(Trip()->SeqNo.AsString());
    }

    bool StoreAndValidate(bool) override
    {
        // Counted before the forced failure, so a test can see that a store was tried even though
        // nothing was written.
        ++Stores;
        if (FailStore)
            return false;
        Trip()->SeqNo = ENumber->text();
        TSmartColsRange all;
        all << 0u;
        FObject->SetChangedColumns(all);
        // Only load mode 1 writes to the database; in other modes the number changes just in the
        // object. After an insert the new key is kept in FObjectId, which lets the list select the
        // added row.
        if (FLoadMode == 1) {
            if (FObjectId == 0)
                FObjectId = static_cast<std::int32_t>(FObject->InsertTreeIntoDatabase());
            else
                FObject->UpdateTreeInDatabase(false);
        }
        return true;
    }

    // The cast is unchecked and holds only because the constructor sets FObjectType to otTrip.
    TTrip *Trip() { return static_cast<TTrip *>(FObject); }

    QLineEdit *ENumber;
    QPushButton *BSave;
    QPushButton *BCancel;
    int Loads = 0;
    int Stores = 0;
    bool FailStore = false;
};

// The trips list with every action, a filter panel, the search panel and the side strip.
class TTestListWnd : public TObjectListBaseWnd
{
    Q_OBJECT

public:
    explicit TTestListWnd(QWidget *AOwner = nullptr) : TObjectListBaseWnd(AOwner)
    {
        setObjectName(QStringLiteral("TestListWnd"));
        setWindowTitle(QStringLiteral("Delegacje krajowe"));
        FObjectType = otTrip;
        AOpen = NewAction("AOpen", QStringLiteral("Edytuj..."));
        AAdd = NewAction("AAdd", QStringLiteral("Dodaj..."));
        AAddExternal = NewAction("AAddExternal");
        ADelete = NewAction("ADelete", QStringLiteral("Usuń"));
        ARefresh = NewAction("ARefresh", QStringLiteral("Odśwież"));
        ACsv = NewAction("ACsv");
        APick = NewAction("APick");
        APrint = NewAction("APrint");
        APrintFormat = NewAction("APrintFormat");
        APrinter = NewAction("APrinter");
        APreview = NewAction("APreview");
        AHtml = NewAction("AHtml");
        AShowFilters = NewAction("AShowFilters", QString(), true);
        AShowSearch = NewAction("AShowSearch", QString(), true);
        ASelectAll = NewAction("ASelectAll");
        AXls = NewAction("AXls");
        APdf = NewAction("APdf");
        // Comes after the actions are created, since the shortcuts are put on those members.
        SetActionShortcuts();
        FQuery->SetObjectType(lqTrips);
        SelectResultFrame->FIdColumn = TRIP_ID;
        SelectResultFrame->SetMultiSelect(true);
        SelectResultFrame->FAutoAlign = true;
        // The columns the trips list shows, with their proportions, at its design size.
        for (unsigned column : {183u, 153u, 154u, 84u, 85u, 45u, 195u, 211u})
            SelectResultFrame->FHiddenColumns << column;
        SelectResultFrame->FillColumnDecimals(2, 9);
        // Nine shares that add up to 1.0. Changing one column's share means adjusting another to
        // keep the sum.
        const std::vector<double> ratios{0.1, 0.1, 0.15, 0.14, 0.1, 0.09, 0.09, 0.13, 0.1};
        SelectResultFrame->SetColumnRatios(&ratios);
        resize(900, 500);
        // Copied once, at construction. The manager creates lists without any way to hand over an
        // editor, hence the static, and changing it later does not affect a list that already
        // exists.
        FEditWnd = EditWnd;

        auto *filters = new QFrame(this);
        filters->setObjectName(QStringLiteral("FilterPanel"));
        filters->setFrameShape(QFrame::StyledPanel);
        auto *fl = new QHBoxLayout(filters);
        fl->addWidget(new QLabel(QStringLiteral("Osoba:"), filters));
        auto *person = new QLineEdit(QStringLiteral("Jan Kowalski"), filters);
        fl->addWidget(person);
        fl->addWidget(new QLabel(QStringLiteral("Rozpoczęcie od:"), filters));
        fl->addWidget(new QLineEdit(QStringLiteral("01-03-2024"), filters));
        fl->addStretch(1);
        PlaceFilterPanel(filters);
        Search = new TListSearchFrame(this);
        PlaceSearchPanel(Search);
        SelectResultFrame->SetSearchPanel(Search, true);
        PlaceSidePanel(new TObjListSidePanelFrame(this));

        ButtonsLayout->addStretch(1);
        const struct
        {
            const char *Name;
            const char *Caption;
            QAction *Action;
        } buttons[] = {{"BAdd", "&Dodaj...", AAdd}, {"BOpen", "&Edytuj...", AOpen}, {"BDelete", "&Usuń", ADelete}};
        for (const auto &b : buttons) {
            auto *button = new QPushButton(QString::fromUtf8(b.Caption), this);
            button->setObjectName(QLatin1String(b.Name));
            // Push buttons in a dialog are auto-default, so without this Enter could press one of
            // them instead of acting on the list.
            button->setAutoDefault(false);
            connect(button, &QPushButton::clicked, b.Action, &QAction::trigger);
            // The button follows its action only from the first change signal onwards. The action
            // pointer is copied into the lambda because b refers to a local table that is gone
            // once the constructor returns.
            connect(b.Action, &QAction::changed, button,
                    [button, a = b.Action] { button->setEnabled(a->isEnabled()); });
            ButtonsLayout->addWidget(button);
        }
        auto *close = new QPushButton(QStringLiteral("Zamknij"), this);
        close->setObjectName(QStringLiteral("BClose"));
        close->setAutoDefault(false);
        connect(close, &QPushButton::clicked, this, &QWidget::close);
        ButtonsLayout->addWidget(close);
        ++Instances;
        // Takes the query's after-run handler. A test that assigns its own handler stops Runs from
        // counting.
        FQuery->OnAfterRun = [this](TSelectQuery *) { ++Runs; };
    }
    ~TTestListWnd() override { --Instances; }

    // Lets a test play a window that refuses to close.
    bool CloseQuery() override { return AllowClose; }

    bool AllowClose = true;
    int Runs = 0; // the query's runs
    TListSearchFrame *Search = nullptr;
    // Counts the windows alive, whoever owns them, so tests can tell a destroyed window from a
    // hidden one.
    static int Instances;
    static TObjectBaseWnd *EditWnd;
};

// A trip document for the outputs, and the tools that read the written files and PDFs.
namespace ListTest {

// A one-line document of a trip: its number under the title of the travel order.
inline void TripDocument(TBasicDataObject *AObject, QStringList &ALines)
{
    QStringList fields{QStringLiteral("Numer"), static_cast<TTrip *>(AObject)->SeqNo.AsString()};
    TTableScriptParams p;
    p.OutputForm = tsDocRender;
    InitTableScriptParams(p);
    // The parameters hold pointers to the local field list and to the caller's output, so both
    // must live until MakeTableScript returns.
    p.Fields = &fields;
    p.Output = &ALines;
    p.ColCount = 1;
    p.Title = "Polecenie wyjazdu";
    MakeTableScript(p);
}

// An unreadable file and an empty one both give an empty result.
inline QByteArray ReadAll(const QString &APath)
{
    QFile f(APath);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

// pdfinfo's output; empty when the tool is missing or failed.
inline QByteArray PdfInfo(const QString &APath)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {APath});
    // waitForFinished also returns false when the program could not be started, so a missing tool
    // ends here too.
    if (!p.waitForFinished(120000) || p.exitCode() != 0)
        return QByteArray();
    return p.readAllStandardOutput();
}

// The key must start the line and be followed directly by a colon: "Pages" turns "Pages:   3" into
// "3" but does not match "Page size:". A missing key gives an empty string.
inline QString PdfInfoValue(const QByteArray &AInfo, const QString &AKey)
{
    for (const QByteArray &line : AInfo.split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (text.startsWith(AKey + QLatin1Char(':')))
            return text.mid(AKey.size() + 1).trimmed();
    }
    return QString();
}

inline bool HavePdfInfo()
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {QStringLiteral("-v")});
    // Checks only that the tool started and finished; its exit code is ignored.
    return p.waitForFinished(120000);
}

} // namespace ListTest

// A window that counts the manager's notifications.
class TNotifiedWnd : public TBaseForm
{
public:
    // Never needs to be shown: being constructed is enough to receive the notifications.
    TNotifiedWnd() : TBaseForm(nullptr, 0) {}
    void OnBeforeXDIChange() override { ++Before; }
    void OnXDIChanged() override { ++After; }
    int Before = 0, After = 0;
};

class ObjectListTest : public GridTest
{
protected:
    void SetUp() override
    {
        GridTest::SetUp();
        WindowsTest::LoadBuiltInLanguage();
        // These libraries stay loaded for the whole process, so later tests skip the loading.
        if (!Strconv::StrConvLoaded())
            Strconv::InitStrConv("strconv.so");
        if (!DocRendererLoaded())
            InitDocRenderer("docrender.dll");
        Network::RegisterTvDBServer(&Recorder);
        CreateExportReportWindows();
        // Made before any list, because a list takes its editor pointer while it is being
        // constructed.
        Editor = std::make_unique<TFakeTripWnd>();
        TTestListWnd::EditWnd = Editor.get();
        // The print settings are shared by all lists, so one test's choices would otherwise carry
        // over to the next.
        TObjectListBaseWnd::ResetListPrintSettings();
        Printer.setOutputFormat(QPrinter::PdfFormat);
        Printer.setFullPage(true);
        Printer.setPageSize(QPageSize(QPageSize::A4));
        SetCurrentPrinter(&Printer);
    }

    void TearDown() override
    {
        // Every window the manager made goes; the manager is back in mode 0.
        TXDI *xdi = XDI();
        // Setting the current mode again does nothing, so a real switch is forced first. From 0 it
        // goes to 1 and back to 0; from 1 it goes to 0 and the next call has no effect.
        xdi->SetMode(xdi->Mode() == 0 ? 1 : 0);
        xdi->SetMode(0);
        xdi->SetMdiArea(nullptr);
        xdi->SetWindowMenu(nullptr);
        // The handlers capture locals of the test body, which no longer exist by now, so they must
        // not be left for a later call.
        xdi->FOnFormCreated = nullptr;
        xdi->FOnFormQueried = nullptr;
        xdi->FOnFormFilled = nullptr;
        // The list goes before the editor because it holds a plain pointer to it.
        List.reset();
        Editor.reset();
        TTestListWnd::EditWnd = nullptr;
        SetCurrentPrinter(nullptr);
        GridTest::TearDown();
    }

    // A list window of its own (not the manager's) over the trips, filled.
    TTestListWnd *MakeList(int ATrips)
    {
        // Trips add up in the database when this is called more than once in a test, and Ids is
        // replaced each time. The returned pointer belongs to List and dies with the next call or
        // in TearDown.
        Ids = AddTrips(ATrips);
        List = std::make_unique<TTestListWnd>();
        List->resize(900, 480);
        List->RunQuery();
        List->FillGrid();
        return List.get();
    }

    // Returns the ids in the order the grid displays them, which need not be the order of
    // insertion.
    std::vector<std::int32_t> ShownIds(TObjectListBaseWnd *AWnd)
    {
        std::vector<std::int32_t> ids;
        for (std::int32_t i = 0; i < AWnd->SelectResultFrame->GetRowCount(); ++i)
            ids.push_back(AWnd->SelectResultFrame->RowId(AWnd->SelectResultFrame->GetRowRecord(i)));
        return ids;
    }

    QPrinter Printer;
    TRecordingServer Recorder;
    std::unique_ptr<TFakeTripWnd> Editor;
    std::unique_ptr<TTestListWnd> List;
    // Unsigned here while the grid takes signed ids, hence the casts in the tests.
    std::vector<std::uint32_t> Ids;
};
