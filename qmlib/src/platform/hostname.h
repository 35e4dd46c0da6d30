#ifndef QM_PLATFORM_HOSTNAME_H
#define QM_PLATFORM_HOSTNAME_H

#include <string>

// This machine's host name, or "" when the system gives none.
std::string HostName();

#endif
