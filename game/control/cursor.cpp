/*
 * Builds the single cursor on the first call and shares it.
 */
#include "control/cursor.h"

TCursor* TCursor::GetInstance()
{
    static TCursor cursor;
    return &cursor;
}
