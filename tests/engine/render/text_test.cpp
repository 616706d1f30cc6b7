// Text: the game font covers the Chinese captions; layout wraps, aligns and reads rich-text
// colours; a missing font still shows every character, as a box, after one error line.
#include <gtest/gtest.h>

#include "engine/render/font.h"
#include "render_fixture.h"

namespace render_test {
namespace {

using namespace engine;

TEST(Font, GameFontCoversChineseAndLatin) {
    auto font = Font::Default();
    ASSERT_FALSE(font->isPlaceholder()) << "the build copies the font to " << Font::defaultPath();
    // Walking a char32_t string gives one whole code point per step, so no UTF-8 decoding takes
    // part in this check.
    for (char32_t c : std::u32string(U"布娃娃大作战开始进度Start%0"))
        EXPECT_TRUE(font->HasCharacter(c)) << "U+" << std::hex << static_cast<unsigned>(c);
    TextSettings settings;
    settings.fontSize = 32;
    // Three ideographs and seven Latin letters make the ten quads expected below.
    const TextLayout layout = font->Layout("布娃娃 Popdoll", {0, 0, 1000, 100}, settings);
    EXPECT_EQ(layout.quads.size(), 10u) << "one quad per visible character, none for the space";
    for (const GlyphQuad& q : layout.quads) {
        EXPECT_GT(q.rect.width, 0);
        // Each quad needs a real area in the glyph texture; with equal corners it would draw
        // nothing.
        EXPECT_GT(q.uv1.x, q.uv0.x);
        EXPECT_GT(q.uv1.y, q.uv0.y);
    }
}

TEST(Font, WrapsChineseAnywhereAndLatinAtSpaces) {
    auto font = Font::Default();
    TextSettings settings;
    settings.fontSize = 20;
    // The box is sized from the font's own measure, so the expected line count does not hang on
    // one font's metrics. With width w the box is 4.5w: four characters need 4w and fit, a fifth
    // would need 5w, so ten split into 4, 4 and 2.
    const float cjkWidth = font->Measure("娃", settings).x;
    // Ten ideographs in a box four and a half wide: lines of four.
    const TextLayout cjk = font->Layout("布娃娃大作战布娃娃大", {0, 0, cjkWidth * 4.5f, 400}, settings);
    EXPECT_EQ(cjk.lineCount, 3);
    EXPECT_EQ(cjk.quads.size(), 10u);
    EXPECT_LE(cjk.size.x, cjkWidth * 4.5f + 0.5f);
    // Words move to the next line whole.
    const float word = font->Measure("weapon", settings).x;
    // Two words need more than twice the width of one and the box has 1.5 times, so each word gets
    // a line of its own.
    const TextLayout latin = font->Layout("weapon weapon weapon", {0, 0, word * 1.5f, 400}, settings);
    EXPECT_EQ(latin.lineCount, 3);
    for (const GlyphQuad& q : latin.quads) EXPECT_LE(q.rect.x + q.rect.width, word * 1.5f + 1.0f);
    // Explicit breaks, and no wrapping when overflow is allowed.
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(font->Layout("weapon weapon weapon", {0, 0, word * 1.5f, 400}, settings).lineCount, 1);
    // The lines are "a", "b", an empty one and "c": two breaks in a row still count the empty line
    // between them.
    EXPECT_EQ(font->Layout("a\nb\n\nc", {0, 0, 100, 400}, settings).lineCount, 4);
}

TEST(Font, AlignmentPlacesTheBlockInItsRectangle) {
    auto font = Font::Default();
    TextSettings settings;
    settings.fontSize = 24;
    const Rect box{100, 50, 400, 200};
    // Gives the box around the quads themselves instead of the layout's reported size, so the
    // checks see where glyphs really land. It changes the shared settings, which is harmless as
    // each call sets the alignment anew.
    auto bounds = [&](TextAnchor anchor) {
        settings.alignment = anchor;
        const TextLayout layout = font->Layout("Start", box, settings);
        // The start values lie far outside the box on the wrong side, so the first quad replaces
        // all four.
        Rect r{1e9f, 1e9f, 0, 0};
        float right = -1e9f, top = -1e9f;
        for (const GlyphQuad& q : layout.quads) {
            r.x = std::min(r.x, q.rect.x);
            r.y = std::min(r.y, q.rect.y);
            right = std::max(right, q.rect.x + q.rect.width);
            top = std::max(top, q.rect.y + q.rect.height);
        }
        r.width = right - r.x;
        r.height = top - r.y;
        return r;
    };
    const Rect upperLeft = bounds(TextAnchor::UpperLeft);
    EXPECT_NEAR(upperLeft.x, box.x, 4);
    // The y axis points up: the top edge of the box is 50 + 200 = 250, and upper alignment is
    // measured there. The vertical tolerances are wider because the letters need not fill the full
    // height of a line.
    EXPECT_NEAR(upperLeft.y + upperLeft.height, box.y + box.height, 8);
    const Rect centre = bounds(TextAnchor::MiddleCenter);
    // The middle of the box is x = 100 + 400 / 2 = 300 and y = 50 + 200 / 2 = 150.
    EXPECT_NEAR(centre.x + centre.width / 2, box.x + box.width / 2, 2);
    EXPECT_NEAR(centre.y + centre.height / 2, box.y + box.height / 2, 5);
    const Rect lowerRight = bounds(TextAnchor::LowerRight);
    EXPECT_NEAR(lowerRight.x + lowerRight.width, box.x + box.width, 4);
    // The bottom edge is at y = 50, so the lowest ink has to lie below 62.
    EXPECT_LT(lowerRight.y, box.y + 12);
}

TEST(Font, RichTextTagsColourAndVanish) {
    auto font = Font::Default();
    TextSettings settings;
    const TextLayout layout = font->Layout("a<color=#FF0000FF>bc</color>d<b>e</b>", {0, 0, 500, 100}, settings);
    // The quads are a, b, c, d and e in that order, as tags leave none. Only indices 1 and 2 stand
    // inside the colour tag.
    ASSERT_EQ(layout.quads.size(), 5u);
    EXPECT_FALSE(layout.quads[0].hasColor);
    EXPECT_TRUE(layout.quads[1].hasColor);
    EXPECT_EQ(layout.quads[1].color, Color(1, 0, 0, 1));
    EXPECT_TRUE(layout.quads[2].hasColor);
    EXPECT_FALSE(layout.quads[3].hasColor);
    settings.richText = false;
    // With rich text off the tags are ordinary characters: the string has nine of them, well above
    // the five compared with.
    EXPECT_GT(font->Layout("a<b>e</b>", {0, 0, 500, 100}, settings).quads.size(), 2u + 3u);
    // A '<' that opens no tag is text.
    settings.richText = true;
    EXPECT_EQ(font->Layout("1 < 2", {0, 0, 500, 100}, settings).quads.size(), 3u);
}

TEST(Font, BestFitShrinksUntilTheTextFits) {
    auto font = Font::Default();
    TextSettings settings;
    settings.bestFit = true;
    settings.bestFitMinSize = 8;
    settings.bestFitMaxSize = 60;
    // The height of 40 is less than the largest size of 60, and six characters side by side have
    // only 120 units, so the fit has to go well below the maximum.
    const TextLayout layout = font->Layout("布娃娃大作战", {0, 0, 120, 40}, settings);
    EXPECT_LT(layout.fontSize, 60);
    EXPECT_LE(layout.size.y, 40.5f);
    EXPECT_EQ(layout.quads.size(), 6u);
}

// A translated caption in the rectangle drawn for its source: shrunk until no word breaks, and
// kept on the source's one line while a little shrinking does, else wrapped at a larger size.
TEST(Font, ShrinkToFitKeepsWordsWholeAndTheLinesOfTheSource) {
    auto font = Font::Default();
    TextSettings settings;
    settings.fontSize = 40;
    // Measured at the full size of 40, before any shrinking is switched on; the rectangles below
    // are fractions of this width.
    const float word = font->Measure("Vibration", settings).x;
    // Two lines fit in height, so only the whole-word rule stops "Vibratio / n".
    const Rect narrow{0, 0, word * 0.8f, 200};
    settings.ShrinkToFit();
    const TextLayout one = font->Layout("Vibration", narrow, settings);
    EXPECT_FALSE(one.brokeWord);
    EXPECT_EQ(one.lineCount, 1);
    // The box has 80% of the needed width, so the size has to drop to about 32 for the word to
    // stay whole.
    EXPECT_LT(one.fontSize, 40);
    EXPECT_LE(one.size.x, narrow.width + 0.5f);

    const float phrase = font->Measure("New Weapon Unlocked!", settings).x;
    const Rect ribbon{0, 0, phrase * 0.85f, 110};  // two lines fit at full size
    settings.ShrinkToFit(1);
    const TextLayout kept = font->Layout("New Weapon Unlocked!", ribbon, settings);
    EXPECT_EQ(kept.lineCount, 1) << "85% of the size keeps it on one line";
    // 28 is 70% of 40, the least size at which one line is kept. This phrase needs about 85%, or
    // 34, and so stays above it.
    EXPECT_GE(kept.fontSize, 28);
    // Half the width would force one line down to about size 20, under the limit of 28, so two
    // larger lines win.
    const Rect tip{0, 0, phrase * 0.5f, 110};
    const TextLayout wrapped = font->Layout("New Weapon Unlocked!", tip, settings);
    EXPECT_EQ(wrapped.lineCount, 2) << "one line would need less than 70%: it wraps instead";
    EXPECT_FALSE(wrapped.brokeWord);
    EXPECT_LE(wrapped.size.y, tip.height + 0.5f);
}

TEST(Font, MissingFontDrawsBoxesAfterOneErrorLine) {
    ErrorLines errors;
    auto font = Font::Load("/nonexistent/Fonts/nothing.ttf");
    // Loading the same missing path again must not log a second line.
    Font::Load("/nonexistent/Fonts/nothing.ttf");
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("/nonexistent/Fonts/nothing.ttf"), std::string::npos);
    EXPECT_TRUE(font->isPlaceholder());
    TextSettings settings;
    const TextLayout layout = font->Layout("开始 go", {0, 0, 500, 100}, settings);
    // Two ideographs and two letters give four boxes; the space has none.
    EXPECT_EQ(layout.quads.size(), 4u) << "every visible character is a box";
}

TEST(Font, Utf8DecodingReplacesBrokenBytes) {
    // The three bytes E5 B8 83 are one character in UTF-8.
    EXPECT_EQ(DecodeUtf8("a\xE5\xB8\x83"), std::u32string(U"a布"));
    // A sequence cut short gives one replacement character for each of its bytes, here two.
    EXPECT_EQ(DecodeUtf8("\xE5\xB8"), std::u32string(U"\uFFFD\uFFFD"));
    // FF can never start a character, and decoding goes on with the very next byte, so the z
    // survives. In such literals a hex digit right after the escape would be read as part of it.
    EXPECT_EQ(DecodeUtf8("\xFFz"), std::u32string(U"\uFFFDz"));
}

}  // namespace
}  // namespace render_test
