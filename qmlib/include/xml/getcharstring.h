#ifndef QM_GETCHARSTRING_H
#define QM_GETCHARSTRING_H

#include "xml/getchar.h"

// Bytes of a caller-owned buffer of a given size; zero bytes are data like any
// other, only the end of the buffer gives -1. UngetChar steps back over the
// byte just read (the buffer is never written).
class TGetCharString : public TGetChar {
public:
    TGetCharString(const char* data, int size);

    int DoGetChar() override;
    int UngetChar(int c) override;

private:
    const char* m_data;
    int m_index;
    int m_size;
};

#endif
