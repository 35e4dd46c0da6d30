/*
 * Checks the XML tree in both directions: text is parsed into TXmlNode trees, and trees are
 * written back with AsString, while the escape functions, the tokenizer and the two character
 * sources are also tested directly. Dump and ParseDump flatten a tree into one line, so a table
 * row can state a whole expected tree as a string. Walks use cursors stored in the node, which
 * need ResetAttributes or ResetChildren before the first GetNext call. Tests of logged messages
 * capture stderr around the parse.
 */
#include "xml/getcharfile.h"
#include "xml/getcharstring.h"
#include "xml/xmlnode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// name[attr="quoted" attr=bare]{content}(children)
std::string Dump(TXmlNode* node)
{
    std::string s = node->GetName().c_str();
    str name, value;
    std::string attrs;
    // The cursor belongs to the node, so dumping a node moves its cursors. A caller in the middle
    // of its own walk over the same node's attributes or children would lose its place.
    node->ResetAttributes();
    while (node->GetNextAttribute(&name, &value)) {
        bool quoted = false;
        // GetNextAttribute gives no quoting, so it is looked up by name. Attributes with the same
        // name therefore share one answer.
        node->GetAttribute(name.c_str(), &quoted);
        if (!attrs.empty())
            attrs += ' ';
        attrs += std::string(name.c_str()) + "=" + (quoted ? "\"" : "") + value.c_str() + (quoted ? "\"" : "");
    }
    if (!attrs.empty())
        s += "[" + attrs + "]";
    // Content is one joined string, shown before the children wherever it stood in the input:
    // "<p>x<br/>y</p>" gives "p{x y}(br)".
    if (node->GetContent().length() > 0)
        s += std::string("{") + node->GetContent().c_str() + "}";
    std::string kids;
    TXmlNode* child = nullptr;
    // The recursion below resets only the cursors of the child, so this walk goes on undisturbed
    // after each nested Dump.
    node->ResetChildren();
    while (node->GetNextChild(nullptr, &child))
        kids += (kids.empty() ? "" : " ") + Dump(child);
    if (!kids.empty())
        s += "(" + kids + ")";
    return s;
}

// The children of the parsed node, as Dump shows them.
std::string ParseDump(const std::string& input)
{
    // Only the children are returned. Text that lands in doc itself is not shown, which is why
    // "just text" gives an empty string in the table of cases.
    TXmlNode doc;
    // The explicit length lets zero bytes inside the input reach the parser.
    TGetCharString source(input.data(), static_cast<int>(input.size()));
    doc.Parse(&source);
    std::string s;
    TXmlNode* child = nullptr;
    doc.ResetChildren();
    while (doc.GetNextChild(nullptr, &child))
        s += (s.empty() ? "" : " ") + Dump(child);
    return s;
}

std::string Decode(const std::string& in, bool* escaped = nullptr)
{
    // The decoder works in place and sets n to the new length. Each call also checks that n agrees
    // with the length of the string, so every table row tests both.
    str text(in.c_str());
    int n = text.length();
    removeXMLEscapeChars(text, &n, escaped);
    EXPECT_EQ(n, text.length());
    return text.c_str();
}

} // namespace

TEST(XmlWriter, EmptyNodeIsNeverSelfClosing)
{
    TXmlNode a("a");
    EXPECT_STREQ(a.AsString().c_str(), "<a>\n</a>\n");
}

TEST(XmlWriter, OneAttributePerLineAndFourSpacesPerLevel)
{
    TXmlNode install("install");
    install.SetAttribute("k", "x");
    install.CreateChild("global")->SetAttribute("a", "1");
    EXPECT_STREQ(install.AsString().c_str(),
                 "<install\n"
                 "    k=\"x\">\n"
                 "    <global\n"
                 "        a=\"1\">\n"
                 "    </global>\n"
                 "</install>\n");
}

