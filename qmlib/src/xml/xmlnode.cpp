/*
 * Builds a tree of XML nodes from a character source and writes it back as indented text.
 * ParseLevel takes tokens from qmGetToken, passes text to OnContent and leaves each '<' to
 * ParseTag, which opens a child through OnOpenTag and fills its attributes; ParseLevel then
 * recurses into that child. Content gathers in a pending buffer that is merged into m_content when
 * it is read or written. Walks over children and attributes keep their cursors in the node, so a
 * Reset call must come before the first GetNext call.
 */
#include "xml/xmlnode.h"

#include "base/debug.h"
#include "xml/getcharfile.h"
#include "xml/getcharstring.h"
#include "xml/xmlescape.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

const int kOutputReserve = 256;

bool StartsWith(const str& s, const char* prefix)
{
    return std::strncmp(s.c_str(), prefix, std::strlen(prefix)) == 0;
}

} // namespace

// Passed by reference through the recursion, so a stop or a logged line at one depth is seen at
// the others.
struct TXmlNode::ParseState {
    TGetChar* source;
    bool stopped;
    bool logged; // one line about damaged input per parse
};

TXmlNode::TXmlNode()
    : m_contentLength(0), m_childCursor(kEnd), m_attributeCursor(kEnd)
{
}

TXmlNode::TXmlNode(const char* name)
    : m_contentLength(0), m_name(name ? name : ""), m_childCursor(kEnd), m_attributeCursor(kEnd)
{
}

TXmlNode::~TXmlNode() {}

TXmlNode* TXmlNode::OnOpenTag(const str& name) { return CreateChild(name.c_str()); }

void TXmlNode::OnEndTag(const str&) {}

// Joins pieces with one space: "ab" and then "cd" give "ab cd" and a length of 5. n is cut to the
// text's length, and a piece of zero or fewer characters adds nothing, not even the space.
void TXmlNode::OnContent(const str& text, int n)
{
    const int available = text.length();
    if (n > available)
        n = available;
    if (n <= 0)
        return;
    if (m_contentLength != 0) {
        m_pendingContent += ' ';
        ++m_contentLength;
    }
    m_pendingContent.append(text.c_str(), static_cast<size_t>(n));
    m_contentLength += n;
}

// Const so that GetContent and Write can call it. m_contentLength stays as it is, because
// OnContent has already counted the pending text.
void TXmlNode::FlushContent() const
{
    if (m_pendingContent.empty())
        return;
    m_content += str(m_pendingContent.data(), static_cast<int>(m_pendingContent.size()));
    m_pendingContent.clear();
    m_pendingContent.shrink_to_fit();
}

str TXmlNode::GetContent() const
{
    FlushContent();
    return m_content;
}

void TXmlNode::OnAttribute(const str& name, const str& value, bool quoted)
{
    m_attributes.push_back(Attribute{ name, value, quoted });
}

void TXmlNode::SetName(const char* name) { m_name = str(name ? name : ""); }

void TXmlNode::SetContent(const char* content)
{
    // Pending text has to go first, or the next flush would append it to the new content.
    m_pendingContent.clear();
    m_content = str(content ? content : "");
    m_contentLength = m_content.length();
}

TXmlNode* TXmlNode::CreateChild(const char* name)
{
    m_children.emplace_back(new TXmlNode(name));
    return m_children.back().get();
}

void TXmlNode::DeleteChild(TXmlNode* child)
{
    if (!child)
        return;
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].get() != child)
            continue;
        // The later children move down one place. With the cursor at 2 after child 1 was returned,
        // erasing child 1 puts the next child at index 1, so the cursor must drop to 1 or the walk
        // would skip it.
        m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(i));
        // Keeps a walk going when the child just returned is deleted.
        if (m_childCursor != kEnd && i < m_childCursor)
            --m_childCursor;
        return;
    }
    WriteDbg("XML: DeleteChild of a node that is not a child of '%s'", m_name.c_str());
}

// The first child with the name wins; a null name looks for a child with an empty one.
TXmlNode* TXmlNode::GetChild(const char* name) const
{
    const str wanted(name ? name : "");
    for (const auto& child : m_children) {
        if (child->m_name == wanted)
            return child.get();
    }
    return nullptr;
}

str TXmlNode::GetChildContent(const char* name) const
{
    const TXmlNode* child = GetChild(name);
    return child ? child->GetContent() : str();
}

void TXmlNode::ResetChildren() { m_childCursor = 0; }

// Either out pointer may be null, and neither is written when the walk is over.
bool TXmlNode::GetNextChild(str* name, TXmlNode** child)
{
    if (m_childCursor == kEnd || m_childCursor >= m_children.size())
        return false;
    TXmlNode* node = m_children[m_childCursor++].get();
    if (name)
        *name = node->m_name;
    if (child)
        *child = node;
    return true;
}

