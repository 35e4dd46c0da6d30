#include "platform.h"

// Placeholder until the platform object exists.
TPlatform* TPlatform::GetInstance() { return nullptr; }
