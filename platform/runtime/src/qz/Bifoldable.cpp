/*
 * Raises the error shared by folds that find no value to return.
 */
#include "qz/Bifoldable.hpp"

#include "qz/Exception.hpp"

#include <string>

namespace qz::detail {

void biEmptyStructure(const char* function) { errorWithoutStackTrace(std::string(function) + ": empty structure"); }

} // namespace qz::detail
