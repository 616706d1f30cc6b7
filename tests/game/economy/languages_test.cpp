// The languages: the rule that reads one from the system's locale, how the first start, the store
// and --lang choose one, the English table against every caption of the window templates and the
// captions the code holds, and the settings window's language row, which relabels what is open at
// once and is still the choice at the next start.
#include "game/economy/languages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/captions.h"
#include "engine/ui/graphic.h"
#include "game/core/local_save.h"
#include "game/core/sound_mgr.h"
#include "game/economy/settings_mgr.h"
#include "game/refdata/ref_shop.h"
#include "game/ui/gesture_hint.h"
#include "game/ui/util.h"
#include "game/ui/window_mgr.h"
#include "tests/game/support/game_harness.h"

namespace {

// One row of the locale rule: the three variables in their order of precedence, then the language
// expected. An empty string stands for a variable that does not decide.
struct LocaleCase {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* language;
};
// GoogleTest finds this by name and prints the variables when a row fails, instead of the bytes of
// the struct.
void PrintTo(const LocaleCase& c, std::ostream* os) {
    *os << "LC_ALL=" << c.lcAll << " LC_MESSAGES=" << c.lcMessages << " LANG=" << c.lang;
}

struct LocaleRule : testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleRule, AChineseLocaleGivesChineseAndAnyOtherEnglish) {
    const LocaleCase& c = GetParam();
    EXPECT_EQ(Languages::FromLocale(c.lcAll, c.lcMessages, c.lang), c.language);
}

// The language part has to be exactly zh, whatever follows after an underscore, a dot or an at
// sign: zu_ZA and zhx share its first letters and still give en. In the last row a plain C in
// LC_MESSAGES is a set value, so it beats the Chinese LANG and gives en.
INSTANTIATE_TEST_SUITE_P(Locales, LocaleRule,
                         testing::Values(LocaleCase{"", "", "zh_CN.UTF-8", "zh"},
                                         LocaleCase{"", "", "zh_TW.Big5", "zh"}, LocaleCase{"", "", "zh", "zh"},
                                         LocaleCase{"", "", "zh_HK@stroke", "zh"},
                                         LocaleCase{"", "", "en_US.UTF-8", "en"},
                                         LocaleCase{"", "", "de_DE.UTF-8", "en"}, LocaleCase{"", "", "C.UTF-8", "en"},
                                         LocaleCase{"", "", "POSIX", "en"}, LocaleCase{"", "", "", "en"},
                                         LocaleCase{"", "", "zu_ZA.UTF-8", "en"}, LocaleCase{"", "", "zhx", "en"},
                                         // LC_ALL over LC_MESSAGES over LANG, as the C library reads them.
                                         LocaleCase{"en_GB.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8", "en"},
                                         LocaleCase{"zh_SG.UTF-8", "en_US.UTF-8", "en_US.UTF-8", "zh"},
                                         LocaleCase{"", "zh_CN.GB18030", "en_US.UTF-8", "zh"},
                                         LocaleCase{"", "C", "zh_CN.UTF-8", "en"}));

// The locale variables of the process, put back after a test.
class LocaleEnv {
public:
    // Clears all three variables before setting LANG, because an LC_ALL or LC_MESSAGES from the
    // shell that runs the tests would otherwise win over it.
    explicit LocaleEnv(const char* lang) {
        for (const char* name : kNames) {
            const char* v = std::getenv(name);
            // The value is copied, since the pointer from getenv may not survive the unsetenv
            // below. An empty optional marks a variable that was not set, which differs from one
            // set to "".
            saved_.push_back(v ? std::optional<std::string>(v) : std::nullopt);
            unsetenv(name);
        }
        setenv("LANG", lang, 1);
    }
    ~LocaleEnv() {
        // A variable that was absent is removed again rather than set to an empty string. Entry i
        // of saved_ belongs to entry i of kNames, as the constructor filled it in that order.
        for (std::size_t i = 0; i < std::size(kNames); ++i)
            saved_[i] ? setenv(kNames[i], saved_[i]->c_str(), 1) : unsetenv(kNames[i]);
    }

private:
    static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::vector<std::optional<std::string>> saved_;
};

// Finds a text by window name and by its path inside that window. The tests that keep the pointer
// check it for null before use.
engine::Text* Label(const std::string& window, const std::string& path) {
    return Util::GetChildControl<engine::Text>(WindowMgr::Instance().GetWindow(window), path);
}

