#ifndef QM_HISCOREGUID_H
#define QM_HISCOREGUID_H

#include "base/str.h"

#include <cstddef>
#include <cstdint>

// A new 32-character row identifier: "%08x%08x%08x%08x" of the low and the
// high half of the machine value, the time in seconds and rand().
str qmGenerateGUIDStr();

// The stable per-machine value: a salted hash of the machine id
// (/etc/machine-id, else /var/lib/dbus/machine-id, else the host name),
// never the id itself. Computed once.
uint64_t qmMachineValue();

// The salted hash of an id text of n bytes.
uint64_t qmHashMachineId(const char* id, size_t n);

// The first line of a machine-id file without surrounding blanks, "" when
// it cannot be read.
str qmReadMachineId(const char* path);

#endif
