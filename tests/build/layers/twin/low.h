/*
 * Shares its file name with layers/low/low.h but declares only twinValue().
 */
#pragma once
int twinValue();
