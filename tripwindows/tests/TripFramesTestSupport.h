#pragma once

// What the tests of the trip's item frames and small dialogs share: a fresh trip database
// (picked objects and the country queries read it), the built-in currencies as the
// program's lists, the built-in language with the window host, Polish regional settings,
// trips built with the rules' helpers, and a host window for a frame.

#include "TripForm.h"
#include "TripRulesTestSupport.h"
#include "TripWindowsTestSupport.h"
#include "TvDatabaseTestSupport.h"

#include "base/Clock.h"
#include "bindings/Guitransl.h"
#include "dbengine/Multistorage.h"
#include "shell/core/AppSettings.h"
#include "core/Dbappcommonsnumutils.h"
#include "lists/SmartListView.h"
#include "shell/BaseForm.h"
#include "shell/DataSaving.h"
#include "shell/Messageboxes.h"
#include "shell/QtTranslHost.h"
#include "testsupport/Screenshot.h"
#include "testsupport/ScriptedMessageBoxes.h"
#include "testsupport/ScriptedModalRunner.h"
#include "testsupport/TempDir.h"
#include "tripmodel/Tvdbstorage.h"
#include "windows/ObjectsFrm.h"
#include "testsupport/ShellLanguage.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QVBoxLayout>
#include <QtTest/QTest>

#include <memory>
#include <optional>
#include <vector>

namespace TripFramesTest {

// For a test's run: the company kept in AFolder, the clock fixed on 15 March 2024 at 9:00 and
// the hints and the automatic backup off. The former company, settings and clock come back
// at the end.
class TTestCompany
{
public:
    explicit TTestCompany(const QString &AFolder)
        : FFormerMode(MultiStorage()->FMode), FFormerSingle(MultiStorage()->FSingleDirectory),
          FFormerSettings(*Settings())
    {
        Clock::SetFixed(QDateTime(QDate(2024, 3, 15), QTime(9, 0)));
        MultiStorage()->FMode = msSingle;
        MultiStorage()->FSingleDirectory = AFolder + QLatin1Char('/');
        Settings()->SetShowTripsHint(false);
        Settings()->SetShowAutoNumber1Hint(false);
        Settings()->SetDoAutobackup(false);
    }
    ~TTestCompany()
    {
        *Settings() = FFormerSettings;
        MultiStorage()->FMode = FFormerMode;
        MultiStorage()->FSingleDirectory = FFormerSingle;
        Clock::Release();
    }
    TTestCompany(const TTestCompany &) = delete;
    TTestCompany &operator=(const TTestCompany &) = delete;

private:
    TMultiStorageMode FFormerMode;
    QString FFormerSingle;
    TMySettings FFormerSettings;
};

using RulesTest::At;
using RulesTest::Money;

// The list window to pick from: answers with fixed ids of one object type.
class TFakePickWnd : public TBaseForm, public TObjectsFramePickWnd
{
public:
    explicit TFakePickWnd(std::uint16_t AType) : TBaseForm(nullptr, 0), FType(AType) { SetDynamicPopup(true); }

    TBaseForm *PickForm() override { return this; }
    void RunQuery() override {}
    void FillGrid() override {}
    void SetPickMultiSelect(bool AValue) override { MultiSelect = AValue; }
    std::uint16_t GetPickObjectType() override { return FType; }
    std::int32_t GetPickedCount() override { return std::int32_t(Ids.size()); }
    std::int32_t GetPickedId(std::int32_t AN) override { return std::int32_t(Ids.at(std::size_t(AN))); }
    TSelectRecord *GetPickedRow(std::int32_t) override { return nullptr; }
    std::int32_t GetPickIdColumn() override { return 0; }
    std::int32_t GetPickTypeColumn() override { return 0; }

