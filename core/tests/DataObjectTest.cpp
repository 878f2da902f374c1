/*
 * Tests the data objects that mirror database records: their properties, child objects, flags and
 * column sets, their stream format, and the factories that create them by type id. Most tests
 * build a small tree from the test model, in which a parent has an owned child, a referential
 * child and a list of items, and then check how far an operation reaches into it. The recurring
 * distinction is between links to owned sub-records, which belong to an object's identity, and
 * referential links, which are treated as data. Tests that change the global factory or the
 * fallback creator put the former state back.
 */
#include "Datacore2.h"
#include "TestModel.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <memory>

using namespace TestModel;

namespace {

class DataObjects : public ::testing::Test
{
protected:
    Scope Model;
};

QByteArray Record(TBasicDataObject &AObject)
{
    QByteArray bytes;
    // The buffer writes straight into the byte array, so the bytes are complete when the function
    // returns them.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    AObject.WriteToStream(buffer);
    return bytes;
}

// Reads one record as data of the format version AToken. APos receives the place where reading
// stopped, which shows whether the whole record was used up.
void ReadRecord(TBasicDataObject &AObject, const QByteArray &ABytes, const QByteArray &AToken, qint64 *APos = nullptr)
{
    QBuffer buffer;
    buffer.setData(ABytes);
    buffer.open(QIODevice::ReadOnly);
    AObject.ReadFromStream(buffer, AToken);
    if (APos)
        *APos = buffer.pos();
}

std::vector<std::uint32_t> Columns(const TSmartColsRange &ASet)
{
    std::vector<std::uint32_t> v;
    ASet.GetColumns(v);
    return v;
}

} // namespace

TEST_F(DataObjects, NewObjectDefaults)
{
    TParent parent;
    EXPECT_EQ(0u, parent.FId);
    EXPECT_FALSE(parent.FInserted);
    EXPECT_FALSE(parent.FDeleted);
    // A new object counts as modified although its set of changed columns is still empty.
    EXPECT_TRUE(parent.FModified);
    EXPECT_FALSE(parent.FSelected);
    EXPECT_FALSE(parent.FReadOnly);
    EXPECT_EQ(0, parent.FOrderNumber);
    EXPECT_TRUE(parent.ChangedColumns().Empty());
    EXPECT_TRUE(parent.NoUpdateColumns().Empty());
    EXPECT_TRUE(parent.RetrieveColumns().Empty());
    EXPECT_TRUE(parent.SkipColumns().Empty());
    EXPECT_EQ(nullptr, parent.GetProject());
    EXPECT_EQ(6, parent.GetPropertyCount());
    // The three are the owned child, the referential one and the item list.
    EXPECT_EQ(3, parent.GetChildCount());
    EXPECT_EQ(ParentChildId, parent.Child->GetLinkColumn());
    EXPECT_EQ(&parent, parent.Items->GetParent());
}

TEST_F(DataObjects, ParentWithoutLinkColumnIsNotAChild)
{
    // The argument true makes the parent without its child objects.
    TParent parent(true);
    // With the link column 0 the object knows its parent, but the parent does not list it among
    // its children.
    TChild loose(&parent, 0);
    EXPECT_EQ(0, parent.GetChildCount());
    EXPECT_EQ(&parent, loose.GetParent());
    EXPECT_EQ(0, loose.GetLinkColumn());
}

