/*
 * Picks one of two language codes and puts that language's captions in use. FromSystem only
 * gathers the environment variables; the decision is FromLocale's, which depends on nothing but
 * its arguments. Apply turns a JSON asset into a table and hands it to engine::Captions, and it
 * does not check the code it is given.
 */
#include "game/economy/languages.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/base/captions.h"
#include "engine/base/log.h"

bool Languages::IsKnown(std::string_view code) {
    return code == kChinese || code == kEnglish;
}

std::string Languages::FromLocale(std::string_view lcAll, std::string_view lcMessages, std::string_view lang) {
    // A variable that is set but empty counts as unset, so the next one decides.
    const std::string_view locale = !lcAll.empty() ? lcAll : !lcMessages.empty() ? lcMessages : lang;
    // "zh", "zh_CN.UTF-8", "zh-Hans", "zh_TW@radical"; not "zhx" or "C".
    const bool chinese = locale.substr(0, 2) == "zh" && (locale.size() == 2 || locale[2] == '_' || locale[2] == '-' ||
                                                         locale[2] == '.' || locale[2] == '@');
    return std::string(chinese ? kChinese : kEnglish);
}

std::string Languages::FromSystem() {
    auto env = [](const char* name) -> std::string_view {
        const char* value = std::getenv(name);
        // getenv returns null for an unset variable, and a string_view must not be built from
        // null.
        return value ? value : "";
    };
    return FromLocale(env("LC_ALL"), env("LC_MESSAGES"), env("LANG"));
}

std::string_view Languages::NativeName(std::string_view code) {
    return code == kChinese ? "中文" : "English";
}

std::string_view Languages::Next(std::string_view code) {
    // An unknown code gives Chinese here, while NativeName shows it as English.
    return code == kChinese ? kEnglish : kChinese;
}

void Languages::Apply(std::string_view code) {
    const std::string path = "lang/" + std::string(code);
    engine::Captions::Table table;
    const auto asset = engine::Resources::Load<engine::TextAsset>(path);
    // With exceptions turned off, malformed text yields a discarded value, and a missing asset
    // yields null. Neither is an object, so both reach the error below.
    const nlohmann::json j = asset ? nlohmann::json::parse(asset->text, nullptr, false) : nlohmann::json();
    if (!j.is_object()) {
        engine::Log::Error("language table {} {}; captions show as written", path,
                           asset ? "is not a JSON object" : "is missing");
    } else {
        for (const auto& [source, text] : j.items()) {
            if (text.is_string()) {
                table.emplace(source, text.get<std::string>());
            } else {
                engine::Log::Error("language table {}: the text of '{}' is not a string; shown as written", path,
                                   source);
            }
        }
    }
    // Also runs after an error, with an empty or partial table.
    engine::Captions::Use(std::string(code), std::move(table));
}