TEST(XmlWriter, ContentEscapingAndBareAttributes)
{
    TXmlNode doc;
    // n=7 is parsed without quotes and v with them. The node remembers the difference, and the
    // writer reproduces it.
    doc.ParseString("<r n=7><item v=\"a&lt;b\">x</item></r>");
    TXmlNode* r = doc.GetChild("r");
    ASSERT_NE(r, nullptr);
    // Bytes from 0x80 up are written as negative decimals: 0xE9 is 233, and 233 - 256 = -23; 0xFF
    // becomes -1.
    r->CreateChild("t")->SetContent("Tom & \"Jerry\"\t\xE9\xFF");
    // Content stands at the tag's indentation; the unquoted attribute stays bare.
    EXPECT_STREQ(r->AsString().c_str(),
                 "<r\n"
                 "    n=7>\n"
                 "    <item\n"
                 "        v=\"a&lt;b\">\n"
                 "    x\n"
                 "    </item>\n"
                 "    <t>\n"
                 "    Tom &amp; &quot;Jerry&quot;&#9;&#-23;&#-1;\n"
                 "    </t>\n"
                 "</r>\n");
}

TEST(XmlWriter, PositionalFormWritesAtPositionAndAdvances)
{
    TXmlNode b("b");
    str text("<?xml version=\"1.0\"?>\n");
    // Writing starts at the end of the existing line, indented by 4 spaces. Afterwards position
    // equals the new length, so a further call could append there.
    int position = text.length();
    b.AsString(&text, &position, 4);
    EXPECT_STREQ(text.c_str(), "<?xml version=\"1.0\"?>\n    <b>\n    </b>\n");
    EXPECT_EQ(position, text.length());
}

TEST(XmlEscape, SafeString)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        { "a<b", "a&lt;b" },
        { "&<>\"'", "&amp;&lt;&gt;&quot;&apos;" },
        { "\t\n\r", "&#9;&#10;&#13;" },
        { "\xE9", "&#-23;" },
        { "\xFF\x80", "&#-1;&#-128;" },
        { "plain text / ok", "plain text / ok" },
        { "", "" },
    };
    for (const auto& c : cases)
        EXPECT_STREQ(xmlSafeString(c.in).c_str(), c.out) << c.in;
    // A null pointer counts as empty text.
    EXPECT_STREQ(xmlSafeString(nullptr).c_str(), "");
}

TEST(XmlEscape, DecodeReferences)
{
    // The last column is true when the text begins with a decoded reference, not when one occurs
    // somewhere: "x&#-1;" is decoded but gives false. Numbers are reduced to their low 8 bits, so
    // -23 and 233 both give 0xE9. A reference that can't be decoded stays in the text unchanged.
    const struct {
        const char* in;
        const char* out;
        bool escaped;
    } cases[] = {
        { "&#-23;", "\xE9", true },
        { "&#233;", "\xE9", true },
        { "&#+65;&#66;", "AB", true },
        { "x&#-1;", "x\xFF", false },
        { "&lt;b", "<b", true },
        { "a&gt;&quot;&apos;&amp;", "a>\"'&", false },
        { "&amp;lt;", "&lt;", true },      // decoded once
        { "&foo;", "&foo;", false },
        { "&#12", "&#12", false },         // no ';'
        { "&#0;", "&#0;", false },         // would cut the text
        { "&#256;", "&#256;", false },     // low 8 bits are zero
        { "&#x41;", "&#x41;", false },     // decimal only
        { "&#;", "&#;", false },
        { "&#-;", "&#-;", false },
        { "&#12ab;", "&#12ab;", false },
        { "&#000000065;", "A", true },     // 12 bytes: still a reference
        { "&#0000000065;", "&#0000000065;", false },
        { "&#65 and later;", "&#65 and later;", false }, // ';' too far away
        { "&LT;", "&LT;", false },         // case-sensitive
        { "&", "&", false },
        { "&l", "&l", false },
    };
    for (const auto& c : cases) {
        // Starts with the opposite of the expected value, so a call that doesn't write the flag
        // fails.
        bool escaped = !c.escaped;
        EXPECT_EQ(Decode(c.in, &escaped), c.out) << c.in;
        EXPECT_EQ(escaped, c.escaped) << c.in;
    }
}

