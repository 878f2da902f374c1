/*
 * Checks how a list of client extensions turns the answers of its members into one answer, and
 * what it says when it has no members. The test extension writes its number into a log shared by
 * the whole test, so the log shows who was asked and in what order. Each question has its own
 * stopping rule, and the tests tell them apart by registering an agreeing and a refusing extension
 * in different orders. The program-wide list is changed in the scoped test alone, where a scope
 * object takes the entry out again.
 */
#include "Dbappclientext.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// An extension with set answers that notes which of them were asked.
class Extension : public TDBAppClientExtension
{
public:
    Extension(bool AAnswer, bool ASetsAnswered, std::vector<int> *ALog, int AName)
        : FAnswer(AAnswer), FSetsAnswered(ASetsAnswered), FLog(ALog), FName(AName)
    {
    }
    bool CanOutputDocument(TObjectBaseWnd *, TBasicDataObject *, bool) override { return Note(); }
    bool BuildDocumentScript(TObjectBaseWnd *, TBasicDataObject *, QStringList &ALines) override
    {
        // The line is added by an agreeing extension alone, so the collected lines show whose
        // script was taken.
        if (FAnswer)
            ALines << QStringLiteral("script");
        return Note();
    }
    bool CanDeleteSelected(TObjectListBaseWnd *, bool &AAnswered) override
    {
        // This sets the flag to true or leaves it as it is, so a false that a test sees afterwards
        // was put there by the list.
        if (FSetsAnswered)
            AAnswered = true;
        return Note();
    }
    bool DeleteObjects(TObjectListBaseWnd *, std::uint32_t, const std::uint32_t *, std::int32_t) override
    {
        return Note();
    }
    void AfterDeleteObjects(TObjectListBaseWnd *, std::uint32_t, const std::uint32_t *, std::int32_t) override
    {
        Note();
    }

private:
    bool Note()
    {
        FLog->push_back(FName);
        return FAnswer;
    }
    bool FAnswer, FSetsAnswered;
    // Not owned: the vector must outlive the extension, which is why each test declares the log
    // first.
    std::vector<int> *FLog;
    int FName;
};

} // namespace

TEST(ClientExtensions, EmptyListDefaults)
{
    TDBAppClientExtensionsList *list = DBAppClientExtensions();
    EXPECT_EQ(list, DBAppClientExtensions());
    EXPECT_EQ(0, list->ExtensionsCount());
    EXPECT_TRUE(list->CanOutputDocument(nullptr, nullptr, false));
    QStringList lines;
    EXPECT_FALSE(list->BuildDocumentScript(nullptr, nullptr, lines));
    EXPECT_TRUE(lines.isEmpty());
    // Starts as true so that the false expected below proves that the list resets the flag itself.
    bool answered = true;
    EXPECT_TRUE(list->CanDeleteSelected(nullptr, answered));
    EXPECT_FALSE(answered);
    const std::uint32_t ids[] = {3, 9};
    EXPECT_FALSE(list->DeleteObjects(nullptr, 7, ids, 2));
    list->AfterDeleteObjects(nullptr, 7, ids, 2);
}

TEST(ClientExtensions, FirstRefusalOrFirstWorkerDecides)
{
    std::vector<int> log;
    TDBAppClientExtensionsList list;
    list.Register(new Extension(false, false, &log, 1));
    list.Register(new Extension(true, true, &log, 2));
    // Number 1 refuses and that settles it: number 2 would agree, yet the log shows that it was
    // not asked.
    EXPECT_FALSE(list.CanOutputDocument(nullptr, nullptr, true));
    EXPECT_EQ(std::vector<int>{1}, log);

    log.clear();
    QStringList lines;
    // Here false means "not mine", so the list goes on to number 2, whose true ends the search.
    EXPECT_TRUE(list.BuildDocumentScript(nullptr, nullptr, lines));
    EXPECT_EQ((std::vector<int>{1, 2}), log);
    EXPECT_EQ(QStringList{QStringLiteral("script")}, lines);

    log.clear();
    EXPECT_TRUE(list.DeleteObjects(nullptr, 1, nullptr, 0));
    list.AfterDeleteObjects(nullptr, 1, nullptr, 0);
    // The first 1, 2 come from the search for a worker in DeleteObjects. The second pair is the
    // notice after the deletion, which goes to both, whatever they answered.
    EXPECT_EQ((std::vector<int>{1, 2, 1, 2}), log);
    // A missing second entry turns the left-over value into 0, so one comparison checks both the
    // entry and the count.
    EXPECT_EQ(2, list.Extension(1) == nullptr ? 0 : list.ExtensionsCount());
}

TEST(ClientExtensions, AnsweredAgreementStopsTheQuestion)
{
    std::vector<int> log;
    TDBAppClientExtensionsList list;
    // Number 2 would refuse, but number 1 agrees and marks the question as answered, which ends
    // the round.
    list.Register(new Extension(true, true, &log, 1));
    list.Register(new Extension(false, false, &log, 2));
    bool answered = false;
    EXPECT_TRUE(list.CanDeleteSelected(nullptr, answered));
    EXPECT_TRUE(answered);
    EXPECT_EQ(std::vector<int>{1}, log);

    TDBAppClientExtensionsList agreeing;
    agreeing.Register(new Extension(true, false, &log, 3));
    // The flag is still true from the list above. This extension agrees without setting it, so it
    // must come back false.
    EXPECT_TRUE(agreeing.CanDeleteSelected(nullptr, answered));
    EXPECT_FALSE(answered);
}

TEST(ClientExtensions, AScopedRegistrationLeavesTheProgramsListAsItWas)
{
    std::vector<int> log;
    Extension refusing(false, false, &log, 1);
    {
        TScopedDBAppClientExtension scope(&refusing);
        ASSERT_EQ(1, DBAppClientExtensions()->ExtensionsCount());
        bool answered = false;
        EXPECT_FALSE(DBAppClientExtensions()->CanDeleteSelected(nullptr, answered));
    }
    // Taken out, not freed: the stack object is still asked directly.
    EXPECT_EQ(0, DBAppClientExtensions()->ExtensionsCount());
    bool answered = false;
    EXPECT_TRUE(DBAppClientExtensions()->CanDeleteSelected(nullptr, answered));
    // The log holds the one call made inside the scope; the question asked after it got the empty
    // list's default.
    EXPECT_EQ(std::vector<int>{1}, log);
}