TEST_F(DataObjects, VersionedRecords)
{
    TParent stored(true);
    stored.FId = 9;
    stored.Name = QStringLiteral("abc");
    stored.Recent = 77;
    stored.Amount = Currency::FromRaw(15);
    const QByteArray full = Record(stored);

    // Data of the newest version holds the column.
    TParent newer(true);
    qint64 pos = 0;
    ReadRecord(newer, full, "TV195MRV23", &pos);
    EXPECT_EQ(9u, newer.FId);
    EXPECT_EQ(77u, std::uint32_t(newer.Recent));
    EXPECT_EQ(full.size(), pos);

    // Older data lacks it: the record is shorter by those four bytes, and the column
    // keeps its default while the next column reads from the same place.
    const qsizetype recentAt = 4 + 1 + 3 + 4 + 4;
    // The offset is 16: four bytes of id, one length byte and the three letters of "abc", then two
    // link columns of four bytes each. Removing the four bytes after that gives the record as an
    // older version wrote it.
    QByteArray older = full;
    older.remove(recentAt, 4);
    // An empty or unknown version is read like an old one, without the newer column.
    for (const char *token : {"TV194MRV23", "TV100MRV09", "", "XX"}) {
        SCOPED_TRACE(token);
        TParent reader(true);
        ReadRecord(reader, older, token, &pos);
        // 7 is the default value, kept because the record has nothing for this column. Amount must
        // still read 15, which fails if the reader is off by even one byte.
        EXPECT_EQ(7u, std::uint32_t(reader.Recent));
        EXPECT_EQ(15, Currency(reader.Amount).Raw);
        EXPECT_EQ(older.size(), pos);
    }
}

TEST_F(DataObjects, FormatTokens)
{
    TTvObjectFactory &f = Model.Factory;
    EXPECT_EQ(15u, FormatTokens().size());
    // Ranks count from 1 for the oldest version, and 0 means that the token is not known. The
    // comparison is case-sensitive.
    EXPECT_EQ(1, FormatTokenRank("TV100MRV09"));
    EXPECT_EQ(8, FormatTokenRank("TV171MRV17"));
    EXPECT_EQ(15, FormatTokenRank("TV195MRV23"));
    EXPECT_EQ(0, FormatTokenRank(""));
    EXPECT_EQ(0, FormatTokenRank("tv195mrv23"));

    struct Row
    {
        const char *Column, *Data;
        bool Exists;
    };
    // A column exists in the data when the rank of its own version is not above that of the data.
    // With unknown tokens ranking 0, a TV150MRV13 column is missing from "unknown" data, while an
    // "unknown" column in data without a version is 0 against 0 and exists. "TMP" is a case of its
    // own: it does not exist even in the newest data.
    const Row rows[] = {
        {"", "", true},
        {"", "TV100MRV09", true},
        {"TV150MRV13", "TV140MRV12", false},
        {"TV150MRV13", "TV150MRV13", true},
        {"TV150MRV13", "TV195MRV23", true},
        {"TV195MRV23", "TV194MRV23", false},
        {"TV150MRV13", "unknown", false},
        {"TMP", "TV195MRV23", false},
        {"unknown", "", true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.Column) + "/" + row.Data);
        // The factory's method and the free function must give the same answer.
        EXPECT_EQ(row.Exists, f.ColumnExistsInVersion(row.Column, row.Data));
        EXPECT_EQ(row.Exists, DataColumnExistsInVersion(row.Column, row.Data));
    }
    for (const QByteArray &token : FormatTokens())
        EXPECT_TRUE(IsKnownDataVersion(token));
    EXPECT_FALSE(IsKnownDataVersion("TV100MRV09_BCK"));
    EXPECT_FALSE(IsKnownDataVersion(""));
}

TEST_F(DataObjects, GetChildOfType)
{
    TBasicDataObject root(1);
    auto *a = new TBasicDataObject(5, &root, 1);
    auto *b = new TBasicDataObject(7, &root, 2);
    auto *c = new TBasicDataObject(5, &root, 3);
    auto *deep = new TBasicDataObject(9, b, 4);
    // The second argument counts the children of the wanted type and not all children: among those
    // of type 5, a is number 0 and c is number 1, though b stands between them.
    EXPECT_EQ(c, root.GetChildOfType(5, 1, false));
    EXPECT_EQ(a, root.GetChildOfType(5, 0, false));
    EXPECT_EQ(nullptr, root.GetChildOfType(5, 2, false));
    // The object of type 9 is a grandchild, so it is found when the last argument asks for a
    // search in depth.
    EXPECT_EQ(nullptr, root.GetChildOfType(9, 0, false));
    EXPECT_EQ(deep, root.GetChildOfType(9, 0, true));
}

