// Reaches a header of the library above it.
#include "high.h"

int lowUp()
{
    return highValue();
}
