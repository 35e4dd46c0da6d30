#ifndef QM_STR_H
#define QM_STR_H

#include <cstdarg>
#include <cstdint>

// The engine's byte string: one pointer to a shared, reference-counted record.
// Copies share the record until one of them changes (copy on write). A null
// record is the empty string. Text is NUL-terminated; no length is stored.
// Not thread-safe: a string and its copies belong to one thread.
//
// Search flags: 1 ignore case (C locale toupper), 4 search backwards (the start
// index then counts from the end). Replace flag 2: replace every match.
// Searches return the index of the match, or -1.
class str {
public:
    enum {
        kIgnoreCase = 1,
        kReplaceAll = 2,
        kBackwards = 4
    };

    str();
    str(const char* text);             // capacity = length + 1; null gives "" in 16 bytes
    str(const char* bytes, int n);     // exactly n bytes (must be readable), terminated
    str(const str& other);
    ~str();

    str& operator=(const str& other);
    str& operator=(const char* text);

    int length() const;
    const char* c_str() const;
    int to_int() const;                // as atoi, clamped to the int range
    char operator[](int index) const;  // 0 outside [0, length)

    // 0, negative or positive; the empty string sorts first, null equals "".
    int compare(const str& other) const;
    bool operator<(const str& other) const { return compare(other) < 0; }
    bool operator==(const str& other) const { return compare(other) == 0; }
    bool operator<=(const str& other) const { return compare(other) <= 0; }
    bool operator>(const str& other) const { return compare(other) > 0; }
    bool operator>=(const str& other) const { return compare(other) >= 0; }

    int find(char c, int flags = 0, int start = 0) const;
    int find(str needle, int flags = 0, int start = 0) const;

    // Up to len bytes from pos; len -1 means to the end.
    str substr(int pos, int len = -1) const;
    // Removes n bytes at pos; n -1 means to the end.
    void erase(int pos, int n = -1);
    // Writes n bytes at pos over the text (no shifting), optionally terminates
    // after them; returns pos + n.
    int insert(int pos, const char* bytes, int n, bool terminate);
    // Replaces the first match of find (every match with flag 2) searched from
    // start; returns the string itself.
    str& replace(str find, str with, int flags, int start);

    str& operator+=(const str& other);
    str operator+(char c) const;
    str operator+(const str& other) const;

    // Ensures a record with at least n bytes of capacity.
    void reserve(int n);

    // printf-style; output is kept to its first 4095 bytes.
    str& format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    static str getFormatted(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

    // Diagnostics: bytes of text storage (0 for null) and holders of the record.
    int capacity() const;
    int refcount() const;

private:
    struct Buffer {
        char* text;
        int32_t count;
        int32_t capacity;
    };

    static Buffer* NewBuffer(int capacity);
    static Buffer* NewBufferFrom(const char* text, int n, int capacity);
    void RemoveRef();
    void Detach();
    void SetVFormatted(const char* fmt, va_list args);

    Buffer* m_buffer;
};

#endif