    std::vector<std::uint32_t> Ids;
    bool MultiSelect = false;

private:
    std::uint16_t FType;
};

// Answers the trip editor's question before a changed trip is thrown away with "Porzuć", so
// that a test may close an editor it changed; any other box not scripted fails the test.
class TDiscardingMessageBoxes : public Messageboxes::TMsgBoxBackend
{
public:
    int Show(const Messageboxes::TMsgBoxRequest &ARequest) override
    {
        if ((ARequest.Flags & MB_TYPEMASK) == MB_YESNOCANCEL && ARequest.ButtonTexts.value(1) == QStringLiteral("&Porzuć"))
            return IDNO;
        ADD_FAILURE() << "unexpected message box: " << ARequest.Text.toStdString();
        return Messageboxes::DefaultCancelAnswer(ARequest.Flags);
    }
};

class TripFrames : public TvTest::TvDatabaseTest, public RulesTest::TTripBuilder
{
protected:
    void SetUp() override
    {
        FFormerBackend = Messageboxes::SetBackend(&FDiscarding);
        TvDatabaseTest::SetUp();
        ASSERT_TRUE(ActivateBuiltInShellLanguage());
        InstallTranslHost();
        FixRegionalSettings(TRegionalSettings{u',', u' ', u':'});
        Messageboxes::SetTitleSource([] { return QStringLiteral("Delegacje"); });
        ASSERT_NO_FATAL_FAILURE(FCurrencies.Install(*Store));
        LoadCountries(*Store);
    }

    void TearDown() override
    {
        Host.reset();
        FCurrencies.Restore();
        Messageboxes::SetTitleSource({});
        ReleaseRegionalSettings();
        TvDatabaseTest::TearDown();
        Messageboxes::SetBackend(FFormerBackend);
    }

    // AFrame inside a shown window of a realistic size, as the trip editor holds it.
    template <class T>
    T *Place(T *AFrame, int AWidth = 720, int AHeight = 260)
    {
        Host = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(Host.get());
        AFrame->setParent(Host.get());
        layout->addWidget(AFrame);
        Host->resize(AWidth, AHeight);
        Host->show();
        QApplication::processEvents();
        return AFrame;
    }

    std::uint32_t CurrencyId(const char *ACode) { return ::CurrencyIdByCode(ACode); }

    std::unique_ptr<QWidget> Host;

private:
    TvTest::TInstalledCurrencies FCurrencies;
    TDiscardingMessageBoxes FDiscarding;
    Messageboxes::TMsgBoxBackend *FFormerBackend = nullptr;
};

// The trip editor over a test company: the dictionaries are not saved on their own, the
// numbers are typed, and the program's data file is written from the test's storage.
class TripEditorFrames : public TripFrames
{
protected:
    void SetUp() override
    {
        TripFrames::SetUp();
        Company.emplace(Dir.path());
        Settings()->SetAutoSavePersons(false);
        Settings()->SetAutoSaveDestinations(false);
        Settings()->SetAutoSaveVehicles(false);
        Settings()->SetAutoSaveRoutes(false);
        Settings()->SetNumberingMode(nmUser);
        SetDataFileReplaceable(true);
        Dbstorage::TvTripDBStorage()->VersionSign = Store->VersionSign;
        Dbstorage::TvTripDBStorage()->ArchiveVersionSign = Store->ArchiveVersionSign;
        Window = std::make_unique<TTripWnd>();
        Window->OnShellLoaded();
    }
    void TearDown() override
    {
        Window.reset();
        Company.reset();
        TripFrames::TearDown();
    }

    void Show()
    {
        Window->show();
        Window->activateWindow();
        QApplication::processEvents();
    }

    template <class T>
    T *Control(const char *AName)
    {
        return Child<T>(Window.get(), AName);
    }

    testsupport::TempDir Dir;
    std::unique_ptr<TTripWnd> Window;

private:
    std::optional<TTestCompany> Company;
};

inline TSmartListItem *Row(TObjectsFrame *AFrame, int AIndex)
{
    return AFrame->List()->Items()->Items(AIndex);
}

// The text a cell shows (dictionary captions for ids).
inline QString CellText(TObjectsFrame *AFrame, int ARow, int AColumn)
{
    return Row(AFrame, ARow)->Cells(AColumn)->BuildValueStr();
}

inline QStringList Captions(TObjectsFrame *AFrame)
{
    QStringList captions;
    TSmartListColumns *columns = AFrame->List()->Columns();
    for (int i = 0; i < columns->Count(); ++i)
        captions << columns->Columns(i)->Caption();
    return captions;
}

inline QStringList DictionaryCaptions(const TSmartListDictionary &ADictionary)
{
    QStringList captions;
    for (int i = 0; i < ADictionary.GetCount(); ++i)
        captions << ADictionary.GetCaptions(i);
    return captions;
}

} // namespace TripFramesTest
