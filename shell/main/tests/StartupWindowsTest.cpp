// The windows of the program as its own start makes them: every window of the start-up list
// is there after the start or is made by the program where it is first needed.

#include "ShellMainTestSupport.h"
#include "SavedTripTestSupport.h"

#include "AltLetters.h"
#include "LabelLetters.h"
#include "ListExports.h"
#include "TabWalk.h"

#include "backup/Emailfilestorage.h"
#include "backup/Ftpfilestorage.h"
#include "backup/Googledrivefilestorage.h"
#include "backup/windows/BackupForm.h"
#include "backup/windows/CsvForm.h"
#include "backup/windows/EmailFileStorageAccountWnds.h"
#include "backup/windows/EmailFileStorageWnd.h"
#include "backup/windows/FtpFileStorageAccountWnds.h"
#include "backup/windows/FtpFileStorageWnd.h"
#include "backup/windows/GoogleDriveFileStorageDialogs.h"
#include "backup/windows/GoogleDriveFileStorageWnd.h"
#include "backup/windows/RemoteFileStorageBaseWnd.h"
#include "documents/DigitalSignatureForm.h"
#include "documents/PrintPreviewForm.h"
#include "lists/ListDictionaryFilterWnd.h"
#include "lists/ListFilterWnd.h"
#include "lists/ListMonthFilterWnd.h"
#include "lists/ListMultifilterWnd.h"
#include "lists/Listfilter.h"
#include "lists/PanelPeriodFilterWnd.h"
#include "lists/SmartListView.h"
#include "lists/SmartListViewDialogs.h"
#include "shell/AboutWnd.h"
#include "shell/CompanyWnds.h"
#include "shell/CurrExchngRatesUpdateWnd.h"
#include "shell/HTMLTipWnd.h"
#include "shell/LangWnd.h"
#include "shell/LicenceWnd.h"
#include "shell/Messageboxes.h"
#include "shell/ModalRunner.h"
#include "shell/core/AppCommons.h"
#include "shell/main/AppSettingsWnd.h"
#include "shell/main/SeqNoTemplatesWnd.h"
#include "testsupport/LocaleForms.h"
#include "testsupport/PdfText.h"
#include "testsupport/Screenshot.h"
#include "testsupport/ScriptedFileDialogs.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/WidgetLookup.h"
#include "tripwindows/AllowanceWnds.h"
#include "tripwindows/AttachmentsFrm.h"
#include "tripwindows/CurrencySelectWnd.h"
#include "tripwindows/DictionaryListWnds.h"
#include "tripwindows/DictionaryWnds.h"
#include "tripwindows/ExchangeRateWnd.h"
#include "tripwindows/LocalTravelsCostWnd.h"
#include "tripwindows/SmallTripWnds.h"
#include "tripwindows/StayCostWnds.h"
#include "tripwindows/TravelCostWnd.h"
#include "tripwindows/TripCommands.h"
#include "tripwindows/TripDialogs.h"
#include "tripwindows/TripForm.h"
#include "tripwindows/TripsListForm.h"
#include "windows/AgreementWnd.h"
#include "windows/ExportReportWnds.h"
#include "windows/MultiLingualDictionaryEditWnd.h"
#include "windows/PrintReportFormatWnd.h"
#include "windows/ProgressWnd.h"
#include "windows/RemarksWnd.h"
#include "windows/SaveFileWnd.h"
#include "windows/ValueWnd.h"
#include "windows/Xdi.h"

#include "bindings/Strconv.h"
#include "core/Currency.h"
#include "documents/DocPreprocessorBase.h"
#include "testsupport/TestDates.h"
#include "windows/SelectResultFrm.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMetaObject>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>
#include <QXmlStreamReader>
#include <QUrl>
#include <QMenu>
#include <QMap>
#include <QMenuBar>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTabBar>
#include <QTabWidget>

#include <functional>

using Messageboxes::TScriptedMessageBoxes;
using namespace ShellMainTest;

namespace {

// How a window of the start-up list is there in the running program.
enum THow {
    hAtStart,  // made by the start itself: its global is set once the main window shows
    hFirstUse, // made by the program's own maker (accessor, action) the first time it is needed
    hInList,   // a filter frame that a list window places in its filter panel
    hInHost,   // a dialog of another window, made by that window when it first needs it, or
               // when the window itself is made
    hNone      // no such window here (see the note)
};

struct TStartWindow
{
    const char *Name;
    THow How;
    const QMetaObject *Class;
    // The window itself; for hInHost, reached through the window that makes it, worked as
    // the program works it.
    std::function<QObject *()> Reach;
    const char *Note = "";
};

// A main-window action that opens its window modally; the window is closed at once.
QObject *OpenedBy(QAction *(TTV195MRV23::*AAction), const char *AClass, QObject *(*AGlobal)())
{
    TScriptedModalRunner runner;
    runner.Expect(QString::fromLatin1(AClass), TScriptedModalRunner::Reject());
    (TV195MRV23->*AAction)->trigger();
    return AGlobal();
}

QObject *Backup()
{
    return OpenedBy(&TTV195MRV23::ABackup, "TBackupWnd", [] { return static_cast<QObject *>(BackupWnd); });
}
QObject *Csv()
{
    return OpenedBy(&TTV195MRV23::ADataExchange, "TCsvWnd", [] { return static_cast<QObject *>(CsvWnd); });
}
QObject *Ftp()
{
    return OpenedBy(&TTV195MRV23::AFtpFileStorage, "TFtpFileStorageWnd",
                    [] { return static_cast<QObject *>(FtpFileStorageWnd); });
}
QObject *Email()
{
    return OpenedBy(&TTV195MRV23::AEmailFileStorage, "TEmailFileStorageWnd",
                    [] { return static_cast<QObject *>(EmailFileStorageWnd); });
}
QObject *Drive()
{
    return OpenedBy(&TTV195MRV23::AGoogleFileStorage, "TGoogleDriveFileStorageWnd",
                    [] { return static_cast<QObject *>(GoogleDriveFileStorageWnd); });
}

// The modal windows shown while ADrive works a host, each cancelled; in the first one the
// button AThen is clicked first, as a user goes on from it to the next window.
QList<QPointer<TBaseForm>> ShownWhile(const std::function<void()> &ADrive, const char *AThen = nullptr)
{
    QList<QPointer<TBaseForm>> shown;
    ModalRunner::TRunner previous = ModalRunner::SetRunner([&](TBaseForm *AForm) {
        shown << AForm;
        if (AThen && shown.size() == 1) {
            auto *button = AForm->findChild<QPushButton *>(QLatin1String(AThen));
            EXPECT_NE(button, nullptr) << AThen;
            if (button)
                button->click();
        }
        return int(QDialog::Rejected);
    });
    const auto restore = qScopeGuard([&] { ModalRunner::SetRunner(std::move(previous)); });
    ADrive();
    return shown;
}

// The last modal window shown while ADrive works the host.
QObject *LastShown(const std::function<void()> &ADrive, const char *AThen = nullptr)
{
    const QList<QPointer<TBaseForm>> shown = ShownWhile(ADrive, AThen);
    return shown.isEmpty() ? nullptr : shown.last().data();
}

// A storage window of the program with a client that needs no server put in for a while,
// and one archive selected in its list.
template <class TWnd, class TClient, class TFile>
class TOfflineStorage
{
public:
    explicit TOfflineStorage(QObject *AWnd) : Wnd(qobject_cast<TWnd *>(AWnd))
    {
        EXPECT_NE(Wnd, nullptr);
        if (!Wnd)
            return;
        FOld = Wnd->Client;
        Wnd->SetClient(&Client);
        Client.Current = Client.Root;
        auto *file = new TFile(Client.Root);
        file->Name = QStringLiteral("TV_010905_DAT_20261214093000_2048_123");
        file->StoredSize = 2048;
        file->ParseName();
        Client.Root->Add(file);
        Wnd->DirectoryFrame->Directory = Client.Root;
        Wnd->DirectoryFrame->ShowDirectory();
        Wnd->DirectoryFrame->SelectShownItem(file, false, true);
    }
    ~TOfflineStorage()
    {
        if (!Wnd)
            return;
        Wnd->DirectoryFrame->ClearList();
        Wnd->SetClient(FOld);
        Wnd->DirectoryFrame->Directory = FOld ? FOld->Current : nullptr;
    }
    TOfflineStorage(const TOfflineStorage &) = delete;
    TOfflineStorage &operator=(const TOfflineStorage &) = delete;

