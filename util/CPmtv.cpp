/*
 * Supplies the out-of-line default constructor of the stateless library class.
 */
#include "pmtv.h"

CPmtv::CPmtv() = default;