TXmlNode::Attribute* TXmlNode::FindAttribute(const char* name)
{
    const str wanted(name ? name : "");
    for (auto& a : m_attributes) {
        if (a.name == wanted)
            return &a;
    }
    return nullptr;
}

const TXmlNode::Attribute* TXmlNode::FindAttribute(const char* name) const
{
    return const_cast<TXmlNode*>(this)->FindAttribute(name);
}

// A missing attribute gives an empty string and leaves *quoted untouched, so the caller should set
// it beforehand.
str TXmlNode::GetAttribute(const char* name, bool* quoted) const
{
    const Attribute* a = FindAttribute(name);
    if (!a)
        return str();
    if (quoted)
        *quoted = a->quoted;
    return a->value;
}

// Changes the first attribute of that name in place, keeping its position, or appends a new one.
// Either way it is written with quotes from then on. OnAttribute, by contrast, appends without
// looking for duplicates.
void TXmlNode::SetAttribute(const char* name, const char* value)
{
    const str v(value ? value : "");
    if (Attribute* a = FindAttribute(name)) {
        a->value = v;
        a->quoted = true;
        return;
    }
    m_attributes.push_back(Attribute{ str(name ? name : ""), v, true });
}

void TXmlNode::SetAttribute(const char* name, int value)
{
    // The longest 32-bit value, -2147483648, takes 11 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    SetAttribute(name, text);
}

void TXmlNode::ResetAttributes() { m_attributeCursor = 0; }

bool TXmlNode::GetNextAttribute(str* name, str* value)
{
    if (m_attributeCursor == kEnd || m_attributeCursor >= m_attributes.size())
        return false;
    const Attribute& a = m_attributes[m_attributeCursor++];
    if (name)
        *name = a.name;
    if (value)
        *value = a.value;
    return true;
}

void TXmlNode::Clear()
{
    m_children.clear();
    m_attributes.clear();
    m_name = str();
    m_content = str();
    m_pendingContent.clear();
    m_contentLength = 0;
    m_childCursor = kEnd;
    m_attributeCursor = kEnd;
}

void TXmlNode::ParseFile(const char* path)
{
    if (!path)
        return;
    // If the file can't be opened, the source holds null and reports the end at once. The source
    // closes the file when it goes out of scope.
    TGetCharFile source(std::fopen(path, "r"));
    Parse(&source);
}

void TXmlNode::ParseString(const char* text)
{
    if (!text)
        return;
    TGetCharString source(text, static_cast<int>(std::strlen(text)));
    Parse(&source);
}

// Adds to what the node already holds, as nothing is cleared first. The node stands above the
// document, so the outermost element becomes its child.
void TXmlNode::Parse(TGetChar* source)
{
    if (!source)
        return;
    ParseState state{ source, false, false };
    ParseLevel(state, 0);
}

// The content loop of one element; depth counts the levels below the node
// on which Parse was called.
void TXmlNode::ParseLevel(ParseState& state, int depth)
{
    for (;;) {
        bool quoted = false;
        bool escaped = false;
        int length = 0;
        const str token = qmGetToken(state.source, &quoted, &escaped, &length);
        if (length == 0) {
            // Running out of input is normal at depth 0, where no element is open; deeper down an
            // end tag is still due.
            if (depth > 0 && !quoted && !state.logged) {
                WriteDbg("XML: input ends inside <%s>", m_name.c_str());
                state.logged = true;
            }
            return;
        }
        // The escaped flag marks a '<' that is text and opens no tag.
        if (token[0] != '<' || escaped) {
            OnContent(token, length);
            continue;
        }
        bool endTag = false;
        str endName;
        TXmlNode* element = ParseTag(state.source, &endTag, &endName);
        // Null means there is no content to descend into: an end tag, a self-closed element or a
        // skipped declaration. Unless it was an end tag, the loop goes on at this level.
        if (element) {
            // Bounds the recursion. The element at the limit is already in the tree with its
            // attributes, but its content is not read, and the stopped flag makes the outer levels
            // return too.
            if (depth >= kMaxDepth) {
                WriteDbg("XML: elements nested deeper than %d levels, parse stopped at <%s>",
                         static_cast<int>(kMaxDepth), element->m_name.c_str());
                state.stopped = true;
                return;
            }
            element->ParseLevel(state, depth + 1);
            if (state.stopped)
                return;
        }
        // An end tag closes the current level even when the names differ. In "<a><b></a>" the </a>
        // closes b, and a is still open when the input ends.
        if (endTag) {
            // "</>" ends the level of an unnamed element wherever it stands.
            if (endName.length() > 0 && !state.logged && (depth == 0 || !(endName == m_name))) {
                if (depth == 0)
                    WriteDbg("XML: stray end tag </%s> ends the parse", endName.c_str());
                else
                    WriteDbg("XML: end tag </%s> closes <%s>", endName.c_str(), m_name.c_str());
                state.logged = true;
            }
            return;
        }
    }
}

