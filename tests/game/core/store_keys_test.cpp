// The store key table's ranges: a value out of its key's range is rejected by --set and, when a
// file holds it anyway (edited by hand), reads as the nearest value within it, with one warning.
#include "game/core/store_keys.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/store/store.h"
#include "game/core/local_save.h"

namespace {

// Warning lines logged while it lives.
class WarningCount {
public:
    WarningCount()
        : handle_(engine::Log::AddSink([this](const engine::LogEntry& entry) {
              if (entry.level == engine::LogLevel::Warning) ++count;
          })) {}
    ~WarningCount() { engine::Log::RemoveSink(handle_); }
    int count = 0;

private:
    int handle_;
};

struct OutOfRange {
    const char* key;
    std::int64_t stored;
    std::int64_t read;
};

class StoreKeyRangeTest : public testing::TestWithParam<OutOfRange> {
protected:
    void SetUp() override { engine::Store::Open(engine::KeyValueStore::InMemory); }
    void TearDown() override { engine::Store::Close(); }
};

TEST_P(StoreKeyRangeTest, AStoredValueOutOfRangeReadsClampedWithOneWarningAndSetRejectsIt) {
    const OutOfRange& c = GetParam();
    const bool text = StoreKeyTypeOf(c.key) == StoreKeyType::String;
    if (text)
        engine::Store::Get().SetString(c.key, std::to_string(c.stored));
    else
        engine::Store::Get().SetInt(c.key, static_cast<int>(c.stored));
    WarningCount warnings;
    if (text)
        EXPECT_EQ(LocalSave::GetString(c.key, "none"), std::to_string(c.read));
    else
        EXPECT_EQ(LocalSave::GetInt(c.key, -123456), c.read);
    EXPECT_EQ(warnings.count, 1);

    const std::string preset = std::string(c.key) + "=" + std::to_string(c.stored);
    const std::string problem = CheckStorePreset(preset);
    EXPECT_NE(problem.find(c.key), std::string::npos) << problem;
    EXPECT_FALSE(ApplyStorePreset(preset));
    // The value at the edge of the range is taken and read back as it is.
    const std::string edge = std::string(c.key) + "=" + std::to_string(c.read);
    EXPECT_EQ(CheckStorePreset(edge), "");
    ASSERT_TRUE(ApplyStorePreset(edge));
    WarningCount none;
    if (text)
        EXPECT_EQ(LocalSave::GetString(c.key, "none"), std::to_string(c.read));
    else
        EXPECT_EQ(LocalSave::GetInt(c.key, -123456), c.read);
    EXPECT_EQ(none.count, 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, StoreKeyRangeTest,
                         testing::Values(OutOfRange{"LEVEL", INT_MAX, 100000}, OutOfRange{"LEVEL", -5, 1},
                                         OutOfRange{"LEVEL", 0, 1}, OutOfRange{"STAGE_LEVEL", -1, 0},
                                         OutOfRange{"STAGE_LEVEL", 5, 4}, OutOfRange{"UNLOCK_LEVEL", INT_MIN, 1},
                                         OutOfRange{"UNLOCK_STAGE_LEVEL", 99, 4}, OutOfRange{"LAST_VIP", 40, 39},
                                         OutOfRange{"USE_WEAPON", 0, 1}, OutOfRange{"RateCountKey", -1, 0},
                                         OutOfRange{"TRY_LEVEL1003", -2, 0},
                                         OutOfRange{"TRY_BACK_WEAPON1003", INT_MAX, 999999},
                                         OutOfRange{"LastRateTimeKey", INT64_MIN, 0},
                                         OutOfRange{"LastRateTimeKey", -1, 0}, OutOfRange{"CURRENT_NAME", -5, 0}),
                         [](const testing::TestParamInfo<OutOfRange>& param) {
                             return std::to_string(param.index) + "_" + std::string(param.param.key);
                         });

// Values within their range, booleans whatever their integer, text that is no number and keys
// outside the table read exactly as stored.
TEST(StoreKeyRange, ValuesWithinRangeAndKeysWithoutOneReadAsStored) {
    engine::Store::Open(engine::KeyValueStore::InMemory);
    engine::Store::Get().SetInt("LEVEL", 100000);
    engine::Store::Get().SetInt("OpenMusic", 2);
    engine::Store::Get().SetInt("someOtherKey", INT_MIN);
    engine::Store::Get().SetString("CURRENT_NAME", "9223372036854775807");
    engine::Store::Get().SetString("LastRateTimeKey", "soon");
    WarningCount warnings;
    EXPECT_EQ(LocalSave::GetInt("LEVEL", 1), 100000);
    EXPECT_EQ(LocalSave::GetInt("OpenMusic", 1), 2);
    EXPECT_FALSE(LocalSave::GetBool("OpenMusic", true));
    EXPECT_EQ(LocalSave::GetInt("someOtherKey", 0), INT_MIN);
    EXPECT_EQ(LocalSave::GetString("CURRENT_NAME", "0"), "9223372036854775807");
    EXPECT_EQ(LocalSave::GetString("LastRateTimeKey", "0"), "soon");
    EXPECT_EQ(LocalSave::GetInt("STAGE_LEVEL", 0), 0);  // absent: the default
    EXPECT_EQ(LocalSave::GetInt("LAST_VIP", -1), -1);   // even one outside the range
    EXPECT_EQ(warnings.count, 0);
    engine::Store::Close();
}

}  // namespace
