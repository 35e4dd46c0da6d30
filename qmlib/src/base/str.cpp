/*
 * Implements a zero-terminated string whose text sits in a reference-counted buffer shared between
 * copies. Copying only raises the count; methods that change the text call Detach first, so the
 * other holders keep theirs. A null buffer is a valid empty string. The length is not stored but
 * found by scanning for the zero each time it is asked for.
 */
#include "base/str.h"

#include "base/debug.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char kEmpty[1] = { 0 };
const int kMinCapacity = 16;
const int kFormatArea = 4096;

int Max(int a, int b) { return a > b ? a : b; }

// toupper accepts only unsigned char values and EOF, so a negative char has to be converted first.
int Upper(char c) { return std::toupper(static_cast<unsigned char>(c)); }

} // namespace

// Storage is zero-filled and no write ever touches the last byte except with a
// terminator, so even an unterminated insert leaves the text bounded.

str::Buffer* str::NewBuffer(int capacity)
{
    if (capacity < 1)
        capacity = 1;
    Buffer* b = new Buffer;
    b->text = new char[capacity]();
    b->count = 1;
    b->capacity = capacity;
    return b;
}

// n leaves out the terminator, and the capacity is raised to n + 1 where needed so that it fits.
// The text may be null when n is 0.
str::Buffer* str::NewBufferFrom(const char* text, int n, int capacity)
{
    if (capacity < n + 1)
        capacity = n + 1;
    Buffer* b = NewBuffer(capacity);
    if (n > 0)
        std::memcpy(b->text, text, static_cast<size_t>(n));
    b->text[n] = 0;
    return b;
}

void str::RemoveRef()
{
    if (!m_buffer)
        return;
    if (--m_buffer->count <= 0) {
        delete[] m_buffer->text;
        delete m_buffer;
    }
    m_buffer = nullptr;
}

// Must run before any write in place. The private copy is cut to n + 1 bytes, so spare capacity
// reserved earlier is lost when the buffer was shared.
void str::Detach()
{
    if (m_buffer && m_buffer->count >= 2) {
        const int n = length();
        Buffer* copy = NewBufferFrom(m_buffer->text, n, n + 1);
        RemoveRef();
        m_buffer = copy;
    }
}

str::str() : m_buffer(nullptr) {}

str::str(const char* text) : m_buffer(nullptr)
{
    if (!text) {
        m_buffer = NewBuffer(kMinCapacity);
        return;
    }
    const int n = static_cast<int>(std::strlen(text));
    m_buffer = NewBufferFrom(text, n, n + 1);
}

// A zero among the bytes is copied along, but length() stops there, so the text appears to end at
// it.
str::str(const char* bytes, int n) : m_buffer(nullptr)
{
    if (n < 0 || (!bytes && n > 0)) {
        WriteDbg("str: bad byte count %d", n);
        n = 0;
    }
    m_buffer = NewBufferFrom(bytes, n, Max(n + 1, kMinCapacity));
}

str::str(const str& other) : m_buffer(other.m_buffer)
{
    if (m_buffer)
        ++m_buffer->count;
}

str::~str()
{
    RemoveRef();
}

str& str::operator=(const str& other)
{
    if (this == &other)
        return *this;
    Buffer* b = other.m_buffer;
    // The new reference is taken before the old one is dropped, so a buffer that both strings
    // share cannot reach a count of 0 in between.
    if (b)
        ++b->count;
    RemoveRef();
    m_buffer = b;
    return *this;
}

str& str::operator=(const char* text)
{
    // Copying first lets the text point into this string's own buffer, which the assignment may
    // free.
    str fresh(text);
    return *this = fresh;
}

int str::length() const
{
    if (!m_buffer)
        return 0;
    return static_cast<int>(strnlen(m_buffer->text, static_cast<size_t>(m_buffer->capacity)));
}

const char* str::c_str() const
{
    return m_buffer ? m_buffer->text : kEmpty;
}