    TWnd *const Wnd;
    TClient Client;

private:
    Remotefilestorage::TRemoteFileStorageClient *FOld = nullptr;
};

// A mailbox that asks for the user name and the password, as a server that wants them
// does, and then connects to nothing.
class TAskingMailClient : public Remotefilestorage::TEmailStorageClient
{
public:
    TAskingMailClient() { Accounts.SetActive(Accounts.AddAccount()); }
    bool Connect() override
    {
        QString value;
        bool cancel = false;
        if (OnAskPop3Username)
            OnAskPop3Username(this, value, cancel);
        if (OnAskPop3Password)
            OnAskPop3Password(this, value, cancel);
        return false;
    }
};

// A mailbox that counts as connected and reads nothing from a server.
class TConnectedMailClient : public Remotefilestorage::TEmailStorageClient
{
public:
    TConnectedMailClient() { Connected = true; }
};

// An FTP server that counts as connected; a window that is not connected shows no list.
class TConnectedFtpClient : public Remotefilestorage::TFtpStorageClient
{
public:
    bool IsConnected() override { return true; }
};

// A Drive that counts as signed in and describes each item with an empty object.
class TSignedInDriveClient : public Remotefilestorage::TGoogleDriveStorageClient
{
public:
    bool IsConnected() override { return true; }
    bool GetItemJson(Remotefilestorage::TRemoteItem *, QString &AText) override
    {
        AText = QStringLiteral("{}");
        return true;
    }
};

using TOfflineMail = TOfflineStorage<TEmailFileStorageWnd, TConnectedMailClient, Remotefilestorage::TEmailFile>;
using TAskingMail = TOfflineStorage<TEmailFileStorageWnd, TAskingMailClient, Remotefilestorage::TEmailFile>;
using TOfflineFtp = TOfflineStorage<TFtpFileStorageWnd, TConnectedFtpClient, Remotefilestorage::TFtpFile>;
using TOfflineDrive =
    TOfflineStorage<TGoogleDriveFileStorageWnd, TSignedInDriveClient, Remotefilestorage::TGoogleDriveFile>;

// A dialog of a storage window: AWork works the program's window (reached by AHost) as
// the program does, and gives the window it made.
template <class TWnd>
std::function<QObject *()> Through(QObject *(*AHost)(), std::function<QObject *(TWnd *)> AWork)
{
    return [AHost, AWork] {
        auto *host = qobject_cast<TWnd *>(AHost());
        EXPECT_NE(host, nullptr);
        return host ? AWork(host) : nullptr;
    };
}

QObject *AskedBy(const std::function<void(QString &, bool &)> &AAsk)
{
    return LastShown([&] {
        QString value;
        bool cancel = false;
        AAsk(value, cancel);
    });
}

// The one window of the trip window that AMember names.
template <auto Member>
QObject *OfTripWnd()
{
    auto *trip = qobject_cast<TTripWnd *>(TripWnd);
    return trip ? trip->*Member : nullptr;
}

// A filter frame of the trips list (or of the persons list), opened from the main window
// in the view whose list windows stay open.
template <class T>
QObject *InTripsList()
{
    XDI()->SetMode(1);
    if (!TripsListWnd)
        TV195MRV23->ASavedDomestic->trigger();
    return TripsListWnd ? TripsListWnd->findChild<T *>() : nullptr;
}
template <class T>
QObject *InPersonsList()
{
    XDI()->SetMode(1);
    if (!PersonsListWnd)
        TV195MRV23->ASavedPersons->trigger();
    return PersonsListWnd ? PersonsListWnd->findChild<T *>() : nullptr;
}

template <auto &Global>
QObject *At()
{
    return Global;
}

#define START_WINDOW(Name) #Name, hAtStart, &T##Name::staticMetaObject, At<Name>
#define MADE_BY(Name, How, Maker) #Name, How, &T##Name::staticMetaObject, Maker
#define MADE_BY_ACCESSOR(Name) #Name, hFirstUse, &T##Name::staticMetaObject, [] { return (QObject *)Name(); }

const char *const KNoInstance = "a filter frame that a list window places in its filter panel; no list window "
                                "of the program places this kind";

// The windows of the start-up list, in its order.
const TStartWindow StartWindows[] = {
    {START_WINDOW(CurrExchngRatesUpdateWnd)},
    {START_WINDOW(AboutWnd)},
    {START_WINDOW(HTMLTipWnd)},
    {START_WINDOW(LicenceWnd)},
    {MADE_BY(ProgressWnd, hFirstUse, [] { return (QObject *)TheProgressWnd(); })},
    {MADE_BY_ACCESSOR(CalendarWnd)},
    {START_WINDOW(MultiLingualDictionaryEditWnd)},
    {START_WINDOW(RemarksWnd)},
    {START_WINDOW(SaveFileWnd)},
    {START_WINDOW(ValueWnd)},
    {START_WINDOW(CsvReportWnd)},
    {START_WINDOW(HtmlReportWnd)},
    {START_WINDOW(PrintReportFormatWnd)},
    {START_WINDOW(PrintReportWnd)},
    {START_WINDOW(PdfExportParamsWnd)},
    {START_WINDOW(PdfReportWnd)},
    {START_WINDOW(XlsReportWnd)},
    {"ListAutoSearchFilterWnd", hNone, &TListAutoSearchFilterWnd::staticMetaObject, nullptr, KNoInstance},
    {"ListBoolFilterWnd", hNone, &TListBoolFilterWnd::staticMetaObject, nullptr, KNoInstance},
    {"ListDateRangeFilterWnd", hNone, &TListDateRangeFilterWnd::staticMetaObject, nullptr, KNoInstance},
    {MADE_BY(ListDictionaryFilterWnd, hInList, InTripsList<TListDictionaryFilterWnd>)},
    {MADE_BY(ListFilterWnd, hInList, InPersonsList<TListFilterWnd>)},
    {MADE_BY(ListHeaderMultifilterWnd, hInHost,
             [] {
                 // The grid of the trips list makes one for each column it filters.
                 auto *list = qobject_cast<TTripsListWnd *>(InTripsList<TSelectResultFrame>() ? TripsListWnd : nullptr);
                 TListFilter *filter = list ? list->SelectResultFrame->GetHeaderFilterAt(0) : nullptr;
                 return filter ? (QObject *)filter->FFilterWnd : nullptr;
             }),
     "made by a list's grid for each column filter it shows"},
    {MADE_BY(ListMonthFilterWnd, hInList, InTripsList<TListMonthFilterWnd>)},
    {MADE_BY(ListMultifilterWnd, hInList, InTripsList<TListMultifilterWnd>)},
    {MADE_BY(ListMultifilterPickerWnd, hFirstUse, [] { return (QObject *)MultifilterPicker(); })},
    {"ListPeriodFilterWnd", hNone, &TListPeriodFilterWnd::staticMetaObject, nullptr, KNoInstance},
    {MADE_BY(PanelPeriodFilterWnd, hInList, InTripsList<TPanelPeriodFilterWnd>)},
    {MADE_BY_ACCESSOR(SmartListCalendarWnd)},
    {MADE_BY_ACCESSOR(SmartListTimeCalendarWnd)},
    {MADE_BY(BackupWnd, hFirstUse, Backup)},
    {MADE_BY(CsvWnd, hFirstUse, Csv)},
    {MADE_BY(CertificatePasswordWnd, hFirstUse, [] {
         CreateDigitalSignatureWindows();
         return (QObject *)CertificatePasswordWnd;
     })},
    {MADE_BY(DigitalSignatureWnd, hFirstUse, [] {
         CreateDigitalSignatureWindows();
         return (QObject *)DigitalSignatureWnd;
     })},
    {START_WINDOW(LangWnd)},
    {MADE_BY(PreviewProgressWnd, hFirstUse, [] {
         CreatePrintPreviewWindows();
         return (QObject *)PreviewProgressWnd;
     })},
    {MADE_BY(PrintPreviewWnd, hFirstUse, [] {
         CreatePrintPreviewWindows();
         return (QObject *)PrintPreviewWnd;
     })},
    {MADE_BY(PrintRangeWnd, hFirstUse, [] {
         CreatePrintPreviewWindows();
         return (QObject *)PrintRangeWnd;
     })},
    {MADE_BY(PdfPreviewWnd, hFirstUse, [] {
         CreatePrintPreviewWindows();
         return (QObject *)PdfPreviewWnd;
     })},
    {START_WINDOW(EditCompanyWnd)},
    {START_WINDOW(LoadingCompanyWnd)},
    {START_WINDOW(MultipleCompaniesWnd)},
    {START_WINDOW(MultipleToSingleCompanyWnd)},
    {START_WINDOW(NewCompanyWnd)},
    {START_WINDOW(NewCompanyParamsWnd)},
    {START_WINDOW(SingleCompanyWnd)},
    {START_WINDOW(SingleToMultipleCompaniesWnd)},
    {START_WINDOW(AppSettingsWnd)},
    {START_WINDOW(AttachmentWnd)},
    {MADE_BY_ACCESSOR(CurrencySelectWnd)},
    {START_WINDOW(DestinationWnd)},
    {START_WINDOW(DestinationsPickWnd)},
    {MADE_BY_ACCESSOR(DomesticAllowanceWnd)},
    {MADE_BY_ACCESSOR(DomesticStayCostWnd)},
    {MADE_BY(DownpaymentsWnd, hInHost, OfTripWnd<&TTripWnd::FDownpaymentsWnd>), "made with the trip window"},
    {MADE_BY_ACCESSOR(ExchangeRateWnd)},
    {MADE_BY_ACCESSOR(ForeignAllowanceWnd)},
    {MADE_BY_ACCESSOR(ForeignDestinationTripWnd)},
    {MADE_BY_ACCESSOR(ForeignStayCostWnd)},
    {MADE_BY_ACCESSOR(InvoicedStayCostWnd)},
    {MADE_BY_ACCESSOR(LocalTravelsCostWnd)},
    {MADE_BY_ACCESSOR(NewForeignTripWnd)},
    {START_WINDOW(OrganizationWnd)},
    {START_WINDOW(OrganizationsPickWnd)},
    {MADE_BY(OrganizationTripWnd, hInHost, OfTripWnd<&TTripWnd::FOrganizationWnd>), "made with the trip window"},
    {START_WINDOW(PersonWnd)},
    {START_WINDOW(PersonsPickWnd)},
    {START_WINDOW(RouteWnd)},
    {START_WINDOW(RoutesPickWnd)},
    {START_WINDOW(SeqNoTemplatesWnd)},
    {MADE_BY_ACCESSOR(TravelCostWnd)},
    {MADE_BY_ACCESSOR(TravelRouteEditWnd)},
    {START_WINDOW(TripWnd)},
    {START_WINDOW(VehicleWnd)},
    {START_WINDOW(VehiclesPickWnd)},
    {"RemoteFileStorageBaseWnd", hNone, &TRemoteFileStorageBaseWnd::staticMetaObject, nullptr,
     "the common base of the three storage windows, never a window of its own"},
    {MADE_BY(EmailFileStorageItemHeadersWnd, hInHost,
             [] {
                 TOfflineMail mail(Email());
                 return mail.Wnd ? LastShown([&] { mail.Wnd->AItemPropertiesExecute(); }, "BShowHeaders") : nullptr;
             })},
    {MADE_BY(EmailFileStorageItemPropertiesWnd, hInHost,
             [] {
                 TOfflineMail mail(Email());
                 return mail.Wnd ? LastShown([&] { mail.Wnd->AItemPropertiesExecute(); }) : nullptr;
             })},
    {MADE_BY(EmailFileStoragePasswordWnd, hInHost,
             [] {
                 TAskingMail mail(Email());
                 const auto shown = ShownWhile([&] {
                     if (mail.Wnd)
                         mail.Wnd->Connect();
                 });
                 return shown.size() == 2 ? (QObject *)shown[1] : nullptr;
             })},
    {MADE_BY(EmailFileStorageProgressWnd, hInHost,
             Through<TEmailFileStorageWnd>(Email, [](auto *AHost) { return (QObject *)AHost->ProgressWnd(); }))},
    {MADE_BY(EmailFileStorageSettingsWnd, hInHost,
             Through<TEmailFileStorageWnd>(Email, [](auto *AHost) { return LastShown([=] { AHost->EditSettings(); }); }))},
    {MADE_BY(EmailFileStorageUsernameWnd, hInHost,
             [] {
                 TAskingMail mail(Email());
                 const auto shown = ShownWhile([&] {
                     if (mail.Wnd)
                         mail.Wnd->Connect();
                 });
                 return shown.size() == 2 ? (QObject *)shown[0] : nullptr;
             })},
    {MADE_BY(EmailFileStorageAccountWnd, hInHost,
             Through<TEmailFileStorageWnd>(Email,
                                           [](auto *AHost) { return LastShown([=] { AHost->EditSettings(); }, "BAdd"); })),
     "made by the mailbox settings window"},
    {MADE_BY(EmailFileStorageWnd, hFirstUse, Email)},
    {MADE_BY(FtpFileStorageDirNameWnd, hInHost,
             Through<TFtpFileStorageWnd>(
                 Ftp, [](auto *AHost) { return AskedBy([=](QString &V, bool &C) { AHost->AskDirectoryName(V, C); }); }))},
    {MADE_BY(FtpFileStorageItemPropertiesWnd, hInHost,
             [] {
                 TOfflineFtp ftp(Ftp());
                 return ftp.Wnd ? LastShown([&] { ftp.Wnd->AItemPropertiesExecute(); }) : nullptr;
             })},
    {MADE_BY(FtpFileStoragePasswordWnd, hInHost,
             Through<TFtpFileStorageWnd>(
                 Ftp, [](auto *AHost) { return AskedBy([=](QString &V, bool &C) { AHost->AskPassword(V, C); }); }))},
    {MADE_BY(FtpFileStorageProgressWnd, hInHost,
             Through<TFtpFileStorageWnd>(Ftp, [](auto *AHost) { return (QObject *)AHost->ProgressWnd(); }))},
    {MADE_BY(FtpFileStorageSettingsWnd, hInHost,
             Through<TFtpFileStorageWnd>(Ftp, [](auto *AHost) { return LastShown([=] { AHost->EditSettings(); }); }))},
    {MADE_BY(FtpFileStorageUsernameWnd, hInHost,
             Through<TFtpFileStorageWnd>(
                 Ftp, [](auto *AHost) { return AskedBy([=](QString &V, bool &C) { AHost->AskUsername(V, C); }); }))},
    {MADE_BY(FtpFileStorageAccountWnd, hInHost,
             Through<TFtpFileStorageWnd>(Ftp, [](auto *AHost) { return LastShown([=] { AHost->EditSettings(); }, "BAdd"); })),
     "made by the FTP settings window"},
    {MADE_BY(FtpFileStorageWnd, hFirstUse, Ftp)},
    {MADE_BY(GoogleDriveFileStorageDescriptionWnd, hInHost,
             Through<TGoogleDriveFileStorageWnd>(
                 Drive, [](auto *AHost) { return AskedBy([=](QString &V, bool &C) { AHost->AskDescription(V, C); }); }))},
    {MADE_BY(GoogleDriveFileStorageDirNameWnd, hInHost,
             Through<TGoogleDriveFileStorageWnd>(
                 Drive, [](auto *AHost) { return AskedBy([=](QString &V, bool &C) { AHost->AskDirectoryName(V, C); }); }))},
    {MADE_BY(GoogleDriveFileStorageItemInformationWnd, hInHost,
             [] {
                 TOfflineDrive drive(Drive());
                 return drive.Wnd ? LastShown([&] { drive.Wnd->AItemPropertiesExecute(); }, "BFullInformation") : nullptr;
             })},
    {MADE_BY(GoogleDriveFileStorageItemPropertiesWnd, hInHost,
             [] {
                 TOfflineDrive drive(Drive());
                 return drive.Wnd ? LastShown([&] { drive.Wnd->AItemPropertiesExecute(); }) : nullptr;
             })},
    {MADE_BY(GoogleDriveFileStorageLoginSplashWnd, hInHost,
             Through<TGoogleDriveFileStorageWnd>(Drive, [](auto *AHost) { return (QObject *)AHost->LoginSplash(); }))},
    {MADE_BY(GoogleDriveFileStorageProgressWnd, hInHost,
             Through<TGoogleDriveFileStorageWnd>(Drive, [](auto *AHost) { return (QObject *)AHost->ProgressWnd(); }))},
    {MADE_BY(GoogleDriveFileStorageSettingsWnd, hInHost,
             Through<TGoogleDriveFileStorageWnd>(Drive,
                                                 [](auto *AHost) { return LastShown([=] { AHost->EditSettings(); }); }))},
    {START_WINDOW(AgreementWnd)},
    {MADE_BY(GoogleDriveFileStorageAgreementWnd, hInHost,
             Through<TGoogleDriveFileStorageWnd>(Drive,
                                                 [](auto *AHost) {
                                                     return LastShown([=] {
                                                         bool declined = false;
                                                         AHost->AgreementRequired(QString(), QString(), QString(), {},
                                                                                  declined);
                                                     });
                                                 }))},
    {MADE_BY(GoogleDriveFileStorageWnd, hFirstUse, Drive)},
    {MADE_BY(GoogleDriveFileStorageScopeInformationWnd, hInHost,
             Through<TGoogleDriveFileStorageWnd>(
                 Drive, [](auto *AHost) { return LastShown([=] { AHost->OfferScopeInformation(); }); }))},
};

#undef START_WINDOW
#undef MADE_BY
#undef MADE_BY_ACCESSOR

class StartedProgram : public StartedProgramTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(StartedProgramTest::SetUp());
        Settings()->SetShowDictionariesHint(false);
    }
};

