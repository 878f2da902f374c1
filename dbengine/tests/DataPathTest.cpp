// Data objects, lists, dictionaries and select queries reaching the record store through
// the server core, end to end.

#include "ProtocolTestModel.h"

#include "dbengine/Databaseclient.h"
#include "Datacore2Dictionaries.h"
#include "Datacore2Requests.h"

#include "platform/xmlkit/XML.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace Network;
using namespace ProtocolTestModel;
using namespace TestModel;

namespace {

// Each test gets its own fixture object, so every one starts with a new store and server in S.
// NewTree builds a tree in memory without storing it, ReadBack loads a second copy through the
// server, and ItemNames reduces either to a list of names that can be compared.
class DataPath : public ::testing::Test
{
protected:
    // A parent with a child, a referential child and its items named as given.
    std::unique_ptr<TParent> NewTree(const QStringList &AItems)
    {
        // The name carries double quotes and angle brackets and the date is a leap day, so a step
        // on the way to the store that escapes or parses badly shows up when the tree is read
        // back.
        auto parent = std::make_unique<TParent>();
        parent->Items->GetQuery()->SetObjectType(ItemsQuery);
        parent->Name.SetAsString(QStringLiteral("Delegacja \"A\" <1>"));
        parent->Amount.SetAsString(QStringLiteral("123.4500"));
        parent->Date.SetAsString(QStringLiteral("2024-02-29"));
        parent->Child->Name.SetAsString(QStringLiteral("dziecko"));
        parent->Child->Count = 3;
        for (const QString &name : AItems) {
            // The cast relies on the list creating TItem objects. FInserted is set by hand to mark
            // the item as new; after a successful insert the list is expected to count no inserted
            // items any more.
            auto *item = static_cast<TItem *>(parent->Items->AddNew());
            item->Name.SetAsString(name);
            item->FInserted = true;
        }
        return parent;
    }

    // Items marked deleted stay in the list, so they are skipped here. That lets an edited list in
    // memory be compared with one read from the store, where the deleted records are gone.
    static QStringList ItemNames(TParent &AParent)
    {
        QStringList names;
        for (std::int32_t i = 0; i < AParent.Items->GetItemCount(); ++i)
            if (!AParent.Items->GetItem(i)->FDeleted)
                names << static_cast<TItem *>(AParent.Items->GetItem(i))->Name.AsString();
        return names;
    }

    // A fresh parent read back by id.
    std::unique_ptr<TParent> ReadBack(std::uint32_t AId)
    {
        // The new object knows nothing but its id and the query for its items, so whatever it
        // holds afterwards came from the store. A missing id makes Retrieve throw EDatabaseError
        // instead of returning an empty parent.
        auto parent = std::make_unique<TParent>();
        parent->Items->GetQuery()->SetObjectType(ItemsQuery);
        parent->SetId(AId);
        parent->Retrieve(0);
        return parent;
    }

    // As a fixture member, it outlives the local objects of a test body, so trees and lists are
    // destroyed while the store and server still exist.
    ProtocolTestModel::Scope S;
};

} // namespace

