/*
 * Checks how the library translates windows through a host object. GTL_UpdateMe takes a window,
 * finds the section named after it and asks the host what kind of component each key refers to;
 * the host then receives captions, items or hints, between a "before" and a "loaded" hook. The
 * fake host answers from plain structs and writes each setter and hook call back into them, so the
 * tests compare data and need no real windows. The host is registered for one test at a time and
 * withdrawn afterwards.
 */
#include "bindings/Guitransl.h"

#include "GuitranslTestSupport.h"

#include <QMap>

#include <functional>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

// Name, Kinds and Loaded are set by the tests; the other fields are filled by the host as the
// library calls it. Log keeps the order of those calls, which the separate maps cannot show.
struct TFakeForm
{
    QByteArray Name;
    QMap<QByteArray, int> Kinds; // the components the window has
    QString Caption;
    QMap<QByteArray, QString> Captions;
    QMap<QByteArray, QString> Hints;
    QMap<QByteArray, QStringList> Items;
    QStringList Log;
    std::function<void()> Loaded;
};

// The library passes windows around as untyped pointers and hands them back unchanged, so each one
// given to it must really point to a TFakeForm.
class TFakeHost : public TTranslHost
{
public:
    QList<TFakeForm *> AllForms;

    QList<void *> Forms() override
    {
        QList<void *> forms;
        for (TFakeForm *f : AllForms)
            forms << f;
        return forms;
    }
    QByteArray FormName(void *AForm) override { return Of(AForm)->Name; }
    int ComponentKind(void *AForm, const QByteArray &AName) override
    {
        // An unlisted name gives gtlNoComponent, which makes the library pass over that key.
        return Of(AForm)->Kinds.value(AName, gtlNoComponent);
    }
    void SetCaption(void *AForm, const QByteArray &AName, const QString &AText) override
    {
        Of(AForm)->Log << "caption " + AName;
        // An empty component name stands for the window itself, so its text goes to the title and
        // not into the map.
        if (AName.isEmpty())
            Of(AForm)->Caption = AText;
        else
            Of(AForm)->Captions[AName] = AText;
    }
    void SetItems(void *AForm, const QByteArray &AName, const QStringList &AItems) override
    {
        Of(AForm)->Log << "items " + AName;
        Of(AForm)->Items[AName] = AItems;
    }
    void SetHint(void *AForm, const QByteArray &AName, const QString &AText) override
    {
        Of(AForm)->Log << "hint " + AName;
        Of(AForm)->Hints[AName] = AText;
    }
    void OnBeforeShellLoad(void *AForm) override { Of(AForm)->Log << "before"; }
    void OnShellLoaded(void *AForm) override
    {
        Of(AForm)->Log << "loaded";
        // Calling an empty std::function throws, and most tests leave this hook unset.
        if (Of(AForm)->Loaded)
            Of(AForm)->Loaded();
    }

private:
    static TFakeForm *Of(void *AForm) { return static_cast<TFakeForm *>(AForm); }
};

class GuitranslWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!GUITranslLoaded())
            InitGUITransl("transl.so");
        // Each line of VALUEWND stands for one kind of result: a key equal to the window's name
        // gives the title, "@" marks a hint, semicolons separate list items, and LMissing names no
        // component.
        const QByteArray language = LangFile({
            "[VALUEWND]",
            "ValueWnd=Wartość",
            "LValue=Podaj wartość:||(liczba)",
            "BOK=&OK",
            "BSave=Zapisz && zamknij",
            "TBNewDoc=@Nowa delegacja",
            "CBKind=Krajowa;Zagraniczna;",
            "LMissing=Nie ma takiej kontrolki",
            "",
            "",
            "[EXPORTREPORTWND]",
            "GBTitle=Tytuł",
            "BCancel=Anuluj",
            "",
            "",
            "[XLSREPORTWND]",
            "$include=EXPORTREPORTWND;",
            "XlsReportWnd=Eksport do Excela",
            "GBTitle=Tytuł arkusza",
            "",
            "",
            "[TRIPREMARKSWND]",
            "$include=BASEOBJECTWND;",
            "TripRemarksWnd=Uwagi do delegacji",
            "SBRevert=Przywróć",
        });
        ASSERT_TRUE(GTL_ActivateShell(0));
        const TGTLStream stream{language.constData(), language.size()};
        ASSERT_TRUE(GTL_LoadShellMem(&stream));
        GTL_SetAppObject(FHost.Table());

        // Kinds leaves out LMissing, which has a text, and contains Other, which has none; neither
        // may produce a call.
        FValue.Name = "ValueWnd";
        FValue.Kinds = {{"LValue", gtlCaptioned},   {"BOK", gtlCaptioned},   {"BSave", gtlCaptioned},
                        {"TBNewDoc", gtlCaptioned}, {"CBKind", gtlListLike}, {"Other", gtlCaptioned}};
        FXls.Name = "XlsReportWnd";
        FXls.Kinds = {{"GBTitle", gtlCaptioned}, {"BCancel", gtlCaptioned}};
        FRemarks.Name = "TripRemarksWnd";
        FRemarks.Kinds = {{"SBRevert", gtlCaptioned}};
        FHost.AllForms = {&FValue, &FXls, &FRemarks};
    }

    // Withdraws the host before the fixture destroys FHost, so the library is not left calling a
    // dead object.
    void TearDown() override { GTL_SetAppObject(nullptr); }

    TFakeHost FHost;
    TFakeForm FValue;
    TFakeForm FXls;
    TFakeForm FRemarks;
};

} // namespace