// One start-up: what the store, the system and the command line say beforehand, then the language
// shown and the one left in the store. The last two differ when a run overrides the stored choice.
struct StartCase {
    const char* name;
    const char* stored;  ///< "" for a first start
    const char* system;  ///< LANG
    const char* run;     ///< --lang, "" for none
    const char* shown;   ///< the language in use
    const char* kept;    ///< the store's value after start-up
};
void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

struct LanguageAtStart : testing::TestWithParam<StartCase> {};

TEST_P(LanguageAtStart, FirstStartTakesTheSystemsThenTheStoreDecidesAndARunMayOverride) {
    const StartCase& c = GetParam();
    // Declared before the game, so the variables are in place for the boot and are put back only
    // after the game is destroyed.
    LocaleEnv env(c.system);
    GameHarness game;
    // Written before Boot, which is when the choice is made. For a first start the key is left
    // absent rather than stored as an empty string.
    if (*c.stored) LocalSave::SetString("LANGUAGE", c.stored);
    // This is a static member, so it is set in each case, with "" too, to keep an override from an
    // earlier case out of this one.
    SettingsMgr::runLanguage = c.run;
    game.Boot();
    EXPECT_EQ(engine::Captions::language(), c.shown);
    EXPECT_EQ(SettingsMgr::Instance()->Language(), c.shown);
    // In RunOverStored the screen shows zh while the store still holds en: an override lasts for
    // the run and is not saved.
    EXPECT_EQ(LocalSave::GetString("LANGUAGE", ""), c.kept);
    engine::Text* start = Label("MainWindow", "Root/btnStart/txt");
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->shownText(), std::string(c.shown) == "zh" ? "开始游戏" : "Play");
}

// The last row stores fr, which is not a language of the game: it is treated like a missing value,
// so zh_TW decides and zh replaces fr in the store.
INSTANTIATE_TEST_SUITE_P(Starts, LanguageAtStart,
                         testing::Values(StartCase{"FirstChinese", "", "zh_CN.UTF-8", "", "zh", "zh"},
                                         StartCase{"FirstEnglish", "", "en_US.UTF-8", "", "en", "en"},
                                         StartCase{"StoredOverSystem", "en", "zh_CN.UTF-8", "", "en", "en"},
                                         StartCase{"RunOverStored", "en", "en_US.UTF-8", "zh", "zh", "en"},
                                         StartCase{"BadStoredIsAFirstStart", "fr", "zh_TW", "", "zh", "zh"}),
                         [](const testing::TestParamInfo<StartCase>& p) { return std::string(p.param.name); });

// Every "text" of the window templates and their parts, but the developer panel's.
std::vector<std::string> TemplateCaptions() {
    std::vector<std::string> captions;
    // A std::function rather than auto, because the lambda calls itself and captures its own name
    // by reference.
    const std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& j) {
        if (j.is_object()) {
            // Only string values count as captions. The walk goes on into the members afterwards,
            // since an object with a text can hold further objects with their own.
            if (const auto t = j.find("text"); t != j.end() && t->is_string()) captions.push_back(*t);
            for (const auto& [key, value] : j.items()) walk(value);
        } else if (j.is_array()) {
            for (const auto& value : j) walk(value);
        }
    };
    const std::filesystem::path ui = std::filesystem::path(POPDOLL_SOURCE_DIR) / "assets/ui";
    for (const auto& entry : std::filesystem::recursive_directory_iterator(ui)) {
        if (entry.path().extension() != ".json" || entry.path().filename() == "Win_CheatWindow.json") continue;
        std::ifstream in(entry.path());
        // With exceptions off, a file that does not parse gives a discarded value, neither object
        // nor array, so it adds no captions instead of throwing.
        walk(nlohmann::json::parse(in, nullptr, false));
    }
    return captions;
}

