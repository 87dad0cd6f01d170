/*
 * Declares lowValue(), the one function highValue() needs from this layer.
 */
#pragma once
int lowValue();
