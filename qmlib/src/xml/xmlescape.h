#ifndef QM_XMLESCAPE_H
#define QM_XMLESCAPE_H

#include <string>

// Appends the escaped form of a zero-terminated text (see xmlSafeString).
void XmlAppendEscaped(std::string& out, const char* text);

#endif
