// The object XML of data objects and lists and the select XML of query results. The
// readers answer false and the writers refuse until the XML records are joined to the
// framework.

#include "Datacore2.h"

namespace {

[[noreturn]] void RaiseNoXml(const char *AOperation)
{
    throw Exception(QStringLiteral("%1: XML records are not available.").arg(QLatin1String(AOperation)));
}

} // namespace

void TBasicDataObject::ReadXMLRecord(XMLElement *, bool, bool)
{
    RaiseNoXml("ReadXMLRecord");
}

void TBasicDataObject::WriteXML(QStringList &, bool, bool)
{
    RaiseNoXml("WriteXML");
}

bool TBasicDataObject::ReadXMLText(const QByteArray &, bool)
{
    return false;
}

bool TBasicDataObject::ReadXMLDocument(const QByteArray &)
{
    return false;
}

void TBasicDataObject::ReadXML(XMLElement *)
{
    RaiseNoXml("ReadXML");
}

void TBasicObjectList::ReadXMLRecord(XMLElement *, bool, bool)
{
    RaiseNoXml("ReadXMLRecord");
}

void TBasicObjectList::WriteXML(QStringList &, bool, bool)
{
    RaiseNoXml("WriteXML");
}

void TBasicObjectList::ReadXML(XMLElement *)
{
    RaiseNoXml("ReadXML");
}

void TSelectResult::ReadXML(QBuffer &)
{
    RaiseNoXml("TSelectResult::ReadXML");
}

void TSelectResult::WriteXML(QStringList &)
{
    RaiseNoXml("TSelectResult::WriteXML");
}

bool TSelectResult::ReadXMLText(const QByteArray &)
{
    return false;
}
