/*
 * Reads XML text into a tree of elements, attributes and text pieces, lets callers build or extend
 * such a tree, and writes it back as text. Parse has pugixml check the syntax, applies stricter
 * rules of its own, and copies the result into objects owned by the tree. Names and values are
 * held in raw, escaped form: the Add methods escape plain text on the way in, the getters decode
 * on request, and Export writes the raw form unchanged. Text pieces are stored apart from child
 * elements and carry a position, from which Export rebuilds the mixed order.
 */
#include "XML.h"

#include <pugixml.hpp>

#include <cstring>
#include <utility>

namespace {

// Returns the length without the closing zero, and writes nothing when ABuffer is null. A caller
// can thus ask for the size first and then pass a buffer of that size plus one: "abc" returns 3
// and writes 4 bytes.
std::size_t CopyOut(const QByteArray &AText, char *ABuffer)
{
    if (ABuffer) {
        std::memcpy(ABuffer, AText.constData(), static_cast<std::size_t>(AText.size()));
        ABuffer[AText.size()] = '\0';
    }
    return static_cast<std::size_t>(AText.size());
}

bool IsNameStart(unsigned char c)
{
    // Bytes from 0x80 up belong to multi-byte UTF-8 characters and are accepted without decoding,
    // so names in other scripts pass.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 0x80;
}

bool IsNameChar(unsigned char c)
{
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
}

// Guards names given by callers, which Export writes without escaping. An empty name is refused,
// and so is "1a", because a digit may follow but not start a name; "a1" passes.
void CheckName(const QByteArray &AName)
{
    bool ok = !AName.isEmpty() && IsNameStart(static_cast<unsigned char>(AName[0]));
    for (qsizetype i = 1; ok && i < AName.size(); ++i)
        ok = IsNameChar(static_cast<unsigned char>(AName[i]));
    if (!ok)
        throw std::invalid_argument("Invalid XML name: " + AName.toStdString());
}

// Expects a code point that CharacterReference has already limited to 0x10FFFF, without
// surrogates. The lead byte takes the top bits and each further byte takes six: U+20AC becomes E2
// 82 AC.
void AppendUtf8(QByteArray &AOut, char32_t c)
{
    if (c < 0x80) {
        AOut.append(static_cast<char>(c));
    } else if (c < 0x800) {
        AOut.append(static_cast<char>(0xC0 | (c >> 6)));
        AOut.append(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        AOut.append(static_cast<char>(0xE0 | (c >> 12)));
        AOut.append(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        AOut.append(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        AOut.append(static_cast<char>(0xF0 | (c >> 18)));
        AOut.append(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        AOut.append(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        AOut.append(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The code point of a character reference body ("#38", "#x26"), or 0 when it is not a
// valid one.
char32_t CharacterReference(const char *ABody, qsizetype ALen)
{
    // The shortest valid body is "#" with one digit.
    if (ALen < 2 || ABody[0] != '#')
        return 0;
    const bool hex = ABody[1] == 'x';
    qsizetype i = hex ? 2 : 1;
    // "#x" without digits ends here.
    if (i >= ALen)
        return 0;
    char32_t value = 0;
    for (; i < ALen; ++i) {
        const char c = ABody[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return 0;
        // "#38" gives 3, then 3 * 10 + 8 = 38; "#x26" gives 2, then 2 * 16 + 6 = 38, the ampersand
        // in both cases.
        value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
        // Tested after each digit, so the next multiplication starts from at most 0x10FFFF and
        // cannot overflow 32 bits, however many digits follow.
        if (value > 0x10FFFF)
            return 0;
    }
    // Zero doubles as the failure result, and surrogates are not characters in their own right.
    if (value == 0 || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    return value;
}

void ExportCData(QByteArray &AOut, const QByteArray &AText)
{
    // A "]]>" inside the text ends one section and starts the next.
    QByteArray body = AText;
    // For the text a]]>b the first section holds a]] and the second holds >b, so neither contains
    // the closing mark and a reader gets the same text by joining them.
    body.replace("]]>", "]]]]><![CDATA[>");
    AOut += "<![CDATA[";
    AOut += body;
    AOut += "]]>";
}

} // namespace

XMLParseError::XMLParseError(const std::string &AMessage, std::ptrdiff_t AOffset)
    : std::runtime_error(AMessage), FOffset(AOffset)
{
}

// Decodes in a single pass and never looks again at its own output, so "&amp;lt;" becomes "&lt;"
// and not "<". A reference it does not know, or one that is badly formed, stays in the text as
// written.
QByteArray XMLDecode(const QByteArray &ARaw)
{
    if (!ARaw.contains('&'))
        return ARaw;
    QByteArray out;
    out.reserve(ARaw.size());
    const char *p = ARaw.constData();
    const qsizetype n = ARaw.size();
    qsizetype i = 0;
    while (i < n) {
        if (p[i] != '&') {
            out.append(p[i++]);
            continue;
        }
        // Names of references are short; a ';' further away belongs to other text.
        qsizetype end = i + 1;
        // Stops at the next ampersand too, so in "a & b &lt;" the first one stays plain text and
        // the second still starts a reference. The body can be at most 12 bytes long.
        while (end < n && end - i <= 12 && p[end] != ';' && p[end] != '&')
            ++end;
        if (end >= n || p[end] != ';') {
            out.append(p[i++]);
            continue;
        }
        const char *body = p + i + 1;
        const qsizetype len = end - i - 1;
        const auto is = [&](const char *name) {
            // The body is not zero-terminated, so the lengths are compared before the bytes.
            return static_cast<qsizetype>(std::strlen(name)) == len && std::memcmp(body, name, len) == 0;
        };
        if (is("lt"))
            out.append('<');
        else if (is("gt"))
            out.append('>');
        else if (is("amp"))
            out.append('&');
        else if (is("quot"))
            out.append('"');
        else if (is("apos"))
            out.append('\'');
        else if (const char32_t c = CharacterReference(body, len))
            AppendUtf8(out, c);
        else {
            // Only the ampersand is copied; the characters after it go through the loop as
            // ordinary text.
            out.append(p[i++]);
            continue;
        }
        // Continues behind the semicolon.
        i = end + 1;
    }
    return out;
}

// The counterpart of XMLDecode: the ampersand is escaped in both modes, so text that already looks
// like a reference comes back unchanged after decoding.
QByteArray XMLEscape(const QByteArray &AText, bool AAttribute)
{
    QByteArray out;
    out.reserve(AText.size() + AText.size() / 8);
    for (const char c : AText) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        // Export puts attribute values between double quotes, so a bare one would end the value
        // early; in element text it does no harm.
        case '"':
            if (AAttribute)
                out += "&quot;";
            else
                out += c;
            break;
        // An XML reader turns a literal tab or line feed in an attribute into a space, while a
        // character reference keeps it.
        case '\t':
        case '\n':
            if (AAttribute)
                out += c == '\t' ? "&#9;" : "&#10;";
            else
                out += c;
            break;
        // Escaped in element text as well, because XML readers turn a literal carriage return into
        // a line feed.
        case '\r':
            out += "&#13;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// ---------------------------------------------------------------------------------------

XMLVariable::XMLVariable(const QByteArray &AName, const QByteArray &ARawValue) : FName(AName), FRaw(ARawValue)
{
}

std::size_t XMLVariable::GetName(char *ABuffer) const
{
    return CopyOut(FName, ABuffer);
}

std::size_t XMLVariable::GetValue(char *ABuffer, int ANoDecode) const
{
    // A nonzero ANoDecode hands out the stored text with its references intact.
    return CopyOut(ANoDecode ? FRaw : XMLDecode(FRaw), ABuffer);
}

XMLContent::XMLContent(const QByteArray &ARaw, bool ACData, int APosition)
    : FRaw(ARaw), FCData(ACData), FPosition(APosition)
{
}

std::size_t XMLContent::GetValue(char *ABuffer, int ANoDecode) const
{
    return CopyOut(ANoDecode ? FRaw : Value(), ABuffer);
}

// ---------------------------------------------------------------------------------------

XMLElement::XMLElement(const QByteArray &AName, XMLElement *AParent) : FName(AName), FParent(AParent)
{
}

XMLElement::~XMLElement() = default;

std::size_t XMLElement::GetElementName(char *ABuffer) const
{
    return CopyOut(FName, ABuffer);
}

XMLElement *XMLElement::GetChild(int AIndex) const
{
    // An index out of range gives null, so callers can loop until null instead of asking for the
    // count.
    if (AIndex < 0 || AIndex >= GetChildrenNum())
        return nullptr;
    return FChildren[static_cast<std::size_t>(AIndex)].get();
}

// Looks at direct children only and returns the first match; later ones of the same name are
// reached through GetChild.
XMLElement *XMLElement::FindElement(const char *AName) const
{
    for (const auto &child : FChildren)
        if (child->FName == AName)
            return child.get();
    return nullptr;
}

XMLVariable *XMLElement::GetVariable(int AIndex) const
{
    if (AIndex < 0 || AIndex >= GetVariableNum())
        return nullptr;
    return FVariables[static_cast<std::size_t>(AIndex)].get();
}

XMLVariable *XMLElement::FindVariable(const char *AName) const
{
    if (!AName)
        return nullptr;
    // The key borrows the caller's characters without a copy, which is enough for the lookup. A
    // name that is not in the index yields null.
    return FVariableIndex.value(QByteArray::fromRawData(AName, static_cast<qsizetype>(std::strlen(AName))));
}

XMLContent *XMLElement::GetContent(int AIndex) const
{
    if (AIndex < 0 || AIndex >= GetContentsNum())
        return nullptr;
    return FContents[static_cast<std::size_t>(AIndex)].get();
}

XMLElement *XMLElement::AddElement(const QByteArray &AName)
{
    // Checked before anything is added, so a refused name leaves the element unchanged. Parse
    // calls AddRawElement directly, since its names have been through the parser.
    CheckName(AName);
    return AddRawElement(AName);
}

XMLVariable *XMLElement::AddVariable(const QByteArray &AName, const QByteArray &AValue)
{
    CheckName(AName);
    if (FindVariable(AName.constData()))
        throw std::invalid_argument("Duplicate XML attribute: " + AName.toStdString());
    // The raw methods expect text that is already escaped, so the escaping happens here and must
    // not be repeated there.
    return AddRawVariable(AName, XMLEscape(AValue, true));
}

XMLContent *XMLElement::AddContent(const QByteArray &AText)
{
    return AddRawContent(XMLEscape(AText, false), false);
}

XMLElement *XMLElement::AddRawElement(const QByteArray &AName)
{
    // The element owns the child through a pointer of its own, so the returned address stays valid
    // when the vector grows.
    FChildren.push_back(std::make_unique<XMLElement>(AName, this));
    return FChildren.back().get();
}

XMLVariable *XMLElement::AddRawVariable(const QByteArray &AName, const QByteArray &ARaw)
{
    FVariables.push_back(std::make_unique<XMLVariable>(AName, ARaw));
    XMLVariable *variable = FVariables.back().get();
    // The index keeps the first attribute of a name.
    if (!FVariableIndex.contains(variable->Name()))
        FVariableIndex.insert(variable->Name(), variable);
    return variable;
}

XMLContent *XMLElement::AddRawContent(const QByteArray &ARaw, bool ACData)
{
    // The position is the number of children present at this moment: 0 puts the text before the
    // first child, 2 behind the second. Adding text and children in document order is therefore
    // what preserves their order.
    FContents.push_back(std::make_unique<XMLContent>(ARaw, ACData, GetChildrenNum()));
    return FContents.back().get();
}

void XMLElement::Export(QByteArray &AOut) const
{
    AOut += '<';
    AOut += FName;
    for (const auto &v : FVariables) {
        AOut += ' ';
        AOut += v->Name();
        AOut += "=\"";
        AOut += v->RawValue();
        AOut += '"';
    }
    // An element without children and text is written in the short form, even if it was read with
    // a separate end tag.
    if (FChildren.empty() && FContents.empty()) {
        AOut += "/>";
        return;
    }
    AOut += '>';
    std::size_t content = 0;
    // Runs one step past the last child to write the text behind it. With text x at position 0,
    // one child, and text y at position 1, step 0 writes x and the child, and step 1 writes y.
    for (int i = 0; i <= GetChildrenNum(); ++i) {
        // Children are only ever appended, so positions never decrease along the list and one
        // running index is enough.
        while (content < FContents.size() && FContents[content]->Position() <= i) {
            const XMLContent &c = *FContents[content++];
            if (c.IsCData())
                ExportCData(AOut, c.RawValue());
            else
                AOut += c.RawValue();
        }
        if (i < GetChildrenNum())
            FChildren[static_cast<std::size_t>(i)]->Export(AOut);
    }
    AOut += "</";
    AOut += FName;
    AOut += '>';
}

// ---------------------------------------------------------------------------------------

XMLHeader::XMLHeader(const QByteArray &AVersion, const QByteArray &AEncoding, const QByteArray &AStandalone)
    : FVersion(AVersion), FEncoding(AEncoding), FStandalone(AStandalone)
{
}

void XMLHeader::Export(QByteArray &AOut) const
{
    AOut += "<?xml version=\"";
    AOut += XMLEscape(FVersion, true);
    AOut += '"';
    // Encoding and standalone are optional and left out when empty; the order version, encoding,
    // standalone is fixed by XML.
    if (!FEncoding.isEmpty()) {
        AOut += " encoding=\"";
        AOut += XMLEscape(FEncoding, true);
        AOut += '"';
    }
    if (!FStandalone.isEmpty()) {
        AOut += " standalone=\"";
        AOut += XMLEscape(FStandalone, true);
        AOut += '"';
    }
    AOut += "?>";
}

// ---------------------------------------------------------------------------------------

XML::XML() = default;
XML::XML(XML &&) noexcept = default;
XML &XML::operator=(XML &&) noexcept = default;
XML::~XML() = default;

XML::XML(const QByteArray &AText)
{
    // Text ends at the first zero byte, as it does in the constructor that takes a character
    // pointer.
    const qsizetype zero = AText.indexOf('\0');
    Parse(AText.constData(), static_cast<std::size_t>(zero < 0 ? AText.size() : zero));
}

XML::XML(const char *AText)
{
    // Null is parsed as empty text, which ends in an XMLParseError because there is no root
    // element.
    Parse(AText ? AText : "", AText ? std::strlen(AText) : 0);
}

XMLHeader *XML::SetHeader(const QByteArray &AVersion, const QByteArray &AEncoding)
{
    FHeader = std::make_unique<XMLHeader>(AVersion, AEncoding);
    return FHeader.get();
}

XMLElement *XML::SetRootElement(const QByteArray &AName)
{
    CheckName(AName);
    // Replaces the whole tree, so pointers to elements, attributes or text of the former one
    // become invalid.
    FRoot = std::make_unique<XMLElement>(AName);
    return FRoot.get();
}

QByteArray XML::Export() const
{
    QByteArray out;
    // Either part may be absent; an object with neither exports as empty text.
    if (FHeader) {
        FHeader->Export(out);
        out += '\n';
    }
    if (FRoot)
        FRoot->Export(out);
    return out;
}

void XML::Parse(const char *AText, std::size_t ASize)
{
    // Entities are left as written: readers decode on request, so raw values stay
    // available. Line ends and attribute white space are kept as the document holds them.
    // Fragment mode keeps text outside the root element, so that it can be refused below.
    const unsigned flags =
        pugi::parse_declaration | pugi::parse_cdata | pugi::parse_ws_pcdata_single | pugi::parse_fragment;
    // Local to this call: names and values are copied into the tree, so nothing may keep a pugixml
    // node afterwards.
    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_buffer(AText, ASize, flags, pugi::encoding_utf8);
    if (!result)
        throw XMLParseError(std::string("Malformed XML: ") + result.description(), result.offset);

    pugi::xml_node rootNode;
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
        switch (n.type()) {
        case pugi::node_declaration:
            // A declaration must come before the root element and may occur only once.
            if (rootNode || FHeader)
                throw XMLParseError("Malformed XML: misplaced declaration", n.offset_debug());
            FHeader = std::make_unique<XMLHeader>(n.attribute("version").value(), n.attribute("encoding").value(),
                                                  n.attribute("standalone").value());
            break;
        case pugi::node_element:
            if (rootNode)
                throw XMLParseError("Malformed XML: more than one root element", n.offset_debug());
            rootNode = n;
            break;
        case pugi::node_pcdata:
            // White space around the root element is allowed; other text falls through to the same
            // error as a CDATA section.
            if (QByteArray(n.value()).trimmed().isEmpty())
                break;
            [[fallthrough]];
        case pugi::node_cdata:
            throw XMLParseError("Malformed XML: text outside the root element", n.offset_debug());
        default:
            break;
        }
    }
    if (!rootNode) {
        FHeader.reset();
        // The error is placed at the end of the text, since the whole of it was searched.
        throw XMLParseError("Malformed XML: no root element", static_cast<std::ptrdiff_t>(ASize));
    }

    // Depth-first copy without recursion, so that depth is checked before it costs stack.
    FRoot = std::make_unique<XMLElement>(QByteArray(rootNode.name()));
    struct Frame
    {
        pugi::xml_node Source;
        XMLElement *Target;
        int Depth;
    };
    // The root counts as depth 1.
    std::vector<Frame> stack{{rootNode, FRoot.get(), 1}};
    while (!stack.empty()) {
        const Frame f = stack.back();
        stack.pop_back();
        for (pugi::xml_attribute a = f.Source.first_attribute(); a; a = a.next_attribute()) {
            // pugixml does not reject repeated attribute names, so the check is made here, before
            // the attribute is added.
            if (f.Target->FindVariable(a.name()))
                throw XMLParseError("Malformed XML: duplicate attribute", f.Source.offset_debug());
            f.Target->AddRawVariable(a.name(), a.value());
        }
        std::vector<Frame> children;
        for (pugi::xml_node n = f.Source.first_child(); n; n = n.next_sibling()) {
            switch (n.type()) {
            case pugi::node_element:
                // An element at MaxDepth may still hold text and attributes, but no child
                // elements.
                if (f.Depth >= MaxDepth)
                    throw XMLParseError("Malformed XML: nesting too deep", n.offset_debug());
                // The child is attached at once and filled when its frame is taken from the stack.
                // Text met later in this loop thus counts it and gets the right position.
                children.push_back({n, f.Target->AddRawElement(n.name()), f.Depth + 1});
                break;
            case pugi::node_pcdata:
                f.Target->AddRawContent(n.value(), false);
                break;
            case pugi::node_cdata:
                f.Target->AddRawContent(n.value(), true);
                break;
            default:
                break;
            }
        }
        // Pushed in reverse so that the first child is taken next: for b and c, b and all below it
        // are finished before c, and errors surface in that order.
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
}
