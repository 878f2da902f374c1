// The object XML of data objects and lists and the select XML of query results.

#include "Datacore2.h"

#include "Dbappcommonsnumutils.h"
#include "Dbappcommonsxml.h"
#include "bindings/Strconv.h"
#include "dbengine/Networkcore.h"

#include <QBuffer>

#include <memory>

using Network::RaiseInvalidResponse;

namespace {

// The readers below refuse a document without a declaration, so each written root begins with it.
const QString XmlDeclaration = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");

// An unreadable number counts as 0, so one bad attribute does not end the reading of a document.
// Other exceptions pass through.
std::int32_t LenientInt(const QByteArray &AText)
{
    try {
        return TolerantStrToInt(QString::fromUtf8(AText));
    } catch (const EConvertError &) {
        return 0;
    }
}

// The attribute's decoded text, or its text as written when ARaw.
QByteArray Attribute(XMLElement *AElement, const char *AName, bool ARaw = false)
{
    return XMLVariableValue(AElement->FindVariable(AName), ARaw ? 1 : 0);
}

// Tells a missing attribute from an empty or zero one. The readers need this to keep a member's
// present value when an optional attribute is absent.
bool HasAttribute(XMLElement *AElement, const char *AName)
{
    return AElement->FindVariable(AName) != nullptr;
}

std::int32_t NumberAttribute(XMLElement *AElement, const char *AName)
{
    return LenientInt(Attribute(AElement, AName));
}

// A text as an XML attribute value; UTF-8 bytes stand as their text in the lines.
QString XmlValue(const QByteArray &AUtf8)
{
    // Escaping is done on text, so the bytes are decoded first.
    return Strconv::FilterEntitiesIn(QString::fromUtf8(AUtf8), 0);
}

QString XmlValue(const QString &AText)
{
    return Strconv::FilterEntitiesIn(AText, 0);
}

QString Flag(bool AValue)
{
    return AValue ? QStringLiteral("1") : QStringLiteral("0");
}

// The document's first element below the root, or null when the text is no document with
// its declaration and root.
XMLElement *FirstRecord(const XML &ADocument)
{
    if (ADocument.GetHeader() == nullptr || ADocument.GetRootElement() == nullptr)
        return nullptr;
    // Callers keep the document alive for as long as they work with the element.
    return ADocument.GetRootElement()->GetChild(0);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Data objects

void TBasicDataObject::WriteXML(QStringList &ALines, bool AAsRoot, bool AWithTypes)
{
    // Nested calls pass false, so a child with a parent adds no second declaration or object
    // element.
    const bool root = FParent == nullptr || AAsRoot;
    if (root) {
        ALines << XmlDeclaration;
        ALines << QStringLiteral("<object type=\"%1\" id=\"%2\">").arg(FType).arg(FId);
    }
    // The access mode is the reverse of FReadOnly: 1 means writable, 0 read only.
    QString record = QStringLiteral("<record accessmode=\"%1\" type=\"%2\" id=\"%3\" inserted=\"%4\" deleted=\"%5\" "
                                    "selected=\"%6\"")
                         .arg(FReadOnly ? QStringLiteral("0") : QStringLiteral("1"))
                         .arg(FType)
                         .arg(FId)
                         .arg(Flag(FInserted), Flag(FDeleted), Flag(FSelected));
    // The typed form describes itself, and ReadXML can rebuild a tree from it. The short form is
    // enough for ReadXMLRecord, which fills an object whose structure already exists.
    if (AWithTypes)
        record += QStringLiteral(" referential=\"%1\" linkcolumn=\"%2\"").arg(Flag(FReferential)).arg(FLinkColumn);
    ALines << record + QStringLiteral(" >");
    for (TObjectProperty *p : FProperties) {
        // The value is filled in last, because a further arg call would replace a %1 contained in
        // the value. For the same reason the type is formatted on its own and then appended.
        QString line = QStringLiteral("<fld column=\"%1\" value=\"%2\"").arg(p->GetId()).arg(XmlValue(p->AsUTF8()));
        if (AWithTypes)
            line += QStringLiteral(" type=\"%1\"").arg(p->GetKind());
        ALines << line + QStringLiteral(" />");
    }
    for (TBasicDataObject *child : FChildren)
        child->WriteXML(ALines, false, AWithTypes);
    ALines << QStringLiteral("</record>");
    if (root)
        ALines << QStringLiteral("</object>");
}

// Fills an object whose class, properties and children are already there. The record has to fit
// that structure; a different type or number of children is an error.
void TBasicDataObject::ReadXMLRecord(XMLElement *AElement, bool AReply, bool AInPlace)
{
    if (!HasAttribute(AElement, "type") || !HasAttribute(AElement, "id"))
        RaiseInvalidResponse("Undefined object type or identifier.");
    // Compared as written, so the type 07 does not match an object of type 7.
    if (Attribute(AElement, "type") != QByteArray::number(FType))
        RaiseInvalidResponse("Object types do not match.");
    // Without the attribute the object becomes read only. The flags below differ: when absent they
    // keep their present value.
    FReadOnly = !HasAttribute(AElement, "accessmode") || NumberAttribute(AElement, "accessmode") == 0;
    FId = static_cast<std::uint32_t>(NumberAttribute(AElement, "id"));
    if (HasAttribute(AElement, "inserted"))
        FInserted = NumberAttribute(AElement, "inserted") != 0;
    if (HasAttribute(AElement, "deleted"))
        FDeleted = NumberAttribute(AElement, "deleted") != 0;
    if (HasAttribute(AElement, "selected"))
        FSelected = NumberAttribute(AElement, "selected") != 0;

    // Fields and subrecords are gathered first. The values then go to SetFieldValues in one call,
    // and the records can be counted before any child is touched.
    TDBFields fields;
    std::vector<XMLElement *> records;
    for (int i = 0; i < AElement->GetChildrenNum(); ++i) {
        XMLElement *child = AElement->GetChild(i);
        const QByteArray name = XMLElementName(child);
        if (name == "fld") {
            // An incomplete field is skipped, not treated as an error, and its property gets no
            // value from it.
            if (!HasAttribute(child, "column") || !HasAttribute(child, "value"))
                continue;
            const auto column = static_cast<std::uint32_t>(NumberAttribute(child, "column"));
            // The short form need not name a field's type, so the object's own property tells
            // whether it is a blob. Blob text is taken as written, without decoding its entities;
            // a column unknown to the object is read as ordinary text.
            const bool blob = dynamic_cast<TBlobProperty *>(FindProperty(column)) != nullptr;
            fields.push_back(TDBField{column, Strconv::UTF8ToUnicode(Attribute(child, "value", blob)), 0});
        } else if (name == "record")
            records.push_back(child);
    }
    SetFieldValues(fields);

    // A reply record with id 0 stands for an object that does not exist.
    if (FId == 0 && AReply)
        return;
    // Lists count as one record each, whatever they hold: two single children and one list need
    // three records. Equal counts also keep the index below within bounds.
    if (FChildren.Count() != records.size())
        RaiseInvalidResponse("Subobject counts do not match.");
    // Records are matched by position, single objects first and lists after them, with one index
    // running through both passes. Children A, list L and B take the records 0, 2 and 1.
    std::size_t next = 0;
    for (TBasicDataObject *child : FChildren)
        if (!IsList(child))
            child->ReadXMLRecord(records[next++], AReply, AInPlace);
    for (TBasicDataObject *child : FChildren)
        if (IsList(child))
            child->ReadXMLRecord(records[next++], AReply, AInPlace);
}

// Builds the object from a typed document: type and id are taken over instead of being compared,
// and children are created from the records found. ReadXMLRecord is the counterpart for a
// structure that already exists.
void TBasicDataObject::ReadXML(XMLElement *AElement)
{
    if (!HasAttribute(AElement, "type") || !HasAttribute(AElement, "id"))
        RaiseInvalidResponse("Undefined object type or identifier.");
    // The type is narrowed to 16 bits, so 65537 would become 1.
    FType = static_cast<std::uint16_t>(NumberAttribute(AElement, "type"));
    FId = static_cast<std::uint32_t>(NumberAttribute(AElement, "id"));
    FReadOnly = !HasAttribute(AElement, "accessmode") || NumberAttribute(AElement, "accessmode") == 0;
    if (HasAttribute(AElement, "inserted"))
        FInserted = NumberAttribute(AElement, "inserted") != 0;
    if (HasAttribute(AElement, "deleted"))
        FDeleted = NumberAttribute(AElement, "deleted") != 0;
    if (HasAttribute(AElement, "selected"))
        FSelected = NumberAttribute(AElement, "selected") != 0;
    if (HasAttribute(AElement, "referential"))
        FReferential = NumberAttribute(AElement, "referential") != 0;
    if (HasAttribute(AElement, "linkcolumn"))
        FLinkColumn = static_cast<std::uint16_t>(NumberAttribute(AElement, "linkcolumn"));

    // The kind is kept beside the value because it selects the property class further down.
    struct TTypedField
    {
        std::uint32_t Column;
        std::int32_t Kind;
        QString Value;
    };
    std::vector<TTypedField> fields;
    std::vector<XMLElement *> records;
    for (int i = 0; i < AElement->GetChildrenNum(); ++i) {
        XMLElement *child = AElement->GetChild(i);
        const QByteArray name = XMLElementName(child);
        if (name == "fld") {
            // Here a field also needs its type, since without it no property could be made.
            if (!HasAttribute(child, "column") || !HasAttribute(child, "value") || !HasAttribute(child, "type"))
                continue;
            const std::int32_t kind = NumberAttribute(child, "type");
            // The kind in the document decides on the raw reading of blobs, as there may be no
            // property to ask yet.
            fields.push_back(TTypedField{static_cast<std::uint32_t>(NumberAttribute(child, "column")), kind,
                                         Strconv::UTF8ToUnicode(Attribute(child, "value", kind == pkBlob))});
        } else if (name == "record")
            records.push_back(child);
    }

    // Properties of a class of its own are members, not the container's: an object that has
    // them takes the values of its own columns only.
    const bool generic = FProperties.Count() == 0 || FProperties.GetOwnsObjects();
    // The properties created below have no other owner, so the container must delete them.
    if (generic)
        FProperties.SetOwnsObjects(true);
    for (const TTypedField &field : fields) {
        if (!generic) {
            // A column the class does not have is dropped. The kind in the document is not
            // compared with that of the property found.
            if (TObjectProperty *p = FindProperty(field.Column))
                p->SetAsString(field.Value);
            continue;
        }
        const auto column = static_cast<std::uint16_t>(field.Column);
        // Each property starts with an empty or zero value and is handed this object as its owner.
        // The text is set afterwards in one place, so that conversion stays with the property
        // classes.
        TObjectProperty *p = nullptr;
        switch (field.Kind) {
        case pkBoolean:
            p = new TBooleanProperty(this, false, column);
            break;
        case pkInteger:
            p = new TIntegerProperty(this, 0, column);
            break;
        case pkUnsignedInteger:
            p = new TUnsignedIntegerProperty(this, 0, column);
            break;
        case pkDouble:
            p = new TDoubleProperty(this, 0.0, column);
            break;
        case pkCurrency:
            p = new TCurrencyProperty(this, Currency(), column);
            break;
        case pkVarchar:
            p = new TVarcharProperty(this, QString(), column);
            break;
        case pkDateTime:
            p = new TDateTimeProperty(this, EmptyDateTime, column);
            break;
        case pkDate:
            p = new TDateProperty(this, EmptyDate, column);
            break;
        case pkTime:
            p = new TTimeProperty(this, EmptyTime, column);
            break;
        case pkText:
            p = new TTextProperty(this, QString(), column);
            break;
        case pkBlob:
            p = new TBlobProperty(this, QByteArray(), column);
            break;
        case pkByte:
            p = new TByteProperty(this, 0, column);
            break;
        case pkWord:
            p = new TWordProperty(this, 0, column);
            break;
        default:
            break;
        }
        // An unknown kind has left p null, and its field is ignored.
        if (p != nullptr)
            p->SetAsString(field.Value);
    }

    // One index runs through both loops: single objects come first, then lists, which are known by
    // their listcount attribute. The order matters, as the second loop stops at the first record
    // without that attribute.
    std::size_t i = 0;
    for (; i < records.size() && !HasAttribute(records[i], "listcount"); ++i) {
        const auto link = static_cast<std::uint16_t>(NumberAttribute(records[i], "linkcolumn"));
        // The type 0 is provisional, since ReadXML takes the real one from the record. The link
        // column is needed earlier, because the constructor attaches the child by it.
        auto *child = new TBasicDataObject(0, this, link, false);
        // Without a link column the constructor leaves it unattached; attached, it is owned.
        if (link == 0)
            child->SetParent(this);
        child->ReadXML(records[i]);
    }
    for (; i < records.size() && HasAttribute(records[i], "listcount"); ++i) {
        const auto link = static_cast<std::uint16_t>(NumberAttribute(records[i], "linkcolumn"));
        // As with single objects, the type given here is replaced when the list reads its own
        // record.
        auto *list = new TBasicObjectList(0, this, link, 0);
        if (link == 0)
            list->SetParent(this);
        list->ReadXML(records[i]);
    }
}

bool TBasicDataObject::ReadXMLText(const QByteArray &AText, bool AInPlace)
{
    // Failures of parsing and of structure both come out as false. Nothing is rolled back, so
    // fields set before the failure keep their new values.
    try {
        const XML document(AText);
        XMLElement *record = FirstRecord(document);
        if (record == nullptr)
            return false;
        // AReply is false, so a record with id 0 gets no special treatment and its subrecords must
        // match as well.
        ReadXMLRecord(record, false, AInPlace);
        return true;
    } catch (...) {
        return false;
    }
}

bool TBasicDataObject::ReadXMLDocument(const QByteArray &AText)
{
    // Takes the typed form and builds the tree from it, where ReadXMLText fills the existing one.
    // After false the object may be partly built.
    try {
        const XML document(AText);
        XMLElement *record = FirstRecord(document);
        if (record == nullptr)
            return false;
        ReadXML(record);
        return true;
    } catch (...) {
        return false;
    }
}

// ---------------------------------------------------------------------------------------
// Object lists

void TBasicObjectList::WriteXML(QStringList &ALines, bool AAsRoot, bool AWithTypes)
{
    const bool root = FParent == nullptr || AAsRoot;
    if (root) {
        ALines << XmlDeclaration;
        ALines << QStringLiteral("<object>");
    }
    // Both forms carry listcount, the mark by which ReadXML tells a list from a single object. The
    // readers here test only its presence and go by the elements they find. The other attributes
    // are what a list needs to be rebuilt from nothing.
    if (AWithTypes)
        ALines << QStringLiteral("<record listcount=\"%1\" type=\"%2\" linkcolumn=\"%3\" parenttypecolumn=\"%4\" >")
                      .arg(FItems.Count())
                      .arg(FType)
                      .arg(FLinkColumn)
                      .arg(static_cast<std::uint32_t>(FParentTypeColumn));
    else
        ALines << QStringLiteral("<record listcount=\"%1\" >").arg(FItems.Count());
    for (TBasicDataObject *item : FItems)
        item->WriteXML(ALines, false, AWithTypes);
    ALines << QStringLiteral("</record>");
    if (root)
        ALines << QStringLiteral("</object>");
}

void TBasicObjectList::ReadXMLRecord(XMLElement *AElement, bool AReply, bool AInPlace)
{
    // In place, the present items are kept and filled by position. If the number of elements
    // differs, the list is left unchanged and no error is raised. Otherwise the old items go and
    // new ones are made from the records.
    if (AInPlace) {
        if (static_cast<int>(FItems.Count()) != AElement->GetChildrenNum())
            return;
    } else
        ClearItems();
    for (int i = 0; i < AElement->GetChildrenNum(); ++i) {
        XMLElement *child = AElement->GetChild(i);
        if (XMLElementName(child) != "record")
            continue;
        TBasicDataObject *item = nullptr;
        if (AInPlace) {
            // The position counts all child elements, including those skipped above for not being
            // records.
            item = FItems.At(static_cast<std::uint32_t>(i));
            if (item == nullptr)
                return;
        } else if (FType == AnyType) {
            // A mixed list cannot know the class of its items, so each record has to name its
            // type.
            if (!HasAttribute(child, "type"))
                RaiseInvalidResponse("Undefined object type.");
            item = CreateDataObject(static_cast<std::uint32_t>(NumberAttribute(child, "type")), false);
            if (item == nullptr)
                RaiseInvalidResponse("Unable to create object.");
            // Added before its content is read, so the list already holds the item if reading it
            // raises an error.
            AddItem(item);
        } else {
            // A list of one type makes the item itself. The item's own ReadXMLRecord then rejects
            // a record of another type.
            item = AddNew();
            if (item == nullptr)
                RaiseInvalidResponse("Unable to create object.");
        }
        item->ReadXMLRecord(child, AReply, AInPlace);
    }
}

// Counterpart of the typed WriteXML. The items are plain TBasicDataObject instances, whatever
// their type number, and are added to those already in the list.
void TBasicObjectList::ReadXML(XMLElement *AElement)
{
    if (!HasAttribute(AElement, "type"))
        RaiseInvalidResponse("Undefined object type.");
    FType = static_cast<std::uint16_t>(NumberAttribute(AElement, "type"));
    if (HasAttribute(AElement, "linkcolumn"))
        FLinkColumn = static_cast<std::uint16_t>(NumberAttribute(AElement, "linkcolumn"));
    if (HasAttribute(AElement, "parenttypecolumn"))
        FParentTypeColumn = NumberAttribute(AElement, "parenttypecolumn");
    for (int i = 0; i < AElement->GetChildrenNum(); ++i) {
        XMLElement *child = AElement->GetChild(i);
        if (XMLElementName(child) != "record")
            continue;
        // Type and link are provisional. The item gets its parent and its place in the list first
        // and then reads its type, id and contents from the record.
        auto *item = new TBasicDataObject(0, nullptr, 0, false);
        item->SetParent(this);
        FItems.Add(item);
        item->ReadXML(child);
    }
}

// ---------------------------------------------------------------------------------------
// Select results

void TSelectResult::WriteXML(QStringList &ALines)
{
    // Starts afresh, unlike the WriteXML of objects and lists, which append to the lines they are
    // given.
    ALines.clear();
    ALines << XmlDeclaration << QStringLiteral("<select>") << QStringLiteral("<columns>");
    const std::int32_t columns = GetColumnCount();
    // Symbols and types are written as unsigned numbers, so -1 appears as 4294967295. All three
    // values go into one arg call, so a %3 inside an alias stays as it is.
    for (std::int32_t i = 0; i < columns; ++i)
        ALines << QStringLiteral("<column symbol=\"%1\" alias=\"%2\" type=\"%3\" />")
                      .arg(QString::number(static_cast<std::uint32_t>(GetColumnSymbol(i))), XmlValue(GetColumnAlias(i)),
                           QString::number(static_cast<std::uint32_t>(GetColumnType(i))));
    ALines << QStringLiteral("</columns>");
    for (TSelectRecord *record : *this) {
        ALines << QStringLiteral("<record>");
        // The column count governs each row, because ReadXML insists on exactly that many cells.
        // With three columns, a row of two cells gets an empty third one, and cells beyond the
        // third are not written.
        for (std::int32_t i = 0; i < columns; ++i) {
            TSelectField *field = record->GetField(i);
            ALines << QStringLiteral("<fld value=\"%1\" />").arg(XmlValue(field != nullptr ? field->Text : QString()));
        }
        ALines << QStringLiteral("</record>");
    }
    ALines << QStringLiteral("</select>");
}

void TSelectResult::ReadXML(QBuffer &AStream)
{
    // Works on a copy, so the closing zero byte does not get into the stream's data, which also
    // serves as the error text.
    QByteArray text = AStream.data();
    text.append('\0');
    std::unique_ptr<XML> document;
    try {
        document = std::make_unique<XML>(text);
    } catch (const XMLParseError &) {
        // The received text itself becomes the message, so a plain-text answer reaches the caller
        // readable.
        RaiseInvalidResponse(AStream.data());
    }
    if (document->GetHeader() == nullptr || document->GetRootElement() == nullptr)
        RaiseInvalidResponse(AStream.data());

    // Emptied only once the text has proved to be a document; until then a failure leaves the
    // earlier rows in place. Errors from here on leave the result partly filled.
    Clear();
    std::int32_t columns = 0;
    bool columnsSeen = false;
    XMLElement *root = document->GetRootElement();
    for (int i = 0; i < root->GetChildrenNum(); ++i) {
        XMLElement *element = root->GetChild(i);
        const QByteArray name = XMLElementName(element);
        if (name == "columns") {
            // The columns have to come before the records, whose cells are checked against the
            // count reached so far. A further columns element replaces the description read
            // before.
            columnsSeen = true;
            ColumnSymbols.clear();
            ColumnAliases.clear();
            ColumnTypes.clear();
            columns = 0;
            for (int j = 0; j < element->GetChildrenNum(); ++j) {
                XMLElement *column = element->GetChild(j);
                if (XMLElementName(column) != "column")
                    continue;
                // Symbol and alias are required, while a missing type is read as 0.
                if (!HasAttribute(column, "symbol") || !HasAttribute(column, "alias"))
                    RaiseInvalidResponse(AStream.data());
                // The three lists grow together, which keeps one index valid for all of them.
                ColumnSymbols.push_back(NumberAttribute(column, "symbol"));
                ColumnAliases.append(Strconv::UTF8ToUnicode(Attribute(column, "alias")));
                ColumnTypes.push_back(HasAttribute(column, "type") ? NumberAttribute(column, "type") : 0);
                ++columns;
            }
        } else if (name == "record") {
            // The row joins the result before its cells are read, so it is still there if one of
            // them raises an error.
            TSelectRecord *record = AddRecord();
            std::int32_t cells = 0;
            for (int j = 0; j < element->GetChildrenNum(); ++j) {
                XMLElement *fld = element->GetChild(j);
                if (XMLElementName(fld) != "fld")
                    continue;
                if (!HasAttribute(fld, "value"))
                    RaiseInvalidResponse(AStream.data());
                record->AddField(Strconv::UTF8ToUnicode(Attribute(fld, "value")));
                ++cells;
            }
            // Cells carry no column number and belong to a column by position alone, so a row with
            // too few or too many cannot be assigned.
            if (cells != columns)
                RaiseInvalidResponse(AStream.data());
        }
    }
    // A result without rows is valid, but one without columns is not.
    if (!columnsSeen || columns == 0)
        RaiseInvalidResponse(AStream.data());
}

bool TSelectResult::ReadXMLText(const QByteArray &AText)
{
    QBuffer stream;
    // The data must be set before opening, as QBuffer ignores setData while it is open.
    stream.setData(AText);
    stream.open(QIODevice::ReadWrite);
    try {
        ReadXML(stream);
        return true;
    } catch (...) {
        // By now the earlier rows may be gone and some new ones read, so the contents are not to
        // be used after false.
        return false;
    }
}
