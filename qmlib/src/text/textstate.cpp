/*
 * Turns inline markup tags into drawing state for rich text. A caller calls Reset with the base
 * font, then ParseTag at each '<', skips the bytes reported as consumed, and reads the fields,
 * Font() and Alignment() for the text that follows. ParseTag first copies the tag without its
 * unquoted spaces, and GetAttribute and the tag-word tests work on that packed copy. Fonts and
 * alignments nest as stacks, while bold, italic, underline, link and outline are single values
 * that a closing tag switches off.
 */
#include "text/textstate.h"

#include <cstdlib>
#include <cstring>

TTextState::TTextState()
    : mFontIndex(0), mBold(false), mItalic(false), mUnderline(false), mAlignmentIndex(0), mOutlineSize(0)
{
    // -1 in each entry lets Alignment() report the graphic's own alignment even before Reset is
    // called.
    for (int& a : mAlignments)
        a = -1;
}

// Only entry 0 of each stack is rewritten. Older values above it do no harm, because a push
// overwrites an entry before the index makes it readable.
void TTextState::Reset(str face, int size, const TColor& colour)
{
    mFontIndex = 0;
    mFonts[0].face = face;
    mFonts[0].size = size;
    mFonts[0].colour = colour;
    mBold = mItalic = mUnderline = false;
    mAlignmentIndex = 0;
    mAlignments[0] = -1;
    mLinkId = str();
    mLinkColour = TColor();
    mOutlineSize = 0;
    mOutlineColour = TColor();
}

const TTextState::TFontEntry& TTextState::Font() const
{
    // The index counts real nesting and may pass the end of the array. At depth 40 this returns
    // entry 31, the deepest one stored.
    return mFonts[mFontIndex < kStackSize ? mFontIndex : kStackSize - 1];
}

int TTextState::Alignment() const
{
    return mAlignments[mAlignmentIndex < kStackSize ? mAlignmentIndex : kStackSize - 1];
}

// The index grows even when the stack is full and the value is dropped, so that each closing tag
// still undoes its own opening tag.
void TTextState::PushAlignment(int alignment)
{
    ++mAlignmentIndex;
    if (mAlignmentIndex < kStackSize)
        mAlignments[mAlignmentIndex] = alignment;
}

// Surplus closing tags stop at entry 0, which keeps the base alignment in place.
void TTextState::PopAlignment()
{
    if (mAlignmentIndex > 0)
        --mAlignmentIndex;
}

// Looks for the name at each position outside quotes rather than after a space, because ParseTag
// has removed the separators: <font size="12" color="ff0000"> arrives as
// <fontsize="12"color="ff0000">. Once the arguments pass the check, value is an empty string on
// failure.
bool TTextState::GetAttribute(const char* tag, const char* name, char* value, size_t valueSize)
{
    if (!tag || !name || !name[0] || !value || valueSize == 0)
        return false;
    value[0] = '\0';
    const size_t n = std::strlen(name);
    char quote = 0;
    for (const char* p = tag; *p; ++p) {
        // Only the quote character that opened a value closes it, so an apostrophe inside double
        // quotes is plain text.
        if (quote) {
            if (*p == quote)
                quote = 0;
            continue;
        }
        if (*p == '"' || *p == '\'') {
            quote = *p;
            continue;
        }
        // Reading p[n] is within the string: a match of n characters means that p[n] is at worst
        // the terminator.
        if (std::strncmp(p, name, n) != 0 || p[n] != '=')
            continue;
        const char open = p[n + 1];
        // The first match decides. If its value is unquoted or never closed, the search ends
        // without trying later positions.
        if (open != '"' && open != '\'')
            return false;
        const char* from = p + n + 2;
        const char* to = std::strchr(from, open);
        if (!to)
            return false;
        size_t len = static_cast<size_t>(to - from);
        // A value that is too long is cut to valueSize - 1 characters, leaving room for the
        // terminator, and still counts as found.
        if (len >= valueSize)
            len = valueSize - 1;
        std::memcpy(value, from, len);
        value[len] = '\0';
        return true;
    }
    return false;
}

// The value must not be null. "#ff8000" becomes 0xff8000, whose bytes 255, 128 and 0 give 1.0,
// about 0.5 and 0.0.
TColor TTextState::ParseColour(const char* value)
{
    if (*value == '#')
        ++value;
    char* end = nullptr;
    const unsigned long v = std::strtoul(value, &end, 16);
    // strtoul itself would accept a leading space or a sign, so those are rejected separately;
    // *end catches characters that are not hex digits.
    if (!*value || !end || *end || std::strchr(value, '-') || std::strchr(value, '+') || std::strchr(value, ' '))
        return TColor(0, 0, 0, 1);
    return TColor(((v >> 16) & 0xFF) / 255.0f, ((v >> 8) & 0xFF) / 255.0f, (v & 0xFF) / 255.0f, 1);
}

