/*
 * Checks a reference-counted string whose copies share one record until one of them is changed.
 * The tests follow the text through sharing, detaching and growth, and use the reference count,
 * the capacity and the text's address to see which record a string holds. Searching and replacing
 * take a flags number: 1 ignores ASCII case, 2 replaces every match and 4 searches backwards.
 * Several tests pass a string its own text as an argument, so an operation must not let go of the
 * old text before it has read it.
 */
#include "base/str.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

TEST(Str, EmptyFormsAreEqual)
{
    const str def;
    const str fromEmpty("");
    const str fromNull(static_cast<const char*>(nullptr));
    for (const str* s : { &def, &fromEmpty, &fromNull }) {
        EXPECT_EQ(0, s->length());
        EXPECT_STREQ("", s->c_str());
        EXPECT_EQ(0, s->compare(def));
        EXPECT_EQ(0, s->compare(fromEmpty));
        EXPECT_EQ(0, s->compare(fromNull));
        EXPECT_LT(s->compare(str("a")), 0);
        EXPECT_GT(str("a").compare(*s), 0);
        EXPECT_EQ(0, s->to_int());
    }
    // The three empty forms compare equal but hold different storage: nothing at all, one byte for
    // the terminator, and the minimum block of 16.
    EXPECT_EQ(0, def.capacity());
    EXPECT_EQ(1, fromEmpty.capacity());
    EXPECT_EQ(16, fromNull.capacity());
}

TEST(Str, CopiesShareUntilChanged)
{
    str a("abc");
    str b = a;
    // These are char pointers, so the check compares addresses: both strings must point at the
    // same record, not merely at equal text.
    EXPECT_EQ(a.c_str(), b.c_str());
    EXPECT_EQ(2, a.refcount());

    // Without a count, erase removes everything from the position on, so "abc" becomes "a". Each
    // string then has a record of its own.
    b.erase(1);
    EXPECT_STREQ("abc", a.c_str());
    EXPECT_STREQ("a", b.c_str());
    EXPECT_EQ(1, a.refcount());
    EXPECT_EQ(1, b.refcount());

    // Every changing operation detaches; the original never sees the change.
    struct Change {
        const char* name;
        void (*apply)(str&);
        const char* expect;
    };
    const Change changes[] = {
        { "erase", [](str& s) { s.erase(0, 1); }, "bcdef" },
        { "insert", [](str& s) { s.insert(0, "X", 1, false); }, "Xbcdef" },
        { "replace", [](str& s) { s.replace("c", "C", 2, 0); }, "abCdef" },
        { "append", [](str& s) { s += str("!"); }, "abcdef!" },
        { "format", [](str& s) { s.format("%d", 7); }, "7" },
        { "assign", [](str& s) { s = "z"; }, "z" },
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        const str original("abcdef");
        str copy = original;
        c.apply(copy);
        EXPECT_STREQ("abcdef", original.c_str());
        EXPECT_STREQ(c.expect, copy.c_str());
        // A count of 1 shows that the copy gave up its share of the old record when it detached.
        EXPECT_EQ(1, original.refcount());
    }
}

TEST(Str, AssignmentAndRelease)
{
    str a("one");
    // Self-assignment must neither free the record nor leave an extra reference behind.
    a = a;
    EXPECT_STREQ("one", a.c_str());
    EXPECT_EQ(1, a.refcount());

    str b("two");
    b = a;
    EXPECT_EQ(2, a.refcount());
    {
        str c = a;
        EXPECT_EQ(3, a.refcount());
    }
    // The inner copy gives its reference back at the end of its scope, taking the count from 3 to
    // 2.
    EXPECT_EQ(2, a.refcount());

    // Assigning from our own text builds the new record before letting go.
    str d("hello");
    d = d.c_str() + 2;
    EXPECT_STREQ("llo", d.c_str());

    str e;
    e = static_cast<const char*>(nullptr);
    EXPECT_EQ(16, e.capacity());
    EXPECT_STREQ("", e.c_str());
}