class SavedTripWithRows : public SavedTripTest
{
};

} // namespace

TEST_F(StartedProgram, EveryWindowOfTheStartListIsMadeByTheProgramItself)
{
    // What the start made, before anything was opened.
    for (const TStartWindow &w : StartWindows) {
        SCOPED_TRACE(w.Name);
        EXPECT_EQ(QString::fromLatin1(w.Class->className()), QStringLiteral("T") + QLatin1String(w.Name));
        if (w.How == hAtStart) {
            QObject *window = w.Reach();
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(QString::fromLatin1(window->metaObject()->className()),
                      QString::fromLatin1(w.Class->className()));
            EXPECT_EQ(window->parent(), TV195MRV23);
        }
    }
    // Then what the program makes where it is first needed, reached the way the program
    // reaches it; a maker gives the same window each time.
    for (const TStartWindow &w : StartWindows) {
        SCOPED_TRACE(w.Name);
        switch (w.How) {
        case hAtStart:
            break;
        case hFirstUse:
        case hInList:
        case hInHost: {
            QObject *window = w.Reach();
            ASSERT_NE(window, nullptr);
            EXPECT_STREQ(window->metaObject()->className(), w.Class->className());
            EXPECT_EQ(w.Reach(), window);
            break;
        }
        case hNone:
            EXPECT_FALSE(w.Reach);
            EXPECT_STRNE(w.Note, "");
            break;
        }
    }
}

