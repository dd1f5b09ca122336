/*
 * Raises the error that asking for an Integer's bit size ends in.
 */
#include "qz/Bits.hpp"

#include "qz/Exception.hpp"

namespace qz::NumDetail {

void integerBitSizeError() { errorWithoutStackTrace("Data.Bits.bitSize(Integer)"); }

} // namespace qz::NumDetail
