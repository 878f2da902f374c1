/*
 * Turns byte strings into upper-case hexadecimal text and back with the encoding functions of the
 * document rendering library. Both directions first check that the library is there, then rebuild
 * the shared key and hand it over just before the call, so they work with the same key.
 */
#include "AppSettingsBase.h"

#include "bindings/Docrenderer.h"
#include "base/Exception.h"
#include "core/UserErrorText.h"

#include <array>
#include <cstdint>

namespace {

constexpr int KeySize = 8;
constexpr int BlockSize = 8;

// Shared by every settings object; rebuilt before each use so that it never has to
// stay valid between calls.
std::array<std::uint8_t, KeySize> &ScrambleKey()
{
    static std::array<std::uint8_t, KeySize> key{};
    return key;
}

// Each byte is computed from the one before it, cut to 8 bits, so every call gives the same key.
// Changing the formula makes texts stored earlier undecodable.
void BuildScrambleKey()
{
    std::uint8_t v = 0x5A;
    for (std::uint8_t &b : ScrambleKey()) {
        v = static_cast<std::uint8_t>(v * 37 + 0x1D);
        b = v;
    }
}

void RequireScrambler()
{
    if (!DocRend_SetKey || !DocRend_Encode || !DocRend_Decode)
        throw Exception(OwnErrorText("ErrorModuleNotLoaded", "Biblioteka %s nie została załadowana; operacja została przerwana.", {QStringLiteral("docrender.so")}));
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0; // anything else counts as 0
}

} // namespace

QByteArray TAppSettingsBase::EncodeString(const QByteArray &AStr)
{
    // Empty text returns before the library check, so it works without the library.
    if (AStr.isEmpty())
        return QByteArray();
    RequireScrambler();
    QByteArray input = AStr;
    // Fills up to whole blocks with zero bytes: 10 bytes leave a rest of 2, get 6 more and end as
    // 32 hexadecimal digits. A full block gets no padding.
    if (const auto rest = input.size() % BlockSize)
        input.append(QByteArray(BlockSize - rest, '\0'));
    QByteArray output(input.size(), '\0');
    BuildScrambleKey();
    DocRend_SetKey(ScrambleKey().data(), KeySize);
    DocRend_Encode(input.constData(), output.data(), static_cast<std::uint32_t>(input.size()));
    return output.toHex().toUpper();
}

QByteArray TAppSettingsBase::DecodeString(const QByteArray &AStr)
{
    const QByteArray text = AStr.toLower();
    if (text.isEmpty() || text.size() % (2 * BlockSize) != 0)
        return QByteArray();
    RequireScrambler();
    QByteArray input(text.size() / 2, '\0');
    // Two digits make one byte: "4f" gives 4 * 16 + 15 = 79. HexDigit knows only lower-case
    // letters, hence toLower above.
    for (qsizetype i = 0; i < input.size(); ++i)
        input[i] = static_cast<char>(HexDigit(text.at(2 * i)) << 4 | HexDigit(text.at(2 * i + 1)));
    QByteArray output(input.size(), '\0');
    BuildScrambleKey();
    DocRend_SetKey(ScrambleKey().data(), KeySize);
    DocRend_Decode(input.constData(), output.data(), static_cast<std::uint32_t>(input.size()));
    // Cuts off the padding of EncodeString; the text therefore ends at its first zero byte.
    const qsizetype zero = output.indexOf('\0');
    return zero < 0 ? output : output.left(zero);
}