TEST_F(DataObjects, ClearFlagsOnTheTree)
{
    TParent parent;
    TBasicDataObject *item = parent.Items->AddNew();
    // One object from each level: the root, its child and an item of its list.
    for (TBasicDataObject *o :
         {static_cast<TBasicDataObject *>(&parent), static_cast<TBasicDataObject *>(parent.Child), item}) {
        o->FInserted = true;
        o->FDeleted = true;
    }
    // Clears the named flag in the whole tree and leaves the others. FModified is still set
    // because the objects are new.
    parent.ClearFlags(ofInserted);
    for (TBasicDataObject *o :
         {static_cast<TBasicDataObject *>(&parent), static_cast<TBasicDataObject *>(parent.Child), item}) {
        EXPECT_FALSE(o->FInserted);
        EXPECT_TRUE(o->FDeleted);
        EXPECT_TRUE(o->FModified);
    }
    parent.ClearAllFlags();
    EXPECT_FALSE(item->FDeleted);
    EXPECT_FALSE(item->FModified);
}

TEST_F(DataObjects, AssignCopiesIdentityValuesAndChildren)
{
    TParent source;
    source.FId = 12;
    source.FInserted = true;
    source.FReadOnly = true;
    source.FSelected = true;
    source.Name = QStringLiteral("src");
    source.ChildId = 44;
    source.Child->Name = QStringLiteral("child");
    source.Items->AddNew()->FId = 3;
    TSmartColsRange changed;
    changed << ParentName;
    source.SetChangedColumns(changed);

    TParent target;
    ASSERT_TRUE(target.Assign(&source));
    EXPECT_EQ(12u, target.FId);
    EXPECT_TRUE(target.FInserted);
    EXPECT_TRUE(target.FReadOnly);
    // The selection is the one flag set on the source that does not travel with Assign.
    EXPECT_FALSE(target.FSelected);
    EXPECT_EQ(QStringLiteral("src"), target.Name.AsString());
    EXPECT_EQ(44u, std::uint32_t(target.ChildId));
    EXPECT_EQ(QStringLiteral("child"), target.Child->Name.AsString());
    // The target's list was empty, so Assign had to create the item before copying its id.
    EXPECT_EQ(1, target.Items->GetItemCount());
    EXPECT_EQ(3u, target.Items->GetItem(0)->FId);
    EXPECT_EQ(std::vector<std::uint32_t>{ParentName}, Columns(target.ChangedColumns()));

    // Different shapes: identity and values, but no child.
    TParent shallow(true);
    shallow.FId = 5;
    shallow.Name = QStringLiteral("flat");
    ASSERT_TRUE(target.Assign(&shallow));
    EXPECT_EQ(5u, target.FId);
    EXPECT_EQ(QStringLiteral("flat"), target.Name.AsString());
    EXPECT_EQ(QStringLiteral("child"), target.Child->Name.AsString());

    TOther other;
    // An object of another type is refused before anything is written, as the unchanged id shows.
    EXPECT_FALSE(target.Assign(&other));
    EXPECT_FALSE(target.CopyValues(&other));
    EXPECT_EQ(5u, target.FId);
}

TEST_F(DataObjects, CopiesWithAndWithoutLinks)
{
    TParent source;
    source.FId = 30;
    source.Name = QStringLiteral("n");
    source.ChildId = 100;
    source.RefId = 200;
    source.Child->FId = 100;
    source.Child->Name = QStringLiteral("c");

    // Values only: the link column of the owned sub-record stays; the referential one is data.
    TParent values;
    values.FId = 31;
    // A value of its own for the owned link, so that the test can see it survive the copy of 100.
    values.ChildId = 5;
    ASSERT_TRUE(values.CopyValues(&source));
    EXPECT_EQ(31u, values.FId);
    EXPECT_EQ(5u, std::uint32_t(values.ChildId));
    EXPECT_EQ(200u, std::uint32_t(values.RefId));
    // The values of the owned child are copied even though the link to it is not.
    EXPECT_EQ(QStringLiteral("c"), values.Child->Name.AsString());

    // As new: no identity, links copied.
    TParent fresh;
    // Set on the source so that the copy can show that AssignAsNew does not take them over.
    source.FInserted = true;
    source.FDeleted = true;
    TRetrieveColsRange retrieve;
    retrieve << 3;
    fresh.SetRetrieveColumns(retrieve);
    TSmartColsRange skip;
    skip << 4;
    fresh.SetSkipColumns(skip);
    ASSERT_TRUE(fresh.AssignAsNew(&source));
    EXPECT_EQ(0u, fresh.FId);
    EXPECT_FALSE(fresh.FInserted);
    EXPECT_FALSE(fresh.FDeleted);
    EXPECT_EQ(100u, std::uint32_t(fresh.ChildId));
    // The link column carries 100 while the child itself gets no id, since it is a new record as
    // well.
    EXPECT_EQ(0u, fresh.Child->FId);
    // Earlier settings of the target do not survive: the retrieve set {3} becomes {0} and the skip
    // set {4} becomes empty.
    EXPECT_EQ(std::vector<std::uint32_t>{0}, Columns(fresh.RetrieveColumns()));
    EXPECT_TRUE(fresh.SkipColumns().Empty());
}