namespace {

QByteArray FileBytes(const QString &AFile)
{
    QFile f(AFile);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Germany's row in the built-in countries table.
constexpr std::uint32_t CountryGermany = 63;

// A trip of the export test. Its country's name is as wide as the other's in letters and not
// in print ("Polska", "Niemcy").
struct TExportedTrip
{
    const char *Number;
    QDate Issued, Begin, End;
    double Cost;
    const char *Person, *Place;
    std::uint32_t Country;
    const char *CountryName;
};

// What a cell of the trips list holds, before a file or the list gives it its form.
struct TCellValue
{
    enum TKind { Text, Date, Amount } Kind = Text;
    QString Words;
    QDate Day;
    double Money = 0;
};

// The value of the column ASymbol for ATrip; false for a column the test does not know.
bool CellValue(const TExportedTrip &ATrip, std::int32_t ASymbol, TCellValue &AValue)
{
    const auto text = [&](const char *AText) { AValue = {TCellValue::Text, QString::fromUtf8(AText), {}, 0}; };
    const auto date = [&](QDate ADay) { AValue = {TCellValue::Date, {}, ADay, 0}; };
    const auto amount = [&](double AMoney) { AValue = {TCellValue::Amount, {}, {}, AMoney}; };
    switch (ASymbol) {
    case TRIP_SEQNO: text(ATrip.Number); break;
    case TRIP_ISSUEDATE: date(ATrip.Issued); break;
    case TRIP_PERSON: text(ATrip.Person); break;
    case DESTINATION_PLACE: text(ATrip.Place); break;
    case DESTINATION_COUNTRY: text(ATrip.CountryName); break;
    case TRIP_BEGIN: date(ATrip.Begin); break;
    case TRIP_END: date(ATrip.End); break;
    case TRIP_TOTALCOST: amount(ATrip.Cost); break;
    case TRIP_TOTALDOWNPAYMENTS: amount(0); break;
    default: return false;
    }
    return true;
}

// An amount as the list shows it: two decimals after a comma, digit groups apart.
QString ShownAmount(const TLocaleForms &AForms, double AMoney)
{
    QString digits = QString::number(AMoney, 'f', 2);
    digits.replace(u'.', u',');
    for (qsizetype at = digits.indexOf(u',') - 3; at > 0; at -= 3)
        digits.insert(at, u' ');
    return AForms.Number(digits.toUtf8().constData());
}

// The fields of each record of a CSV text: a quoted field may hold the separator, a line
// break and doubled quotes.
QList<QStringList> CsvRecords(const QString &AText, QChar ASeparator)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        const QChar c = AText[i];
        if (quoted) {
            if (c != u'"')
                field += c;
            else if (i + 1 < AText.size() && AText[i + 1] == u'"')
                field += AText[++i];
            else
                quoted = false;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == ASeparator) {
            record << field;
            field.clear();
        } else if (c == u'\n') {
            record << field;
            records << record;
            record.clear();
            field.clear();
        } else if (c != u'\r') {
            field += c;
        }
    }
    if (!field.isEmpty() || !record.isEmpty())
        records << (record << field);
    return records;
}

