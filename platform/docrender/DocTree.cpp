/*
 * Turns markup into a tree of nodes, accepting loose input such as missing end tags, unquoted
 * values and stray characters. Parse decodes the bytes and runs TParser, which hangs everything
 * under a temporary top node; the first element there becomes the root, and Number then gives each
 * node its id. Nodes own their children, while parent links and the id table are plain pointers
 * into that tree. Nesting that is too deep or markup without an element throws EMarkupError.
 */
#include "DocTree.h"

#include <QSet>

namespace docrender {

// Returns a pointer into the node, or null when the attribute is missing, so a missing one can be
// told from an empty one. The match is exact, and parsed names are lower-case, so AName must be
// too.
const QString *TNode::Attr(const char *AName) const
{
    for (const TAttribute &a : Attributes)
        if (a.Name == AName)
            return &a.Value;
    return nullptr;
}

bool TNode::HasElementChildren() const
{
    for (const auto &c : Children)
        if (!c->IsText())
            return true;
    return false;
}

const TNode *TNode::FirstChild(const char *AName) const
{
    // Text nodes are created without a name, so a search for an element name passes over them.
    for (const auto &c : Children)
        if (c->Name == AName)
            return c.get();
    return nullptr;
}

namespace {

// Run does not put these on its stack of open elements, so what follows becomes a sibling even
// when no end tag is written.
bool IsVoidElement(const QByteArray &AName)
{
    return AName == "page" || AName == "col" || AName == "img" || AName == "pagebreak" || AName == "textfield"
           || AName == "br";
}

bool IsNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':' || c == u'.';
}

void AppendCodePoint(QString &AOut, std::uint32_t ACode)
{
    // Zero, lone surrogates and values above the Unicode range become the replacement character. A
    // code past 0xFFFF needs two units: 0x1F600 is stored as D83D DE00.
    if (ACode == 0 || ACode > 0x10FFFF || (ACode >= 0xD800 && ACode <= 0xDFFF))
        ACode = 0xFFFD;
    if (ACode > 0xFFFF) {
        AOut += QChar::highSurrogate(ACode);
        AOut += QChar::lowSurrogate(ACode);
    } else {
        AOut += QChar(char16_t(ACode));
    }
}

// One forward pass over the text. P is the next unread position, and each branch of Run moves it
// on, so the loop ends on malformed input too.
class TParser
{
public:
    explicit TParser(const QString &AText) : S(AText) {}

    std::unique_ptr<TNode> Run()
    {
        auto top = std::make_unique<TNode>();
        top->Name = "#top";
        // The open elements, outermost first. The raw pointers stay valid while the child vectors
        // grow, because a unique_ptr may move but its node does not.
        std::vector<TNode *> stack{top.get()};
        const int n = int(S.size());
        while (P < n) {
            if (S[P] != u'<') {
                const int start = P;
                while (P < n && S[P] != u'<')
                    ++P;
                AddText(stack.back(), DecodeEntities(S.mid(start, P - start)));
                continue;
            }
            // Comments and CDATA must be tested before the general '<!' case, which would end them
            // at the first '>' inside.
            if (S.mid(P, 4) == u"<!--") {
                const int end = S.indexOf(u"-->", P + 4);
                P = end < 0 ? n : end + 3;
                continue;
            }
            if (S.mid(P, 9) == u"<![CDATA[") {
                const int end = S.indexOf(u"]]>", P + 9);
                const int stop = end < 0 ? n : end;
                AddText(stack.back(), S.mid(P + 9, stop - P - 9));
                P = end < 0 ? n : end + 3;
                continue;
            }
            if (P + 1 < n && (S[P + 1] == u'?' || S[P + 1] == u'!')) {
                const int end = S.indexOf(u'>', P + 1);
                P = end < 0 ? n : end + 1;
                continue;
            }
            if (P + 1 < n && S[P + 1] == u'/') {
                P += 2;
                const QByteArray name = ReadName();
                const int end = S.indexOf(u'>', P);
                P = end < 0 ? n : end + 1;
                // Close the nearest open element of that name; a stray end tag is ignored.
                for (int i = int(stack.size()) - 1; i > 0; --i) {
                    if (stack[i]->Name == name) {
                        // Elements still open inside the closed one go with it: an end tag for b
                        // while i is open within b closes both.
                        stack.resize(i);
                        break;
                    }
                }
                continue;
            }
            ++P; // '<'
            const QByteArray name = ReadName();
            // In "a < b" the pieces "a ", "<" and " b" are joined by AddText into one text node.
            if (name.isEmpty()) {
                // A lone '<' is text.
                AddText(stack.back(), QStringLiteral("<"));
                continue;
            }
            auto node = std::make_unique<TNode>();
            node->Name = name;
            bool selfClosed = ReadAttributes(*node);
            TNode *parent = stack.back();
            node->Parent = parent;
            TNode *raw = node.get();
            parent->Children.push_back(std::move(node));
            if (!selfClosed && !IsVoidElement(name)) {
                // The stack also holds the top node, so MaxDepth elements may be open at once:
                // with a limit of 3, the fourth nested one throws.
                if (int(stack.size()) > TDocument::MaxDepth)
                    throw EMarkupError("The markup is nested too deeply.");
                stack.push_back(raw);
            }
        }
        return top;
    }

private:
    QByteArray ReadName()
    {
        const int start = P;
        while (P < int(S.size()) && IsNameChar(S[P]))
            ++P;
        return S.mid(start, P - start).toLower().toUtf8();
    }