TEST(EnglishTable, HasEveryCaptionOfTheTemplatesAndOfTheCode) {
    GameHarness game;  // the tables and the resources of a booted game
    LocalSave::SetString("LANGUAGE", "en");
    game.Boot();
    std::vector<std::string> captions = TemplateCaptions();
    // Without this check an empty list, for example from a wrong directory, would let the search
    // for missing captions pass with nothing examined.
    ASSERT_GT(captions.size(), 100u) << "the templates were read";
    // Set by the code: the level and stage labels, the shop's lock, the trial's title, the
    // weapons' names from the shop table and the gesture hints.
    for (const char* c : {"关卡 7", "阶段 3", "奖励关卡", "锁定", "这一阶段免费使用 12"}) captions.emplace_back(c);
    for (const auto& [id, shop] : RefShop::cacheMap) captions.push_back(shop->WeaponName);
    for (const ControlKind kind : {ControlKind::Cut, ControlKind::Hold, ControlKind::DragRelease, ControlKind::Steer})
        captions.emplace_back(GestureHint::Caption(kind));
    // The gaps are collected into one string, so a single failure names all missing captions and
    // not just the first.
    std::string missing;
    for (const std::string& c : captions)
        if (!engine::Captions::Has(c)) missing += " '" + c + "'";
    EXPECT_TRUE(missing.empty()) << "no English for" << missing;
    // The number is carried over into the translation: the loop above looked up level 7, and level
    // 12 works as well.
    EXPECT_EQ(engine::Captions::Translate("关卡 12"), "Level 12");
    EXPECT_EQ(engine::Captions::Translate("这一阶段免费使用 12"), "Free for this stage · Level 12");
}

TEST(LanguageRow, SwitchesWithAClickRelabelsTheOpenWindowsAtOnceAndOutlastsARestart) {
    // A file instead of an in-memory store, because a second game has to read what the first one
    // saved. A leftover from an aborted run is removed first, as its language would otherwise be
    // found.
    const std::filesystem::path store = std::filesystem::temp_directory_path() / "popdoll_language_row.sqlite3";
    std::filesystem::remove(store);
    GameHarness::Options options;
    options.store = store.string();
    {
        // The inner block destroys the first game before the second opens the same store file.
        GameHarness game(options);
        // Fixes the starting language, so the test does not depend on the locale of the machine.
        LocalSave::SetString("LANGUAGE", "zh");
        game.Boot();
        ASSERT_TRUE(game.Click("MainWindow", "Root/btnSetting")) << game.lastError;
        game.Seconds(0.5f);
        engine::Text* start = Label("MainWindow", "Root/btnStart/txt");
        engine::Text* title = Label("SettingWindow", "Root/ribbon/txtTitle");
        engine::Text* value = Label("SettingWindow", "Root/btnLanguage/imgValue/txtValue");
        // These pointers are kept across the switches, so the checks below prove that the same
        // text objects are relabelled in place.
        ASSERT_TRUE(start && title && value);
        EXPECT_EQ(value->shownText(), "中文");
        EXPECT_EQ(title->shownText(), "设置");

        const int sounds = SoundMgr::Instance()->playedCount();
        ASSERT_TRUE(game.Click("SettingWindow", "Root/btnLanguage")) << game.lastError;
        EXPECT_EQ(SoundMgr::Instance()->playedCount(), sounds + 1) << "the window's click";
        // The window under the settings and the settings themselves, without waiting a frame.
        EXPECT_EQ(start->shownText(), "Play");
        EXPECT_EQ(start->text(), "开始游戏") << "the label keeps its source caption";
        EXPECT_EQ(title->shownText(), "Settings");
        EXPECT_EQ(value->shownText(), "English");
        // A caption with a number in it is relabelled too, not just the fixed ones.
        EXPECT_EQ(Label("MainWindow", "Root/StageRoot/Level/txtStage")->shownText(), "Level 1");
        EXPECT_EQ(LocalSave::GetString("LANGUAGE", ""), "en");

        ASSERT_TRUE(game.Click("SettingWindow", "Root/btnLanguage")) << game.lastError;
        EXPECT_EQ(start->shownText(), "开始游戏");
        EXPECT_EQ(value->shownText(), "中文");
        // The third click leaves English as the choice. The store began with zh, so finding en
        // after the restart shows that the click saved it.
        ASSERT_TRUE(game.Click("SettingWindow", "Root/btnLanguage")) << game.lastError;
    }
    {
        GameHarness again(options);
        again.Boot();
        EXPECT_EQ(SettingsMgr::Instance()->Language(), "en");
        EXPECT_EQ(Label("MainWindow", "Root/btnStart/txt")->shownText(), "Play");
    }
    std::filesystem::remove(store);
}

}  // namespace
