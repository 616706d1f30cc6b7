// Captions: a caption looked up exactly or by its numbers, shown as written without an entry
// (noted once), and never translated while the source language is in use.
#include "engine/base/captions.h"

#include <gtest/gtest.h>

namespace {

using engine::Captions;

// Captions keeps its table in static state, so each test installs its own and removes it
// afterwards.
struct CaptionsTest : testing::Test {
    void SetUp() override {
        // The stage entry swaps its placeholders, so a test notices if numbers are filled in by
        // position instead of by index.
        Captions::Use("en", {{"开始游戏", "Play"},
                             {"关卡 {0}", "Level {0}"},
                             {"第{0}关第{1}段", "stage {1} of level {0}"},
                             {"{0} 秒后自动关闭", "Closes in {0} s"}});
    }
    // Without this the table would stay in force for later tests in the same process.
    void TearDown() override { Captions::Use("", {}); }
};

struct Lookup {
    const char* caption;
    const char* shown;
};

TEST_F(CaptionsTest, ExactlyOrByItsNumbersElseAsWritten) {
    // "第3关第12段" is reduced to "第{0}关第{1}段" with 3 and 12, and the entry found gives "stage 12 of
    // level 3".
    for (const Lookup& c : {Lookup{"开始游戏", "Play"}, Lookup{"关卡 1", "Level 1"}, Lookup{"关卡 1024", "Level 1024"},
                            Lookup{"第3关第12段", "stage 12 of level 3"}, Lookup{"5 秒后自动关闭", "Closes in 5 s"},
                            Lookup{"+500", "+500"}, Lookup{"POPDOLL", "POPDOLL"}, Lookup{"", ""},
                            Lookup{"关卡", "关卡"}, Lookup{"阶段 2", "阶段 2"}}) {
        EXPECT_EQ(Captions::Translate(c.caption), c.shown) << c.caption;
    }
    EXPECT_EQ(Captions::Pattern("第3关第12段"), "第{0}关第{1}段");
    EXPECT_TRUE(Captions::Has("关卡 7"));
    EXPECT_TRUE(Captions::Has("0%")) << "no caption to translate";
    EXPECT_FALSE(Captions::Has("阶段 2"));
}

TEST_F(CaptionsTest, ACaptionWithoutAnEntryIsNotedOnceAndANewLanguageStartsAfresh) {
    const unsigned before = Captions::generation();
    Captions::Translate("阶段 2");
    Captions::Translate("阶段 2");
    Captions::Translate("锁定");
    Captions::Translate("+500");
    // Repeats are listed once, in order of first use, and "+500" is absent as it has nothing to
    // translate.
    EXPECT_EQ(Captions::missing(), (std::vector<std::string>{"阶段 2", "锁定"}));
    // Switching language also empties the list of missing captions.
    Captions::Use("zh", {});
    EXPECT_NE(Captions::generation(), before);
    EXPECT_TRUE(Captions::showsSource());
    EXPECT_EQ(Captions::Translate("开始游戏"), "开始游戏");
    EXPECT_TRUE(Captions::missing().empty()) << "the source language misses nothing";
}

}  // namespace
