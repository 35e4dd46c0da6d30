#ifndef QM_STRINGTABLE_H
#define QM_STRINGTABLE_H

// The table of every text the player sees, keyed by label, loaded from a
// spreadsheet saved as XML ("assets/strings.xml"): each "<Row" starts a row
// whose first "<Data" cell is the key and whose second is the text.
//
// A lookup fills placeholders "%...%" in the stored text:
//   "%%"       a percent sign
//   "%N%"      argument N (1-based); an argument "%%" gives "%", and one of
//              the form "%key%" gives the stored text of that key
//   "%key%"    the stored text of another key (not expanded further)
// A missing key, a bad placeholder or a '%' without its closing '%' makes the
// whole lookup give "#####" and log the label.

#include "base/str.h"

#include <map>
#include <string>

class TStringTable {
public:
    TStringTable();

    // Discards the contents and loads the file; false when it cannot be opened.
    bool LoadStringTable(str path);

    str GetString(str key, int n, str* args);
    str GetString(str key, str a1 = str(), str a2 = str(), str a3 = str(), str a4 = str(),
                  str a5 = str());

private:
    bool Expand(const str& key, int n, const str* args, str* out) const;
    bool AppendArgument(const str& arg, std::string* out) const;

    std::map<str, str> m_texts;
};

// Reads one cell: finds "<Data" at or after from and sets *out to the
// decoded text between the '>' after it and the next '<'. Returns the
// position after that '<'; "" (an empty marker) when there is no further cell.
// With a limit (the next row's start; null for none) nothing at or beyond it
// is read, and null means that the row holds no further cell.
char* GetRowString(char* limit, char* from, str* out);

#endif
