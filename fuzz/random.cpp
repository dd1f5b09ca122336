// The SplitMix generators' text reader and the condensed-table builders on untrusted input.
// Reader: every parse leaves a suffix of the input, has an odd gamma, and shows as text that
// reads back to the same generator. Builders (integer weights, probabilities, weights, Poisson
// and binomial): either the module's own error, or a table whose thresholds match its four
// tables, whose draws all land inside them, and whose outcomes keep their input order.
#include "common.hpp"

#include "Data/Vector.hpp"
#include "System/Random/MWC/CondensedTable.hpp"
#include "System/Random/SplitMix.hpp"
#include "System/Random/SplitMix32.hpp"
#include "qz/Exception.hpp"
#include "qz/Read.hpp"
#include "qz/Show.hpp"
#include "qz/Utf8.hpp"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace random_cpp {

using namespace qz;
namespace CT = qz::System::Random::MWC::CondensedTable;

using qz_fuzz::isSuffix;

template <class G>
void checkReader(std::u32string_view s, Int prec) {
    for (const auto& [g, rest] : readsPrec<G>(prec, s)) {
        qz_fuzz::require(isSuffix(rest, s), "SMGen reader: the rest is not a suffix of the input");
        qz_fuzz::require((g.gamma & 1) == 1, "SMGen reader: an even gamma was read");
        const String shown = show(g);
        auto back = reads<G>(shown);
        qz_fuzz::require(back.size() == 1 && back[0].first == g && back[0].second.empty(),
                         "SMGen reader: the shown form does not read back");
    }
}

// The table's shape: thresholds from the lengths, every draw inside its table, and outcomes
// (their input positions, when `ordered`) never decreasing within a table.
template <class T>
void checkTable(const T& t, bool ordered) {
    constexpr Word64 full = Word64{1} << 32;
    qz_fuzz::require(t.na == static_cast<Word64>(t.aa.basicLength()) << 24, "table: na");
    qz_fuzz::require(t.nb == t.na + (static_cast<Word64>(t.bb.basicLength()) << 16), "table: nb");
    qz_fuzz::require(t.nc == t.nb + (static_cast<Word64>(t.cc.basicLength()) << 8), "table: nc");
    const bool single = t.aa.basicLength() == 256 && t.na == full;
    qz_fuzz::require(single || t.nc + static_cast<Word64>(t.dd.basicLength()) == full, "table: the weights do not sum to 2^32");
    for (const auto* v : {&t.aa, &t.bb, &t.cc, &t.dd})
        for (Int i = 1; ordered && i < v->basicLength(); ++i)
            qz_fuzz::require(v->basicUnsafeIndex(i - 1) <= v->basicUnsafeIndex(i), "table: outcomes out of input order");
}

template <class F>
void build(F&& f, bool ordered = true) {
    try {
        checkTable(f(), ordered);
    } catch (const ErrorCall&) {
    }
}

Double doubleAt(qz_fuzz::Input& in) {
    std::uint8_t b[8];
    for (auto& x : b) x = in.byte();
    Double d;
    std::memcpy(&d, b, sizeof d);
    return d;
}
Word32 wordAt(qz_fuzz::Input& in) {
    Word32 w = 0;
    for (int k = 0; k < 4; ++k) w = (w << 8) | in.byte();
    return w;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qz_fuzz::Input in{data, size};
    const std::uint8_t sel = in.byte();
    switch (sel % 6) {
    case 0: {
        const String s = fromUtf8(in.rest());
        const Int prec = (sel & 0x80) ? 11 : 0;
        checkReader<System::Random::SplitMix::SMGen>(s, prec);
        checkReader<System::Random::SplitMix32::SMGen>(s, prec);
        break;
    }
    case 1: {
        std::vector<std::pair<Int, Word32>> ps;
        for (Int i = 0; in.n >= 4 && i < 4096; ++i) ps.emplace_back(i, wordAt(in));
        build([&] { return CT::tableFromIntWeights(Data::Vector::Vector<std::pair<Int, Word32>>::fromList(ps)); });
        break;
    }
    case 2:
    case 3: {
        std::vector<std::pair<Int, Double>> ps;
        for (Int i = 0; in.n >= 8 && i < 4096; ++i) ps.emplace_back(i, doubleAt(in));
        const auto v = Data::Vector::Vector<std::pair<Int, Double>>::fromList(ps);
        if (sel % 6 == 2) build([&] { return CT::tableFromProbabilities(v); });
        else build([&] { return CT::tableFromWeights(v); });
        break;
    }
    case 4: {
        // Tables of large means hold millions of outcomes: beyond 10^5 only the values that
        // fail at once are tried.
        const Double lambda = doubleAt(in);
        if (std::isfinite(lambda) && lambda > 1e5 && lambda < 0x1p63) break;
        build([&] { return CT::tablePoisson(lambda); }, false);
        break;
    }
    default: {
        const Int n = static_cast<Int>(wordAt(in) % 100000) - 10;
        const Double p = doubleAt(in);
        build([&] { return CT::tableBinomial(n, p); });
        break;
    }
    }
    return 0;
}

} // namespace random_cpp
