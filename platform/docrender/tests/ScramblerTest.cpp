#include "platform/docrender/Scrambler.h"

#include <gtest/gtest.h>

#include <QByteArray>

using docrender::TScrambler;

TEST(Scrambler, EveryLengthRoundTripsAndChangesTheBytes)
{
    TScrambler s;
    const QByteArray key("\x10\x32\x54\x76\x98\xBA\xDC\xFE", 8);
    s.SetKey(reinterpret_cast<const std::uint8_t *>(key.constData()), std::size_t(key.size()));
    const QByteArray source("The quick brown fox jumps over the lazy dog");
    for (int len = 1; len <= source.size(); ++len) {
        SCOPED_TRACE(len);
        const QByteArray plain = source.left(len);
        QByteArray enc(len, '\0'), dec(len, '\0');
        s.Encode(reinterpret_cast<const std::uint8_t *>(plain.constData()),
                 reinterpret_cast<std::uint8_t *>(enc.data()), std::size_t(len));
        s.Decode(reinterpret_cast<const std::uint8_t *>(enc.constData()), reinterpret_cast<std::uint8_t *>(dec.data()),
                 std::size_t(len));
        EXPECT_NE(enc, plain);
        EXPECT_EQ(dec, plain);
    }
}

TEST(Scrambler, DecodingInPlaceWorks)
{
    TScrambler s;
    s.SetKey(reinterpret_cast<const std::uint8_t *>("abcdefgh"), 8);
    QByteArray buf("in place!!", 10);
    const QByteArray plain = buf;
    auto *p = reinterpret_cast<std::uint8_t *>(buf.data());
    s.Encode(p, p, 10);
    s.Decode(p, p, 10);
    EXPECT_EQ(buf, plain);
}
