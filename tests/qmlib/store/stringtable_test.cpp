/*
 * Writes a small spreadsheet in XML form to a temporary file, loads it into a TStringTable and
 * checks the texts that come back. The first cell of a row is the key and the second the text, in
 * which %...% marks an argument, another key or a literal percent sign. A lookup that fails
 * returns "#####" and writes to stderr, so the tests capture that stream around the calls. The
 * last two tests call the cell reader GetRowString directly on hand-made buffers.
 */
#include "store/stringtable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

// Key and text go in unescaped, so a caller has to write &amp; or &lt; itself. The attributes make
// the reader cope with tags that don't end right after their name.
std::string Row(const char* key, const char* text)
{
    return std::string("  <Row ss:Height=\"13\">\n   <Cell><Data ss:Type=\"String\">") + key +
           "</Data></Cell>\n   <Cell ss:StyleID=\"s1\"><Data ss:Type=\"String\">" + text +
           "</Data></Cell>\n  </Row>\n";
}

class StringTableTest : public testing::Test {
protected:
    // The table is loaded before each test. Besides ordinary rows the sheet has a repeated key, a
    // character reference with a negative number, a row with just a key and a row without any
    // data.
    void SetUp() override
    {
        std::string sheet =
            "<?xml version=\"1.0\"?>\n<Workbook><Styles><Style ss:ID=\"s1\"/></Styles>\n"
            "<Worksheet ss:Name=\"Sheet1\"><Table>\n";
        sheet += Row("hello", "Hi &amp; bye");
        sheet += Row("score", "Score: %1%");
        sheet += Row("five", "[%5%]");
        sheet += Row("zero", "%0%");
        sheet += Row("six", "%6%");
        sheet += Row("percent", "100%%");
        sheet += Row("title", "Fern Hollow");
        sheet += Row("ref", "Welcome to %title%!");
        sheet += Row("nested", "(%ref%)");
        sheet += Row("missingref", "%nosuchkey%");
        sheet += Row("arg", "Arg: %1%");
        sheet += Row("open", "50% off");
        sheet += Row("dup", "first");
        sheet += Row("dup", "second");
        sheet += Row("bytes", "caf&#-23; &lt;b&gt;");
        sheet += "  <Row><Cell><Data ss:Type=\"String\">keyonly</Data></Cell></Row>\n";
        sheet += "  <Row><Cell ss:Index=\"2\"/></Row>\n";
        sheet += "</Table></Worksheet></Workbook>\n";
        char path[] = "/tmp/qm_stringsXXXXXX";
        const int fd = mkstemp(path);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, sheet.data(), sheet.size()), static_cast<ssize_t>(sheet.size()));
        close(fd);
        m_path = path;
        ASSERT_TRUE(m_table.LoadStringTable(str(path)));
    }
    void TearDown() override { std::remove(m_path.c_str()); }

    // The lookup, and whether it logged.
    std::string Get(const char* key, const char* a1 = "", bool* logged = nullptr)
    {
        // Each capture has to be ended by GetCapturedStderr before another begins, so a test that
        // captures for itself must finish before it calls Get.
        testing::internal::CaptureStderr();
        const str s = m_table.GetString(str(key), str(a1));
        const std::string log = testing::internal::GetCapturedStderr();
        if (logged)
            *logged = !log.empty();
        return s.c_str();
    }

    TStringTable m_table;
    std::string m_path;
};

} // namespace

// Arguments are numbered 1 to 5, so %0% and %6% fail. An argument that begins with '%' is itself
// resolved: "%title%" becomes that key's text, "%%" a percent sign, and a form without a proper
// closing '%' fails. "plain%" doesn't begin with one and goes in unchanged.
TEST_F(StringTableTest, Placeholders)
{
    const struct {
        const char* key;
        const char* arg;
        const char* out;
    } cases[] = {
        { "hello", "", "Hi & bye" },
        { "bytes", "", "caf\xE9 <b>" },
        { "dup", "", "second" },
        { "keyonly", "", "" },
        { "score", "250", "Score: 250" },
        { "score", "", "Score: " },
        { "zero", "", "#####" },
        { "six", "", "#####" },
        { "percent", "", "100%" },
        { "ref", "", "Welcome to Fern Hollow!" },
        { "nested", "", "(Welcome to %title%!)" }, // referenced texts are not expanded
        { "missingref", "", "#####" },
        { "arg", "%title%", "Arg: Fern Hollow" },
        { "arg", "%%", "Arg: %" },
        { "arg", "%x", "#####" },
        { "arg", "%", "#####" },
        { "arg", "%x%y", "#####" },
        { "arg", "%nosuchkey%", "#####" },
        { "arg", "plain%", "Arg: plain%" },
        { "open", "", "#####" },                   // '%' without its closing '%'
        { "absent", "", "#####" },
    };
    for (const auto& c : cases) {
        bool logged = false;
        EXPECT_EQ(Get(c.key, c.arg, &logged), c.out) << c.key << " " << c.arg;
        // The log must appear exactly when the result is "#####". An empty text, as for keyonly,
        // is a valid result and stays silent.
        EXPECT_EQ(logged, std::string(c.out) == "#####") << c.key << " " << c.arg;
    }
}

