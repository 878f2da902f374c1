#pragma once

// What the tests of the base windows share: the built-in language with the window host
// installed, and a trip database holding a few stored remarks.

#include "testsupport/tripdb/TvDatabaseTestSupport.h"

#include "shell/QtTranslHost.h"
#include "testsupport/WidgetLookup.h"
#include "testsupport/ShellLanguage.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QtTest/QTest>

namespace WindowsTest {

inline void LoadBuiltInLanguage()
{
    ASSERT_TRUE(ActivateBuiltInShellLanguage());
    InstallTranslHost();
}

// Stored remarks: two of dictionary 1, one of dictionary 2.
class MemoStoreTest : public TvTest::TvDatabaseTest
{
protected:
    void SetUp() override
    {
        TvDatabaseTest::SetUp();
        const struct
        {
            std::uint32_t Dictionary;
            const char *Text;
        } memos[] = {{1, "Nocleg we własnym zakresie"}, {2, "Rozliczenie w walucie"}, {1, "Przejazd własnym autem"}};
        for (const auto &m : memos) {
            TMemoDictItem item;
            item.DictionaryId = m.Dictionary;
            item.Text = QString::fromUtf8(m.Text);
            Store->InsertObject(&item);
        }
    }

    // The texts stored for a dictionary, in order.
    QStringList Stored(std::uint32_t ADictionary)
    {
        QStringList texts;
        const TQueryLists all = Query(1);
        for (std::int32_t r = 0; r < all.RowCount(); ++r)
            if (all.Cell(r, 1) == QString::number(ADictionary))
                texts << all.Cell(r, 2);
        return texts;
    }
};

} // namespace WindowsTest
