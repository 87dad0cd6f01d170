/*
 * Returns a constant 2; the quoted include normally finds this folder's low.h first.
 */
#include "low.h"

int twinValue()
{
    return 2;
}
