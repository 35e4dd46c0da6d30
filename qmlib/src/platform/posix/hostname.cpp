/*
 * Asks the system for this machine's host name; empty on failure.
 */
#include "platform/hostname.h"

#include <unistd.h>

std::string HostName()
{
    char host[256] = "";
    // The last byte stays zero, so the name is always terminated.
    if (gethostname(host, sizeof host - 1) != 0)
        return std::string();
    return host;
}
