// The weapon and shop records: every column read into its field, the start-up load of both
// tables from refdata/, look-ups with their error text, and the tables the game ships.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/resources.h"
#include "game/refdata/ref_data_mgr.h"
#include "game/refdata/ref_shop.h"
#include "game/refdata/ref_weapon.h"
#include "tests/game/support/log_capture.h"

namespace {

// Gives each test a private resource root with an empty refdata folder and empty record maps.
struct RefDataTest : testing::Test {
    std::filesystem::path dir;

    void SetUp() override {
        // The maps are static, so records loaded by an earlier test in this process would still be
        // there.
        RefShop::cacheMap.clear();
        RefWeapon::cacheMap.clear();
        dir = std::filesystem::path(testing::TempDir()) / ("popdoll_refdata_" + std::to_string(getpid()));
        // Process ids get reused, so a folder left by an aborted run is cleared first.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "refdata");
        engine::RegisterBuiltinLoaders();
        // Tables are asked for by names such as refdata/shop, which resolve below this root.
        engine::Resources::SetRoot(dir);
    }
    void TearDown() override {
        RefShop::cacheMap.clear();
        RefWeapon::cacheMap.clear();
        std::filesystem::remove_all(dir);
    }
    void Write(const std::string& name, const std::string& text) {
        // Binary mode keeps line ends and odd bytes just as the test wrote them on every platform.
        std::ofstream(dir / "refdata" / name, std::ios::binary) << text;
    }
};

TEST_F(RefDataTest, InitBasicLoadsShopThenWeaponWithEveryColumn) {
    // A caption line, a line of column names, then the records. Note has no field to go to and is
    // passed over without an error.
    Write("shop.txt",
          "商店\n"
          "ShopId\tWeaponType\tCost\tStage\tVIP\tAD\tWeaponName\tNote\n"
          "1001\tGun_AK47\t0\t1\tfalse\tfalse\t步枪\tignored\n"
          "1002\tother_axe\t800\t0\tTRUE\tfalse\t斧头\t\n");
    // This table ends its lines in CRLF, so the last column, Sound, also shows that the carriage
    // return does not spoil a number.
    Write("weapon.txt",
          "武器\r\n"
          "WeaponID\tWeaponType\tBulletID\tShotType\tShotTime\tPaticleID\tHitEffect\tBulletRadius\tSound\r\n"
          "1005\tGun_RPG\t3\tLaser\t0.25\t1002\t1003\t0.4\t1004\r\n");
    LogCapture log;
    RefDataMgr::Instance().InitBasic();

    EXPECT_EQ(log.infos,
              (std::vector<std::string>{"LoadTable:<shop> start ...", "LoadTable:<shop> end !!! cnt:2",
                                        "LoadTable:<weapon> start ...", "LoadTable:<weapon> end !!! cnt:1"}));
    EXPECT_TRUE(log.errors.empty());

    ASSERT_EQ(RefShop::cacheMap.size(), 2u);
    EXPECT_EQ(RefShop::cacheMap.at(0).first, 1001);  // table order
    const RefShop* axe = RefShop::GetRef(1002);
    ASSERT_NE(axe, nullptr);
    EXPECT_EQ(axe->ShopId, 1002);
    // The cell says other_axe: member names match whatever their case, as does the TRUE in the VIP
    // column.
    EXPECT_EQ(axe->WeaponType, WeaponType::Other_Axe);
    EXPECT_EQ(axe->Cost, 800);
    EXPECT_EQ(axe->Stage, 0);
    EXPECT_TRUE(axe->VIP);
    EXPECT_FALSE(axe->AD);
    EXPECT_EQ(axe->WeaponName, "斧头");
    EXPECT_EQ(axe->line, 4);

    const RefWeapon* rpg = RefWeapon::GetRef(1005);
    ASSERT_NE(rpg, nullptr);
    EXPECT_EQ(rpg->WeaponType, WeaponType::Gun_RPG);
    EXPECT_EQ(rpg->BulletID, 3);
    EXPECT_EQ(rpg->ShotType, ShotType::Laser);
    EXPECT_FLOAT_EQ(rpg->ShotTime, 0.25f);
    EXPECT_EQ(rpg->PaticleID, 1002);
    EXPECT_EQ(rpg->HitEffect, 1003);
    EXPECT_FLOAT_EQ(rpg->BulletRadius, 0.4f);
    EXPECT_EQ(rpg->Sound, 1004);
    EXPECT_EQ(rpg->line, 3);
}

TEST_F(RefDataTest, LookUpOfAnAbsentIdLogsAndYieldsNothing) {
    LogCapture log;
    // SetUp emptied the maps and nothing was loaded, so any id is absent. A caller gets null plus
    // one error line and must check before using the result.
    EXPECT_EQ(RefShop::GetRef(999), nullptr);
    EXPECT_EQ(RefWeapon::GetRef(1042), nullptr);
    EXPECT_EQ(log.errors, (std::vector<std::string>{"error RefShop key:999", "error RefWeapon key:1042"}));
}

TEST_F(RefDataTest, MissingOrBinaryTablesLeaveEmptyMapsAndTheGameGoesOn) {
    // The length 7 is needed: built from the bare literal, the string would stop at the leading
    // zero byte and be empty. No shop file is written, which covers the missing case.
    std::ofstream(dir / "refdata" / "weapon.bytes", std::ios::binary) << std::string("\0\x01\x02\xff\tx\n", 7);
    LogCapture log;
    RefDataMgr::Instance().InitBasic();
    EXPECT_TRUE(RefShop::cacheMap.empty());
    EXPECT_TRUE(RefWeapon::cacheMap.empty());
    ASSERT_EQ(log.errors.size(), 2u);
    // The shop loads first, so its error comes first.
    EXPECT_EQ(log.errors[0], "Failed Load_RefData from refdata/shop");
    EXPECT_NE(log.errors[1].find("refdata/weapon"), std::string::npos) << log.errors[1];
    EXPECT_TRUE(LogCapture::Has(log.infos, "LoadTable:<shop> end !!! cnt:0"));
    EXPECT_TRUE(LogCapture::Has(log.infos, "LoadTable:<weapon> end !!! cnt:0"));
}

// The tables shipped in assets/refdata load without a single complaint and hold what the rest
// of the game relies on: weapon 1005 (the default) and shop entry 1001 (always unlocked).
TEST_F(RefDataTest, ShippedTablesLoadCleanly) {
    const std::filesystem::path shipped = std::filesystem::path(POPDOLL_SOURCE_DIR) / "assets";
    if (!std::filesystem::exists(shipped / "refdata")) GTEST_SKIP() << "assets/refdata is not in this tree";
    // Replaces the temporary root that SetUp chose.
    engine::Resources::SetRoot(shipped);
    LogCapture log;
    RefDataMgr::Instance().InitBasic();
    // Checked before the look-ups, as a failed look-up logs an error too. front() is evaluated
    // only when the check fails, so an empty list is no problem.
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    EXPECT_NE(RefWeapon::GetRef(1005), nullptr);
    EXPECT_NE(RefShop::GetRef(1001), nullptr);
    // The map key is stored apart from the record, so both must hold the same id.
    for (const auto& [id, shop] : RefShop::cacheMap) EXPECT_EQ(shop->ShopId, id);
    for (const auto& [id, weapon] : RefWeapon::cacheMap) EXPECT_EQ(weapon->WeaponID, id);
}

}  // namespace
