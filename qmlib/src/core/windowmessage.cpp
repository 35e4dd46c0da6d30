/*
 * Defines TMessage::ClassId, from its own address, only when message.h is absent.
 */
#include "windowmessage.h"

#if !__has_include("message.h")
std::intptr_t TMessage::ClassId() { return reinterpret_cast<std::intptr_t>(&TMessage::ClassId); }
#endif