TEST_F(DataObjects, ChangedOnlyCopy)
{
    TParent source(true);
    source.Name = QStringLiteral("x");
    source.Recent = 1;
    source.Amount = Currency::FromRaw(9);
    TSmartColsRange all;
    // Column 0 in the set of changed columns stands for all of them: Name and Recent are copied
    // below without being named.
    all << 0;
    source.SetChangedColumns(all);
    TSmartColsRange noUpdate;
    // This set of the source wins over the changed columns, so the amount 9 is not copied and the
    // target keeps 0.
    noUpdate << ParentAmount;
    source.SetNoUpdateColumns(noUpdate);

    TParent target(true);
    ASSERT_TRUE(target.CopyPropertiesFrom(&source, true, true));
    EXPECT_EQ(QStringLiteral("x"), target.Name.AsString());
    EXPECT_EQ(1u, std::uint32_t(target.Recent));
    EXPECT_EQ(0, Currency(target.Amount).Raw);

    TSmartColsRange one;
    // Now a single column is named: the new value 2 goes over, while the new name "y" stays
    // behind.
    one << ParentRecent;
    source.SetChangedColumns(one);
    source.Recent = 2;
    source.Name = QStringLiteral("y");
    ASSERT_TRUE(target.CopyPropertiesFrom(&source, true, true));
    EXPECT_EQ(2u, std::uint32_t(target.Recent));
    EXPECT_EQ(QStringLiteral("x"), target.Name.AsString());
}

TEST_F(DataObjects, ClearKeepsOwnedLinks)
{
    TParent parent;
    parent.Name = QStringLiteral("n");
    parent.ChildId = 10;
    parent.RefId = 20;
    parent.Child->Name = QStringLiteral("c");
    parent.Clear();
    EXPECT_TRUE(parent.Name.IsEmpty());
    // Clearing empties the data but keeps the link to the owned child, which still belongs to this
    // parent. The referential link is data and becomes 0.
    EXPECT_EQ(10u, std::uint32_t(parent.ChildId));
    EXPECT_EQ(0u, std::uint32_t(parent.RefId));
    EXPECT_TRUE(parent.Child->Name.IsEmpty());
    EXPECT_TRUE(parent.IsLinkColumn(ParentChildId));
    EXPECT_TRUE(parent.IsReferentialLinkColumn(ParentRefId));
    EXPECT_FALSE(parent.IsReferentialLinkColumn(ParentChildId));
    EXPECT_FALSE(parent.IsLinkColumn(ParentName));
    TBasicDataObject *item = parent.Items->AddNew();
    // The column that ties an item to its parent counts as a link column too.
    EXPECT_TRUE(item->IsLinkColumn(ItemParentId));
}

