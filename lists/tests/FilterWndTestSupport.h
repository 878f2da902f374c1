#pragma once

// What the filter windows' tests share: the Polish language, a fixed today, Polish collation
// of the choices, a change counter bound to a window, and hand-made results.

#include "ResultBuilder.h"

#include "base/Clock.h"
#include "bindings/Guitransl.h"
#include "lists/Listfilter.h"
#include "testsupport/ShellLanguage.h"

#include <QCollator>
#include <QLocale>
#include <gtest/gtest.h>

class FilterWndTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(ActivateBuiltInShellLanguage()); }

    void SetUp() override
    {
        Clock::SetFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 30)));
        QCollator polish{QLocale(QLocale::Polish, QLocale::Poland)};
        polish.setCaseSensitivity(Qt::CaseInsensitive);
        TListFilterBaseFrame::SetCollator(polish);
    }

    void TearDown() override
    {
        TListFilterBaseFrame::ResetCollator();
        Clock::Release();
    }

    // Counts the change events of AWindow from now on.
    void Count(TListFilterBaseFrame *AWindow)
    {
        Fires = 0;
        AWindow->FOnChange = [this, AWindow](QObject *ASender) {
            EXPECT_EQ(ASender, AWindow);
            ++Fires;
        };
    }

    // The rows of ARows that pass AWindow with AKind, as indexes.
    static std::vector<int> Passing(TListFilterBaseFrame *AWindow, std::int32_t AKind, TSelectResult &AResult)
    {
        TListFilter filter;
        filter.FFilterWnd = AWindow;
        filter.FKind = AKind;
        filter.FColumn = 1;
        filter.FColumnIndex = 0;
        std::vector<int> rows;
        for (std::int32_t i = 0; i < AResult.GetRecordCount(); ++i)
            if (filter.Matches(AResult.GetRecord(i)))
                rows.push_back(i);
        return rows;
    }

    int Fires = 0;
};
