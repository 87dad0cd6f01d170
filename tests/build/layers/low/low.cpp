/*
 * Supplies the constant 1 that highValue() in the layer above increments.
 */
#include "low.h"

int lowValue()
{
    return 1;
}
