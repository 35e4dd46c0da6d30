#ifndef QM_GETCHAR_H
#define QM_GETCHAR_H

// A byte source for the XML tokenizer. DoGetChar returns the next byte as
// 0..255, or -1 at the end of the input. UngetChar pushes a byte back so that
// the next DoGetChar returns it again; it returns the byte, or -1 when nothing
// can be pushed back. The reader pushes back at most a few bytes it has just
// read, so every source accepts at least four in a row.
class TGetChar {
public:
    virtual ~TGetChar() {}
    virtual int DoGetChar() = 0;
    virtual int UngetChar(int c) = 0;
};

#endif
