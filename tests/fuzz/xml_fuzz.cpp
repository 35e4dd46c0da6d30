// libFuzzer target for the XML reader and writer.
//
// Every input is parsed from a string source and from a C file (the two push
// back differently), the tree is written and the output read again. Two
// properties must hold for any text without zero bytes: decoding the escaped
// form gives the text back, and an attribute value survives a write and a read.

#include "xml/getcharfile.h"
#include "xml/getcharstring.h"
#include "xml/xmlnode.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "xml_fuzz: property failed: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const char* bytes = reinterpret_cast<const char*>(data);

    TXmlNode doc;
    TGetCharString source(bytes, static_cast<int>(size));
    doc.Parse(&source);
    const str written = doc.AsString();
    TXmlNode reread;
    reread.ParseString(written.c_str());

    if (size > 0) {
        if (FILE* f = fmemopen(const_cast<char*>(bytes), size, "r")) {
            TXmlNode fromFile;
            TGetCharFile fileSource(f);
            fromFile.Parse(&fileSource);
            Check(std::strcmp(fromFile.AsString().c_str(), written.c_str()) == 0, "file and string sources agree");
        }
    }

    // The text up to its first zero byte.
    const std::string text(bytes, strnlen(bytes, size));
    const str escaped = xmlSafeString(text.c_str());
    for (int i = 0; i < escaped.length(); ++i)
        Check(static_cast<unsigned char>(escaped[i]) < 0x80, "escaped form is 7-bit");
    str decoded = escaped;
    int n = decoded.length();
    removeXMLEscapeChars(decoded, &n, nullptr);
    Check(text == decoded.c_str(), "decode(escape(text)) == text");

    TXmlNode node("n");
    node.SetAttribute("v", text.c_str());
    TXmlNode back;
    back.ParseString(node.AsString().c_str());
    TXmlNode* n2 = back.GetChild("n");
    Check(n2 && text == n2->GetAttribute("v").c_str(), "attribute value round trip");
    return 0;
}
