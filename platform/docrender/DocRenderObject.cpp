#include "DocRenderObject.h"

#include "DocTree.h"

namespace docrender {

struct TLayoutResult
{
};

TDocRenderObject::TDocRenderObject() = default;
TDocRenderObject::~TDocRenderObject() = default;

void TDocRenderObject::Reset()
{
    FXml.clear();
    FDocument.reset();
    FLayout.reset();
    FLastError.clear();
}

bool TDocRenderObject::LoadXML(const DOCRENDER &ABlock)
{
    Reset();
    if (!ABlock.lpXMLBuffer && ABlock.nXMLBufferSize > 0) {
        FLastError = QStringLiteral("No markup buffer.");
        return false;
    }
    FXml = QByteArray(ABlock.lpXMLBuffer, int(ABlock.nXMLBufferSize));
    try {
        FDocument = TDocument::Parse(FXml);
    } catch (const EMarkupError &e) {
        FLastError = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

bool TDocRenderObject::BuildTree(const DOCRENDER &)
{
    return false;
}

bool TDocRenderObject::Paginate(DOCRENDER &)
{
    return false;
}

bool TDocRenderObject::Render(DOCRENDER &, std::uint32_t, std::uint32_t, std::uint32_t)
{
    return false;
}

QString TDocRenderObject::Title() const
{
    if (!FDocument)
        return {};
    const TNode *head = FDocument->Root()->FirstChild("head");
    const TNode *title = head ? head->FirstChild("title") : nullptr;
    if (!title)
        return {};
    QString text;
    for (const auto &c : title->Children)
        if (c->IsText())
            text += c->Text;
    return text;
}

std::uint32_t TDocRenderObject::PageCount() const
{
    return 0;
}

} // namespace docrender