// One tree goes through insert, edit, update, archive and restore, and is then compared with the
// copy still in memory. The items go from one, two, three to "two, changed", three, four.
TEST_F(DataPath, TreeSurvivesInsertEditUpdateArchiveAndRestore)
{
    auto tree = NewTree({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    const std::uint32_t id = tree->InsertTreeIntoDatabase();
    ASSERT_NE(0u, id);
    // The owned child gets a record of its own, and its new id is copied into the parent's
    // ChildId. The same link is compared again after the restore.
    EXPECT_EQ(QString::number(tree->Child->GetId()), tree->ChildId.AsString());
    EXPECT_EQ(0, tree->Items->CountInserted());
    EXPECT_EQ(0u, tree->Ref->GetId()); // a referential child is never stored with the tree
    EXPECT_EQ(1, S.Store.GetObjectCount(ChildType));
    EXPECT_EQ(3, S.Store.GetObjectCount(ItemType));

    // The window's edit: one item added, one removed, one changed, and the parent renamed.
    tree->ClearFlags(ofModified);
    // The flags are cleared before the edits, so the marks set below describe this edit and not
    // the earlier building of the tree.
    auto *added = static_cast<TItem *>(tree->Items->AddNew());
    added->Name.SetAsString(QStringLiteral("four"));
    added->FInserted = true;
    // Marking does not shift the list: "one" keeps index 0, so GetItem(1) on the next line is
    // still "two".
    tree->Items->MarkDeleted(tree->Items->GetItem(0));
    auto *changed = static_cast<TItem *>(tree->Items->GetItem(1));
    changed->Name.SetAsString(QStringLiteral("two, changed"));
    // The set holds the single entry 0 instead of listing the name columns, yet the new names of
    // both the item and the parent are expected in the store after the update.
    TSmartColsRange all;
    all << 0u;
    changed->SetChangedColumns(all);
    changed->FModified = true;
    // Single quotes, a line break and Polish letters test the update path with other characters
    // than the insert used.
    tree->Name.SetAsString(QStringLiteral("Delegacja 'B'\r\nz nową linią"));
    tree->SetChangedColumns(all);
    tree->UpdateTreeInDatabase(true);
    // Three records plus one added minus one removed is three again, so the count alone would not
    // reveal an update that did nothing. The names compared after the restore do.
    EXPECT_EQ(3, S.Store.GetObjectCount(ItemType));
    EXPECT_TRUE(tree->Items->GetItem(0)->FDeleted); // it stays in the list, marked

    // Saved, emptied and restored, the tree reads back as it was edited.
    const QString file = S.Dir.file(QStringLiteral("trevio.dat"));
    // The store is emptied and checked between saving and restoring. Without that, the later
    // comparison could pass on records that had never left the store.
    S.Store.SaveArchiveToFile(file, true);
    S.Store.ClearAll();
    EXPECT_EQ(0, S.Store.GetObjectCount(ItemType));
    S.Store.RestoreArchiveFromFile(file);

    auto back = ReadBack(id);
    EXPECT_EQ(tree->Name.AsString(), back->Name.AsString());
    EXPECT_EQ(tree->Amount.AsString(), back->Amount.AsString());
    EXPECT_EQ(tree->Date.AsString(), back->Date.AsString());
    EXPECT_EQ(tree->ChildId.AsString(), back->ChildId.AsString());
    EXPECT_EQ(QStringLiteral("dziecko"), back->Child->Name.AsString());
    EXPECT_EQ(3, back->Child->Count);
    EXPECT_EQ(ItemNames(*tree), ItemNames(*back));
    EXPECT_EQ(QStringList({QStringLiteral("two, changed"), QStringLiteral("three"), QStringLiteral("four")}),
              ItemNames(*back));
    // The items must also keep their link to the parent, which consists of its id and its type;
    // matching names alone would not prove that.
    for (std::int32_t i = 0; i < back->Items->GetItemCount(); ++i) {
        auto *item = static_cast<TItem *>(back->Items->GetItem(i));
        EXPECT_EQ(id, item->ParentId);
        EXPECT_EQ(std::uint32_t(ParentType), item->ParentTypeId);
    }
}

// Repeated loading must replace the items, not append to them. ReadBack loads the list once and
// the loop 1000 times more, so appending three items a time would end at 3003.
TEST_F(DataPath, AListRetrievedAThousandTimesHoldsOneGenerationOfItems)
{
    auto tree = NewTree({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
    const std::uint32_t id = tree->InsertTreeIntoDatabase();
    auto back = ReadBack(id);
    TItemsList *list = back->Items;
    for (int i = 0; i < 1000; ++i)
        list->Retrieve(0);
    EXPECT_EQ(3, list->GetItemCount());
    // The child count is checked beside the item count, because replaced items could leave the
    // item list and still hang on as children of the list object.
    EXPECT_EQ(3, list->GetChildCount());
    EXPECT_EQ(QStringList({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}), ItemNames(*back));
}

TEST_F(DataPath, DeletingTheRootRemovesItsStoredTree)
{
    auto tree = NewTree({QStringLiteral("one"), QStringLiteral("two")});
    const std::uint32_t id = tree->InsertTreeIntoDatabase();
    EXPECT_TRUE(tree->ExistsInDatabase());
    tree->DeleteFromDatabase();
    // The request is examined before ObjectExistsInDatabase is called, since the server keeps the
    // latest request and a further one would replace it. It names the root's id, and the item
    // records must be gone as well.
    EXPECT_EQ(QByteArray("8"), S.Server.Request().GetRawString(KwAction));
    EXPECT_EQ(QString::number(id), S.Server.Request().GetString(KwId));
    EXPECT_FALSE(ObjectExistsInDatabase(ParentType, id));
    EXPECT_EQ(0, S.Store.GetObjectCount(ItemType));
}

TEST_F(DataPath, ReadingAMissingObjectRaisesTheStoreError)
{
    // Nothing was stored, so id 77 cannot exist. The failure is reported twice: as an exception,
    // and as code 14 kept on the client after the exception has been caught.
    TParent parent;
    parent.SetId(77);
    EXPECT_THROW(parent.Retrieve(0), EDatabaseError);
    EXPECT_EQ(14, DatabaseClient()->LastErrorCode);
}

TEST_F(DataPath, DeleteObjectsByIdsSendsTheIdsJoined)
{
    // No records with these ids exist; what counts is the shape of the request, one action with
    // the ids joined by semicolons. The last argument is the length of the array and must match
    // it.
    const std::uint32_t ids[] = {3, 9, 12};
    DeleteObjectsByIds(ParentType, ids, 3);
    EXPECT_EQ(8, S.Server.Request().GetInt(KwAction));
    EXPECT_EQ(std::int32_t(ParentType), S.Server.Request().GetInt(KwObjectType));
    EXPECT_EQ(QStringLiteral("3;9;12"), S.Server.Request().GetString(KwId));
}

TEST_F(DataPath, LockTestAndUnlockTravelAsRequests)
{
    auto tree = NewTree({QStringLiteral("one")});
    tree->InsertTreeIntoDatabase();
    // Nobody has locked the tree, so both the parent and its list report no lock. The unlock that
    // follows is still sent as a request, although there is no lock to release.
    EXPECT_FALSE(tree->IsLockedInDatabase());
    EXPECT_FALSE(tree->Items->IsLockedInDatabase());
    tree->UnlockInDatabase();
    EXPECT_EQ(7, S.Server.Request().GetInt(KwAction));
}

TEST_F(DataPath, MemoDictionaryKeepsMultiLineTextsOverTheRequestLines)
{
    // The texts cover CR LF, a lone LF, a lone CR, a tab, quotes and markup characters. Each must
    // come back exactly as written, so a lone LF may not turn into CR LF here, unlike in the texts
    // of select results.
    const QString texts[] = {
        QStringLiteral("pierwsza linia\r\ndruga linia"),
        QStringLiteral("lone LF\nlone CR\rtab\tend"),
        QStringLiteral("quote \" apostrophe ' <tag> & amp;"),
    };
    TDictionary memo(TMemoDictItem::ObjectType);
    for (const QString &text : texts) {
        auto *entry = static_cast<TDictionaryItem *>(memo.AddNew());
        // The two column numbers tell a generic entry which field carries its text and which its
        // extra value. The entries read back below are given the same numbers before Retrieve.
        entry->TextColumn = 173;
        entry->ExtraColumn = 172;
        entry->ExtraValue = 5;
        entry->Text = text;
        entry->FInserted = true;
    }
    memo.InsertTreeIntoDatabase(); // action 4 per entry
    EXPECT_EQ(4, S.Server.Request().GetInt(KwAction));
    ASSERT_EQ(3, S.Store.GetObjectCount(TMemoDictItem::ObjectType));

    // Read back by the list query and one read (action 6) per entry.
    TDictionary back(TMemoDictItem::ObjectType);
    back.GetQuery()->SetObjectType(MemoQuery);
    back.GetQuery()->Execute();
    for (std::int32_t r = 0; r < back.GetQuery()->Result->GetRecordCount(); ++r) {
        auto *entry = static_cast<TDictionaryItem *>(back.AddNew());
        entry->TextColumn = 173;
        entry->ExtraColumn = 172;
        // Just the id is taken from the query row. The text comes from the separate read, so the
        // line break handling of select answers does not touch it.
        entry->FId = back.GetQuery()->Result->GetRecord(r)->GetField(0)->AsUnsigned();
        entry->Retrieve(0);
    }
    EXPECT_EQ(6, S.Server.Request().GetInt(KwAction));
    ASSERT_EQ(3, back.GetItemCount());
    // Comparing by index relies on the query listing the entries in the order they were inserted.
    for (std::int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(texts[i], back.GetItem(i)->Text);
        EXPECT_EQ(5, back.GetItem(i)->ExtraValue);
    }
    // Removing an entry and saving the dictionary deletes its record (action 8).
    back.MarkDeleted(back.GetItem(0));
    // Clearing the modified flags after MarkDeleted must leave the deletion mark in place, as the
    // update is expected to send the delete. The entry itself stays in the list, so its id can
    // still be asked for afterwards.
    back.ClearFlags(ofModified);
    back.UpdateTreeInDatabase(true);
    EXPECT_EQ(8, S.Server.Request().GetInt(KwAction));
    EXPECT_EQ(2, S.Store.GetObjectCount(TMemoDictItem::ObjectType));
    EXPECT_FALSE(ObjectExistsInDatabase(TMemoDictItem::ObjectType, back.GetItem(0)->GetId()));
}

// A read names its columns in the request when a skip set is given and leaves them out otherwise.
// The mode passed to Retrieve travels along in both cases.
TEST_F(DataPath, ReadRequestNamesColumnsOnlyWhenTheSetsNarrowThem)
{
    TMemoDictItem stored;
    stored.Text.SetAsString(QStringLiteral("t"));
    const std::uint32_t id = stored.InsertTreeIntoDatabase();
    struct Row
    {
        const char *Name;
        bool Skip;
        bool Columns;
    } rows[] = {{"all columns", false, false}, {"a skipped column", true, true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Name);
        TDictionaryItem entry(TMemoDictItem::ObjectType);
        entry.FId = id;
        entry.TextColumn = 173;
        if (row.Skip) {
            TSmartColsRange skip;
            // Column 4 is not the text column 173, so skipping it narrows the request but the text
            // must still arrive.
            skip << 4u;
            entry.SetSkipColumns(skip);
        }
        entry.Retrieve(2);
        EXPECT_EQ(row.Columns, S.Server.Request().Exists(KwColumns));
        EXPECT_EQ(2, S.Server.Request().GetInt(KwMode));
        EXPECT_EQ(QStringLiteral("t"), entry.Text);
    }
}

TEST_F(DataPath, PublicDictionaryLoadsOnFirstUseAndGivesTextsOfAMask)
{
    // Constructing the object does not run the query; Dictionary stays null until GetDictionary is
    // first called.
    TPublicDictionary letters(LettersQuery, 61, 62, 0, 0);
    EXPECT_EQ(nullptr, letters.Dictionary);
    letters.Unload(); // never loaded: nothing happens
    TDictionary *dictionary = letters.GetDictionary();
    ASSERT_NE(nullptr, dictionary);
    // Ids act as bits of the mask. 15 selects A, B and D, while 4 alone yields no text. With -1
    // every bit is set and the result is still A;B;D, although the dictionary holds four entries.
    struct Row
    {
        std::int32_t Mask;
        QString Texts;
    } rows[] = {
        {15, QStringLiteral("A;B;D")}, {4, QString()}, {0, QString()}, {16, QString()}, {-1, QStringLiteral("A;B;D")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Mask);
        EXPECT_EQ(row.Texts, dictionary->GetTextsOfMask(row.Mask));
    }
    // Single lookups match the whole id, not its bits: 2 finds B, but 3 finds nothing even though
    // it combines bits 1 and 2.
    EXPECT_EQ(QStringLiteral("B"), dictionary->GetItemText(2));
    EXPECT_EQ(QString(), dictionary->GetItemText(3));
    EXPECT_FALSE(dictionary->HasItem(3));
    EXPECT_FALSE(letters.IsMultilingual());

    // The global unload resets the pointer inside letters, so the local dictionary pointer must
    // not be used after it. The next GetDictionary loads the entries again.
    UnloadPublicDictionaries();
    EXPECT_EQ(nullptr, letters.Dictionary);
    EXPECT_EQ(4, letters.GetDictionary()->GetItemCount());
}

TEST_F(DataPath, PublicDictionaryWhoseQueryFailsKeepsItsEmptyDictionary)
{
    // The first call throws but leaves an empty dictionary assigned. The second call returns that
    // one without throwing, so a failed load is not repeated on each use.
    TPublicDictionary broken(999, 61, 62, 0, 0);
    EXPECT_THROW(broken.GetDictionary(), EDatabaseError);
    ASSERT_NE(nullptr, broken.Dictionary);
    EXPECT_EQ(0, broken.GetDictionary()->GetItemCount());
}

TEST_F(DataPath, PublicListLoadsThroughTheModelsCreator)
{
    auto tree = NewTree({QStringLiteral("x"), QStringLiteral("y")});
    const std::uint32_t id = tree->InsertTreeIntoDatabase();
    // The creator picks the list by type and returns null for types it does not know, which
    // GetList turns into an exception, as for 4000 below. The id is captured by value and passed
    // as the parameter of the items query.
    SetPublicListCreator([id](std::int32_t AType) -> TBasicObjectList * {
        if (AType != ItemType)
            return nullptr;
        auto *list = new TItemsList();
        list->GetQuery()->SetObjectType(ItemsQuery);
        list->GetQuery()->SetParams(QStringList{QString::number(id)});
        return list;
    });
    TPublicList items(ItemType);
    EXPECT_EQ(2, items.GetList()->GetItemCount());
    UnloadPublicLists();
    EXPECT_EQ(nullptr, items.List);
    TPublicList unknown(4000);
    EXPECT_THROW(unknown.GetList(), Exception);
    // The creator is global state; resetting it keeps later tests from calling this lambda.
    SetPublicListCreator(nullptr);
}

TEST_F(DataPath, SelectQueryReadsTheAnswerAndNormalisesLineBreaksOfTexts)
{
    TSelectQuery query;
    query.SetObjectType(NotesQuery);
    query.Execute();
    TSelectResult *result = query.Result;
    ASSERT_EQ(2, result->GetColumnCount());
    EXPECT_EQ(QStringLiteral("<Uwagi>"), result->GetColumnAlias(1));
    EXPECT_EQ(10, result->GetColumnType(1));
    ASSERT_EQ(1, result->GetRecordCount());
    // Markup characters arrive unescaped and both line breaks are CR LF, whichever form the store
    // held.
    EXPECT_EQ(QStringLiteral("Say \"hi\" <b> & 'bye'\r\nnext\r\nline"), result->GetRecord(0)->GetField(1)->Text);

    // The same result through its select XML.
    QStringList lines;
    // Writing the result and reading it into a fresh object must reverse the escaping exactly, for
    // aliases as well as for cells.
    result->WriteXML(lines);
    TSelectResult copy;
    ASSERT_TRUE(copy.ReadXMLText(lines.join(QStringLiteral("\r\n")).toUtf8()));
    EXPECT_EQ(result->GetRecord(0)->GetField(1)->Text, copy.GetRecord(0)->GetField(1)->Text);
    EXPECT_EQ(result->GetColumnAlias(0), copy.GetColumnAlias(0));
}

TEST(SelectAnswer, InconsistentShapesAreRefused)
{
    // The values form one flat list that must divide evenly into the columns. 7 values in 3
    // columns do not, and no columns at all is refused too; 2 columns accept 0 values as an empty
    // result and 6 values as 3 records.
    struct Row
    {
        int Columns;
        int Values;
        bool Good;
    } rows[] = {{3, 7, false}, {0, 0, false}, {2, 0, true}, {2, 6, true}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.Columns * 100 + row.Values);
        TQueryLists answer;
        for (int i = 0; i < row.Columns; ++i) {
            answer.ColumnSymbols << QString::number(i + 1);
            answer.ColumnAliases << QStringLiteral("c");
            answer.ColumnKinds << QStringLiteral("2");
        }
        for (int i = 0; i < row.Values; ++i)
            answer.Values << QString::number(i);
        TSelectResult result;
        if (row.Good) {
            result.ReadAnswer(answer);
            EXPECT_EQ(row.Columns, result.GetColumnCount());
            EXPECT_EQ(row.Values / row.Columns, result.GetRecordCount());
            continue;
        }
        // A plain try block is used because the contents of the exception are checked: an English
        // detail and a Polish message for the user.
        try {
            result.ReadAnswer(answer);
            FAIL() << "accepted";
        } catch (const EInvalidResponse &e) {
            EXPECT_EQ(QByteArray("Inconsistent query result structure."), e.Detail());
            EXPECT_EQ(QStringLiteral("Nieprawidłowa odpowiedź serwera."), e.Message());
        }
    }
}

TEST(SelectAnswer, CellsComeAsTheirUtf8FormGivesThemAndPlainTextsStayShared)
{
    const QChar zero(0);
    // Kinds 6 and 10 get their line breaks turned into CR LF, while kind 2 keeps a lone LF. Shared
    // tells whether the cell must reuse the string buffer of the answer, which is expected where
    // nothing had to be decoded or replaced.
    struct Row
    {
        int Kind;
        QString Value;
        QString Expected;
        bool Shared;
    } rows[] = {
        {6, QStringLiteral("Kraków – Łódź"), QStringLiteral("Kraków – Łódź"), true},
        {2, QStringLiteral("120"), QStringLiteral("120"), true},
        {6, QStringLiteral("smile \U0001F600"), QStringLiteral("smile \U0001F600"), true},
        {6, QStringLiteral("a\nb"), QStringLiteral("a\r\nb"), false},
        {10, QStringLiteral("a\rb\r\nc"), QStringLiteral("a\r\nb\r\nc"), false},
        {2, QStringLiteral("a\nb"), QStringLiteral("a\nb"), true},
        {6, QStringLiteral("a &amp; b&#13;&#10;c"), QStringLiteral("a & b\r\nc"), false},
        // A zero character an earlier build stored: the text comes whole, never cut there.
        {6, QStringLiteral("ab") + zero + QStringLiteral("cd"), QStringLiteral("ab") + zero + QStringLiteral("cd"),
         false},
        {6, QStringLiteral("a&amp;") + zero + QStringLiteral("&lt;b\n"), QStringLiteral("a&") + zero + QStringLiteral("<b\r\n"),
         false},
    };
    TQueryLists answer;
    // Each row of the table becomes one column, so the nine cases make up the first record.
    // Together with the nine empty cells added next, 18 values in 9 columns give 2 records.
    for (const Row &row : rows) {
        answer.ColumnSymbols << QString::number(answer.ColumnSymbols.size() + 1);
        answer.ColumnAliases << QStringLiteral("c");
        answer.ColumnKinds << QString::number(row.Kind);
        answer.Values << row.Value;
    }
    // A second row of empty cells.
    for (const Row &row : rows) {
        Q_UNUSED(row);
        answer.Values << QStringLiteral("");
    }
    TSelectResult result;
    result.ReadAnswer(answer);
    ASSERT_EQ(2, result.GetRecordCount());
    for (qsizetype i = 0; i < qsizetype(std::size(rows)); ++i) {
        SCOPED_TRACE(i);
        const TSelectField *field = result.GetRecord(0)->GetField(std::int32_t(i));
        ASSERT_NE(nullptr, field);
        EXPECT_EQ(rows[i].Expected, field->Text);
        // Equal data pointers prove that the text was shared and not copied. This works while
        // answer stays unchanged; modifying its values before this point could detach the buffers.
        EXPECT_EQ(rows[i].Shared, field->Text.constData() == answer.Values.at(i).constData());
        const TSelectField *empty = result.GetRecord(1)->GetField(std::int32_t(i));
        ASSERT_NE(nullptr, empty);
        // The cells went in as empty but non-null strings and must come out null.
        EXPECT_TRUE(empty->Text.isNull());
    }
}

TEST(ObjectXml, WritesTheRecordLinesAndReadsThemBack)
{
    TestModel::Scope model;
    TChild child;
    child.SetId(4);
    child.Name.SetAsString(QStringLiteral("a \"b\" <c> & d"));
    child.Count = 3;
    QStringList lines;
    // Even with both flags false, a data object written as root gets the declaration and the
    // object element around its record.
    child.WriteXML(lines, false, false);
    EXPECT_EQ(QStringList({
                  QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"),
                  QStringLiteral("<object type=\"3001\" id=\"4\">"),
                  QStringLiteral("<record accessmode=\"1\" type=\"3001\" id=\"4\" inserted=\"0\" deleted=\"0\" "
                                 "selected=\"0\" >"),
                  QStringLiteral("<fld column=\"3010\" value=\"a &quot;b&quot; &lt;c&gt; &amp; d\" />"),
                  QStringLiteral("<fld column=\"3011\" value=\"3\" />"),
                  QStringLiteral("</record>"),
                  QStringLiteral("</object>"),
              }),
              lines);

    TChild back;
    ASSERT_TRUE(back.ReadXMLText(lines.join(QStringLiteral("\r\n")).toUtf8(), false));
    EXPECT_EQ(child.Name.AsString(), back.Name.AsString());
    EXPECT_EQ(4u, back.GetId());
    EXPECT_FALSE(back.FReadOnly);
    // Unreadable text and, further down, a document of another type are reported by returning
    // false, not by an exception.
    EXPECT_FALSE(back.ReadXMLText("not xml", false));

    TOther other;
    EXPECT_FALSE(other.ReadXMLText(lines.join(QStringLiteral("\r\n")).toUtf8(), false)); // types differ
}

TEST(ObjectXml, ReplyRecordWithIdZeroLeavesChildrenAlone)
{
    TestModel::Scope model;
    TParent parent;
    parent.Child->Name.SetAsString(QStringLiteral("kept"));
    const QByteArray text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<object>"
                            "<record type=\"3000\" id=\"0\"><record/><record/></record></object>";
    // The record points into the document, so the document has to live as long as the record is
    // used.
    XML document(text);
    XMLElement *record = document.GetRootElement()->GetChild(0);
    // The same record is read twice and only the second argument differs. With true, id 0 is
    // accepted and the child is left untouched; with false, EInvalidResponse is thrown.
    EXPECT_NO_THROW(parent.ReadXMLRecord(record, true, false));
    EXPECT_TRUE(parent.FReadOnly);
    EXPECT_EQ(QStringLiteral("kept"), parent.Child->Name.AsString());
    EXPECT_THROW(parent.ReadXMLRecord(record, false, false), EInvalidResponse);
}

TEST(ObjectXml, GenericReaderBuildsPropertiesAndChildren)
{
    TestModel::Scope model;
    TParent parent;
    parent.Name.SetAsString(QStringLiteral("p"));
    parent.Child->Name.SetAsString(QStringLiteral("c"));
    parent.Items->AddNew();
    QStringList lines;
    parent.WriteXML(lines, true, true);
    // Indexes 0 to 2 hold the declaration, the object and the record line, so index 3 puts the
    // extra field first inside the record. The reader must pass over it without creating a
    // property and still read the fields after it.
    lines.insert(3, QStringLiteral("<fld column=\"9\" value=\"x\" type=\"12\" />"));

    // The object starts with type 0 and no properties, so its type, properties and children are
    // all built from the document.
    TBasicDataObject generic(0);
    ASSERT_TRUE(generic.ReadXMLDocument(lines.join(QStringLiteral("\r\n")).toUtf8()));
    EXPECT_EQ(ParentType, generic.GetType());
    EXPECT_EQ(nullptr, generic.FindProperty(9));
    ASSERT_NE(nullptr, generic.FindProperty(ParentName));
    EXPECT_EQ(QStringLiteral("p"), generic.FindProperty(ParentName)->AsString());
    ASSERT_EQ(3, generic.GetChildCount());
    EXPECT_EQ(QStringLiteral("c"), generic.GetChild(0)->FindProperty(ChildName)->AsString());
    // The children keep the order of the tree, which puts the item list at index 2. The dynamic
    // cast checks that a real list was built there and not a plain data object.
    auto *list = dynamic_cast<TBasicObjectList *>(generic.GetChild(2));
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(ItemType, list->GetType());
    EXPECT_EQ(1, list->GetItemCount());
}

TEST(ObjectXml, EmptyListWritesFiveLines)
{
    // A list keeps its link column only under a parent; written as root it has the
    // declaration and the object element all the same.
    TBasicDataObject owner(5);
    auto *list = new TBasicObjectList(30, &owner, 259, 0);
    QStringList withTypes;
    list->WriteXML(withTypes, true, true);
    // Both sides are joined into one string, so a failure prints the lines in readable form.
    EXPECT_EQ(
        QStringList({QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"), QStringLiteral("<object>"),
                     QStringLiteral("<record listcount=\"0\" type=\"30\" linkcolumn=\"259\" parenttypecolumn=\"0\" >"),
                     QStringLiteral("</record>"), QStringLiteral("</object>")})
            .join(u'|')
            .toStdString(),
        withTypes.join(u'|').toStdString());
    QStringList plain;
    // With both flags false the list writes just its bare record, without the declaration that a
    // data object would still write.
    list->WriteXML(plain, false, false);
    EXPECT_EQ(QStringList({QStringLiteral("<record listcount=\"0\" >"), QStringLiteral("</record>")}), plain);
}

TEST(ObjectXml, DictionaryEntryWritesItsReducedRecord)
{
    // The column numbers are not set on this entry, yet 172 and 173 are written. The extra value
    // comes before the text here, the reverse of the order GetFieldValues uses.
    TDictionaryItem entry(11);
    entry.FId = 3;
    entry.Text = QStringLiteral("a<b");
    entry.ExtraValue = 5;
    QStringList lines;
    entry.WriteXML(lines, true, true);
    EXPECT_EQ(
        QStringList({QStringLiteral("<record accessmode=\"1\" type=\"11\" id=\"3\" inserted=\"0\" deleted=\"0\" >"),
                     QStringLiteral("<fld column=\"172\" value=\"5\" />"),
                     QStringLiteral("<fld column=\"173\" value=\"a&lt;b\" />"), QStringLiteral("</record>")}),
        lines);
}

TEST(Dictionaries, EntriesMoveTheirTextAsFields)
{
    TDictionaryItem entry(11);
    entry.TextColumn = 173;
    entry.ExtraColumn = 172;
    entry.ExtraValue = 5;
    entry.Text = QStringLiteral("X");
    TBasicDataObject::TDBFields fields;
    entry.GetFieldValues(fields);
    ASSERT_EQ(2u, fields.size());
    EXPECT_EQ(173u, fields[0].Column);
    EXPECT_EQ(QStringLiteral("X"), fields[0].Value);
    EXPECT_EQ(QStringLiteral("5"), fields[1].Value);

    // A field of an unknown column is ignored. When a column occurs twice, the last value wins, so
    // the text ends as Z and not Y.
    entry.SetFieldValues({{999, QStringLiteral("Y"), 0}});
    EXPECT_EQ(QStringLiteral("X"), entry.Text);
    entry.SetFieldValues({{173, QStringLiteral("Y"), 0}, {172, QStringLiteral("7"), 0}, {173, QStringLiteral("Z"), 0}});
    EXPECT_EQ(QStringLiteral("Z"), entry.Text);
    EXPECT_EQ(7, entry.ExtraValue);

    TestModel::Scope model;
    TChild child;
    // Assign refuses a source of another class by returning false. The shared type number 11 does
    // not make a plain object list acceptable to a dictionary.
    EXPECT_FALSE(entry.Assign(&child));
    TBasicObjectList list(11);
    TDictionary dictionary(11);
    EXPECT_FALSE(dictionary.Assign(&list));
}

TEST(SelectXml, ReaderChecksColumnsAndCells)
{
    // The first column has no type attribute and must be read as type 0; the second gives its type
    // as 6.
    const QByteArray head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<select><columns>"
        "<column symbol=\"61\" alias=\"a &amp; b\" /><column symbol=\"62\" alias=\"c\" type=\"6\" />"
        "</columns>";
    TSelectResult result;
    ASSERT_TRUE(result.ReadXMLText(head + "<record><fld value=\"1\" /><fld value=\"x&lt;y\" /></record></select>"));
    EXPECT_EQ(0, result.GetColumnType(0));
    EXPECT_EQ(6, result.GetColumnType(1));
    EXPECT_EQ(QStringLiteral("a & b"), result.GetColumnAlias(0));
    EXPECT_EQ(QStringLiteral("x<y"), result.GetRecord(0)->GetField(1)->Text);

    // In order: too few cells for two columns, a cell without a value, no columns element, an
    // empty one, a column without an alias, a missing XML declaration, and text that is not XML.
    // Each must be refused by returning false.
    const QByteArray bad[] = {
        head + "<record><fld value=\"1\" /></record></select>",
        head + "<record><fld value=\"1\" /><fld /></record></select>",
        "<?xml version=\"1.0\"?>\r\n<select><record /></select>",
        "<?xml version=\"1.0\"?>\r\n<select><columns /></select>",
        "<?xml version=\"1.0\"?>\r\n<select><columns><column symbol=\"1\" /></columns></select>",
        "<select><columns><column symbol=\"1\" alias=\"a\" /></columns></select>",
        "not xml",
    };
    for (const QByteArray &text : bad) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(result.ReadXMLText(text));
    }
}
