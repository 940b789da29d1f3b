/*
 * Holds the bounds error that each record list's Items raises.
 */
#include "UWords.h"

namespace corvelle {

// The message shows the rejected index as passed, negative values included.
void RaiseListIndexError(int index) { throw EStringListError(Format("List index out of bounds (%d)", index)); }

}  // namespace corvelle
