#ifndef QM_GETCHARFILE_H
#define QM_GETCHARFILE_H

#include "xml/getchar.h"

#include <cstdio>

// Bytes of a C file, which the source owns and closes. A null file is an
// empty input.
class TGetCharFile : public TGetChar {
public:
    explicit TGetCharFile(FILE* file);
    ~TGetCharFile() override;

    int DoGetChar() override;
    int UngetChar(int c) override;

private:
    TGetCharFile(const TGetCharFile&) = delete;
    TGetCharFile& operator=(const TGetCharFile&) = delete;

    enum { kPushBack = 8 };

    FILE* m_file;
    // Pushed-back bytes, kept here rather than trusting ungetc with more than one.
    unsigned char m_back[kPushBack];
    int m_backCount;
};

#endif
