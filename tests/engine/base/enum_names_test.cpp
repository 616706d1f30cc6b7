/*
 * Checks turning enum values into names and back, and filling numbered placeholders in game texts.
 * Bad input yields nullopt from Parse and the unchanged text from Format.
 */
#include "engine/base/enum_names.h"

#include <gtest/gtest.h>

#include "engine/base/format.h"

enum class Fruit { Apple = 1, Pear = 5 };
ENGINE_ENUM_NAMES(Fruit, {Fruit::Apple, "Apple"}, {Fruit::Pear, "Pear"});

TEST(EnumNames, NamesParseCaseInsensitiveAndByNumber) {
    EXPECT_EQ(engine::ToString(Fruit::Pear), "Pear");
    // A value without a name is printed as its number.
    EXPECT_EQ(engine::ToString(static_cast<Fruit>(9)), "9");
    EXPECT_EQ(engine::Parse<Fruit>("aPPle"), Fruit::Apple);
    // Surrounding spaces are ignored.
    EXPECT_EQ(engine::Parse<Fruit>(" Pear "), Fruit::Pear);
    EXPECT_EQ(engine::Parse<Fruit>("5"), Fruit::Pear);
    EXPECT_EQ(engine::Parse<Fruit>("Plum"), std::nullopt);
    EXPECT_EQ(engine::Parse<Fruit>(""), std::nullopt);
    // The whole text must be a number; a valid start is not enough.
    EXPECT_EQ(engine::Parse<Fruit>("5x"), std::nullopt);
}

TEST(Format, GameTextsFormatAndBadOnesSurvive) {
    EXPECT_EQ(engine::Format("Effect_Fire{0}", 1003), "Effect_Fire1003");
    EXPECT_EQ(engine::Format("{0}_{1}", 2, 17), "2_17");
    EXPECT_EQ(engine::Format("第{0}关", 12), "第12关");
    // More placeholders than arguments: logged, text returned as is.
    EXPECT_EQ(engine::Format("{0} {1}", 1), "{0} {1}");
}
