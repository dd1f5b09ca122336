/*
 * Raises the error for folds that need at least one element.
 */
#include "qz/Foldable.hpp"

#include <string>

namespace qz::detail {

void emptyStructure(const char* method) { errorWithoutStackTrace(std::string(method) + ": empty structure"); }

} // namespace qz::detail
