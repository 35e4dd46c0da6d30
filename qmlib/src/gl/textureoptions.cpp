/*
 * Splits a texture name such as "hero.png?slow, rt" at its last question mark and turns the words
 * behind it into options. SplitTextureName leaves the mark on the option text and
 * ParseTextureOptions skips it, so the text passes straight from one to the other.
 */
#include "gl/textureoptions.h"

#include <cstring>

str SplitTextureName(const str& name, str* optionText)
{
    const int mark = name.find('?', str::kBackwards);
    if (mark < 0) {
        if (optionText)
            *optionText = str();
        return name;
    }
    if (optionText)
        *optionText = name.substr(mark);
    return name.substr(0, mark);
}

static bool WordIs(const char* word, int length, const char* keyword)
{
    // word has no terminator of its own, so the lengths are compared first; "slowly" does not
    // match "slow", nor does "Slow".
    return int(strlen(keyword)) == length && memcmp(word, keyword, size_t(length)) == 0;
}

TTextureOptions ParseTextureOptions(const str& optionText)
{
    TTextureOptions options;
    const char* p = optionText.c_str();
    if (*p == '?')
        ++p;
    // Empty and unknown words are passed over without an error.
    while (*p) {
        const char* end = strchr(p, ',');
        if (!end)
            end = p + strlen(p);
        const char* word = p;
        const char* wordEnd = end;
        while (word < wordEnd && *word == ' ')
            ++word;
        while (wordEnd > word && wordEnd[-1] == ' ')
            --wordEnd;
        const int length = int(wordEnd - word);

        static const char kPalette[] = "palette=";
        const int paletteLength = int(sizeof kPalette) - 1;
        if (WordIs(word, length, "slow")) {
            options.mSlow = true;
        } else if (WordIs(word, length, "simple")) {
            options.mSimple = true;
        } else if (WordIs(word, length, "rt")) {
            options.mRenderTarget = true;
        } else if (WordIs(word, length, "alpha")) {
            options.mAlpha = true;
        } else if (WordIs(word, length, "palettized")) {
            options.mPalettized = true;
            // Palettized textures are slow ones too, without the word "slow".
            options.mSlow = true;
        } else if (WordIs(word, length, "colorkeyed")) {
            options.mColorKeyed = true;
        } else if (length >= paletteLength && memcmp(word, kPalette, size_t(paletteLength)) == 0) {
            // The rest of the word is the value, so "palette=a.pal" gives "a.pal"; a later palette
            // replaces an earlier one.
            options.mPalette = str(word + paletteLength, length - paletteLength);
        }
        // At the last word p stays on the zero byte, which ends the loop.
        p = *end ? end + 1 : end;
    }
    return options;
}
