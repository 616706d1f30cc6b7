// The languages captions show in: Chinese, the source every caption is written in, and English.
// Each has a table under the assets, "lang/<code>" (a JSON object: source caption → its text);
// Chinese's is empty. Which one a player gets is the settings' business (SettingsMgr::Language);
// here are the codes, the rule that reads a language from the system's locale, and the loading.
#pragma once

#include <string>
#include <string_view>

class Languages {
public:
    static constexpr std::string_view kChinese = "zh";
    static constexpr std::string_view kEnglish = "en";

    /// "zh" or "en".
    static bool IsKnown(std::string_view code);
    /// The language of a locale as the C library picks it: the first set of LC_ALL, LC_MESSAGES
    /// and LANG; a Chinese one ("zh_CN.UTF-8", "zh_TW", "zh") gives "zh", any other or none "en".
    static std::string FromLocale(std::string_view lcAll, std::string_view lcMessages, std::string_view lang);
    /// FromLocale on this process's environment.
    static std::string FromSystem();
    /// The language's own name, as the settings window shows it in every language.
    static std::string_view NativeName(std::string_view code);
    /// The other of the two languages.
    static std::string_view Next(std::string_view code);

    /// Put a language's table in use (engine::Captions). A table that is missing or not an object
    /// of texts logs one error line and leaves the captions as written.
    static void Apply(std::string_view code);
};
