/*
 * Makes identifiers for score rows out of a per-machine number, the time and rand(). The machine
 * number comes from an id text that is trimmed, salted and hashed on first use, then kept for the
 * life of the process.
 */
#include "hiscore/hiscoreguid.h"

#include "platform/hostname.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// Any change to this text changes the value of each machine.
const char kSalt[] = "qmlib hiscore machine value 1";

uint64_t Mix(uint64_t x)
{
    // Each step can be undone (shifts with XOR, odd multipliers), so two different inputs never
    // give the same result.
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

uint64_t Fnv(uint64_t h, const unsigned char* p, size_t n)
{
    // FNV-1a over the bytes; h is passed in so that several runs can be chained, salt first and id
    // second.
    for (size_t i = 0; i < n; ++i) {
        h ^= p[i];
        h *= 0x100000001b3ULL;
    }
    return h;
}

}  // namespace

uint64_t qmHashMachineId(const char* id, size_t n)
{
    uint64_t h = 0xcbf29ce484222325ULL;
    h = Fnv(h, reinterpret_cast<const unsigned char*>(kSalt), sizeof kSalt - 1);
    // A null id hashes like an empty one.
    if (id != nullptr)
        h = Fnv(h, reinterpret_cast<const unsigned char*>(id), n);
    h = Mix(h);
    // A second round over the salt so the value depends on the id through
    // the whole state.
    h = Mix(Fnv(h, reinterpret_cast<const unsigned char*>(kSalt), sizeof kSalt - 1));
    return h;
}

str qmReadMachineId(const char* path)
{
    FILE* f = path ? std::fopen(path, "rb") : nullptr;
    if (f == nullptr)
        return str();
    char line[256];
    const char* got = std::fgets(line, sizeof line, f);
    std::fclose(f);
    if (got == nullptr)
        return str();
    size_t start = 0;
    size_t end = std::strlen(line);
    // The cast matters because isspace is undefined for negative char values.
    while (start < end && std::isspace(static_cast<unsigned char>(line[start])))
        ++start;
    while (end > start && std::isspace(static_cast<unsigned char>(line[end - 1])))
        --end;
    return str(line + start, static_cast<int>(end - start));
}

uint64_t qmMachineValue()
{
    // A static local is initialized once, even with several threads; a later change of the id
    // shows only after a restart.
    static const uint64_t value = [] {
        str id = qmReadMachineId("/etc/machine-id");
        if (id.length() == 0)
            id = qmReadMachineId("/var/lib/dbus/machine-id");
        if (id.length() == 0)
            id = str(HostName().c_str());
        return qmHashMachineId(id.c_str(), static_cast<size_t>(id.length()));
    }();
    return value;
}

str qmGenerateGUIDStr()
{
    const uint64_t machine = qmMachineValue();
    str guid;
    // The low half comes first: 0x1122334455667788 starts the text with "5566778811223344". Rows
    // made within one second differ only in the last 8 characters.
    guid.format("%08x%08x%08x%08x", static_cast<unsigned>(machine & 0xffffffffu),
                static_cast<unsigned>(machine >> 32), static_cast<unsigned>(std::time(nullptr)),
                static_cast<unsigned>(std::rand()));
    return guid;
}
