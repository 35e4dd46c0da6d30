// The XML tokenizer, reference decoding and escaping.

#include "xml/xmlnode.h"

#include "xml/getchar.h"
#include "xml/xmlescape.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Searched in this order; the names include their ';'.
const char kCodeChar[5] = { '&', '<', '>', '"', '\'' };
const char* const kCode[5] = { "amp;", "lt;", "gt;", "quot;", "apos;" };
const int kCodeLen[5] = { 4, 3, 3, 5, 5 };

// The longest numeric reference decoded, "&" to ";" included. The writer
// never writes more than "&#-128;".
const int kMaxNumericRef = 12;

// Zero bytes count as white space: a str cannot hold them.
bool IsSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == 0;
}

bool IsDelimiter(int c) { return c == '<' || c == '>' || c == '='; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "&#N;" at p (avail bytes readable): the decoded byte and the bytes used.
// Only an optional sign and decimal digits are a number; a value whose low
// 8 bits are zero is not decoded, so a reference never cuts the text.
bool DecodeNumeric(const char* p, int avail, char* out, int* used)
{
    if (avail < 4 || p[0] != '&' || p[1] != '#')
        return false;
    const int limit = avail < kMaxNumericRef ? avail : kMaxNumericRef;
    int semi = -1;
    for (int i = 2; i < limit; ++i) {
        if (p[i] == ';') {
            semi = i;
            break;
        }
    }
    if (semi < 0)
        return false;
    int i = 2;
    bool negative = false;
    if (p[i] == '-' || p[i] == '+') {
        negative = p[i] == '-';
        ++i;
    }
    if (i == semi)
        return false;
    long long value = 0;
    for (; i < semi; ++i) {
        if (!IsDigit(p[i]))
            return false;
        value = value * 10 + (p[i] - '0');
    }
    if (negative)
        value = -value;
    const int byte = static_cast<int>(value & 0xFF);
    if (byte == 0)
        return false;
    *out = static_cast<char>(byte);
    *used = semi + 1;
    return true;
}

bool DecodeEntity(const char* p, int avail, char* out, int* used)
{
    for (int k = 0; k < 5; ++k) {
        if (avail - 1 >= kCodeLen[k] && std::memcmp(p + 1, kCode[k], static_cast<size_t>(kCodeLen[k])) == 0) {
            *out = kCodeChar[k];
            *used = 1 + kCodeLen[k];
            return true;
        }
    }
    return false;
}

// Decodes the first n bytes of p in place; returns the new length.
int DecodeInPlace(char* p, int n, bool* escaped)
{
    if (escaped)
        *escaped = false;
    int r = 0;
    int w = 0;
    while (r < n) {
        char c = p[r];
        if (c == '&') {
            char decoded = 0;
            int used = 0;
            if (DecodeNumeric(p + r, n - r, &decoded, &used) || DecodeEntity(p + r, n - r, &decoded, &used)) {
                c = decoded;
                if (r == 0 && escaped)
                    *escaped = true;
                r += used - 1;
            }
        }
        p[w++] = c;
        ++r;
    }
    return w;
}

// One unit: a lead byte and, for 0xC0 and above, the further bytes of its
// UTF-8 sequence (read unconditionally; the end of the input or a zero byte
// there is dropped). Returns the lead byte, or -1 at the end of the input.
int ReadUnit(TGetChar* source, char* unit, int* n)
{
    *n = 0;
    const int lead = source->DoGetChar();
    if (lead < 0)
        return -1;
    unit[(*n)++] = static_cast<char>(lead);
    const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    for (int i = 0; i < more; ++i) {
        const int c = source->DoGetChar();
        if (c > 0)
            unit[(*n)++] = static_cast<char>(c);
    }
    return lead;
}

void AppendEscaped(std::string& out, const char* text)
{
    if (!text)
        return;
    for (const char* p = text; *p; ++p) {
        const signed char c = static_cast<signed char>(*p);
        if (c < 32) {
            char ref[8];
            std::snprintf(ref, sizeof ref, "&#%d;", static_cast<int>(c));
            out += ref;
            continue;
        }
        int k = 0;
        while (k < 5 && kCodeChar[k] != *p)
            ++k;
        if (k < 5) {
            out += '&';
            out += kCode[k];
        } else {
            out += *p;
        }
    }
}

} // namespace

void XmlAppendEscaped(std::string& out, const char* text) { AppendEscaped(out, text); }

str qmGetToken(TGetChar* source, bool* quoted, bool* escaped, int* length)
{
    bool quotedDummy = false;
    int lengthDummy = 0;
    if (!quoted)
        quoted = &quotedDummy;
    if (!length)
        length = &lengthDummy;
    *quoted = false;
    if (escaped)
        *escaped = false;
    *length = 0;
    if (!source)
        return str();

    std::string token;
    char unit[4];
    int n = 0;
    int c;
    do {
        c = ReadUnit(source, unit, &n);
        if (c < 0)
            return str();
    } while (IsSpace(c));

    if (IsDelimiter(c)) {
        token.assign(unit, static_cast<size_t>(n));
    } else if (c == '"') {
        *quoted = true;
        for (;;) {
            c = ReadUnit(source, unit, &n);
            if (c < 0 || c == '"')
                break;
            if (c != 0)
                token.append(unit, static_cast<size_t>(n));
        }
    } else {
        token.append(unit, static_cast<size_t>(n));
        int lastUnit = n;
        for (;;) {
            c = ReadUnit(source, unit, &n);
            if (c < 0)
                break;
            if (IsSpace(c) || IsDelimiter(c)) {
                source->UngetChar(c);
                // "br/>" gives "br", "/" and ">".
                if (c == '>' && token.size() >= 2 && lastUnit == 1 && token.back() == '/') {
                    source->UngetChar('/');
                    token.pop_back();
                }
                break;
            }
            token.append(unit, static_cast<size_t>(n));
            lastUnit = n;
        }
    }

    int len = static_cast<int>(token.size());
    if (len > 0)
        len = DecodeInPlace(&token[0], len, escaped);
    *length = len;
    return len > 0 ? str(token.data(), len) : str();
}

void removeXMLEscapeChars(str& text, int* n, bool* escaped)
{
    const int available = text.length();
    int count = n ? *n : available;
    if (count > available)
        count = available;
    if (count <= 0) {
        if (escaped)
            *escaped = false;
        if (n)
            *n = count < 0 ? 0 : count;
        return;
    }
    std::string buffer(text.c_str(), static_cast<size_t>(count));
    const int written = DecodeInPlace(&buffer[0], count, escaped);
    if (written < count)
        text.insert(0, buffer.data(), written, true);
    if (n)
        *n = written;
}

str xmlSafeString(const char* text)
{
    if (!text || !*text)
        return str();
    std::string out;
    AppendEscaped(out, text);
    return str(out.data(), static_cast<int>(out.size()));
}
