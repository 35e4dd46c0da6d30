#ifndef QM_XMLNODE_H
#define QM_XMLNODE_H

// The engine's XML element and its small, tolerant reader and writer.
//
// A node has a name (possibly empty), a text content, attributes in insertion
// order (names need not be unique; lookups take the first) and owned children
// in insertion order, each list with a read cursor.
//
// Reading never reports an error and never clears the node: each top-level
// element of the input becomes a child of the node it is called on, so after
// ParseFile on an empty node the document's root is found with GetChild.
// Separate text pieces of an element join with one space. An element with an
// empty name ("<>" ... "</>") leaves no node: its contents land at the level
// where it stands. Declarations, DOCTYPEs and comments become body-less
// children named by their first token. Any end tag closes the innermost open
// element. Nesting deeper than kMaxDepth levels stops the parse there, with a
// log line, keeping what was read. Input that ends inside an element, an end
// tag that names another element and a stray end tag are logged (once per
// parse) and otherwise read as above.
//
// Writing (AsString) is a file format: no declaration, 4 spaces per level,
// one attribute per line, content at the tag's own indentation, never a
// self-closing tag, and every byte whose signed value is below 32 (control
// bytes and 0x80..0xFF) as a decimal numeric reference such as "&#-23;".
//
//     TXmlNode doc;
//     doc.ParseFile(path);
//     TXmlNode* root = doc.GetChild("config");
//     str text = root ? root->GetChildContent("title") : str();

#include "base/str.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class TGetChar;

class TXmlNode {
public:
    // Elements nested deeper than this below the node being parsed stop the parse.
    enum { kMaxDepth = 256 };

    TXmlNode();
    explicit TXmlNode(const char* name);
    virtual ~TXmlNode();

    // Reader callbacks; the defaults build the tree.
    // Creates the child for an opening tag; it receives the attributes and,
    // when the element has a body, its content and children.
    virtual TXmlNode* OnOpenTag(const str& name);
    virtual void OnEndTag(const str& token);
    // Appends the first n bytes of text, after one space when there is content.
    virtual void OnContent(const str& text, int n);
    // Appends an attribute record (an earlier one of the same name stays).
    virtual void OnAttribute(const str& name, const str& value, bool quoted);

    str GetName() const { return m_name; }
    void SetName(const char* name);
    str GetContent() const;
    void SetContent(const char* content);

    bool HasChildren() const { return !m_children.empty(); }
    // Appends a new empty child and returns it (owned by this node).
    TXmlNode* CreateChild(const char* name);
    // Deletes a child of this node; a pointer that is not a child is logged
    // and left alone.
    void DeleteChild(TXmlNode* child);
    // The first child with exactly that name, or null.
    TXmlNode* GetChild(const char* name) const;
    // The content of GetChild(name), or the empty string.
    str GetChildContent(const char* name) const;
    void ResetChildren();
    // False at the end; otherwise gives the child at the cursor and its name
    // (either pointer may be null) and advances.
    bool GetNextChild(str* name, TXmlNode** child);

    // The value of the first attribute of that name, or the empty string; when
    // found, its quoted flag goes to *quoted (untouched when not found).
    str GetAttribute(const char* name, bool* quoted = nullptr) const;
    // Sets the first attribute of that name, or appends one; always quoted.
    void SetAttribute(const char* name, const char* value);
    void SetAttribute(const char* name, int value);
    void ResetAttributes();
    bool GetNextAttribute(str* name, str* value);

    // Deletes children and attributes, empties name and content.
    void Clear();

    // Opens the path as given with fopen "r"; a file that cannot be opened
    // leaves the node as it was.
    void ParseFile(const char* path);
    // Parses a zero-terminated text; null is an empty input.
    void ParseString(const char* text);
    void Parse(TGetChar* source);
    // Reads one tag after its "<"; returns the new element when it has a
    // body, else null; sets *endTag when the tag was an end tag.
    TXmlNode* ParseTag(TGetChar* source, bool* endTag);

    // The node and its subtree as text.
    str AsString() const;
    // Writes the node at *position with the given indentation and advances
    // *position past the written bytes.
    void AsString(str* text, int* position, int indentation) const;

private:
    TXmlNode(const TXmlNode&) = delete;
    TXmlNode& operator=(const TXmlNode&) = delete;

    struct Attribute {
        str name;
        str value;
        bool quoted;
    };
    struct ParseState;

    static const size_t kEnd = static_cast<size_t>(-1);

    void ParseLevel(ParseState& state, int depth);
    TXmlNode* ParseTag(TGetChar* source, bool* endTag, str* endName);
    void Write(std::string& out, int indentation) const;
    Attribute* FindAttribute(const char* name);
    const Attribute* FindAttribute(const char* name) const;

    void FlushContent() const;

    mutable str m_content;
    // Text pieces not yet joined into m_content: appending piece by piece to a
    // str would rescan the whole text each time.
    mutable std::string m_pendingContent;
    int m_contentLength;
    str m_name;
    std::vector<std::unique_ptr<TXmlNode>> m_children;
    size_t m_childCursor;
    std::vector<Attribute> m_attributes;
    size_t m_attributeCursor;
};

// The next token of the source: "<", ">", "=", a quoted text (without its
// quotes) or a word, with references and entities decoded. *quoted tells a
// quoted token, *escaped one that began with a reference or entity, *length
// gets its length in bytes; the end of the input gives an empty token.
str qmGetToken(TGetChar* source, bool* quoted, bool* escaped, int* length);

// Decodes references and entities in place in the first *n bytes of text and
// stores the new length in *n; *escaped (may be null) tells whether the text
// began with one. "&amp;" "&lt;" "&gt;" "&quot;" "&apos;" and decimal "&#N;"
// (low 8 bits kept, "&#-23;" and "&#233;" are both 0xE9) are decoded; a
// reference longer than 12 bytes, one that is not a plain decimal number or
// one that would give a zero byte stays as text.
void removeXMLEscapeChars(str& text, int* n, bool* escaped);

// The escaped, 7-bit ASCII form of a text; null or empty gives "".
str xmlSafeString(const char* text);

#endif
