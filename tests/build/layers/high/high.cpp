/*
 * Builds on the lower layer: lowValue() returns 1, so highValue() gives 2.
 */
#include "high.h"
#include "low.h"

int highValue()
{
    return lowValue() + 1;
}
