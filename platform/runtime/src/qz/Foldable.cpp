#include "qz/Foldable.hpp"

#include <stdexcept>
#include <string>

namespace qz::detail {

void emptyStructure(const char* method) { errorWithoutStackTrace(std::string(method) + ": empty structure"); }

void failedActionGaveAValue() { throw std::logic_error("qz::detail::failAs: a failed action gave a value"); }

} // namespace qz::detail