TEST_F(DataObjects, ChangedColumnsOverTheTree)
{
    TParent parent;
    TBasicDataObject *item = parent.Items->AddNew();
    TSmartColsRange set;
    set << ParentName;
    // Setting the changed columns passes them on to the owned child and to the items already in
    // the list.
    parent.SetChangedColumns(set);
    EXPECT_TRUE(parent.Child->ChangedColumns().Contains(ParentName));
    EXPECT_TRUE(parent.Ref->ChangedColumns().Empty()); // referential children keep theirs
    EXPECT_TRUE(item->ChangedColumns().Contains(ParentName));

    TSmartColsRange childSet;
    childSet << ChildName;
    parent.Child->SetChangedColumns(childSet);
    TSmartColsRange itemSet;
    itemSet << ItemName;
    item->SetChangedColumns(itemSet);
    // The result joins the parent's set with that of its child. ItemName is set on the item but
    // missing here, so the list's items do not contribute.
    EXPECT_EQ((std::vector<std::uint32_t>{ChildName, ParentName}), Columns(parent.GetChangedColumns()));
}

TEST_F(DataObjects, CollectRetrieveColumns)
{
    TParent parent;
    TSmartColsRange skip;
    // Set on the parent, but ChildCount belongs to the child: the skip set holds for the whole
    // tree.
    skip << ParentDate << ChildCount;
    parent.SetSkipColumns(skip);
    std::vector<std::uint32_t> columns, types;
    parent.CollectRetrieveColumns(columns, types);
    // Item columns appear although the list is empty, so they do not depend on existing items. The
    // child's column and type stand once, although two children share that type.
    const std::vector<std::uint32_t> expected = {ParentName, ParentChildId, ParentRefId,  ParentRecent,  ParentAmount,
                                                 ChildName,  ItemName,      ItemParentId, ItemParentType};
    EXPECT_EQ(expected, columns);
    EXPECT_EQ((std::vector<std::uint32_t>{ParentType, ChildType, ItemType}), types);
}

TEST_F(DataObjects, CollectChildrenOfTypeSkipsDeletedItems)
{
    TParent parent;
    TBasicDataObject *a = parent.Items->AddNew();
    TBasicDataObject *b = parent.Items->AddNew();
    b->FDeleted = true;
    TBasicDataObject *c = parent.Items->AddNew();
    std::vector<TBasicDataObject *> found;
    parent.CollectChildrenOfType(ItemType, found);
    EXPECT_EQ((std::vector<TBasicDataObject *>{a, c}), found);
    found.clear();
    parent.CollectChildrenOfType(ChildType, found);
    // The owned and the referential child are both found.
    EXPECT_EQ(2u, found.size());
}

TEST_F(DataObjects, CloneAndItsFailure)
{
    TParent parent;
    parent.FId = 4;
    parent.Name = QStringLiteral("p");
    // The caller owns the clone, hence the smart pointer.
    std::unique_ptr<TBasicDataObject> clone(parent.Clone());
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ(4u, clone->FId);
    EXPECT_EQ(QStringLiteral("p"), clone->FindProperty(ParentName)->AsString());

    // No factory can make type 2999. Clone reports this by throwing and does not return null.
    TBasicDataObject unknown(2999);
    EXPECT_THROW(unknown.Clone(), Exception);
}

TEST_F(DataObjects, PropertiesByColumn)
{
    TParent parent;
    EXPECT_EQ(&parent.Amount, parent.FindProperty(ParentAmount));
    EXPECT_EQ(4, parent.IndexOfProperty(ParentAmount));
    EXPECT_EQ(nullptr, parent.FindProperty(1));
    EXPECT_EQ(-1, parent.IndexOfProperty(1));
    // The property is already in the list, so the call gives its index 0 and adds no second entry;
    // the count below is still six.
    EXPECT_EQ(0, parent.AddProperty(&parent.Name));

    TBasicDataObject::TDBFields fields;
    parent.Name = QStringLiteral("a");
    parent.GetFieldValues(fields);
    ASSERT_EQ(6u, fields.size());
    EXPECT_EQ(ParentName, fields[0].Column);
    EXPECT_EQ(QStringLiteral("a"), fields[0].Value);
    // When a column is given twice the first value wins, and the unknown column 1 is passed over.
    parent.SetFieldValues({{ParentName, QStringLiteral("first")}, {ParentName, QStringLiteral("second")}, {1, "x"}});
    EXPECT_EQ(QStringLiteral("first"), parent.Name.AsString());
}

