// The game's only door to the persistent store. Booleans are stored as the integers 1 and 0 and
// read as true exactly when the stored integer is 1; a number outside its key's range (the key
// table in store_keys) reads as the nearest value within it; everything else passes straight through.
#pragma once

#include <string>

#include "engine/base/format.h"
#include "engine/store/store.h"
#include "game/core/store_keys.h"

class LocalSave {
public:
    static int GetInt(const std::string& key, int defaultValue) {
        // The caller's default is what it asked for, in range or not.
        const int value = engine::Store::Get().GetInt(key, defaultValue);
        return value == defaultValue ? value : ClampStoredInt(key, value);
    }
    template <typename K>
    static int GetInt(const K& key, int defaultValue) {
        return GetInt(KeyText(key), defaultValue);
    }
    static void SetInt(const std::string& key, int value) { engine::Store::Get().SetInt(key, value); }
    template <typename K>
    static void SetInt(const K& key, int value) {
        SetInt(KeyText(key), value);
    }
    static float GetFloat(const std::string& key, float defaultValue) {
        return engine::Store::Get().GetFloat(key, defaultValue);
    }
    static void SetFloat(const std::string& key, float value) { engine::Store::Get().SetFloat(key, value); }
    static std::string GetString(const std::string& key, const std::string& defaultValue) {
        std::string value = engine::Store::Get().GetString(key, defaultValue);
        return value == defaultValue ? value : ClampStoredNumberText(key, std::move(value));
    }
    static void SetString(const std::string& key, const std::string& value) {
        engine::Store::Get().SetString(key, value);
    }
    static bool GetBool(const std::string& key, bool defaultValue) { return GetInt(key, defaultValue ? 1 : 0) == 1; }
    static void SetBool(const std::string& key, bool value) { SetInt(key, value ? 1 : 0); }
    static bool HasKey(const std::string& key) { return engine::Store::Get().HasKey(key); }
    static void DeleteAll() { engine::Store::Get().DeleteAll(); }

private:
    template <typename K>
    static std::string KeyText(const K& key) {
        return engine::Format("{}", key);
    }
};