TEST(Str, Capacities)
{
    EXPECT_EQ(6, str("hello").capacity());
    // Building from a text and a count reserves the count plus a terminator, but at least 16: 2 +
    // 1 is raised to 16, while 20 + 1 stays 21. Building from a whole C string has no such
    // minimum, so "hello" gets exactly 6.
    EXPECT_EQ(16, str("abc", 2).capacity());
    EXPECT_EQ(21, str("abcdefghijklmnopqrstuvwxyz", 20).capacity());
    EXPECT_STREQ("ab", str("abc", 2).c_str());

    // Detaching copies to exactly the text's size.
    str big("abcdefghijkl");
    big.reserve(100);
    str copy = big;
    copy.erase(0, 1);
    // The copy is made before the byte is erased, so its size is that of the old text: 12 + 1 =
    // 13. The 100 reserved bytes stay with the original.
    EXPECT_EQ(13, copy.capacity());
    EXPECT_EQ(100, big.capacity());

    // Reserving within the capacity keeps the shared record.
    str shared = big;
    shared.reserve(50);
    EXPECT_EQ(big.c_str(), shared.c_str());
    str tiny;
    tiny.reserve(3);
    EXPECT_EQ(16, tiny.capacity());

    EXPECT_EQ(16, (str("ab") + 'c').capacity());
    EXPECT_EQ(16, (str("ab") + str("cd")).capacity());
    // Joining follows the same minimum of 16: 10 + 11 characters and a terminator need 22, above
    // the minimum.
    EXPECT_EQ(22, (str("abcdefghij") + str("klmnopqrstu")).capacity());
    EXPECT_EQ(5, str::getFormatted("%s", "abcd").capacity());

    // insert doubles the capacity until it covers the write.
    str grow("abc");  // capacity 4
    // The write ends at 3 + 7 = 10 and needs 11 bytes with the terminator, so the capacity goes
    // from 4 to 8 to 16. The result is the index just past the written text.
    EXPECT_EQ(10, grow.insert(3, "defghij", 7, true));
    EXPECT_EQ(16, grow.capacity());
    EXPECT_STREQ("abcdefghij", grow.c_str());
    str fresh;
    fresh.insert(0, "xy", 2, true);
    EXPECT_EQ(16, fresh.capacity());
}

TEST(Str, ByteAccessAndNumbers)
{
    const str s("abc");
    EXPECT_EQ('a', s[0]);
    EXPECT_EQ('c', s[2]);
    // An index before the start or at the end reads as 0, and so does any index tried on a string
    // without storage.
    EXPECT_EQ(0, s[-1]);
    EXPECT_EQ(0, s[3]);
    EXPECT_EQ(0, str()[0]);
    EXPECT_EQ(-12, str("  -12xyz").to_int());
    EXPECT_EQ(0, str("x1").to_int());
    // A number too large for an int is held at the largest int.
    EXPECT_EQ(2147483647, str("99999999999").to_int());
}

TEST(Str, FindByte)
{
    struct Case {
        const char* text;
        char what;
        int flags;
        int start;
        int expect;
    };
    // Backwards, start is the number of bytes skipped at the end. In "a/b/c" a start of 2 begins
    // at index 2 and finds the slash at 1; a start of 4 begins at index 0 and finds none.
    const Case cases[] = {
        { "a/b/c", '/', 0, 0, 1 },
        { "a/b/c", '/', 0, 2, 3 },
        { "a/b/c", '/', 0, 5, -1 },
        { "a/b/c", '/', 4, 0, 3 },   // backwards from the end: the last one
        { "a/b/c", '/', 4, 2, 1 },   // start counts from the end
        { "a/b/c", '/', 4, 4, -1 },
        { "ABC", 'b', 1, 0, 1 },
        { "ABC", 'b', 0, 0, -1 },
        { "abC", 'C', 5, 0, 2 },
        { "", 'a', 0, 0, -1 },
        { "abc", 0, 0, 0, -1 },
        { "\xe9t\xc9", '\xc9', 1, 0, 2 },  // no case folding outside ASCII
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.what);
        EXPECT_EQ(c.expect, str(c.text).find(c.what, c.flags, c.start));
    }
    EXPECT_EQ(-1, str().find('a'));
}

