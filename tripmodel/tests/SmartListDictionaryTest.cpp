/*
 * Checks an ordered list of number and caption pairs that may hold a number twice, first as a
 * plain list and then as the source of captions for bit sets.
 */
#include "SmartListDictionary.h"

#include <gtest/gtest.h>

namespace {

TEST(SmartListDictionaryTest, KeepsInsertionOrderAndDuplicates)
{
    TSmartListDictionary dictionary;
    dictionary.Add(11, QStringLiteral("EUR"));
    dictionary.Add(1, QStringLiteral("PLN"));
    dictionary.Add(11, QStringLiteral("EUR2"));
    ASSERT_EQ(dictionary.GetCount(), 3);
    EXPECT_EQ(dictionary.GetIds(0), 11);
    EXPECT_EQ(dictionary.GetCaptions(1), QStringLiteral("PLN"));
    EXPECT_EQ(dictionary.IndexOf(11), 0);
    EXPECT_EQ(dictionary.IndexOf(2), -1);
    // Delete removes only the first match, so 11 then finds "EUR2". An unknown number is ignored,
    // and an index out of range gives 0 or an empty caption.
    dictionary.Delete(11);
    EXPECT_EQ(dictionary.GetCount(), 2);
    EXPECT_EQ(dictionary.GetCaptions(dictionary.IndexOf(11)), QStringLiteral("EUR2"));
    dictionary.Delete(99);
    EXPECT_EQ(dictionary.GetCount(), 2);
    EXPECT_EQ(dictionary.GetIds(5), 0);
    EXPECT_EQ(dictionary.GetCaptions(-1), QString());

    TSmartListDictionary copy;
    copy.Add(7, QStringLiteral("x"));
    // Copy replaces the contents, so the pair with 7 is gone.
    copy.Copy(dictionary);
    EXPECT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.GetCaptions(0), QStringLiteral("PLN"));
    copy.Clear();
    EXPECT_EQ(copy.GetCount(), 0);
}

TEST(SmartListDictionaryTest, BitSetCaption)
{
    TSmartListDictionary dictionary;
    dictionary.Add(1, QStringLiteral("a"));
    dictionary.Add(4, QStringLiteral("c"));
    dictionary.Add(3, QStringLiteral("not a bit"));
    dictionary.Add(2, QStringLiteral("b"));
    EXPECT_EQ(dictionary.GetBitSetCaption(0), QString());
    // Captions follow the bits and not the order of adding: 7 is 1, 2 and 4. The entry 3 is not a
    // single bit and is skipped; 8 has no entry and adds nothing.
    EXPECT_EQ(dictionary.GetBitSetCaption(7), QStringLiteral("a;b;c"));
    EXPECT_EQ(dictionary.GetBitSetCaption(4 | 8), QStringLiteral("c"));
}

} // namespace