// Text without leading digits gives 0, and values outside int are clamped to its limits.
int str::to_int() const
{
    const long v = std::strtol(c_str(), nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

char str::operator[](int index) const
{
    if (index < 0 || index >= length())
        return 0;
    return m_buffer->text[index];
}

int str::capacity() const
{
    return m_buffer ? m_buffer->capacity : 0;
}

int str::refcount() const
{
    return m_buffer ? m_buffer->count : 0;
}

int str::compare(const str& other) const
{
    if (m_buffer == other.m_buffer)
        return 0;
    // The buffers differ at this point, so the other one is not null here. A null buffer and an
    // empty text compare as equal.
    if (!m_buffer)
        return other.m_buffer->text[0] == 0 ? 0 : -1;
    if (!other.m_buffer)
        return m_buffer->text[0] == 0 ? 0 : 1;
    return std::strcmp(m_buffer->text, other.m_buffer->text);
}

// start counts from the end where the search begins: in a text of 5 bytes, start 1 begins at index
// 1 forwards and at index 3 backwards.
int str::find(char c, int flags, int start) const
{
    if (start < 0)
        start = 0;
    const int len = length();
    if (len == 0 || len <= start)
        return -1;
    const char* t = m_buffer->text;
    const bool nocase = (flags & kIgnoreCase) != 0;
    const int want = nocase ? Upper(c) : static_cast<unsigned char>(c);
    auto matches = [&](int i) {
        const int have = nocase ? Upper(t[i]) : static_cast<unsigned char>(t[i]);
        return have == want;
    };
    if (flags & kBackwards) {
        for (int i = len - 1 - start; i >= 0; --i)
            if (matches(i))
                return i;
    } else {
        for (int i = start; i < len; ++i)
            if (matches(i))
                return i;
    }
    return -1;
}

int str::find(str needle, int flags, int start) const
{
    if (start < 0)
        start = 0;
    const int len = length();
    if (len == 0 || len <= start)
        return -1;
    const int n = needle.length();
    const char* t = m_buffer->text;
    const char* nd = needle.c_str();
    const bool nocase = (flags & kIgnoreCase) != 0;
    const bool backwards = (flags & kBackwards) != 0;
    // Backwards, a needle of 2 bytes in a text of 6 is first tried at 4, or at 3 with start 1. A
    // needle longer than the text makes this negative, and the loop does not run.
    const int first = backwards ? len - n - start : start;

    if (n == 0) {
        // An empty needle matches only at the first candidate, and only on a
        // byte of the text.
        return (first >= 0 && first < len) ? first : -1;
    }

    auto matches = [&](int c) {
        for (int i = 0; i < n; ++i) {
            const char a = t[c + i], b = nd[i];
            if (nocase ? Upper(a) != Upper(b) : a != b)
                return false;
        }
        return true;
    };
    if (backwards) {
        for (int c = first; c >= 0; --c)
            if (matches(c))
                return c;
    } else {
        for (int c = first; c <= len - n; ++c)
            if (matches(c))
                return c;
    }
    return -1;
}

str str::substr(int pos, int len) const
{
    if (pos < 0)
        pos = 0;
    const int total = length();
    const int remaining = total > pos ? total - pos : 0;
    // -1 asks for the rest. The extra one does no harm, as the copy is limited to what remains,
    // and a pos past the end ends up as 0.
    if (len == -1)
        len = total - pos + 1;
    if (len < 0)
        len = 0;
    // Room beyond the text that remains is never used; don't allocate it.
    const int room = len > remaining + 1 ? remaining + 1 : len;
    str result;
    result.m_buffer = NewBuffer(Max(room + 1, kMinCapacity));
    if (total == 0 || pos >= total || len == 0)
        return result;
    const int n = len < remaining ? len : remaining;
    std::memcpy(result.m_buffer->text, m_buffer->text + pos, static_cast<size_t>(n));
    result.m_buffer->text[n] = 0;
    return result;
}

// An n of -1, or one that reaches past the end, erases up to the end; a negative pos counts as 0.
void str::erase(int pos, int n)
{
    const int len = length();
    if (len == 0)
        return;
    Detach();
    if (pos < 0)
        pos = 0;
    if (pos >= len)
        return;
    if (n == -1 || n > len - pos)
        n = len - pos;
    if (n <= 0)
        return;
    char* t = m_buffer->text;
    // The moved part includes the terminator: erasing 2 bytes at 1 from "abcde" moves "de" and its
    // zero, 3 bytes, and leaves "ade".
    if (pos + n == len)
        t[pos] = 0;
    else
        std::memmove(t + pos, t + pos + n, static_cast<size_t>(len - pos - n + 1));
}

// Writes over the text at pos and does not shift what follows. Putting "XY" at 2 in "abcdef" gives
// "abXY" with terminate and "abXYef" without. The return value, 4 here, is where a following piece
// would go.
int str::insert(int pos, const char* bytes, int n, bool terminate)
{
    if (n < 0 || (!bytes && n > 0)) {
        WriteDbg("str::insert: bad byte count %d", n);
        n = 0;
    }
    Detach();
    const int len = length();
    if (pos < 0 || pos > len) {
        WriteDbg("str::insert: position %d outside text of %d bytes", pos, len);
        pos = pos < 0 ? 0 : len;
    }

    // The source may lie in our own storage, which reserving can free.
    char local[256];
    char* copy = nullptr;
    if (m_buffer && n > 0 && bytes >= m_buffer->text && bytes < m_buffer->text + m_buffer->capacity) {
        copy = n <= static_cast<int>(sizeof(local)) ? local : new char[n];
        std::memcpy(copy, bytes, static_cast<size_t>(n));
        bytes = copy;
    }

    const int needed = pos + n + 1;
    if (m_buffer) {
        if (needed > m_buffer->capacity) {
            long cap = m_buffer->capacity;
            // Doubling keeps a run of small additions from reallocating each time: capacity 16
            // with 50 needed becomes 64.
            while (cap < needed)
                cap *= 2;
            reserve(cap > INT_MAX ? needed : static_cast<int>(cap));
        }
    } else {
        reserve(needed);
    }
    if (n > 0)
        std::memcpy(m_buffer->text + pos, bytes, static_cast<size_t>(n));
    if (terminate)
        m_buffer->text[pos + n] = 0;
    if (copy && copy != local)
        delete[] copy;
    return pos + n;
}

// Both texts come in by value and so hold their own references. If either shares this string's
// buffer, Detach moves this string to a copy and the edits below leave find and with as they were.
str& str::replace(str find, str with, int flags, int start)
{
    Detach();
    const int f = find.length();
    const int w = with.length();
    const int d = w - f;
    if (length() == 0) {
        if (f > 0)
            return *this;
        reserve(Max(w, kMinCapacity));
    }
    if (f == 0 && (flags & kReplaceAll) && length() > 0) {
        // Would never end: every position matches again.
        WriteDbg("str::replace: empty find text with replace-all");
        return *this;
    }
    if (start < 0)
        start = 0;
    for (;;) {
        const int match = this->find(find, flags, start);
        if (match < 0)
            break;
        // A forward search goes on behind the new text, so replacing every "a" with "aa" does not
        // match its own output and comes to an end.
        start = match + w;
        const int len = length();
        if (d > 0)
            reserve(len + d + 1);
        // Fetched only after reserve, which may have moved the text. Replacing "b" with "xyz" in
        // "abc" then moves "c" and the terminator from 2 to 4 before the new bytes go in.
        char* t = m_buffer->text;
        if (d != 0)
            std::memmove(t + match + w, t + match + f, static_cast<size_t>(len - match - f + 1));
        if (w > 0)
            std::memcpy(t + match, with.c_str(), static_cast<size_t>(w));
        if (!(flags & kReplaceAll))
            break;
    }
    return *this;
}

str& str::operator+=(const str& other)
{
    // Hold the other's record: it may be ours.
    str keep(other);
    // When a string is added to itself, keep raises the count to at least 2, so this makes a copy
    // and the source stays unchanged during the append.
    Detach();
    const int len = length();
    const int olen = keep.length();
    reserve(len + olen + 1);
    std::memcpy(m_buffer->text + len, keep.c_str(), static_cast<size_t>(olen));
    m_buffer->text[len + olen] = 0;
    return *this;
}

str str::operator+(char c) const
{
    const int len = length();
    str result;
    result.m_buffer = NewBufferFrom(c_str(), len, Max(len + 2, kMinCapacity));
    result.m_buffer->text[len] = c;
    result.m_buffer->text[len + 1] = 0;
    return result;
}

str str::operator+(const str& other) const
{
    const int len = length();
    const int olen = other.length();
    str result;
    result.m_buffer = NewBufferFrom(c_str(), len, Max(len + olen + 1, kMinCapacity));
    std::memcpy(result.m_buffer->text + len, other.c_str(), static_cast<size_t>(olen));
    result.m_buffer->text[len + olen] = 0;
    return result;
}

// Never shrinks, and leaves a large enough buffer as it is even when shared, so a caller that goes
// on to write must have called Detach. When it does grow, pointers from an earlier c_str() should
// no longer be used.
void str::reserve(int n)
{
    if (m_buffer && n <= m_buffer->capacity)
        return;
    const int len = length();
    Buffer* b = NewBufferFrom(c_str(), len, Max(n, kMinCapacity));
    RemoveRef();
    m_buffer = b;
}

// Output is cut at 4095 bytes, and a null format gives an empty text. Formatting into a separate
// area lets the arguments point at this string's own text.
void str::SetVFormatted(const char* fmt, va_list args)
{
    char area[kFormatArea];
    area[0] = 0;
    if (fmt)
        std::vsnprintf(area, sizeof(area), fmt, args);
    area[sizeof(area) - 1] = 0;
    *this = area;
}

str& str::format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    SetVFormatted(fmt, args);
    va_end(args);
    return *this;
}

str str::getFormatted(const char* fmt, ...)
{
    str result;
    va_list args;
    va_start(args, fmt);
    result.SetVFormatted(fmt, args);
    va_end(args);
    return result;
}
