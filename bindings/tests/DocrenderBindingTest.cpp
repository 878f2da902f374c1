/*
 * Exercises the binding that loads the docrender module from a path and fills the DocRend_
 * function pointers. The transform calls take no key, so the helpers set it immediately before
 * each one, and a test can change keys freely between calls. Each test performs its own load and
 * relies on no other test having run. A failed load surfaces as an Exception, whose text the last
 * test compares.
 */
#include "bindings/Docrenderer.h"
#include "base/Exception.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

namespace {

// The transform gets a single length for both buffers, so the output is sized from the input
// beforehand: 5 bytes in give 5 bytes out.
QByteArray Encode(const QByteArray &AKey, const QByteArray &AData)
{
    QByteArray out(AData.size(), '\0');
    DocRend_SetKey(AKey.constData(), std::uint32_t(AKey.size()));
    DocRend_Encode(AData.constData(), out.data(), std::uint32_t(AData.size()));
    return out;
}

QByteArray Decode(const QByteArray &AKey, const QByteArray &AData)
{
    QByteArray out(AData.size(), '\0');
    DocRend_SetKey(AKey.constData(), std::uint32_t(AKey.size()));
    DocRend_Decode(AData.constData(), out.data(), std::uint32_t(AData.size()));
    return out;
}

// The fallback text equals no expected message, so a load that unexpectedly succeeds fails the
// comparison.
QString MessageOf(const QByteArray &APath)
{
    try {
        InitDocRenderer(APath);
    } catch (const Exception &e) {
        return e.Message();
    }
    return QStringLiteral("(no exception)");
}

} // namespace

TEST(DocrenderBinding, LoadsUnderTheWindowsNameAndResolvesEveryFunction)
{
    ASSERT_NO_THROW(InitDocRenderer("docrender.dll"));
    EXPECT_TRUE(DocRendererLoaded());
    EXPECT_NE(DocRend_FindPropertyIndex, nullptr);
    EXPECT_NE(DocRend_RenderRange, nullptr);
}

TEST(DocrenderBinding, ScramblesReversiblyUnderTheSameKey)
{
    ASSERT_NO_THROW(InitDocRenderer("docrender.so"));
    const QByteArray key("\x01\x23\x45\x67\x89\xAB\xCD\xEF", 8);
    // Explicit lengths keep the zero bytes at the end: "secret" plus two zeros is 8 bytes. The
    // rows cover 8, 24, 5 and 0 bytes.
    const QByteArray rows[] = {QByteArray("password", 8), QByteArray("secret\0\0", 8),
                               QByteArray("a somewhat longer text\0\0", 24), QByteArray("odd5b", 5), QByteArray()};
    for (const QByteArray &plain : rows) {
        SCOPED_TRACE(plain.toHex().toStdString());
        const QByteArray scrambled = Encode(key, plain);
        EXPECT_EQ(scrambled.size(), plain.size());
        // An empty input has nothing to change, so both sides would be equal and the inequality
        // would fail.
        if (!plain.isEmpty()) {
            EXPECT_NE(scrambled, plain);
        }
        EXPECT_EQ(Decode(key, scrambled), plain);
    }
}

TEST(DocrenderBinding, AnotherKeyGivesAnotherResultAndDoesNotDecode)
{
    ASSERT_NO_THROW(InitDocRenderer("docrender.so"));
    const QByteArray plain("12345678abcdefgh", 16);
    const QByteArray k1("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    // Differs from k1 only in the lowest bit of the last byte.
    const QByteArray k2("\x01\x02\x03\x04\x05\x06\x07\x09", 8);
    // Kept for the last check, which encodes under k1 again after k2 was set, so nothing of k2 may
    // linger.
    const QByteArray e1 = Encode(k1, plain);
    EXPECT_NE(e1, Encode(k2, plain));
    EXPECT_NE(Decode(k2, e1), plain);
    // Equal blocks stay recognisable only within one buffer, never across keys.
    EXPECT_EQ(Encode(k1, plain), e1);
}

TEST(DocrenderBinding, MissingModuleAndMissingFunctionHaveTheirMessages)
{
    // The two messages differ only in the final full stop: without it the module could not be
    // opened, with it a function is missing.
    EXPECT_EQ(MessageOf("no_such_docrender.so"), QStringLiteral("Cannot initialize docrender.so"));
    EXPECT_FALSE(DocRendererLoaded());
    EXPECT_EQ(DocRend_Encode, nullptr);
    EXPECT_EQ(MessageOf("loader_probe.so"), QStringLiteral("Cannot initialize docrender.so."));
    EXPECT_FALSE(DocRendererLoaded());
    EXPECT_EQ(DocRend_CreateObject, nullptr);
}
