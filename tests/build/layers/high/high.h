/*
 * Declares highValue() without including low.h, so includers don't pick up lowValue().
 */
#pragma once
int highValue();
