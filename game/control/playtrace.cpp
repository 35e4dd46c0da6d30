/*
 * Formats each note into a 512-byte buffer and passes it to the one installed sink; longer text is
 * cut at 511 characters.
 */
#include "control/playtrace.h"

#include <cstdarg>
#include <cstdio>

namespace {

TPlayTrace* gSink = nullptr;

} // namespace

void TPlayTrace::Install(TPlayTrace* sink)
{
    gSink = sink;
}

TPlayTrace* TPlayTrace::Installed()
{
    return gSink;
}

void TPlayTrace::Note(const char* format, ...)
{
    if (!gSink)
        return;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    gSink->Event(text);
}