TEST(Str, FindNeedle)
{
    struct Case {
        const char* text;
        const char* needle;
        int flags;
        int start;
        int expect;
    };
    // A backward match must lie wholly in what is left after dropping start bytes from the end:
    // with start 1, "abxab" leaves "abxa", so "ab" is found at 0 and not at 3. An empty needle
    // matches at start when searching forwards, but an empty text gives -1 even then.
    const Case cases[] = {
        { "abxab", "ab", 4, 0, 3 },
        { "abxab", "ab", 4, 1, 0 },
        { "abxab", "ab", 0, 4, -1 },
        { "abxab", "ab", 0, 1, 3 },
        { "abxab", "xa", 0, 0, 2 },
        { "abxab", "XA", 0, 0, -1 },
        { "abxab", "XA", 1, 0, 2 },
        { "abxab", "abxab", 0, 0, 0 },
        { "abxab", "abxabc", 0, 0, -1 },
        { "abxab", "abxabc", 4, 0, -1 },
        { "abxab", "b", 4, 4, -1 },
        { "abxab", "", 0, 2, 2 },
        { "abxab", "", 4, 0, -1 },
        { "abxab", "", 4, 1, 4 },
        { "", "", 0, 0, -1 },
        { "", "a", 0, 0, -1 },
        { "abc", "bc", 0, 3, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.needle + " flags " + std::to_string(c.flags) +
                     " start " + std::to_string(c.start));
        EXPECT_EQ(c.expect, str(c.text).find(str(c.needle), c.flags, c.start));
    }
    EXPECT_EQ(0, str("abc").find(str(), 0, 0));
    // A C string converts to a needle.
    EXPECT_EQ(1, str("abc").find("bc"));
}

TEST(Str, SubstrAndErase)
{
    const str s("abcdef");
    // A count of -1 takes everything up to the end; a count that is too large does the same, and a
    // position past the end gives an empty string.
    EXPECT_STREQ("cdef", s.substr(2, -1).c_str());
    EXPECT_STREQ("ef", s.substr(4, 10).c_str());
    EXPECT_STREQ("", s.substr(10, 2).c_str());
    EXPECT_STREQ("", s.substr(2, 0).c_str());
    EXPECT_STREQ("bc", s.substr(1, 2).c_str());
    EXPECT_EQ(16, s.substr(2, -1).capacity());
    EXPECT_STREQ("", str().substr(0, -1).c_str());

    struct Case {
        int pos;
        int n;
        const char* expect;
    };
    // Position 6 is the end of "abcdef", so erasing there changes nothing.
    const Case cases[] = {
        { 2, -1, "ab" }, { 1, 2, "adef" }, { 6, 1, "abcdef" }, { 0, 6, "" }, { 5, 1, "abcde" },
        { 4, 10, "abcd" },  // a count beyond the end stops at the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pos);
        str t = s;
        t.erase(c.pos, c.n);
        EXPECT_STREQ(c.expect, t.c_str());
        EXPECT_STREQ("abcdef", s.c_str());
    }
    str e;
    e.erase(0, -1);
    EXPECT_STREQ("", e.c_str());
}

TEST(Str, InsertOverwrites)
{
    str a("abcdef");
    // With true as the last argument the text ends after the written bytes, so "def" gives way to
    // "xy" and the "f" is lost. The result is 3 + 2 = 5.
    EXPECT_EQ(5, a.insert(3, "xy", 2, true));
    EXPECT_STREQ("abcxy", a.c_str());

    str b("abcdef");
    // With false the bytes behind the written ones stay: "xy" covers "de" and the "f" remains.
    EXPECT_EQ(5, b.insert(3, "xy", 2, false));
    EXPECT_STREQ("abcxyf", b.c_str());

    // Appending piece by piece with the returned index, as the XML code does.
    str out;
    // The index runs from 0 to 2, 8 and 10 as the pieces go in. The closing call writes no bytes
    // and ends the text at index 10.
    int at = 0;
    for (const char* piece : { "<a", " b=\"1\"", "/>" })
        at = out.insert(at, piece, static_cast<int>(std::string(piece).size()), false);
    out.insert(at, "", 0, true);
    EXPECT_STREQ("<a b=\"1\"/>", out.c_str());

    // A source inside our own text survives the growth.
    str self("abc");
    // The source pointer lies in the record that has to grow, so its bytes must be copied before
    // that record is released.
    self.insert(3, self.c_str(), 3, true);
    EXPECT_STREQ("abcabc", self.c_str());

    // A position past the end is held to the end.
    str past("ab");
    // Position 9 becomes 2, the length of the text, so the returned index is 2 + 2 = 4.
    EXPECT_EQ(4, past.insert(9, "cd", 2, true));
    EXPECT_STREQ("abcd", past.c_str());
}