// The texts of the cells of each row of an XML table: rows are ARow elements, cells the
// text inside their ACell elements (a workbook's cell holds its value in a Data element).
QList<QStringList> XmlTableRows(const QByteArray &ABytes, const QString &ARow, const QString &ACell)
{
    QList<QStringList> rows;
    QXmlStreamReader xml(ABytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == ARow)
            rows.append(QStringList());
        else if (xml.name() == ACell && !rows.isEmpty())
            rows.last().append(xml.readElementText(QXmlStreamReader::IncludeChildElements));
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return rows;
}

// Rows of cells as the test's messages print them.
std::vector<std::vector<std::string>> Printable(const QList<QStringList> &ARows)
{
    std::vector<std::vector<std::string>> rows;
    for (const QStringList &row : ARows) {
        rows.emplace_back();
        for (const QString &cell : row)
            rows.back().push_back(cell.toStdString());
    }
    return rows;
}

// Whether AWord stands in ATokens, whole or broken into pieces that follow one another.
bool InPieces(const QStringList &ATokens, const QString &AWord)
{
    for (qsizetype i = 0; i < ATokens.size(); ++i) {
        QString joined;
        for (qsizetype j = i; j < ATokens.size() && AWord.startsWith(joined + ATokens[j]); ++j)
            if ((joined += ATokens[j]) == AWord)
                return true;
    }
    return false;
}

// Whether AText holds APhrase whole on one of its lines, not as a part of a longer word.
bool OnOneLine(const QString &AText, const QString &APhrase)
{
    const QRegularExpression whole(QStringLiteral("(^|\\s)") + QRegularExpression::escape(APhrase)
                                       + QStringLiteral("(\\s|$)"),
                                   QRegularExpression::MultilineOption);
    for (const QString &line : AText.split(u'\n'))
        if (whole.match(line).hasMatch())
            return true;
    return false;
}

} // namespace

