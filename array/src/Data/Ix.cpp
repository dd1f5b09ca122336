#include "Data/Ix.hpp"

#include "qz/Utf8.hpp"

namespace qz::Data::Ix {

namespace detail {

void indexOutOfRange(const char* type, const String& index, const String& bounds) {
    std::string msg = "Ix{";
    msg += type;
    msg += "}.index: Index (";
    msg += toUtf8(index);
    msg += ") out of range (";
    msg += toUtf8(bounds);
    msg += ")";
    errorWithoutStackTrace(std::move(msg));
}

void hopelessIndexError() { errorWithoutStackTrace("Error in array index"); }

} // namespace detail

using Orvik::Num::Integer::Integer;

Int IxInstance<Integer>::unsafeIndex(const Bounds<Integer>& b, const Integer& i) {
    return Orvik::Num::Integer::integerToInt(Orvik::Num::Integer::integerSub(i, b.first));
}

Int IxInstance<Integer>::index(const Bounds<Integer>& b, const Integer& i) {
    if (!inRange(b, i)) detail::indexOutOfRangeShown<Integer>("Integer", b, i);
    Integer d = Orvik::Num::Integer::integerSub(i, b.first);
    if (!d.isIS()) throwOverflow();
    return d.smallInt();
}

Int IxInstance<Integer>::rangeSize(const Bounds<Integer>& b) {
    if (b.second < b.first) return 0;
    Integer d = Orvik::Num::Integer::integerAdd(Orvik::Num::Integer::integerSub(b.second, b.first),
                                                Orvik::Num::Integer::integerOne());
    if (!d.isIS()) throwOverflow();
    return d.smallInt();
}

std::vector<Integer> IxInstance<Integer>::range(const Bounds<Integer>& b) {
    std::vector<Integer> out;
    Int n = rangeSize(b);
    out.reserve(static_cast<std::size_t>(n));
    forEachIndex(b, [&](const Integer& i) { out.push_back(i); });
    return out;
}

} // namespace qz::Data::Ix
