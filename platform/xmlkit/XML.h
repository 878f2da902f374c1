#pragma once

// The XML document kit: a parsed document (XML) with its declaration (XMLHeader), its
// elements (XMLElement), their attributes (XMLVariable) and their text items (XMLContent).
// Texts are 8-bit (the bytes of the document, UTF-8 in the program's texts). Every text keeps
// the form it was written in; readers ask for it decoded (entities resolved) or raw.
//
// Texts are handed out in two steps, as the accessors of the utility layer expect: a call
// with a null buffer answers the length, a call with a buffer of at least length + 1 bytes
// fills it and adds a zero byte.

#include <QByteArray>
#include <QHash>

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Raised for text that is not a well-formed document; the offset is where parsing stopped.
class XMLParseError : public std::runtime_error
{
public:
    XMLParseError(const std::string &AMessage, std::ptrdiff_t AOffset);
    std::ptrdiff_t Offset() const noexcept { return FOffset; }

private:
    std::ptrdiff_t FOffset;
};

// The predefined entities and character references turned back into bytes (UTF-8 for
// character references); unknown or invalid references stay as written.
QByteArray XMLDecode(const QByteArray &ARaw);
// The characters XML reserves as references; in an attribute also the quote, tab and
// line breaks, so that the value survives any reader's normalisation.
QByteArray XMLEscape(const QByteArray &AText, bool AAttribute);

class XMLElement;

// One attribute: name="value".
class XMLVariable
{
public:
    XMLVariable(const QByteArray &AName, const QByteArray &ARawValue);

    std::size_t GetName(char *ABuffer) const;
    // Decoded unless ANoDecode is not 0.
    std::size_t GetValue(char *ABuffer, int ANoDecode = 0) const;

    const QByteArray &Name() const { return FName; }
    const QByteArray &RawValue() const { return FRaw; }
    QByteArray Value() const { return XMLDecode(FRaw); }
    void SetValue(const QByteArray &AValue) { FRaw = XMLEscape(AValue, true); }

private:
    QByteArray FName;
    QByteArray FRaw;
};

// One text item of an element; CDATA sections are kept apart since they hold no references.
class XMLContent
{
public:
    XMLContent(const QByteArray &ARaw, bool ACData, int APosition);

    std::size_t GetValue(char *ABuffer, int ANoDecode = 0) const;

    const QByteArray &RawValue() const { return FRaw; }
    QByteArray Value() const { return FCData ? FRaw : XMLDecode(FRaw); }
    bool IsCData() const { return FCData; }
    // How many child elements of the owner precede this item.
    int Position() const { return FPosition; }

private:
    QByteArray FRaw;
    bool FCData;
    int FPosition;
};

class XMLElement
{
public:
    explicit XMLElement(const QByteArray &AName, XMLElement *AParent = nullptr);
    XMLElement(const XMLElement &) = delete;
    XMLElement &operator=(const XMLElement &) = delete;
    ~XMLElement();

    std::size_t GetElementName(char *ABuffer) const;
    const QByteArray &Name() const { return FName; }
    XMLElement *GetParent() const { return FParent; }

    int GetChildrenNum() const { return static_cast<int>(FChildren.size()); }
    XMLElement *GetChild(int AIndex) const;           // null outside the range
    XMLElement *FindElement(const char *AName) const; // first child of that name, or null

    int GetVariableNum() const { return static_cast<int>(FVariables.size()); }
    XMLVariable *GetVariable(int AIndex) const;
    XMLVariable *FindVariable(const char *AName) const; // exact name, or null

    int GetContentsNum() const { return static_cast<int>(FContents.size()); }
    XMLContent *GetContent(int AIndex) const;

    // Building; names must be XML names (std::invalid_argument otherwise), values and
    // texts are plain and escaped here.
    XMLElement *AddElement(const QByteArray &AName);
    XMLVariable *AddVariable(const QByteArray &AName, const QByteArray &AValue);
    XMLContent *AddContent(const QByteArray &AText);

    void Export(QByteArray &AOut) const;

private:
    friend class XML;
    XMLVariable *AddRawVariable(const QByteArray &AName, const QByteArray &ARaw);
    XMLContent *AddRawContent(const QByteArray &ARaw, bool ACData);
    XMLElement *AddRawElement(const QByteArray &AName);

    QByteArray FName;
    XMLElement *FParent;
    std::vector<std::unique_ptr<XMLElement>> FChildren;
    std::vector<std::unique_ptr<XMLVariable>> FVariables;
    // The attributes by name, so that a duplicate is found without scanning the others.
    QHash<QByteArray, XMLVariable *> FVariableIndex;
    std::vector<std::unique_ptr<XMLContent>> FContents;
};

// The declaration <?xml version="..." encoding="..." standalone="..."?>.
class XMLHeader
{
public:
    XMLHeader(const QByteArray &AVersion, const QByteArray &AEncoding, const QByteArray &AStandalone = QByteArray());

    const QByteArray &GetVersion() const { return FVersion; }
    const QByteArray &GetEncoding() const { return FEncoding; }
    const QByteArray &GetStandalone() const { return FStandalone; }
    void Export(QByteArray &AOut) const;

private:
    QByteArray FVersion;
    QByteArray FEncoding;
    QByteArray FStandalone;
};

class XML
{
public:
    // Deeper nesting than this is refused as malformed rather than risk the stack.
    static constexpr int MaxDepth = 512;

    XML(); // empty: no header, no root
    // Parses the text up to its first zero byte; XMLParseError when it is not one
    // well-formed document with a root element.
    explicit XML(const QByteArray &AText);
    explicit XML(const char *AText);
    XML(const XML &) = delete;
    XML &operator=(const XML &) = delete;
    XML(XML &&) noexcept;
    XML &operator=(XML &&) noexcept;
    ~XML();

    XMLHeader *GetHeader() const { return FHeader.get(); }
    XMLElement *GetRootElement() const { return FRoot.get(); }

    XMLHeader *SetHeader(const QByteArray &AVersion = "1.0", const QByteArray &AEncoding = "UTF-8");
    XMLElement *SetRootElement(const QByteArray &AName);

    // The document as text: the declaration on its own line, then the root element.
    QByteArray Export() const;

private:
    void Parse(const char *AText, std::size_t ASize);

    std::unique_ptr<XMLHeader> FHeader;
    std::unique_ptr<XMLElement> FRoot;
};
