/*
 * Exercises TModule, which opens a module and fills a table of function variables from it, either
 * completely or not at all. The tests share the variables below, so each one relies on a failed
 * Load or an Unload leaving them null.
 */
#include "bindings/ModuleLoader.h"

#include <gtest/gtest.h>

using Bindings::TModule;

namespace {
int (*probe_answer)() = nullptr;
int (*probe_twice)(int) = nullptr;
int (*probe_missing)() = nullptr;
} // namespace

TEST(ModuleLoader, ResolvesEveryNameOfTheTable)
{
    TModule m;
    QString error;
    ASSERT_TRUE(m.Load("loader_probe.so",
                       {TModule::Bind("probe_answer", probe_answer), TModule::Bind("probe_twice", probe_twice)},
                       &error))
        << error.toStdString();
    EXPECT_TRUE(m.Loaded());
    EXPECT_EQ(probe_answer(), 42);
    EXPECT_EQ(probe_twice(21), 42);
    // Unloading must also clear the bound variables, since an address inside an unloaded module
    // can no longer be called.
    m.Unload();
    EXPECT_EQ(probe_answer, nullptr);
}

TEST(ModuleLoader, OneMissingNameLeavesNothingLoaded)
{
    TModule m;
    QString error;
    // The first name exists in the module and the second does not, so probe_answer has to end up
    // null although it could be resolved.
    EXPECT_FALSE(m.Load("loader_probe.so",
                        {TModule::Bind("probe_answer", probe_answer), TModule::Bind("probe_missing", probe_missing)},
                        &error));
    EXPECT_FALSE(m.Loaded());
    EXPECT_EQ(probe_answer, nullptr);
    EXPECT_EQ(probe_missing, nullptr);
    EXPECT_TRUE(error.contains("probe_missing")) << error.toStdString();
}

TEST(ModuleLoader, MissingFileFails)
{
    TModule m;
    // The error text is optional and is left out here.
    EXPECT_FALSE(m.Load("no_such_module.so", {TModule::Bind("probe_answer", probe_answer)}));
    EXPECT_FALSE(m.Loaded());
    EXPECT_EQ(probe_answer, nullptr);
}
