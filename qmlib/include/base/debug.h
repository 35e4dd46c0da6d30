#ifndef QM_DEBUG_H
#define QM_DEBUG_H

// The engine's diagnostic log. Every engine diagnostic goes through WriteDbg,
// which writes one line to standard error and flushes it.

// printf-style; the text may be of any length.
void WriteDbg(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Called once with the user data folder at start-up; nothing to do here.
void ResetDbg(const char* userDataFolder);

// Logs "ASSERT(%s) FAILED!! %s, %d" and returns; execution carries on.
void AssertFailed(const char* expression, const char* file, int line);

// An engine assertion: logs when false, never stops the program.
#define QM_ASSERT(expr) \
    do { if (!(expr)) AssertFailed(#expr, __FILE__, __LINE__); } while (0)

// The same with an explicit expression text and source name, for the places
// whose log line names them.
#define QM_ASSERT_AT(expr, text, file, line) \
    do { if (!(expr)) AssertFailed(text, file, line); } while (0)

#endif