TXmlNode* TXmlNode::ParseTag(TGetChar* source, bool* endTag) { return ParseTag(source, endTag, nullptr); }

// Reads the rest of a tag after its '<'. For the tokens a, x, =, 1 and > the state goes from 0 to
// 1 at a, x becomes pending, = sets state 2, 1 completes the attribute and returns to state 1, and
// > returns the element.
TXmlNode* TXmlNode::ParseTag(TGetChar* source, bool* endTag, str* endName)
{
    // 0: tag name, 1: attribute names, 2: a value.
    int state = 0;
    str pending;
    TXmlNode* element = nullptr;
    bool skip = false;
    for (;;) {
        bool quoted = false;
        bool escaped = false;
        int length = 0;
        const str token = qmGetToken(source, &quoted, &escaped, &length);
        if (length == 0) {
            // An empty quoted value has length zero just like the end of input; the quoted flag
            // tells them apart.
            if (state == 2 && quoted) {
                if (element) {
                    element->OnAttribute(pending, token, true);
                    pending = str();
                    state = 1;
                }
                continue;
            }
            return element;
        }
        const bool plain = !escaped;
        if (plain && length == 1 && token[0] == '>') {
            // A last token starting with '/' or '?' that got no value means the element has no
            // content. Null keeps ParseLevel from descending, while a node made by CreateChild
            // stays in the tree.
            if (pending[0] == '/' || pending[0] == '?' || skip) {
                OnEndTag(pending);
                return nullptr;
            }
            return element;
        }
        switch (state) {
        case 0:
            if (plain && token[0] == '/') {
                if (endTag)
                    *endTag = true;
                // "/item" gives "item", and a lone "/" gives the empty name that ParseLevel
                // accepts for any element.
                if (endName)
                    *endName = token.substr(1);
                OnEndTag(token);
            } else {
                element = OnOpenTag(token);
                // These tags have no matching end tag, so without skip the rest of the document
                // would be nested inside them.
                skip = token == str("?xml") || token == str("!DOCTYPE") || StartsWith(token, "!--");
            }
            state = 1;
            break;
        case 1:
            // A name not followed by '=' is replaced by the next one and yields no attribute.
            if (plain && length == 1 && token[0] == '=')
                state = 2;
            else
                pending = token;
            break;
        default:
            if (element) {
                element->OnAttribute(pending, token, quoted);
                pending = str();
                state = 1;
            }
            break;
        }
    }
}

// Children and attributes are indented 4 spaces further than the tag: at indentation 4 they start
// after 8 spaces. A negative indentation counts as 0.
void TXmlNode::Write(std::string& out, int indentation) const
{
    const size_t k = static_cast<size_t>(indentation < 0 ? 0 : indentation);
    out.append(k, ' ');
    out += '<';
    out += m_name.c_str();
    for (const Attribute& a : m_attributes) {
        out += '\n';
        out.append(k + 4, ' ');
        XmlAppendEscaped(out, a.name.c_str());
        out += '=';
        if (a.quoted)
            out += '"';
        XmlAppendEscaped(out, a.value.c_str());
        if (a.quoted)
            out += '"';
    }
    out += ">\n";
    // The length includes pending text, so this test holds before the flush.
    if (m_contentLength != 0) {
        FlushContent();
        out.append(k, ' ');
        XmlAppendEscaped(out, m_content.c_str());
        out += '\n';
    }
    for (const auto& child : m_children)
        child->Write(out, static_cast<int>(k) + 4);
    out.append(k, ' ');
    out += "</";
    XmlAppendEscaped(out, m_name.c_str());
    out += ">\n";
}

str TXmlNode::AsString() const
{
    str text;
    text.reserve(kOutputReserve);
    int position = 0;
    AsString(&text, &position, 0);
    return text;
}

// Inserts the output at *position, or at the end when position is null. The place is clamped to
// the text: with 10 characters, 25 becomes 10 and -3 becomes 0. What insert returns is stored back
// in *position.
void TXmlNode::AsString(str* text, int* position, int indentation) const
{
    if (!text)
        return;
    std::string out;
    out.reserve(kOutputReserve);
    Write(out, indentation);
    const int length = text->length();
    int at = position ? *position : length;
    at = std::max(0, std::min(at, length));
    at = text->insert(at, out.data(), static_cast<int>(out.size()), true);
    if (position)
        *position = at;
}
