/*
 * Defines the one non-template function of the semigroup wrappers, their shared error exit.
 */
#include "Data/Semigroup.hpp"

#include "qz/Exception.hpp"

namespace qz::Data::Semigroup {

// Must never return, since the header declares it [[noreturn]].
void stimesError() { errorWithoutStackTrace("stimes: positive multiplier expected"); }

} // namespace qz::Data::Semigroup
