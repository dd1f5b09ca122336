/*
 * Joins and repeats encoder actions by combining the builders they carry, left bytes first, and
 * runs an action by turning its builder into a lazy byte string.
 */
#include "Data/Binary/Put.hpp"

#include "qz/Exception.hpp"

namespace qz::Data::Binary::Put {

LazyByteString runPut(const Put& p) { return qz::Data::ByteString::Builder::toLazyByteString(p.unPut.builder); }

Put flush() {
    static const Put f = tell(qz::Data::ByteString::Builder::flush());
    return f;
}

Put mconcat(const std::vector<Put>& ps) {
    Builder b;
    for (const Put& p : ps) b += p.unPut.builder;
    return tell(std::move(b));
}

Put sconcat(const std::vector<Put>& ps) {
    if (ps.size() == 1) return ps.front();
    return mconcat(ps);
}

Put stimes(Int n, const Put& p) {
    if (n <= 0) qz::errorWithoutStackTrace("stimes: positive multiplier expected");
    if (n == 1) return p;
    // Square and multiply: a number of appends logarithmic in n.
    Builder acc;
    // sq doubles from one copy of p, and acc takes it where n has a bit set: for 6, 2 copies and
    // then 4.
    Builder sq = p.unPut.builder;
    bool have = false;
    while (n > 0) {
        if (n % 2 != 0) {
            acc = have ? acc + sq : sq;
            have = true;
        }
        n /= 2;
        if (n > 0) sq = sq + sq;
    }
    return tell(std::move(acc));
}

} // namespace qz::Data::Binary::Put