TEST_F(GuitranslWindow, WindowSectionGivesCaptionsItemsAndHints)
{
    EXPECT_TRUE(GTL_UpdateMe(&FValue));
    EXPECT_EQ(FValue.Caption, QStringLiteral("Wartość"));
    EXPECT_EQ(FValue.Captions.value("LValue"), QStringLiteral("Podaj wartość:\n(liczba)"));
    EXPECT_EQ(FValue.Captions.value("BOK"), QStringLiteral("&OK"));
    EXPECT_EQ(FValue.Captions.value("BSave"), QStringLiteral("Zapisz && zamknij"));
    // The leading "@" is removed and sends the text to the hint alone; the caption must stay
    // untouched.
    EXPECT_EQ(FValue.Hints.value("TBNewDoc"), QStringLiteral("Nowa delegacja"));
    EXPECT_FALSE(FValue.Captions.contains("TBNewDoc"));
    EXPECT_EQ(FValue.Items.value("CBKind"), QStringList({"Krajowa", "Zagraniczna"}));
    // A key naming no component of the window, and a component without a key, are left alone.
    EXPECT_FALSE(FValue.Captions.contains("LMissing"));
    EXPECT_FALSE(FValue.Captions.contains("Other"));
    // first() and last() need a list that is not empty, and the two hooks must be separate
    // entries.
    ASSERT_GE(FValue.Log.size(), 2);
    EXPECT_EQ(FValue.Log.first(), QStringLiteral("before"));
    EXPECT_EQ(FValue.Log.last(), QStringLiteral("loaded"));
}

TEST_F(GuitranslWindow, OwnKeysWinOverIncludedOnes)
{
    GTL_UpdateMe(&FXls);
    EXPECT_EQ(FXls.Caption, QStringLiteral("Eksport do Excela"));
    EXPECT_EQ(FXls.Captions.value("GBTitle"), QStringLiteral("Tytuł arkusza"));
    // BCancel is not in the window's own section; it arrives only through the include of
    // EXPORTREPORTWND.
    EXPECT_EQ(FXls.Captions.value("BCancel"), QStringLiteral("Anuluj"));
}

TEST_F(GuitranslWindow, IncludeOfAMissingSectionStillTranslatesTheWindow)
{
    // BASEOBJECTWND is defined nowhere. The include is passed over, and the result is still true
    // because the window's own section exists.
    EXPECT_TRUE(GTL_UpdateMe(&FRemarks));
    EXPECT_EQ(FRemarks.Caption, QStringLiteral("Uwagi do delegacji"));
    EXPECT_EQ(FRemarks.Captions.value("SBRevert"), QStringLiteral("Przywróć"));
}

TEST_F(GuitranslWindow, WindowWithoutASectionStillGetsItsHooks)
{
    TFakeForm other;
    other.Name = "CalendarWnd";
    other.Kinds = {{"BOK", gtlCaptioned}};
    // False means that no section was found. The log then holds the two hooks alone, with no
    // setter call between them.
    EXPECT_FALSE(GTL_UpdateMe(&other));
    EXPECT_EQ(other.Log, QStringList({"before", "loaded"}));
}

TEST_F(GuitranslWindow, UpdateAllTranslatesEveryWindow)
{
    GTL_UpdateAll();
    EXPECT_EQ(FValue.Caption, QStringLiteral("Wartość"));
    EXPECT_EQ(FXls.Caption, QStringLiteral("Eksport do Excela"));
    EXPECT_EQ(FRemarks.Caption, QStringLiteral("Uwagi do delegacji"));
    // Exactly one "loaded" entry shows that no window was updated twice in a single pass.
    for (const TFakeForm *form : {&FValue, &FXls, &FRemarks})
        EXPECT_EQ(form->Log.count(QStringLiteral("loaded")), 1) << form->Name.constData();
}

TEST_F(GuitranslWindow, AWindowTranslatesAnotherFromItsHook)
{
    // Only FValue is listed, so FRemarks can get its title solely from the nested call, which runs
    // while GTL_UpdateAll is still working.
    FHost.AllForms = {&FValue};
    FValue.Loaded = [this] { GTL_UpdateMe(&FRemarks); };
    GTL_UpdateAll();
    EXPECT_EQ(FValue.Caption, QStringLiteral("Wartość"));
    EXPECT_EQ(FRemarks.Caption, QStringLiteral("Uwagi do delegacji"));
}

TEST_F(GuitranslWindow, ExceptionOfAHookReachesTheCaller)
{
    // The exception starts in a host callback and has to pass through the library to the caller
    // with its type intact.
    FValue.Loaded = [] { throw std::runtime_error("hook failed"); };
    EXPECT_THROW(GTL_UpdateMe(&FValue), std::runtime_error);
    // The library stays usable.
    EXPECT_TRUE(GTL_UpdateMe(&FXls));
    // Plain lookups must work after the exception too, not just window updates.
    EXPECT_EQ(GTL_LngStr("VALUEWND", "ValueWnd"), QByteArray("Wartość"));
}

TEST_F(GuitranslWindow, NothingHappensWithoutAHost)
{
    GTL_SetAppObject(nullptr);
    EXPECT_FALSE(GTL_UpdateMe(&FValue));
    GTL_UpdateAll();
    // An empty log shows that without a host not even the hooks run.
    EXPECT_EQ(FValue.Log, QStringList());
}