TEST_F(DataObjects, SetParentMovesTheChild)
{
    TBasicDataObject a(1), b(1);
    auto *child = new TBasicDataObject(2, &a, 5);
    child->SetParent(&b);
    EXPECT_EQ(0, a.GetChildCount());
    EXPECT_EQ(child, b.GetChild(0));
    // The link column moves along with the child to its new parent.
    EXPECT_EQ(5, child->GetLinkColumn());
}

TEST_F(DataObjects, FactoryRegistry)
{
    std::unique_ptr<TBasicDataObject> memo(CreateDataObject(11, true));
    ASSERT_NE(nullptr, dynamic_cast<TMemoDictItem *>(memo.get()));
    EXPECT_EQ(2, memo->GetPropertyCount());
    // The second argument true asks for the object without its children: 0 of them here, against 3
    // below.
    std::unique_ptr<TBasicDataObject> trip(CreateDataObject(ParentType, true));
    EXPECT_EQ(0, trip->GetChildCount());
    trip.reset(CreateDataObject(ParentType, false));
    EXPECT_EQ(3, trip->GetChildCount());
    EXPECT_EQ(nullptr, CreateDataObject(34, false));

    // The fallback is asked for a type that the factory could not make, as the null for 34 just
    // before shows.
    SetDataObjectFallbackCreator([](TDataObjectFactory *, std::uint32_t AType, bool) -> TBasicDataObject * {
        return AType == 34 ? new TBasicDataObject(34) : nullptr;
    });
    std::unique_ptr<TBasicDataObject> fallback(CreateDataObject(34, false));
    // Reset before the assertion, because a failing ASSERT leaves the test at once and the
    // fallback would stay in place for later tests.
    SetDataObjectFallbackCreator(nullptr);
    ASSERT_NE(nullptr, fallback);
    EXPECT_EQ(34, fallback->GetType());

    // The call returns the former factory, which must be kept and put back at the end. Without a
    // current factory no type can be made, not even the built-in memo item.
    TDataObjectFactory *mine = ReplaceCurrentDataObjectFactory(nullptr);
    EXPECT_EQ(nullptr, CreateDataObject(11, false));
    EXPECT_EQ(nullptr, CreateDataObject(ParentType, false));
    ReplaceCurrentDataObjectFactory(mine);
}

TEST_F(DataObjects, RegistrationKeepsTheFirstFactory)
{
    // With no current factory left, the first one registered below takes that place.
    TDataObjectFactory *former = ReplaceCurrentDataObjectFactory(nullptr);
    // Registered factories stay listed for the whole run.
    static TTvObjectFactory first, second;
    first.SetObjectCreator(&TestModel::Create);
    // This creator answers any type id, so an object for an unknown type would reveal that the
    // second factory is in use.
    second.SetObjectCreator([](std::uint32_t, bool) -> TBasicDataObject * { return new TOther(); });
    EXPECT_TRUE(RegisterDataObjectFactory(&first));
    // The same factory cannot be registered twice. The second one is accepted, but it does not
    // replace the first as the current one.
    EXPECT_FALSE(RegisterDataObjectFactory(&first));
    EXPECT_TRUE(RegisterDataObjectFactory(&second));
    std::unique_ptr<TBasicDataObject> object(CreateDataObject(OtherType, false));
    EXPECT_EQ(OtherType, object->GetType());
    EXPECT_EQ(nullptr, CreateDataObject(2998, false)); // only the second would give one
    ReplaceCurrentDataObjectFactory(former);
}