TEST_F(StartedProgram, TheTripsListExportsAndPrintsItsRowsThroughTheParameterWindows)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is not installed; scripts/install-deps.sh installs it";
    const TLocaleForms forms;
    // The list opens on the month of today, the month of the trips.
    Clock::SetFixed(QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    // Niemcy between two trips to Polska: whichever way the list is sorted, the column meets
    // the narrower name of as many letters first.
    const TExportedTrip trips[] = {
        {"K/1/12/2026", QDate(2026, 12, 13), QDate(2026, 12, 15), QDate(2026, 12, 16), 1234.56,
         "Grzegorz Brzęczyszczykiewicz", "Warszawa", CountryPoland, "Polska"},
        {"K/2/12/2026", QDate(2026, 12, 14), QDate(2026, 12, 17), QDate(2026, 12, 19), 87.5, "Jan Kowalski", "Berlin",
         CountryGermany, "Niemcy"},
        {"K/3/12/2026", QDate(2026, 12, 15), QDate(2026, 12, 20), QDate(2026, 12, 20), 310, "Anna Nowak",
         "Poznań", CountryPoland, "Polska"}};
    for (const TExportedTrip &t : trips) {
        TTrip trip;
        trip.Type = 1u;
        trip.SeqNo = QString::fromLatin1(t.Number);
        trip.IssueDate = testsupport::Day(t.Issued.year(), t.Issued.month(), t.Issued.day());
        trip.Begin = testsupport::Day(t.Begin.year(), t.Begin.month(), t.Begin.day());
        trip.End = testsupport::Day(t.End.year(), t.End.month(), t.End.day());
        trip.TotalCost = Currency::FromDouble(t.Cost);
        trip.Person->Name = QString::fromUtf8(t.Person);
        trip.DestinationsMode = dmOneDestination;
        trip.Destination->Place = QString::fromUtf8(t.Place);
        trip.Destination->Country = t.Country;
        Dbstorage::TvTripDBStorage()->InsertObjectTree(&trip);
    }
    // No printer but one that writes a PDF file.
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(Dir.file("wydruk.pdf"));
    SetCurrentPrinter(&printer);
    const auto noPrinter = qScopeGuard([] { SetCurrentPrinter(nullptr); });

    const QString csv = Dir.file("delegacje.csv"), html = Dir.file("delegacje.html"), xls = Dir.file("delegacje.xls"),
                  pdf = Dir.file("delegacje.pdf");
    // The columns the list shows, in its order: their symbols and captions.
    std::vector<std::int32_t> symbols;
    QStringList captions;
    // The trips' numbers in the list's order.
    QStringList listed;
    TSelectResultFrameCsvSettings csvSettings;
    TScriptedModalRunner runner;
    TScriptedMessageBoxes boxes;
    // Every file is named in its parameter window: no file dialog.
    TScriptedFileDialogs dialogs;
    runner.Expect("TTripsListWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *list = qobject_cast<TTripsListWnd *>(AForm);
                      ASSERT_NE(list, nullptr);
                      TSelectResultFrame *grid = list->SelectResultFrame;
                      ASSERT_EQ(grid->GetRowCount(), std::ssize(trips));
                      TSelectResult *result = list->FQuery->Result;
                      for (std::int32_t i = 0; i < result->GetColumnCount(); ++i) {
                          if (!grid->FHiddenColumns.Contains(static_cast<unsigned>(result->GetColumnSymbol(i)))) {
                              symbols.push_back(result->GetColumnSymbol(i));
                              captions << result->GetColumnAlias(i);
                          }
                          if (result->GetColumnSymbol(i) == TRIP_SEQNO)
                              for (std::int32_t r = 0; r < grid->GetRowCount(); ++r)
                                  listed << TSelectResultFrame::CellText(grid->GetRowRecord(r)->GetField(i));
                      }
                      const struct
                      {
                          QAction *Action;
                          const char *Window;
                          QString File;
                          const char *Button;
                      } outputs[] = {{list->ACsv, "TCsvReportWnd", csv, "BSave"},
                                     {list->AHtml, "THtmlReportWnd", html, "BSave"},
                                     {list->AXls, "TXlsReportWnd", xls, "BSave"},
                                     {list->APdf, "TPdfReportWnd", pdf, "BSave"},
                                     {list->APrint, "TPrintReportWnd", QString(), "BPrint"}};
                      for (const auto &o : outputs) {
                          SCOPED_TRACE(o.Window);
                          runner.Expect(QString::fromLatin1(o.Window), SaveTo(o.File, o.Button));
                          if (!o.File.isEmpty())
                              boxes.Answer(IDOK); // the notice of the saved file
                          o.Action->trigger();
                      }
                      csvSettings = TObjectListBaseWnd::CsvSettingsOf(list->FCsvReportWnd);
                  }));
    TV195MRV23->ASavedDomestic->trigger();
    EXPECT_EQ(runner.Pending(), 0);
    EXPECT_EQ(boxes.Shown().size(), 4);

    for (const auto &b : boxes.Shown())
        EXPECT_EQ(b.Request.Text, QStringLiteral("Zestawienie zostało pomyślnie zapisane."));
    ASSERT_FALSE(symbols.empty());
    for (const std::int32_t column : {TRIP_SEQNO, TRIP_ISSUEDATE, TRIP_PERSON, DESTINATION_PLACE, DESTINATION_COUNTRY,
                                      TRIP_TOTALCOST})
        EXPECT_NE(std::find(symbols.begin(), symbols.end(), column), symbols.end()) << "column " << column;

    // Each trip's cells, column by column, and the way each file writes a value.
    std::vector<std::vector<TCellValue>> values;
    ASSERT_EQ(listed.size(), std::ssize(trips));
    for (const QString &number : std::as_const(listed)) {
        const auto *found = std::find_if(std::begin(trips), std::end(trips),
                                         [&](const TExportedTrip &t) { return number == QLatin1String(t.Number); });
        ASSERT_NE(found, std::end(trips)) << number.toStdString();
        const TExportedTrip &t = *found;
        values.emplace_back();
        for (const std::int32_t symbol : symbols) {
            values.back().emplace_back();
            EXPECT_TRUE(CellValue(t, symbol, values.back().back())) << "a column the test does not know: " << symbol;
        }
    }
    const auto shown = [&](const TCellValue &AValue) {
        switch (AValue.Kind) {
        case TCellValue::Date: return forms.Date(AValue.Day.year(), AValue.Day.month(), AValue.Day.day());
        case TCellValue::Amount: return ShownAmount(forms, AValue.Money);
        default: return AValue.Words;
        }
    };
    // A workbook holds dates in ISO form and amounts as plain numbers.
    const auto inWorkbook = [](const TCellValue &AValue) {
        switch (AValue.Kind) {
        case TCellValue::Date: return AValue.Day.toString(Qt::ISODate) + QStringLiteral("T00:00:00.000");
        case TCellValue::Amount: return QString::number(AValue.Money, 'f', 2);
        default: return AValue.Words;
        }
    };
    // A CSV file, in its window's date format and decimal separator.
    const QString csvDates = QString::fromUtf8(csvSettings.DateFormat)
                                 .toLower()
                                 .replace(QStringLiteral("mm"), QStringLiteral("MM"))
                                 .replace(QStringLiteral("nn"), QStringLiteral("mm"));
    const auto inCsv = [&](const TCellValue &AValue) {
        switch (AValue.Kind) {
        case TCellValue::Date: return AValue.Day.toString(csvDates);
        case TCellValue::Amount:
            return QString::number(AValue.Money, 'f', 2).replace(u'.', QChar::fromLatin1(csvSettings.DecimalSeparator));
        default: return AValue.Words;
        }
    };
    // The rows a file must hold: the captions, then each trip's cells in its form.
    const auto expectedRows = [&](const std::function<QString(const TCellValue &)> &AForm) {
        QList<QStringList> rows{captions};
        for (const auto &row : values) {
            rows.append(QStringList());
            for (const TCellValue &value : row)
                rows.last() << AForm(value);
        }
        return rows;
    };
    // Amounts in a file are compared by their value: the file may write more decimals.
    const auto amountsByValue = [&](QList<QStringList> ARows, QChar ADecimal) {
        for (qsizetype r = 1; r < ARows.size(); ++r)
            for (std::size_t c = 0; c < symbols.size() && c < std::size_t(ARows[r].size()); ++c)
                if (values[0][c].Kind == TCellValue::Amount) {
                    QString &cell = ARows[r][qsizetype(c)];
                    cell = QString::number(QString(cell).replace(ADecimal, u'.').toDouble(), 'f', 2)
                               .replace(u'.', ADecimal);
                }
        return ARows;
    };

    {
        SCOPED_TRACE("CSV");
        ASSERT_TRUE(csvSettings.Heading);
        ASSERT_EQ(csvSettings.Separator, ',');
        const QString text = Strconv::ConvertToUnicode(FileBytes(csv), csvSettings.Charset);
        const QChar decimal = QChar::fromLatin1(csvSettings.DecimalSeparator);
        EXPECT_EQ(Printable(amountsByValue(CsvRecords(text, QChar::fromLatin1(csvSettings.Separator)), decimal)),
                  Printable(expectedRows(inCsv)));
    }
    {
        SCOPED_TRACE("HTML");
        EXPECT_EQ(Printable(XmlTableRows(FileBytes(html), QStringLiteral("tr"), QStringLiteral("td"))),
                  Printable(expectedRows(shown)));
    }
    {
        SCOPED_TRACE("XLS");
        const QByteArray bytes = FileBytes(xls);
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
        EXPECT_EQ(Printable(amountsByValue(XmlTableRows(bytes, QStringLiteral("Row"), QStringLiteral("Cell")), u'.')),
                  Printable(expectedRows(inWorkbook)));
    }
    // The laid-out lists hold every caption and cell whole: a text may wrap between its words
    // but no word breaks, and a date or an amount stands on one line.
    // A4 has no room for this surname beside the other columns: it alone may break.
    const QString tooLong = QString::fromUtf8("Brzęczyszczykiewicz");
    for (const QString &file : {pdf, Dir.file("wydruk.pdf")}) {
        SCOPED_TRACE(file.toStdString());
        const QString text = testsupport::PdfText(file);
        ASSERT_FALSE(text.isEmpty());
        const QStringList tokens = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        QMap<QString, int> words;
        for (const QString &word : tokens)
            ++words[word];
        const QList<QStringList> rows = expectedRows(shown);
        for (qsizetype r = 0; r < rows.size(); ++r)
            for (std::size_t c = 0; c < symbols.size(); ++c) {
                const QString &cell = rows[r][qsizetype(c)];
                if (r > 0 && values[std::size_t(r - 1)][c].Kind != TCellValue::Text) {
                    // The file draws the digit groups' no-break space as it is (its text map
                    // names U+00A0), but pdftotext writes every no-break space as a plain one.
                    const QString extracted = QString(cell).replace(QChar(0x00A0), u' ');
                    EXPECT_TRUE(OnOneLine(text, extracted)) << extracted.toStdString() << "\n" << text.toStdString();
                    continue;
                }
                for (const QString &word : cell.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
                    if (word == tooLong)
                        EXPECT_TRUE(InPieces(tokens, word)) << text.toStdString();
                    else
                        EXPECT_GT(words[word]--, 0) << "\"" << word.toStdString() << "\" of \""
                                                    << cell.toStdString() << "\"\n"
                                                    << text.toStdString();
            }
    }
}

