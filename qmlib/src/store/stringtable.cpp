/*
 * Loads labelled texts from an XML file of rows and cells and builds messages from them. Loading
 * does not parse the XML: it looks for row and data tags, taking the first data cell of a row as
 * the label and the second as the text. GetString looks a label up and fills in its %...% markers
 * through Expand and AppendArgument; if a part fails, the whole result is "#####".
 */
#include "store/stringtable.h"

#include "base/debug.h"
#include "xml/xmlnode.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// GetRowString returns this address for a null start and, without a limit, when no cell is found;
// with a limit a missing cell gives null. The address is what counts, not the content.
char gNoCell[1] = { 0 };

bool AllDigits(const std::string& s)
{
    if (s.empty())
        return false;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// The first occurrence of text in [from, limit), or null.
char* FindBefore(char* from, char* limit, const char* text)
{
    const size_t n = std::strlen(text);
    char* at = std::search(from, limit, text, text + n);
    return at == limit ? nullptr : at;
}

} // namespace

char* GetRowString(char* limit, char* from, str* out)
{
    if (!from)
        return gNoCell;
    // With a limit nothing past it is read, so a table reads in linear time.
    if (limit) {
        if (from >= limit)
            return nullptr;
        char* cell = FindBefore(from, limit, "<Data");
        char* open = cell ? FindBefore(cell, limit, ">") : nullptr;
        if (!open)
            return nullptr;
        char* begin = open + 1;
        char* end = FindBefore(begin, limit, "<");
        if (!end)
            end = limit;
        if (out) {
            *out = str(begin, static_cast<int>(end - begin));
            int n = out->length();
            removeXMLEscapeChars(*out, &n, nullptr);
        }
        // Past the "<", so the next call starts inside the closing tag and moves on to the next
        // cell.
        return end < limit ? end + 1 : limit;
    }
    char* cell = std::strstr(from, "<Data");
    if (!cell)
        return gNoCell;
    char* open = std::strchr(cell, '>');
    if (!open)
        return gNoCell;
    char* begin = open + 1;
    char* end = std::strchr(begin, '<');
    char* next = end ? end + 1 : begin + std::strlen(begin);
    if (!end)
        end = next;
    if (out) {
        *out = str(begin, static_cast<int>(end - begin));
        int n = out->length();
        removeXMLEscapeChars(*out, &n, nullptr);
    }
    return next;
}

TStringTable::TStringTable() {}

bool TStringTable::LoadStringTable(str path)
{
    m_texts.clear();
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        WriteDbg("String table: cannot open %s", path.c_str());
        return false;
    }
    std::vector<char> data;
    char chunk[8192];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        data.insert(data.end(), chunk, chunk + got);
    std::fclose(f);
    data.push_back(0);

    // Every search is bounded by its row, the last row by the end.
    char* const end = data.data() + data.size() - 1;
    char* row = FindBefore(data.data(), end, "<Row");
    while (row) {
        char* next = FindBefore(row + 1, end, "<Row");
        char* limit = next ? next : end;
        str key;
        str text;
        char* after = GetRowString(limit, row + 1, &key);
        // A row with a label but no second cell is stored with empty text. A repeated label takes
        // the text of the later row.
        if (after && after != gNoCell) {
            GetRowString(limit, after, &text);
            if (key.length() > 0)
                m_texts[key] = text;
        }
        row = next;
    }
    return true;
}

// An argument may itself name a text: "%name%" is replaced by that entry and "%%" by a percent
// sign, while "%" alone or "%name" fails. Arguments that do not start with a percent sign are
// copied as they are.
bool TStringTable::AppendArgument(const str& arg, std::string* out) const
{
    const int len = arg.length();
    if (arg[0] != '%') {
        out->append(arg.c_str());
        return true;
    }
    if (len == 2) {
        if (arg[1] != '%')
            return false;
        out->push_back('%');
        return true;
    }
    if (len > 2 && arg[len - 1] == '%') {
        auto it = m_texts.find(arg.substr(1, len - 2));
        if (it == m_texts.end())
            return false;
        out->append(it->second.c_str());
        return true;
    }
    return false;
}

bool TStringTable::Expand(const str& key, int n, const str* args, str* out) const
{
    auto found = m_texts.find(key);
    if (found == m_texts.end())
        return false;
    const char* text = found->second.c_str();
    std::string result;
    // With arguments 3 and 10, "%1% of %2%" becomes "3 of 10". A percent sign without a partner
    // makes the call fail, and *out is then untouched.
    for (const char* p = text; *p; ++p) {
        if (*p != '%') {
            result.push_back(*p);
            continue;
        }
        const char* close = std::strchr(p + 1, '%');
        if (!close)
            return false;
        const std::string token(p + 1, static_cast<size_t>(close - (p + 1)));
        p = close;
        if (token.empty()) {
            result.push_back('%');
        } else if (AllDigits(token)) {
            long long index = 0;
            // Once index exceeds n it stops growing, so a long run of digits cannot overflow; with
            // n 5, "123" stops at 12 and is refused.
            for (char c : token)
                index = index > n ? index : index * 10 + (c - '0');
            if (index < 1 || index > n || !args)
                return false;
            if (!AppendArgument(args[index - 1], &result))
                return false;
        } else {
            auto other = m_texts.find(str(token.c_str()));
            if (other == m_texts.end())
                return false;
            // Inserted as it stands, so markers inside that text are not expanded and two texts
            // naming each other cannot loop.
            result.append(other->second.c_str());
        }
    }
    *out = str(result.data(), static_cast<int>(result.size()));
    return true;
}

str TStringTable::GetString(str key, int n, str* args)
{
    str out;
    if (Expand(key, n, args, &out))
        return out;
    WriteDbg(" ##### : Missing string for label '%s'", key.c_str());
    return str("#####");
}

str TStringTable::GetString(str key, str a1, str a2, str a3, str a4, str a5)
{
    // All five go in, so the markers %1% to %5% are in range and %6% fails.
    str args[5] = { a1, a2, a3, a4, a5 };
    return GetString(key, 5, args);
}