TEST(Str, Replace)
{
    struct Case {
        const char* text;
        const char* find;
        const char* with;
        int flags;
        const char* expect;
    };
    // The search goes on behind the text just put in, so replacing "a" by "aa" in "aaa" stops
    // after three matches, and "aaaa" with "aa" turned into "a" gives "aa" instead of shrinking
    // further.
    const Case cases[] = {
        { "a\\b\\c", "\\", "/", 2, "a/b/c" },
        { "a\\b\\c", "\\", "/", 0, "a/b\\c" },
        { "aaa", "a", "aa", 2, "aaaaaa" },
        { "aaaa", "aa", "a", 2, "aa" },
        { "hello world", "o", "", 2, "hell wrld" },
        { "abc", "x", "yy", 2, "abc" },
        { "ABAB", "b", "-", 3, "A-A-" },
        { "", "a", "b", 2, "" },
        { "", "", "b", 0, "" },
        { "abc", "", "x", 2, "abc" },  // would never end; refused
        { "path/to/file", "/", "\\\\", 2, "path\\\\to\\\\file" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.find + " / " + c.with);
        const str original(c.text);
        str t = original;
        str& r = t.replace(c.find, c.with, c.flags, 0);
        EXPECT_EQ(&t, &r);
        EXPECT_STREQ(c.expect, t.c_str());
        EXPECT_STREQ(c.text, original.c_str());
    }

    // The find text may be the string itself.
    str self("abc");
    // The find text shares the record that is being changed, so it has to stay readable until the
    // replacement is complete.
    self.replace(self, "x", 2, 0);
    EXPECT_STREQ("x", self.c_str());

    str from("a-b-c");
    // The last argument is where the search starts: from index 2 the dash at 1 is passed over and
    // the one at 3 is replaced.
    from.replace("-", "+", 2, 2);
    EXPECT_STREQ("a-b+c", from.c_str());
}

TEST(Str, Joining)
{
    str a("ab");
    const str b("cd");
    EXPECT_STREQ("abc", (a + 'c').c_str());
    EXPECT_STREQ("abcd", (a + b).c_str());
    EXPECT_STREQ("ab", a.c_str());
    EXPECT_EQ(&a, &(a += b));
    EXPECT_STREQ("abcd", a.c_str());
    // The right-hand side is the string being extended, so its old length must be used: 4 + 4
    // characters, not a text that grows while it is read.
    a += a;
    EXPECT_STREQ("abcdabcd", a.c_str());
    str e;
    e += str();
    EXPECT_STREQ("", e.c_str());
    EXPECT_STREQ("x", (str() + 'x').c_str());
}

TEST(Str, Format)
{
    str s("old");
    EXPECT_STREQ("7 seven 1.5", s.format("%d %s %.1f", 7, "seven", 1.5).c_str());
    EXPECT_STREQ("    1a", str::getFormatted("%6x", 26).c_str());

    const std::string big(5000, 'x');
    const str cut = str::getFormatted("%s", big.c_str());
    // Formatted text is cut at 4095 characters, which with the terminator fills 4096 bytes.
    EXPECT_EQ(4095, cut.length());
    EXPECT_EQ(4096, cut.capacity());
}

TEST(Str, OrdersAsMapKey)
{
    std::vector<str> v = { "b", "", "ab", "a", str(), "B", "\xff", "abc" };
    std::sort(v.begin(), v.end());
    std::vector<std::string> got;
    for (const str& s : v)
        got.push_back(s.c_str());
    // Bytes are ordered as unsigned values, which puts "\xff" behind the letters instead of in
    // front. The two empty forms tie, so their order among themselves does not show.
    const std::vector<std::string> expect = { "", "", "B", "a", "ab", "abc", "b", "\xff" };
    EXPECT_EQ(expect, got);

    std::map<str, int> m;
    m[str()] = 1;
    m[""] = 2;
    m["x"] = 3;
    // A default string and "" are one key, so the second assignment overwrites the 1 with 2 and
    // the map holds two entries.
    EXPECT_EQ(2u, m.size());
    EXPECT_EQ(2, m[str()]);
    EXPECT_TRUE(str("a") <= str("a"));
    EXPECT_TRUE(str("b") > str("a"));
    EXPECT_TRUE(str("b") >= str("b"));
    EXPECT_TRUE(str("b") == str("b"));
}
