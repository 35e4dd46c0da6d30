#ifndef QM_SCRIPTRESOURCE_H
#define QM_SCRIPTRESOURCE_H

#include "base/str.h"

// The platform's translation of a resource name; without a platform object,
// the name itself when such a file can be opened, else "".
str TranslateScriptResource(str name);

#endif