    void SkipBlanks()
    {
        while (P < int(S.size()) && S[P].isSpace())
            ++P;
    }

    // Reads attributes up to '>' or '/>'; true for a self-closed element.
    bool ReadAttributes(TNode &ANode)
    {
        const int n = int(S.size());
        // Names seen so far; kept in a hash once the element has more than a few attributes.
        constexpr std::size_t ScanLimit = 8;
        QSet<QByteArray> seen;
        while (true) {
            SkipBlanks();
            // A tag cut off by the end of the text counts as self-closed, so it is kept but not
            // opened.
            if (P >= n)
                return true;
            if (S[P] == u'>') {
                ++P;
                return false;
            }
            if (S[P] == u'/') {
                ++P;
                SkipBlanks();
                if (P < n && S[P] == u'>') {
                    ++P;
                    return true;
                }
                continue;
            }
            const QByteArray name = ReadName();
            if (name.isEmpty()) {
                ++P; // an unexpected character inside the tag
                continue;
            }
            SkipBlanks();
            QString value;
            if (P < n && S[P] == u'=') {
                ++P;
                SkipBlanks();
                if (P < n && (S[P] == u'"' || S[P] == u'\'')) {
                    const QChar quote = S[P++];
                    int end = S.indexOf(quote, P);
                    // Without its closing quote, a value runs to the end of the text.
                    if (end < 0)
                        end = n;
                    value = DecodeEntities(S.mid(P, end - P));
                    P = end < n ? end + 1 : n;
                } else {
                    const int start = P;
                    // A slash ends an unquoted value only right before '>', so a/b stays whole.
                    while (P < n && !S[P].isSpace() && S[P] != u'>' && !(S[P] == u'/' && P + 1 < n && S[P + 1] == u'>'))
                        ++P;
                    value = DecodeEntities(S.mid(start, P - start));
                }
            }
            // The first of repeated attributes wins, as it would for a strict reader's error.
            if (ANode.Attributes.size() < ScanLimit) {
                if (!ANode.Attr(name.constData()))
                    ANode.Attributes.push_back(TAttribute{name, value});
                continue;
            }
            // Fills the set once, on the first attribute read after eight are stored; from then on
            // the set and the list grow together.
            if (seen.isEmpty())
                for (const TAttribute &a : ANode.Attributes)
                    seen.insert(a.Name);
            if (!seen.contains(name)) {
                seen.insert(name);
                ANode.Attributes.push_back(TAttribute{name, value});
            }
        }
    }

    static void AddText(TNode *AParent, const QString &AText)
    {
        if (AText.isEmpty())
            return;
        // Text split by a comment or a CDATA section is joined again, so "a", a comment and "b"
        // give one node "ab".
        if (!AParent->Children.empty() && AParent->Children.back()->IsText()) {
            AParent->Children.back()->Text += AText;
            return;
        }
        auto t = std::make_unique<TNode>();
        t->Text = AText;
        t->Parent = AParent;
        AParent->Children.push_back(std::move(t));
    }