TEST(XmlEscape, DecodeOnlyTheGivenBytes)
{
    // On entry n is the number of bytes to decode, here the first "&lt;" out of eight bytes. The
    // text ends after the decoded "<", and the second reference is dropped.
    str text("&lt;&lt;");
    int n = 4;
    removeXMLEscapeChars(text, &n, nullptr);
    EXPECT_EQ(n, 1);
    EXPECT_STREQ(text.c_str(), "<");
}

TEST(XmlReader, Cases)
{
    // Runs of white space become one space, and "=" is a token of its own, so "p=q" in content
    // reads "p = q". A name without a value is dropped from the attributes. An element with an
    // empty name adds no level, and its children go to the enclosing node. An end tag closes the
    // innermost open element even when the names differ. Repeated attributes are all kept, in
    // input order.
    const struct {
        const char* in;
        const char* tree;
    } cases[] = {
        { "<a>x   y</a>", "a{x y}" },
        { "<a>p=q</a>", "a{p = q}" },
        { "<a/>", "a" },
        { "<a />", "a" },
        { "<a></a>", "a" },
        { "<a><b>t</c></a>", "a(b{t})" },
        { "<?xml version=\"1.0\"?>\n<r/>", "?xml[version=\"1.0\"] r" },
        { "<!DOCTYPE r><!-- note a=1 --><r/>", "!DOCTYPE !--[a=1] r" },
        { "<><k/></>", "k" },
        { "<a b=2 c=\"3\"/>", "a[b=2 c=\"3\"]" },
        { "<a b=\"\" c=\"x y\"></a>", "a[b=\"\" c=\"x y\"]" },
        { "<a k=\"1\" k=\"2\"/>", "a[k=\"1\" k=\"2\"]" },
        { "<a>&foo; &#12</a>", "a{&foo; &#12}" },
        { "<a>&lt;b&gt;</a>", "a{<b>}" },
        { "<a>\"quoted  text\" tail</a>", "a{quoted  text tail}" },
        { "<p>x<br/>y</p>", "p{x y}(br)" },
        { "<a>one</a><b>two</b>", "a{one} b{two}" },
        { "<a>\xC3\xA9t\xC3\xA9</a>", "a{\xC3\xA9t\xC3\xA9}" },
        { "<a>\xE2<>z</a>", "a{\xE2<>z}" },        // a unit is never split
        { "<a>t</a>\x80\xFF", "a{t}" },
        { "<a name dropped=1>", "a[dropped=1]" },
        // Damaged input keeps what was read.
        { "<a k=\"v\" ", "a[k=\"v\"]" },
        { "<a><b>", "a(b)" },
        { "<a k=\"unterminated", "a[k=\"unterminated\"]" },
        { "</x><a/>", "" },                          // stray end tag ends the parse
        { "<>", "" },
        { "", "" },
        { "just text", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDump(c.in), c.tree) << c.in;
}

TEST(XmlReader, DamagedInputIsLoggedOnce)
{
    // The whole captured text is compared, so a second message would fail the row. In
    // "<a><b></c></d>" both end tags mismatch, but only the first is reported. When input runs
    // out, the innermost open element is named.
    const struct {
        const char* in;
        const char* log;
    } cases[] = {
        { "<a><b>t</c></a>", "XML: end tag </c> closes <b>\n" },
        { "</x><a/>", "XML: stray end tag </x> ends the parse\n" },
        { "<a k=\"v\" ", "XML: input ends inside <a>\n" },
        { "<a><b>", "XML: input ends inside <b>\n" },
        { "<a><b></c></d>", "XML: end tag </c> closes <b>\n" },
        { "<a>t</a><b k=1/>", "" },
        { "<?xml version=\"1.0\"?><!-- c --><r></r>", "" },
        { "<><k></k></>", "" },
        { "<r><a><>x</></r>", "" }, // "</>" closes the level where the unnamed element stands
    };
    for (const auto& c : cases) {
        // Google Test allows one stderr capture at a time, so each row must fetch its text before
        // the next row starts a capture.
        testing::internal::CaptureStderr();
        ParseDump(c.in);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.log) << c.in;
    }
}