// The general form takes a count and an array. A placeholder above the count fails, so %5% with
// two arguments gives "#####", as does %1% with none, where the array may be null.
TEST_F(StringTableTest, FifthArgumentAndGeneralForm)
{
    EXPECT_STREQ(m_table.GetString(str("five"), str("1"), str("2"), str("3"), str("4"), str("E")).c_str(), "[E]");
    str args[2] = { str("7"), str("x") };
    EXPECT_STREQ(m_table.GetString(str("score"), 1, args).c_str(), "Score: 7");
    testing::internal::CaptureStderr();
    EXPECT_STREQ(m_table.GetString(str("five"), 2, args).c_str(), "#####");
    EXPECT_STREQ(m_table.GetString(str("score"), 0, nullptr).c_str(), "#####");
    testing::internal::GetCapturedStderr();
}

TEST_F(StringTableTest, MissingKeyLogsTheLabel)
{
    testing::internal::CaptureStderr();
    EXPECT_STREQ(m_table.GetString(str("nope")).c_str(), "#####");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), " ##### : Missing string for label 'nope'\n");
}

// SetUp has already loaded a good table, so the failing lookup of "hello" shows that a failed load
// drops the old contents as well.
TEST_F(StringTableTest, MissingFileEmptiesTheTable)
{
    testing::internal::CaptureStderr();
    EXPECT_FALSE(m_table.LoadStringTable(str("/nonexistent/assets/strings.xml")));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "String table: cannot open /nonexistent/assets/strings.xml\n");
    EXPECT_EQ(Get("hello"), "#####");
}

TEST(StringTableCells, GetRowString)
{
    char text[] = "<Row><Data a=\"1\">key</Data><Data>v&amp;w</Data><Row><Data>next</Data>";
    // The search starts one character in, past the row's own "<Row", and so finds the start of the
    // following row.
    char* limit = std::strstr(text + 1, "<Row");
    str out("untouched");
    // The returned pointer is where the next search goes on, so passing it back in walks the cells
    // of a row one by one.
    char* p = GetRowString(limit, text + 1, &out);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(out.c_str(), "key");
    p = GetRowString(limit, p, &out);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(out.c_str(), "v&w");
    // The next cell lies in the next row.
    out = "untouched";
    EXPECT_EQ(GetRowString(limit, p, &out), nullptr);
    EXPECT_STREQ(out.c_str(), "untouched");
    // No further cell at all.
    char tail[] = "<Data>x";
    // A null limit lets the read run to the end of the text. When no cell is left, the result is
    // then an empty string instead of null, and the output still keeps its value.
    p = GetRowString(nullptr, tail, &out);
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(out.c_str(), "x");
    EXPECT_STREQ(GetRowString(nullptr, p, &out), "");
    EXPECT_STREQ(out.c_str(), "x");
}

TEST(StringTableCells, AReadStopsAtTheRowsEnd)
{
    // Rows cut out of a larger sheet: each buffer ends where the next row
    // starts, unterminated, so that reading past the limit reads outside it.
    struct Case {
        const char* name;
        const char* row;
        bool hasCell;
        const char* text;
    };
    const Case cases[] = {
        {"no cell", "<Row ss:Height=\"13\"><Cell></Cell>  ", false, ""},
        {"a cell without its '>'", "<Row><Data ss:Type=\"String\"", false, ""},
        {"a cell", "<Row><Data>key</Data>  ", true, "key"},
        {"a cell without its end", "<Row><Data>key", true, "key"},
    };
    for (const Case& c : cases) {
        const std::string bytes = std::string(c.row) + "<Row";
        // The block is exactly as long as the bytes and has no terminator, so a memory checker can
        // catch a read that runs past it.
        std::unique_ptr<char[]> row(new char[bytes.size()]);
        std::memcpy(row.get(), bytes.data(), bytes.size());
        // Points at the appended "<Row", whose 4 bytes stay readable.
        char* limit = row.get() + bytes.size() - 4;
        str out("untouched");
        char* after = GetRowString(limit, row.get() + 1, &out);
        if (!c.hasCell) {
            EXPECT_EQ(after, nullptr) << c.name;
            EXPECT_STREQ(out.c_str(), "untouched") << c.name;
            continue;
        }
        ASSERT_NE(after, nullptr) << c.name;
        // For the cell without its end tag the limit closes the text, giving "key" and not
        // "key<Row".
        EXPECT_STREQ(out.c_str(), c.text) << c.name;
        // The row has no second cell.
        EXPECT_EQ(GetRowString(limit, after, &out), nullptr) << c.name;
    }
}