TEST_F(StartedProgram, AnExportWhoseParameterWindowIsGoneSaysSo)
{
    const struct
    {
        void (*Run)(TObjectListBaseWnd *AList);
        const char *Name;
    } outputs[] = {{[](TObjectListBaseWnd *AList) { AList->ACsv->trigger(); }, "CsvReportWnd"},
                   {[](TObjectListBaseWnd *AList) { AList->AHtml->trigger(); }, "HtmlReportWnd"},
                   {[](TObjectListBaseWnd *AList) { AList->AXls->trigger(); }, "XlsReportWnd"},
                   // No list shows the print format as a command of its own.
                   {[](TObjectListBaseWnd *AList) { AList->ExecutePrintFormat(); }, "PrintReportFormatWnd"}};
    delete CsvReportWnd;
    delete HtmlReportWnd;
    delete XlsReportWnd;
    delete PrintReportFormatWnd;
    ASSERT_EQ(CsvReportWnd, nullptr);
    ASSERT_EQ(PrintReportFormatWnd, nullptr);
    TScriptedModalRunner runner;
    TScriptedMessageBoxes boxes;
    runner.Expect("TTripsListWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                      auto *list = qobject_cast<TTripsListWnd *>(AForm);
                      ASSERT_NE(list, nullptr);
                      for (const auto &o : outputs) {
                          boxes.Answer(IDOK);
                          o.Run(list);
                      }
                  }));
    TV195MRV23->ASavedDomestic->trigger();
    ASSERT_EQ(boxes.Shown().size(), qsizetype(std::size(outputs)));
    for (std::size_t i = 0; i < std::size(outputs); ++i) {
        SCOPED_TRACE(outputs[i].Name);
        EXPECT_EQ(boxes.Shown()[qsizetype(i)].Request.Text,
                  QStringLiteral("Nie można zapisać zestawienia: nie utworzono okna jego parametrów (%1).")
                      .arg(QLatin1String(outputs[i].Name)));
        EXPECT_EQ(boxes.Shown()[qsizetype(i)].Request.Flags & MB_ICONMASK, unsigned(MB_ICONERROR));
    }
}

namespace {

// The captions a hint page may name in bold, taken from the program's own windows.
struct TCaptions
{
    QStringList SimpleButtons, Menus, TripPages, ListButtons;
    // The buttons of the lists' own button row (new, menu, close).
    QStringList ListRowButtons;
};

TCaptions ProgramCaptions(TTV195MRV23 *AMain)
{
    TCaptions c;
    AMain->show();
    for (QToolButton *b : AMain->SimpleToolBar->findChildren<QToolButton *>())
        if (b->isVisible() && !b->text().isEmpty())
            c.SimpleButtons << b->text();
    for (QAction *a : AMain->MainMenu->actions())
        if (a->menu())
            c.Menus << a->menu()->title().remove(QLatin1Char('&'));
    auto *trip = qobject_cast<TTripWnd *>(TripWnd);
    for (int i = 0; trip && i < trip->PGC->count(); ++i)
        c.TripPages << trip->PGC->tabText(i).remove(QLatin1Char('&'));
    // The trips list and a dictionary list, as the main window opens them.
    TScriptedModalRunner runner;
    const auto buttons = TScriptedModalRunner::Do([&](TBaseForm *AForm) {
        for (QPushButton *b : AForm->findChildren<QPushButton *>())
            if (b->isVisible() && !b->text().isEmpty()) {
                c.ListButtons << b->text().remove(QLatin1Char('&'));
                if (QStringList{"BNew", "Button1", "BMenu", "BClose"}.contains(b->objectName()))
                    c.ListRowButtons << c.ListButtons.last();
            }
    });
    runner.Expect("TTripsListWnd", buttons).Expect("TPersonsListWnd", buttons);
    AMain->ASavedDomestic->trigger();
    AMain->ASavedPersons->trigger();
    return c;
}

struct THintPage
{
    const char *File;
    // The captions it may name.
    QStringList (*May)(const TCaptions &);
    // The captions it must name, all of them (none: no such rule).
    QStringList (*Must)(const TCaptions &);
};

QStringList MainWindowCaptions(const TCaptions &C)
{
    return C.SimpleButtons + C.Menus;
}

const THintPage HintPages[] = {
    // Shown at start in the simple view: every big button is named.
    {"interface.html", MainWindowCaptions, [](const TCaptions &C) { return C.SimpleButtons; }},
    {"welcome.html", MainWindowCaptions, nullptr},
    {"backup.html", MainWindowCaptions, nullptr},
    {"autosave.html", MainWindowCaptions, nullptr},
    {"numbering.html", MainWindowCaptions, nullptr},
    {"autonumbering.html", MainWindowCaptions, nullptr},
    // Shown at the trip editor's first change of page: it names every page.
    {"trips.html", [](const TCaptions &C) { return C.TripPages; }, [](const TCaptions &C) { return C.TripPages; }},
    // Shown over the trips list and the dictionary lists: it names their buttons.
    {"dictionaries.html", [](const TCaptions &C) { return C.ListButtons + C.Menus; },
     [](const TCaptions &C) { return C.ListRowButtons; }},
};

} // namespace