TEST(XmlReader, TextGoesToTheParsedNodeAndParsingAdds)
{
    // Loose text joins the content of the node that parses, across the child in between. The
    // second parse adds b after a and leaves the earlier content alone.
    TXmlNode doc("doc");
    doc.ParseString("loose <a/> words");
    doc.ParseString("<b/>");
    EXPECT_EQ(Dump(&doc), "doc{loose words}(a b)");
}

TEST(XmlReader, ZeroBytesSeparateTokens)
{
    // The length 11 is needed because building the string from the literal alone would stop at the
    // first zero byte. Zeros act like white space, both in content and inside the end tag.
    const std::string input("<a>x\0y</a\0>", 11);
    EXPECT_EQ(ParseDump(input), "a{x y}");
}

TEST(XmlReader, ElementsNestedUpToTheCapAreRead)
{
    const int depth = TXmlNode::kMaxDepth;
    std::string input;
    for (int i = 0; i < depth; ++i)
        input += "<a>";
    input += "deep";
    for (int i = 0; i < depth; ++i)
        input += "</a>";
    // A sibling after the deep chain shows that the parser came back up through all the levels and
    // went on reading.
    input += "<after/>";
    TXmlNode doc;
    testing::internal::CaptureStderr();
    doc.ParseString(input.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    TXmlNode* node = &doc;
    for (int i = 0; i < depth; ++i) {
        node = node->GetChild("a");
        // A fatal check, since the next round would call GetChild on a null pointer.
        ASSERT_NE(node, nullptr) << i;
    }
    EXPECT_STREQ(node->GetContent().c_str(), "deep");
    EXPECT_NE(doc.GetChild("after"), nullptr);
}

TEST(XmlReader, NestingPastTheCapStopsTheParse)
{
    // One level too many and far too many must give the same tree, so its size depends on the cap
    // and not on the input.
    for (int extra : { 1, 100000 }) {
        const int depth = TXmlNode::kMaxDepth + extra;
        std::string input;
        for (int i = 0; i < depth; ++i)
            input += "<a k=\"v\">";
        input += "deep";
        for (int i = 0; i < depth; ++i)
            input += "</a>";
        input += "<after/>";
        TXmlNode doc;
        testing::internal::CaptureStderr();
        doc.ParseString(input.c_str());
        const std::string log = testing::internal::GetCapturedStderr();
        // The expected text spells out 256 while the loops use kMaxDepth, so a changed cap reaches
        // the loops but not this string.
        EXPECT_NE(log.find("nested deeper than 256"), std::string::npos) << log;
        // The element past the cap is kept with its attributes, without a body.
        TXmlNode* node = &doc;
        int levels = 0;
        // GetChild returns null when there is no such child, which leaves node at the deepest
        // element.
        while (TXmlNode* next = node->GetChild("a")) {
            node = next;
            ++levels;
        }
        EXPECT_EQ(levels, TXmlNode::kMaxDepth + 1);
        EXPECT_STREQ(node->GetAttribute("k").c_str(), "v");
        EXPECT_FALSE(node->HasChildren());
        // Empty content shows that "deep" was not attached to the last element, and the missing
        // "after" shows that nothing was read once the cap was hit.
        EXPECT_EQ(node->GetContent().length(), 0);
        EXPECT_EQ(doc.GetChild("after"), nullptr);
    }
}

TEST(XmlReader, LongContentAndManySiblingsStayLinear)
{
    std::string input = "<a>";
    for (int i = 0; i < 100000; ++i)
        input += "w\n";
    input += "</a><r>";
    for (int i = 0; i < 10000; ++i)
        input += "<c k=\"v\"/>";
    input += "</r>";
    TXmlNode doc;
    doc.ParseString(input.c_str());
    // 100000 one-letter words are joined by 99999 single spaces, 199999 bytes in all. The last
    // newline adds nothing.
    EXPECT_EQ(doc.GetChildContent("a").length(), 2 * 100000 - 1);
    TXmlNode* r = doc.GetChild("r");
    ASSERT_NE(r, nullptr);
    int count = 0;
    r->ResetChildren();
    // Both outputs may be null; the call then only moves the cursor.
    while (r->GetNextChild(nullptr, nullptr))
        ++count;
    EXPECT_EQ(count, 10000);
}

TEST(XmlRoundTrip, PreferencesShapedTree)
{
    // An unnamed outer element holding install sections with one global and
    // several user children whose attributes are the values.
    TXmlNode root;
    TXmlNode* install = root.CreateChild("install");
    install->SetAttribute("key", "/home/zel/My Games/assets\n");
    TXmlNode* global = install->CreateChild("global");
    // Numbers are stored as text and written with quotes, like string values.
    global->SetAttribute("fullscreen", 1);
    // Escaping goes byte by byte, so one UTF-8 letter becomes two references: 0xC3 is 195 - 256 =
    // -61, and 0xAB is 171 - 256 = -85.
    global->SetAttribute("lastuser", "Zo\xC3\xAB & <Co>");
    TXmlNode* user = install->CreateChild("user");
    user->SetAttribute("name", "\"Quote\" 'Apos'\ttab");
    user->SetAttribute("level", -12);
    user->SetAttribute("empty", "");
    user->SetAttribute("bytes", "\x01\x7F\x80\xE9\xFF");
    install->CreateChild("user")->SetAttribute("name", "second");
    root.CreateChild("install")->SetAttribute("key", "other");

    const str text = root.AsString();
    EXPECT_STREQ(text.c_str(),
                 "<>\n"
                 "    <install\n"
                 "        key=\"/home/zel/My Games/assets&#10;\">\n"
                 "        <global\n"
                 "            fullscreen=\"1\"\n"
                 "            lastuser=\"Zo&#-61;&#-85; &amp; &lt;Co&gt;\">\n"
                 "        </global>\n"
                 "        <user\n"
                 "            name=\"&quot;Quote&quot; &apos;Apos&apos;&#9;tab\"\n"
                 "            level=\"-12\"\n"
                 "            empty=\"\"\n"
                 "            bytes=\"&#1;\x7F&#-128;&#-23;&#-1;\">\n"
                 "        </user>\n"
                 "        <user\n"
                 "            name=\"second\">\n"
                 "        </user>\n"
                 "    </install>\n"
                 "    <install\n"
                 "        key=\"other\">\n"
                 "    </install>\n"
                 "</>\n");

    // The file ends with one zero byte; it is read back with ParseFile.
    char path[] = "/tmp/qm_xml_prefsXXXXXX";
    // mkstemp writes the chosen name into path, so path has to be a writable array. The stream
    // made by fdopen takes over the descriptor, and fclose closes both.
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    FILE* f = fdopen(fd, "wb");
    ASSERT_NE(f, nullptr);
    // The extra byte is the string's terminator. The parser must take it as a separator, not as
    // content.
    std::fwrite(text.c_str(), 1, static_cast<size_t>(text.length()) + 1, f);
    std::fclose(f);
    TXmlNode back;
    back.ParseFile(path);
    // Removed before the checks that follow, so a failing fatal check leaves no file behind.
    std::remove(path);

    // The outer element is transparent: the sections land in the parsed node.
    EXPECT_EQ(Dump(&back), Dump(&root));
    TXmlNode* readInstall = back.GetChild("install");
    ASSERT_NE(readInstall, nullptr);
    EXPECT_STREQ(readInstall->GetAttribute("key").c_str(), "/home/zel/My Games/assets\n");
    TXmlNode* readUser = readInstall->GetChild("user");
    ASSERT_NE(readUser, nullptr);
    EXPECT_STREQ(readUser->GetAttribute("bytes").c_str(), "\x01\x7F\x80\xE9\xFF");
    bool quoted = false;
    // An empty value is still a quoted attribute, and the flag shows that it was found.
    EXPECT_STREQ(readUser->GetAttribute("empty", &quoted).c_str(), "");
    EXPECT_TRUE(quoted);
    EXPECT_EQ(readUser->GetAttribute("level").to_int(), -12);

    // Writing what was read gives the same bytes.
    TXmlNode* section = nullptr;
    // Each section is written on its own, so indentation starts at zero on both sides and the
    // strings can be compared directly.
    back.ResetChildren();
    std::string rewritten;
    while (back.GetNextChild(nullptr, &section))
        rewritten += section->AsString().c_str();
    std::string original;
    root.ResetChildren();
    while (root.GetNextChild(nullptr, &section))
        original += section->AsString().c_str();
    EXPECT_EQ(rewritten, original);
}

TEST(XmlNode, TreeAccessAndCursors)
{
    TXmlNode n("n");
    TXmlNode* none = nullptr;
    EXPECT_FALSE(n.GetNextChild(nullptr, &none)); // fresh cursors are at the end
    EXPECT_FALSE(n.HasChildren());
    // The returned pointers stay usable while siblings are added: content is set through a after b
    // and c exist.
    TXmlNode* a = n.CreateChild("a");
    TXmlNode* b = n.CreateChild("b");
    TXmlNode* c = n.CreateChild("c");
    a->SetContent("alpha");
    EXPECT_EQ(n.GetChild("b"), b);
    EXPECT_EQ(n.GetChild("B"), nullptr);
    EXPECT_STREQ(n.GetChildContent("a").c_str(), "alpha");
    EXPECT_STREQ(n.GetChildContent("missing").c_str(), "");

    // Deleting the child just returned keeps the walk going.
    std::string walked;
    str name;
    TXmlNode* child = nullptr;
    n.ResetChildren();
    while (n.GetNextChild(&name, &child)) {
        walked += name.c_str();
        if (child == b)
            n.DeleteChild(b);
    }
    // c is still reached after b was deleted in the middle of the walk, so the deletion neither
    // skips a child nor ends the walk.
    EXPECT_EQ(walked, "abc");
    EXPECT_EQ(n.GetChild("b"), nullptr);

    // A node that is not a child is not deleted.
    TXmlNode* grandchild = c->CreateChild("g");
    testing::internal::CaptureStderr();
    n.DeleteChild(grandchild);
    // Only the presence of a message is checked, not its wording.
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(c->GetChild("g"), grandchild);
    n.DeleteChild(nullptr);

    n.SetAttribute("x", "1");
    n.SetAttribute("y", 2);
    // x keeps its first place with the new value. The parser differs here: it keeps a repeated
    // attribute as a second entry.
    n.SetAttribute("x", "3"); // replaces in place
    std::string attrs;
    str value;
    n.ResetAttributes();
    while (n.GetNextAttribute(&name, &value))
        attrs += std::string(name.c_str()) + "=" + value.c_str() + ";";
    EXPECT_EQ(attrs, "x=3;y=2;");
    bool flag = false;
    EXPECT_STREQ(n.GetAttribute("missing", &flag).c_str(), "");
    EXPECT_FALSE(flag); // untouched
    // Repeated with true, because a call that wrote false would pass the check above.
    flag = true;
    EXPECT_STREQ(n.GetAttribute("missing", &flag).c_str(), "");
    EXPECT_TRUE(flag);

    n.Clear();
    EXPECT_FALSE(n.HasChildren());
    // Clear also removes the name, so the tags come out empty.
    EXPECT_STREQ(n.AsString().c_str(), "<>\n</>\n");
}

TEST(XmlNode, ContentJoinsPieces)
{
    TXmlNode n("n");
    // The second argument is the number of bytes to take from the piece. A space goes in only when
    // content is already there, so after SetContent("") the piece "three" with 3 gives "thr"
    // without a leading space.
    n.OnContent(str("one"), 3);
    n.OnContent(str("two"), 3);
    EXPECT_STREQ(n.GetContent().c_str(), "one two");
    n.SetContent("");
    n.OnContent(str("three"), 3);
    EXPECT_STREQ(n.GetContent().c_str(), "thr");
    EXPECT_STREQ(n.AsString().c_str(), "<n>\nthr\n</n>\n");
}

TEST(XmlSources, StringAndFile)
{
    // The byte 0xFF must come back as 255, because -1 means the end of input. The length of 3
    // makes the zero byte part of the data.
    const char data[] = { 'a', '\xFF', 0 };
    TGetCharString s(data, 3);
    EXPECT_EQ(s.UngetChar('z'), -1); // nothing read yet
    EXPECT_EQ(s.DoGetChar(), 'a');
    EXPECT_EQ(s.DoGetChar(), 255);
    EXPECT_EQ(s.UngetChar(255), 255);
    EXPECT_EQ(s.DoGetChar(), 255);
    EXPECT_EQ(s.DoGetChar(), 0);
    EXPECT_EQ(s.DoGetChar(), -1);

    // A null file behaves like an empty source, and nothing can be pushed back into it.
    TGetCharFile none(nullptr);
    EXPECT_EQ(none.DoGetChar(), -1);
    EXPECT_EQ(none.UngetChar('a'), -1);

    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::fputs("wxyz", f);
    // A stream must be repositioned between writing and reading.
    std::rewind(f);
    TGetCharFile file(f);
    for (int c : { 'w', 'x', 'y', 'z' })
        EXPECT_EQ(file.DoGetChar(), c);
    // Characters go back in reverse order, last read first, so the next reads give w, x, y, z
    // again. Standard ungetc guarantees only a single character.
    for (int c : { 'z', 'y', 'x', 'w' })
        EXPECT_EQ(file.UngetChar(c), c); // four in a row
    for (int c : { 'w', 'x', 'y', 'z' })
        EXPECT_EQ(file.DoGetChar(), c);
    EXPECT_EQ(file.DoGetChar(), -1);
}

TEST(XmlReader, MissingFileLeavesTheNode)
{
    // A path that can't be opened, a null path and a null string all leave the name and the
    // children as they were.
    TXmlNode n("keep");
    n.CreateChild("c");
    n.ParseFile("/nonexistent/dir/file.xml");
    n.ParseFile(nullptr);
    n.ParseString(nullptr);
    EXPECT_EQ(Dump(&n), "keep(c)");
}

TEST(XmlReader, TokenFlags)
{
    // The flags separate text from markup: "<q" in quotes and "<x" from a reference both start
    // with "<" but open no tag. Quotes are removed from the token, and "br/>" splits into three
    // tokens.
    const char input[] = "\"<q\" &lt;x br/> =";
    TGetCharString s(input, sizeof input - 1);
    struct Expect {
        const char* text;
        bool quoted;
        bool escaped;
    } expected[] = {
        { "<q", true, false }, { "<x", false, true }, { "br", false, false },
        { "/", false, false }, { ">", false, false }, { "=", false, false },
    };
    for (const auto& e : expected) {
        bool quoted = false, escaped = false;
        int length = 0;
        const str token = qmGetToken(&s, &quoted, &escaped, &length);
        EXPECT_STREQ(token.c_str(), e.text);
        EXPECT_EQ(length, token.length());
        EXPECT_EQ(quoted, e.quoted) << e.text;
        EXPECT_EQ(escaped, e.escaped) << e.text;
    }
    // Starts at 5 to show that the length is set to 0 at the end of input. The two flag pointers
    // may be null.
    int length = 5;
    EXPECT_EQ(qmGetToken(&s, nullptr, nullptr, &length).length(), 0);
    EXPECT_EQ(length, 0);
}
