/*
 * Raises the worker pools' error for a bad thread count.
 */
#include "Ravelo/Internals/Async.hpp"

#include <string>

namespace qz::Ravelo::Internals::Async {

// Callers test the count first; this never returns.
void poolCountError(const char* name) { error(std::string(name) + ": number of threads < 1", CallStack::at("error")); }

} // namespace qz::Ravelo::Internals::Async
