/*
 * Writes formatted lines to stderr and flushes each one, so the last line is out even if the
 * program then dies.
 */
#include "base/debug.h"

#include <cstdarg>
#include <cstdio>
#include <string>

void WriteDbg(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // Only measures the length. It works on a copy because vsnprintf uses up its va_list and the
    // second pass needs args.
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        text.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(&text[0], text.size(), format, args);
        text.resize(static_cast<size_t>(n));
    }
    va_end(args);
    std::fputs(text.c_str(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void ResetDbg(const char*) {}

// Reports and returns; execution goes on after a failed assertion.
void AssertFailed(const char* expression, const char* file, int line)
{
    WriteDbg("ASSERT(%s) FAILED!! %s, %d", expression, file, line);
}
