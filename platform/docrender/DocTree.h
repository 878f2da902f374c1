#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace docrender {

// The markup is written by our own generators but read as untrusted all the same.
class EMarkupError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct TAttribute
{
    QByteArray Name; // lower case
    QString Value;   // entities decoded
};

// One node of the markup: an element (Name set) or a text (Name empty).
struct TNode
{
    std::uint32_t Id = 0;
    QByteArray Name;
    QString Text;
    std::vector<TAttribute> Attributes;
    std::vector<std::unique_ptr<TNode>> Children;
    TNode *Parent = nullptr;

    bool IsText() const { return Name.isEmpty(); }
    const QString *Attr(const char *AName) const;
    bool HasElementChildren() const;
    const TNode *FirstChild(const char *AName) const;
};

class TDocument
{
public:
    // The document element (normally "document"); never null after a successful parse.
    const TNode *Root() const { return FRoot.get(); }
    const TNode *NodeById(std::uint32_t AId) const { return AId < FById.size() ? FById[AId] : nullptr; }

    // Reads the markup as the system writes it, tolerating what a strict XML reader would
    // refuse (attributes without a blank between them, unquoted values, unclosed or stray
    // end tags, empty elements written in any form). Raises EMarkupError when no element
    // is found or the nesting is absurdly deep.
    static std::unique_ptr<TDocument> Parse(const QByteArray &AData);

    static constexpr int MaxDepth = 200;

private:
    std::unique_ptr<TNode> FRoot;
    std::vector<const TNode *> FById;
};

// Decodes the five XML entities and numeric references; anything else stays as written.
QString DecodeEntities(const QString &AText);

} // namespace docrender
