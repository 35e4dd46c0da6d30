// levelrun: plays a fixture level headless with a scripted player.
//
//   levelrun --level FILE --script FILE [--seed N] [--trace FILE]
//            [--gl --screenshots DIR] [--limit SECONDS] [--resources DIR]
//
// Exit status 0 when the script ran to its end, 1 when the time limit came
// first, 2 for bad input.

#include "levelrunner.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: levelrun --level FILE --script FILE [--seed N] [--trace FILE] [--gl --screenshots DIR]\n"
                 "                [--limit SECONDS] [--resources DIR]\n");
    return TLevelRunner::kBadInput;
}

} // namespace

int main(int argc, char** argv)
{
    TRunOptions o;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--gl") {
            o.gl = true;
        } else if (arg == "--level" && hasValue) {
            o.level = argv[++i];
        } else if (arg == "--script" && hasValue) {
            o.script = argv[++i];
        } else if (arg == "--seed" && hasValue) {
            o.seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        } else if (arg == "--trace" && hasValue) {
            o.trace = argv[++i];
        } else if (arg == "--screenshots" && hasValue) {
            o.screenshots = argv[++i];
        } else if (arg == "--limit" && hasValue) {
            o.limit = static_cast<float>(std::atof(argv[++i]));
        } else if (arg == "--resources" && hasValue) {
            o.resources = argv[++i];
        } else {
            return Usage();
        }
    }
    if (o.level.empty() || o.script.empty())
        return Usage();
    TLevelRunner runner(o);
    const int status = runner.Run();
    if (!runner.Message().empty())
        std::fprintf(stderr, "levelrun: %s\n", runner.Message().c_str());
    else
        std::fprintf(stderr, "levelrun: done after %d ticks\n", runner.Ticks());
    return status;
}