TEST_F(StartedProgram, EveryHintPageNamesWhatTheWindowsItSpeaksOfShow)
{
    // The buttons, menus and pages a hint names in bold are the ones on screen.
    ASSERT_EQ(XDI()->Mode(), 0);
    ASSERT_TRUE(QFile::link(QCoreApplication::applicationDirPath() + QStringLiteral("/Hints"),
                            MyApp()->Directory() + QStringLiteral("Hints")));
    const TCaptions captions = ProgramCaptions(TV195MRV23);
    ASSERT_FALSE(captions.SimpleButtons.isEmpty());
    ASSERT_FALSE(captions.TripPages.isEmpty());
    ASSERT_FALSE(captions.ListRowButtons.isEmpty());
    ASSERT_NE(HTMLTipWnd, nullptr);
    const QRegularExpression bold(QStringLiteral("<b>(.*?)</b>"));
    for (const THintPage &p : HintPages) {
        SCOPED_TRACE(p.File);
        QFile file(MyApp()->HintsDirectory() + QLatin1String(p.File));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString page = QString::fromUtf8(file.readAll());
        QStringList named;
        for (auto it = bold.globalMatch(page); it.hasNext();)
            named << it.next().captured(1);
        const QStringList may = p.May(captions);
        for (const QString &n : std::as_const(named))
            EXPECT_TRUE(may.contains(n)) << n.toStdString() << " is not one of: " << may.join(u", ").toStdString();
        if (p.Must) {
            for (const QString &m : p.Must(captions))
                EXPECT_TRUE(named.contains(m)) << m.toStdString();
        }
        HTMLTipWnd->SetURL(QUrl::fromLocalFile(file.fileName()).toEncoded());
        HTMLTipWnd->show();
        SaveScreenshot(HTMLTipWnd, QString::fromLatin1(p.File).section(QLatin1Char('.'), 0, 0) + QStringLiteral("_hint"));
        HTMLTipWnd->hide();
    }
}

namespace {

// Reaches each window of the start-up window table as the program makes it and runs AFaults
// once on each area that AScope gives (a window, or an MDI child): whatever it lists is a
// failure named by the window's class. Answers how many areas were walked.
int WalkStartWindows(const std::function<QWidget *(QWidget *)> &AScope,
                     const std::function<QStringList(QWidget *)> &AFaults)
{
    QSet<QWidget *> walked;
    for (const TStartWindow &w : StartWindows) {
        if (!w.Reach)
            continue;
        SCOPED_TRACE(w.Name);
        auto *reached = qobject_cast<QWidget *>(w.Reach());
        EXPECT_NE(reached, nullptr);
        if (!reached)
            continue;
        QWidget *window = AScope(reached);
        if (walked.contains(window))
            continue;
        walked.insert(window);
        const QStringList faults = AFaults(window);
        EXPECT_TRUE(faults.isEmpty()) << window->metaObject()->className() << ": "
                                      << faults.join(QStringLiteral("; ")).toStdString();
    }
    return int(walked.size());
}

} // namespace

TEST_F(StartedProgram, NoWindowOffersOneAltLetterTwice)
{
    // Alt and a letter reaches one control of the window, on whichever page it shows.
    Settings()->SetShowTripsHint(false);
    TScriptedModalRunner runner; // a window opened by a page change fails the test
    const int walked = WalkStartWindows([](QWidget *AReached) { return AReached->window(); },
                                        RepeatedAltLettersOnEveryPage);
    EXPECT_GT(walked, 50);
}

TEST_F(StartedProgram, EveryLabelsAltLetterTakesTheKeysToItsOwnField)
{
    // Pressed through the window, from another field: the keys go to the field beside the
    // label, a character typed then lands there, and no other control changes. The numbering
    // page that a number typed brings up takes every key that types nothing, letters included,
    // until it is answered: it is left out here.
    Settings()->SetShowTripsHint(false);
    Settings()->SetShowAutoNumber1Hint(false);
    TScriptedModalRunner runner; // a window opened by a letter fails the test
    TScriptedMessageBoxes boxes;
    const int walked = WalkStartWindows(TabScope, LabelsNotLeadingToTheirFieldsOnEveryPage);
    EXPECT_GT(walked, 50);
    for (const auto &box : boxes.Shown())
        ADD_FAILURE() << "a box was shown: " << box.Request.Text.toStdString();
}

TEST_F(StartedProgram, TabAndShiftTabReachEveryControlOfEveryWindow)
{
    // Every shown, enabled control that takes focus is one Tab away from the others, both ways,
    // on whichever page it shows.
    Settings()->SetShowTripsHint(false);
    TScriptedModalRunner runner; // a window opened by a Tab fails the test
    TScriptedMessageBoxes boxes;
    const int walked = WalkStartWindows(TabScope, MissedByTabOnEveryPage);
    EXPECT_GT(walked, 50);
    for (const auto &box : boxes.Shown())
        ADD_FAILURE() << "a box was shown: " << box.Request.Text.toStdString();
}

TEST_F(SavedTripWithRows, TabAndShiftTabReachEveryControlOfTheTripEditorOnEveryPage)
{
    // The start-up window table holds the trip editor empty; the row editors of a saved
    // trip's lists come later than the window's tab order and must not trap Tab.
    Settings()->SetShowTripsHint(false);
    auto foreign = TvTest::MakeFullTrip(2, QStringLiteral("Z/1/03/2024"));
    Dbstorage::TvTripDBStorage()->InsertObjectTree(foreign.get());
    const struct
    {
        const char *Name;
        std::int32_t Id;
        QAction *TTV195MRV23::*List;
    } trips[] = {
        {"domestic", TripId, &TTV195MRV23::ASavedDomestic},
        {"foreign to several places", static_cast<std::int32_t>(foreign->GetId()), &TTV195MRV23::ASavedForeign}};
    for (const auto &t : trips) {
        SCOPED_TRACE(t.Name);
        TScriptedModalRunner runner;
        TScriptedMessageBoxes boxes;
        int filledLists = 0;
        runner.Expect("TTripsListWnd", TScriptedModalRunner::Do([&](TBaseForm *AForm) {
                          auto *list = qobject_cast<TTripsListWnd *>(AForm);
                          ASSERT_NE(list, nullptr);
                          list->SelectResultFrame->ClearSelection();
                          list->SelectResultFrame->AddToSelectionById(t.Id);
                          runner.Expect("TTripWnd", TScriptedModalRunner::Do([&](TBaseForm *AEditor) {
                                            for (auto *rows : AEditor->findChildren<TSmartListView *>())
                                                filledLists += rows->Count() > 0 ? 1 : 0;
                                            const QStringList missed = MissedByTabOnEveryPage(AEditor);
                                            EXPECT_TRUE(missed.isEmpty())
                                                << missed.join(QStringLiteral("; ")).toStdString();
                                            Click(AEditor, "BCancel");
                                        }));
                          list->AOpen->trigger();
                      }));
        (Wnd->*t.List)->trigger();
        EXPECT_EQ(runner.Pending(), 0);
        for (const auto &box : boxes.Shown()) // the walk changed nothing to ask about
            ADD_FAILURE() << "a box was shown: " << box.Request.Text.toStdString();
        // Legs, stays, allowances, local travels, costs, vehicles...: the walk met filled lists.
        EXPECT_GE(filledLists, 6);
    }
}
