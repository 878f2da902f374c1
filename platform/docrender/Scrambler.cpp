#include "Scrambler.h"

namespace docrender {

namespace {
constexpr std::uint32_t Delta = 0x9E3779B9u;
constexpr int Rounds = 32;

std::uint64_t SplitMix(std::uint64_t &AState)
{
    std::uint64_t z = (AState += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

std::uint32_t LoadLE(const std::uint8_t *p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

void StoreLE(std::uint32_t v, std::uint8_t *p)
{
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
}
} // namespace

void TScrambler::SetKey(const std::uint8_t *AKey, std::size_t ACount)
{
    // Every key byte and the length feed the expansion, so keys differing in any byte
    // (or only in length) give unrelated 128-bit keys.
    std::uint64_t state = 0x6A09E667F3BCC908ull ^ ACount;
    for (std::size_t i = 0; i < ACount && AKey; ++i) {
        state ^= AKey[i];
        state *= 0x100000001B3ull;
        state = (state << 7) | (state >> 57);
    }
    const std::uint64_t a = SplitMix(state);
    const std::uint64_t b = SplitMix(state);
    FKey[0] = std::uint32_t(a);
    FKey[1] = std::uint32_t(a >> 32);
    FKey[2] = std::uint32_t(b);
    FKey[3] = std::uint32_t(b >> 32);
}

void TScrambler::EncryptBlock(std::uint32_t &v0, std::uint32_t &v1) const
{
    std::uint32_t sum = 0;
    for (int i = 0; i < Rounds; ++i) {
        v0 += (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + FKey[sum & 3]);
        sum += Delta;
        v1 += (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + FKey[(sum >> 11) & 3]);
    }
}

void TScrambler::DecryptBlock(std::uint32_t &v0, std::uint32_t &v1) const
{
    std::uint32_t sum = Delta * Rounds;
    for (int i = 0; i < Rounds; ++i) {
        v1 -= (((v0 << 4) ^ (v0 >> 5)) + v0) ^ (sum + FKey[(sum >> 11) & 3]);
        sum -= Delta;
        v0 -= (((v1 << 4) ^ (v1 >> 5)) + v1) ^ (sum + FKey[sum & 3]);
    }
}

void TScrambler::MixTail(const std::uint8_t *AInput, std::uint8_t *AOutput, std::size_t ACount,
                         std::uint64_t ABlockIndex) const
{
    std::uint32_t v0 = std::uint32_t(ABlockIndex) ^ 0xA5A5A5A5u;
    std::uint32_t v1 = std::uint32_t(ABlockIndex >> 32) ^ 0x5A5A5A5Au;
    EncryptBlock(v0, v1);
    std::uint8_t stream[8];
    StoreLE(v0, stream);
    StoreLE(v1, stream + 4);
    for (std::size_t i = 0; i < ACount; ++i)
        AOutput[i] = AInput[i] ^ stream[i];
}

void TScrambler::Transform(const std::uint8_t *AInput, std::uint8_t *AOutput, std::size_t ASize,
                           void (TScrambler::*ABlock)(std::uint32_t &, std::uint32_t &) const) const
{
    const std::size_t blocks = ASize / 8;
    for (std::size_t b = 0; b < blocks; ++b) {
        std::uint32_t v0 = LoadLE(AInput + 8 * b);
        std::uint32_t v1 = LoadLE(AInput + 8 * b + 4);
        (this->*ABlock)(v0, v1);
        StoreLE(v0, AOutput + 8 * b);
        StoreLE(v1, AOutput + 8 * b + 4);
    }
    if (ASize % 8)
        MixTail(AInput + 8 * blocks, AOutput + 8 * blocks, ASize % 8, blocks);
}

void TScrambler::Encode(const std::uint8_t *AInput, std::uint8_t *AOutput, std::size_t ASize) const
{
    Transform(AInput, AOutput, ASize, &TScrambler::EncryptBlock);
}

void TScrambler::Decode(const std::uint8_t *AInput, std::uint8_t *AOutput, std::size_t ASize) const
{
    Transform(AInput, AOutput, ASize, &TScrambler::DecryptBlock);
}

} // namespace docrender
