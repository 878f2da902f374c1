#pragma once

#include <cstddef>
#include <cstdint>

namespace docrender {

// A keyed, reversible transform of byte buffers used to keep settings values out of
// plain sight. Whole 8-byte blocks go through XTEA (64-bit block, 128-bit key expanded
// from the key bytes); a trailing partial block is mixed with a keyed stream so that any
// length maps onto the same length.
class TScrambler
{
public:
    void SetKey(const std::uint8_t *AKey, std::size_t ACount);
    void Encode(const std::uint8_t *AInput, std::uint8_t *AOutput, std::size_t ASize) const;
    void Decode(const std::uint8_t *AInput, std::uint8_t *AOutput, std::size_t ASize) const;

private:
    void EncryptBlock(std::uint32_t &v0, std::uint32_t &v1) const;
    void DecryptBlock(std::uint32_t &v0, std::uint32_t &v1) const;
    void MixTail(const std::uint8_t *AInput, std::uint8_t *AOutput, std::size_t ACount,
                 std::uint64_t ABlockIndex) const;
    // Runs ABlock over each whole 8-byte block, then mixes in the tail.
    void Transform(const std::uint8_t *AInput, std::uint8_t *AOutput, std::size_t ASize,
                   void (TScrambler::*ABlock)(std::uint32_t &, std::uint32_t &) const) const;

    std::uint32_t FKey[4] = {0, 0, 0, 0};
};

} // namespace docrender