namespace {

// Classes of one type id that share their first properties and then differ, so that their
// objects follow different layouts of the same type.
constexpr std::uint16_t ShapesType = 2990;

class TShapeA : public TBasicDataObject
{
public:
    // Each property enters itself in the object's list as it is constructed, so the order of the
    // members sets the indexes. The arguments after the owner are the starting value and the
    // column id.
    TShapeA() : TBasicDataObject(ShapesType), First(this, 1, 1), Second(this, QString(), 2) {}
    TUnsignedIntegerProperty First;
    TVarcharProperty Second;
};

class TShapeB : public TShapeA
{
public:
    // The base class is built first, so Third comes after its two properties and gets index 2.
    TShapeB() : Third(this, 3.0, 3) {}
    TDoubleProperty Third;
};

class TShapeC : public TBasicDataObject
{
public:
    TShapeC() : TBasicDataObject(ShapesType), Padding{}, First(this, 1, 1), Second(this, QString(), 2) {}
    // Pushes the two properties to other offsets than in TShapeA, so a layout remembered for the
    // type id alone would point to the wrong place.
    char Padding[40];
    TUnsignedIntegerProperty First;
    TVarcharProperty Second;
};

// Gives the expected properties from the members themselves, without using the object's own list,
// so the two can be compared.
std::vector<TObjectProperty *> Members(TShapeA &AObject)
{
    std::vector<TObjectProperty *> members = {&AObject.First, &AObject.Second};
    if (auto *b = dynamic_cast<TShapeB *>(&AObject))
        members.push_back(&b->Third);
    return members;
}

} // namespace

TEST_F(DataObjects, PropertiesOfObjectsOfManyShapes)
{
    // Made in turns, so that each shape meets the layouts the others left for the type.
    std::vector<std::unique_ptr<TShapeA>> objects;
    std::vector<std::unique_ptr<TShapeC>> others;
    // Three rounds leave TShapeB at the even and TShapeA at the odd indexes of objects, with a
    // TShapeC made after each pair.
    for (int round = 0; round < 3; ++round) {
        objects.push_back(std::make_unique<TShapeB>());
        objects.push_back(std::make_unique<TShapeA>());
        others.push_back(std::make_unique<TShapeC>());
    }
    for (std::size_t k = 0; k < objects.size(); ++k) {
        SCOPED_TRACE(k);
        TShapeA &object = *objects[k];
        const std::vector<TObjectProperty *> members = Members(object);
        // Stops the test on a wrong count, since the loop below relies on it.
        ASSERT_EQ(static_cast<std::int32_t>(members.size()), object.GetPropertyCount());
        for (std::size_t i = 0; i < members.size(); ++i) {
            // Compares addresses and not values: the list must lead to this very object's members.
            EXPECT_EQ(members[i], object.GetProperty(static_cast<std::int32_t>(i)));
            EXPECT_EQ(static_cast<std::int32_t>(i), object.IndexOfProperty(members[i]->GetId()));
        }
        // One index past the end gives null.
        EXPECT_EQ(nullptr, object.GetProperty(static_cast<std::int32_t>(members.size())));
    }
    for (std::size_t k = 0; k < others.size(); ++k) {
        SCOPED_TRACE(k);
        ASSERT_EQ(2, others[k]->GetPropertyCount());
        EXPECT_EQ(&others[k]->First, others[k]->GetProperty(0));
        EXPECT_EQ(&others[k]->Second, others[k]->GetProperty(1));
    }

    // Values written through one object's list stay its own.
    objects[0]->First = 7;
    // Object 3 is a TShapeA and object 0 a TShapeB. The write through the list reaches the member
    // of object 3, while object 1 keeps its starting value 1.
    objects[3]->GetProperty(0)->SetAsString(QStringLiteral("9"));
    EXPECT_EQ(7u, static_cast<std::uint32_t>(objects[0]->First));
    EXPECT_EQ(9u, static_cast<std::uint32_t>(objects[3]->First));
    EXPECT_EQ(1u, static_cast<std::uint32_t>(objects[1]->First));
}

TEST_F(DataObjects, PropertiesAddedFromOutsideTheObject)
{
    // A property living elsewhere (here on the heap) is found where it is.
    TBasicDataObject object(2991);
    // Starts with the value 5 in column 8. Its distance from the object is arbitrary, unlike that
    // of a member.
    auto outside = std::make_unique<TIntegerProperty>(&object, 5, 8);
    TIntegerProperty member(&object, 6, 9);
    ASSERT_EQ(2, object.GetPropertyCount());
    // The list follows the order of construction, wherever the properties are stored.
    EXPECT_EQ(outside.get(), object.GetProperty(0));
    EXPECT_EQ(&member, object.GetProperty(1));
    EXPECT_EQ(QStringLiteral("5"), object.FindProperty(8)->AsString());
}
