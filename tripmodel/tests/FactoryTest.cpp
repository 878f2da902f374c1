#include "Tvdata.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Makes the trip model's factory the current one for the test.
class TvFactoryTest : public ::testing::Test
{
protected:
    void SetUp() override { FFormer = ReplaceCurrentDataObjectFactory(InitTvObjectFactory()); }
    void TearDown() override { ReplaceCurrentDataObjectFactory(FFormer); }

private:
    TDataObjectFactory *FFormer = nullptr;
};

TEST_F(TvFactoryTest, CreatesEveryTypeOfTheModel)
{
    std::vector<std::uint32_t> types = {11};
    for (std::uint32_t t = 16; t <= 33; ++t)
        types.push_back(t);
    for (std::uint32_t t = 35; t <= 38; ++t)
        types.push_back(t);
    for (std::uint32_t type : types)
    {
        SCOPED_TRACE(type);
        std::unique_ptr<TBasicDataObject> object(TvObjectFactory()->CreateObjectByType(type, false));
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetType(), type);
        std::unique_ptr<TBasicDataObject> viaCore(CreateDataObject(type));
        ASSERT_NE(viaCore, nullptr);
        EXPECT_EQ(viaCore->GetType(), type);
    }
}

} // namespace
