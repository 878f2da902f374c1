#include "Dbappcommonsxml.h"

#include <memory>

namespace {

constexpr std::size_t SharedBufferSize = 10240;

// Short texts, nearly all of them, go through this buffer and spare a heap allocation.
char *SharedBuffer()
{
    static char buffer[SharedBufferSize];
    return buffer;
}

// The kit's two steps: the length first, then the text into a buffer of length + 1.
template <typename Fetch>
QByteArray FetchText(Fetch AFetch)
{
    const std::size_t length = AFetch(nullptr);
    if (length + 1 < SharedBufferSize) {
        char *buffer = SharedBuffer();
        AFetch(buffer);
        return QByteArray(buffer, static_cast<qsizetype>(length));
    }
    const std::unique_ptr<char[]> buffer(new char[length + 1]);
    AFetch(buffer.get());
    return QByteArray(buffer.get(), static_cast<qsizetype>(length));
}

} // namespace

QByteArray XMLContentValue(const XMLElement *AElement, int AIndex)
{
    const XMLContent *content = AElement ? AElement->GetContent(AIndex) : nullptr;
    if (!content)
        return QByteArray();
    return FetchText([content](char *b) { return content->GetValue(b, 0); });
}

QByteArray XMLElementName(const XMLElement *AElement)
{
    if (!AElement)
        return QByteArray();
    return FetchText([AElement](char *b) { return AElement->GetElementName(b); });
}

QByteArray XMLVariableValue(const XMLVariable *AVariable, int ARaw)
{
    if (!AVariable)
        return QByteArray();
    return FetchText([AVariable, ARaw](char *b) { return AVariable->GetValue(b, ARaw); });
}
