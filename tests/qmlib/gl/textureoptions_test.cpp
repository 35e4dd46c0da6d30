/*
 * Checks how a texture name is divided into a base name and an option string, and how that string
 * becomes the fields of TTextureOptions. Two table-driven tests feed literals through
 * SplitTextureName and ParseTextureOptions. The second flattens the parsed result into one string
 * of words, so a single comparison covers both the switches that must be set and those that must
 * stay off.
 */
#include "gl/textureoptions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TextureOptions, SplitsAtTheLastQuestionMark)
{
    const struct {
        const char* name;
        const char* base;
        const char* options;
    } cases[] = {
        {"cursor/arrow?colorkeyed", "cursor/arrow", "?colorkeyed"},
        {"art/zel.png", "art/zel.png", ""},
        {"odd?name.png?slow,rt", "odd?name.png", "?slow,rt"},
        {"trailing?", "trailing", "?"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        // The non-empty start value shows that the split clears the options itself: "art/zel.png"
        // must end with an empty string, not with this text.
        str options("unchanged");
        const str base = SplitTextureName(str(c.name), &options);
        EXPECT_STREQ(c.base, base.c_str()) << c.name;
        EXPECT_STREQ(c.options, options.c_str()) << c.name;
    }
}

// Words come out in this fixed order whatever order the text had: "?palette=shirt.pal,alpha" gives
// "alpha palette:shirt.pal ". Each word ends in a blank, which the expected strings must carry
// too.
std::string Flags(const TTextureOptions& o)
{
    std::string s;
    if (o.mSlow)
        s += "slow ";
    if (o.mSimple)
        s += "simple ";
    if (o.mRenderTarget)
        s += "rt ";
    if (o.mAlpha)
        s += "alpha ";
    if (o.mPalettized)
        s += "palettized ";
    if (o.mColorKeyed)
        s += "colorkeyed ";
    if (o.mPalette.length())
        s += std::string("palette:") + o.mPalette.c_str() + " ";
    return s;
}

TEST(TextureOptions, ReadsWholeCommaSeparatedWords)
{
    // Some rows fix rules that are easy to miss: "palettized" also sets slow, case matters, blanks
    // around a word are dropped, and the later of two palettes wins.
    const struct {
        const char* text;
        const char* flags;
    } cases[] = {
        {"", ""},
        {"?", ""},
        {"?slow", "slow "},
        {"slow", "slow "},
        {"?simple", "simple "},
        {"?rt", "rt "},
        {"?alpha", "alpha "},
        {"?palettized", "slow palettized "},
        {"?colorkeyed", "colorkeyed "},
        {"?slow,simple,rt,alpha,colorkeyed", "slow simple rt alpha colorkeyed "},
        // Keywords inside other words switch nothing on.
        {"?palette=shirt.pal", "palette:shirt.pal "},
        {"?palette=art.pal", "palette:art.pal "},
        {"?palette=slowalpha.pal", "palette:slowalpha.pal "},
        {"?startle", ""},
        {"?smart", ""},
        {"?alphabet", ""},
        {"?palettized2", ""},
        {"?palette=shirt.pal,alpha", "alpha palette:shirt.pal "},
        {"?palettized,palette=chars/apron2.pal", "slow palettized palette:chars/apron2.pal "},
        {"?palette=", ""},
        {"?Slow,RT", ""},
        {"? slow , rt ", "slow rt "},
        {"?,,slow,,", "slow "},
        {"?palette=a.pal,palette=b.pal", "palette:b.pal "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.flags, Flags(ParseTextureOptions(str(c.text)))) << '"' << c.text << '"';
}

}  // namespace
