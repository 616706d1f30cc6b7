// The store file: any bytes as the file at the store's path, opened as the game opens it, and
// every key the game uses read in each type and brought into its range.
#include "engine/store/store.h"

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "game/core/store_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // In memory-backed /dev/shm where there is one: the store syncs its writes.
    static const std::filesystem::path dir =
        (std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                   : std::filesystem::temp_directory_path()) /
        ("popdoll_fuzz_store_" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "prefs.sqlite3";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        const engine::KeyValueStore store(file.string());
        for (const char* key :
             {"LEVEL", "STAGE_LEVEL", "UNLOCK_LEVEL", "LAST_VIP", "FIRST_REWARD", "USE_WEAPON", "CURRENT_NAME",
              "LastRateTimeKey", "RateCountKey", "TRY_LEVEL1001", "UnLockShopItemId3", "unused"}) {
            (void)ClampStoredInt(key, store.GetInt(key, 1));
            (void)store.GetFloat(key, 0);
            (void)ClampStoredNumberText(key, store.GetString(key, "0"));
            (void)store.HasKey(key);
        }
    }
    std::filesystem::remove_all(dir);
    return 0;
}
