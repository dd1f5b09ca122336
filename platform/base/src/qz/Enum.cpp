/*
 * Builds the message texts of failed enumeration operations and raises them through
 * errorWithoutStackTrace. The instances in Enum.hpp call these functions after their own range
 * checks and rely on them never returning: succ, for one, would otherwise go on to compute x + 1
 * past the maximum.
 */
#include "qz/Enum.hpp"

#include "qz/Exception.hpp"

#include <limits>
#include <string>

namespace qz {

// Both bounds are inclusive: toEnum<Word8>(300) reports tag (300) and bounds (0,255).
void toEnumError(std::string_view type, Int tag, std::pair<Int, Int> bounds) {
    errorWithoutStackTrace("Enum.toEnum{" + std::string(type) + "}: tag (" + std::to_string(tag) +
                           ") is outside of bounds (" + std::to_string(bounds.first) + "," +
                           std::to_string(bounds.second) + ")");
}
void succError(std::string_view type) {
    errorWithoutStackTrace("Enum.succ{" + std::string(type) +
                           "}: tried to take `succ' of maxBound");
}
void predError(std::string_view type) {
    errorWithoutStackTrace("Enum.pred{" + std::string(type) +
                           "}: tried to take `pred' of minBound");
}

namespace EnumDetail {

void badArgument(std::string_view type, std::string_view method) {
    errorWithoutStackTrace("Prelude.Enum." + std::string(type) + "." + std::string(method) +
                           ": bad argument");
}
// Int's text puts the type after the method, so succError("Int") would not produce it.
void intSuccError() {
    errorWithoutStackTrace("Prelude.Enum.succ{Int}: tried to take `succ' of maxBound");
}
void intPredError() {
    errorWithoutStackTrace("Prelude.Enum.pred{Int}: tried to take `pred' of minBound");
}
// Word's maximum does not fit the Int pair toEnumError takes, so it is printed from Word directly.
// Only negative tags lead here.
void wordToEnumError(std::string_view type, Int tag) {
    errorWithoutStackTrace("Enum.toEnum{" + std::string(type) + "}: tag (" + std::to_string(tag) +
                           ") is outside of bounds (0," +
                           std::to_string(std::numeric_limits<Word>::max()) + ")");
}
// Raised for values from 9223372036854775808 up, which Int cannot hold.
void wordFromEnumError(std::string_view type, Word value) {
    errorWithoutStackTrace("Enum.fromEnum{" + std::string(type) + "}: value (" +
                           std::to_string(value) + ") is outside of Int's bounds (" +
                           std::to_string(std::numeric_limits<Int>::min()) + "," +
                           std::to_string(std::numeric_limits<Int>::max()) + ")");
}
// A negative number is shown in parentheses, as at the precedence of an argument.
void chrError(Int n) {
    // So -1 ends the message as "(-1)", and 1114112, one past the last Char, as "1114112".
    errorWithoutStackTrace("Prelude.chr: bad argument: " +
                           (n < 0 ? "(" + std::to_string(n) + ")" : std::to_string(n)));
}

} // namespace EnumDetail
} // namespace qz