namespace {

// A prefix test is needed because the packed tag has no space after its word: <a id="x"> is stored
// as <aid="x">.
bool Begins(const char* tag, const char* word) { return std::strncmp(tag, word, std::strlen(word)) == 0; }

// An absent attribute gives 0 with found false, whereas text that is not a number gives 0 with
// found true.
int IntAttribute(const char* tag, const char* name, bool* found)
{
    char value[TTextState::kTagSize];
    *found = TTextState::GetAttribute(tag, name, value, sizeof(value));
    return *found ? std::atoi(value) : 0;
}

} // namespace

bool TTextState::ParseTag(const char* text, int* consumed, bool* lineBreak, int* pad, bool* cursor,
                          bool* alignmentChanged, int* tab)
{
    // Outputs passed as null are redirected here. Several may share one dummy, since the outputs
    // are written but not read back.
    int dummyI;
    bool dummyB;
    int& used = consumed ? *consumed : dummyI;
    bool& brk = lineBreak ? *lineBreak : dummyB;
    int& padding = pad ? *pad : dummyI;
    bool& cur = cursor ? *cursor : dummyB;
    bool& align = alignmentChanged ? *alignmentChanged : dummyB;
    int& tabTo = tab ? *tab : dummyI;
    // Outputs are cleared before the first check, so a false return leaves them all zero or false,
    // and the state is untouched as well.
    used = 0;
    brk = false;
    padding = 0;
    cur = false;
    align = false;
    tabTo = 0;
    if (!text || text[0] != '<')
        return false;

    char buffer[kTagSize + 1];
    int stored = 0, scanned = 0;
    bool inQuotes = false, closed = false;
    while (stored < kTagSize) {
        const char c = text[scanned];
        if (!c)
            return false;
        // scanned counts bytes of the text and stored counts bytes kept. For <br pad="4"> they end
        // at 12 and 11, and the caller must skip 12.
        ++scanned;
        if (c == '"' || c == '\'')
            inQuotes = !inQuotes;
        if (c == ' ' && !inQuotes)
            continue;
        buffer[stored++] = c;
        if (c == '>') {
            closed = true;
            break;
        }
    }
    (void)closed;
    buffer[stored] = '\0';
    used = scanned;

    const char* t = buffer + 1;
    char value[kTagSize];
    bool found;
    // "br" has to be tested before "b", because the prefix test for "b" would also accept it.
    if (Begins(t, "br")) {
        brk = true;
        padding = IntAttribute(buffer, "pad", &found);
    } else if (Begins(t, "/p")) {
        brk = true;
    } else if (Begins(t, "a")) {
        if (GetAttribute(buffer, "id", value, sizeof(value)))
            mLinkId = str(value);
        // A link without its own colour takes the colour of the font in force when it opens.
        mLinkColour = GetAttribute(buffer, "color", value, sizeof(value)) ? ParseColour(value) : Font().colour;
    } else if (Begins(t, "/a")) {
        mLinkId = str();
        mLinkColour = Font().colour;
    } else if (Begins(t, "b")) {
        mBold = true;
    } else if (Begins(t, "/b")) {
        mBold = false;
    } else if (Begins(t, "i")) {
        mItalic = true;
    } else if (Begins(t, "/i")) {
        mItalic = false;
    } else if (Begins(t, "u")) {
        mUnderline = true;
    } else if (Begins(t, "/u")) {
        mUnderline = false;
    } else if (Begins(t, "cursor")) {
        cur = true;
    } else if (Begins(t, "center")) {
        PushAlignment(1);
        align = true;
    } else if (Begins(t, "/center") || Begins(t, "/left") || Begins(t, "/right")) {
        PopAlignment();
        align = true;
    } else if (Begins(t, "left")) {
        PushAlignment(0);
        align = true;
    } else if (Begins(t, "right")) {
        PushAlignment(2);
        align = true;
    } else if (Begins(t, "font")) {
        // Starting from a copy of the current entry lets a tag that sets only the size inherit
        // face and colour.
        TFontEntry entry = Font();
        const int size = IntAttribute(buffer, "size", &found);
        if (found)
            entry.size = size;
        if (GetAttribute(buffer, "color", value, sizeof(value)))
            entry.colour = ParseColour(value);
        if (GetAttribute(buffer, "face", value, sizeof(value)))
            entry.face = str(value);
        // As with alignments, the index counts past the stack so that closing tags stay paired.
        ++mFontIndex;
        if (mFontIndex < kStackSize)
            mFonts[mFontIndex] = entry;
    } else if (Begins(t, "/font")) {
        if (mFontIndex > 0)
            --mFontIndex;
    } else if (Begins(t, "outline")) {
        if (GetAttribute(buffer, "color", value, sizeof(value)))
            mOutlineColour = ParseColour(value);
        const int size = IntAttribute(buffer, "size", &found);
        // An outline without a size is 2 wide; one without a colour keeps the colour already set.
        mOutlineSize = found ? static_cast<float>(size) : 2.0f;
    } else if (Begins(t, "/outline")) {
        mOutlineSize = 0;
        mOutlineColour = TColor();
    } else if (Begins(t, "tab")) {
        // The position is scaled by 4, so pos="10" yields 40; without pos the result is 0.
        tabTo = IntAttribute(buffer, "pos", &found) * 4;
    }
    // Unknown tags also return true with consumed set, so the caller skips them and the state does
    // not change.
    return true;
}