    // Held by reference, so the string must outlive the parser, as the local one in Parse does.
    const QString &S;
    int P = 0;
};

// Gives ids in document order, a parent before its children; each id is also the node's index in
// AById.
void Number(TNode *ANode, std::vector<const TNode *> &AById)
{
    // Iterative, so that a deep tree cannot exhaust the stack.
    std::vector<TNode *> todo{ANode};
    while (!todo.empty()) {
        TNode *n = todo.back();
        todo.pop_back();
        n->Id = std::uint32_t(AById.size());
        AById.push_back(n);
        // Pushed in reverse so that the first child is popped first: a root with children a
        // (holding b) and c is numbered root 0, a 1, b 2, c 3.
        for (auto it = n->Children.rbegin(); it != n->Children.rend(); ++it)
            todo.push_back(it->get());
    }
}

} // namespace

// Decodes in a single pass, so a result is not decoded again: &amp;lt; gives &lt; and stops there.
// Names are matched in lower case only.
QString DecodeEntities(const QString &AText)
{
    if (!AText.contains(u'&'))
        return AText;
    QString out;
    out.reserve(AText.size());
    const int n = int(AText.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = AText[i];
        if (c != u'&') {
            out += c;
            continue;
        }
        // A reference is short: look for its ';' only that far, not to the end of the text.
        constexpr int MaxReference = 12;
        int semi = -1;
        for (int j = i + 1; j < n && j - i <= MaxReference; ++j) {
            if (AText[j] == u';') {
                semi = j;
                break;
            }
        }
        if (semi < 0) {
            out += c;
            continue;
        }
        const QString name = AText.mid(i + 1, semi - i - 1);
        bool ok = true;
        if (name == u"lt")
            out += u'<';
        else if (name == u"gt")
            out += u'>';
        else if (name == u"amp")
            out += u'&';
        else if (name == u"quot")
            out += u'"';
        else if (name == u"apos")
            out += u'\'';
        else if (name.startsWith(u'#') && name.size() > 1) {
            std::uint32_t code = 0;
            const bool hex = name[1] == u'x' || name[1] == u'X';
            const QString digits = name.mid(hex ? 2 : 1);
            const qulonglong v = digits.toULongLong(&ok, hex ? 16 : 10);
            // The number conversion accepts a leading plus sign, which a character reference does
            // not allow, so signs are turned away here.
            if (ok && !digits.isEmpty() && digits[0] != u'+' && digits[0] != u'-') {
                // Cut before the cast to 32 bits, which would wrap: &#x100000041; would turn into
                // 0x41, the letter A. The value 0x110000 is out of range, so AppendCodePoint
                // writes the replacement character.
                code = v > 0x10FFFF ? 0x110000u : std::uint32_t(v);
                AppendCodePoint(out, code);
            } else {
                ok = false;
            }
        } else {
            ok = false;
        }
        if (!ok) {
            // Only the '&' is written here; the loop goes on with the next character, so an
            // unknown reference comes out as it was written.
            out += c;
            continue;
        }
        i = semi;
    }
    return out;
}

std::unique_ptr<TDocument> TDocument::Parse(const QByteArray &AData)
{
    QByteArray data = AData;
    // A leading UTF-8 byte order mark is dropped so that it does not reach the parser as text.
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    const QString text = QString::fromUtf8(data);
    TParser parser(text);
    std::unique_ptr<TNode> top = parser.Run();
    // The document element is the first element at the top; text around it is ignored.
    std::unique_ptr<TNode> root;
    for (auto &c : top->Children) {
        if (!c->IsText()) {
            root = std::move(c);
            break;
        }
    }
    if (!root)
        throw EMarkupError("The markup holds no element.");
    // The top node is destroyed when Parse returns, so a link left to it would dangle.
    root->Parent = nullptr;
    auto doc = std::make_unique<TDocument>();
    doc->FRoot = std::move(root);
    // Runs after the root has moved into the document; the table then points into the tree that
    // the document owns.
    Number(doc->FRoot.get(), doc->FById);
    return doc;
}

} // namespace docrender
