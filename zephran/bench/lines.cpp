// 100k "Name: value\r\n" lines split into name and value slices of the input, by the byte-string
// parser (held whole and fed in 4 KiB pieces) and, when installed, by Spirit X3 and PEGTL
// building the same views.
#include "Data/Zephran/ByteString.hpp"
#include "Data/Zephran/ByteString/Char8.hpp"

#include <benchmark/benchmark.h>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#if defined(QZ_HAVE_PEGTL)
#include <tao/pegtl.hpp>
#endif
#if defined(QZ_HAVE_SPIRIT_X3)
#include <boost/spirit/home/x3.hpp>
#endif

namespace {

namespace B = qz::Data::Zephran::ByteString::Internal;
namespace C8 = qz::Data::Zephran::ByteString::Char8;
namespace T = qz::Data::Zephran::Internal::Types;
namespace ZB = qz::Data::Zephran::ByteString;
using BS = qz::Data::ByteString::ByteString;
using Line = std::pair<BS, BS>;
using Views = std::vector<std::pair<std::string_view, std::string_view>>;

// Built once: the CI's single quick run must not pay for it per row.
const BS& input() {
    static const BS b = [] {
        std::string s;
        // Index 100, for example, gives "Name3: value 100\r\n". The line lengths vary, so the 4
        // KiB cuts fall at different places within a line.
        for (int i = 0; i < 100000; ++i) s += "Name" + std::to_string(i % 97) + ": value " + std::to_string(i) + "\r\n";
        return BS(std::string_view(s));
    }();
    return b;
}

const B::Parser<std::vector<Line>>& lines() {
    static const B::Parser<std::vector<Line>> p = [] {
        // The colon and the blanks after it are consumed but left out of the slice, so the value
        // starts at its first non-blank byte.
        B::Parser<BS> name = qz::before(C8::takeTill([](qz::Char c) { return c == U':'; }),
                                        qz::then_(C8::char8(U':'), B::skipWhile(C8::isHorizontalSpace)));
        B::Parser<BS> value = qz::before(B::takeTill(C8::isEndOfLine), B::endOfLine());
        B::Parser<Line> line = T::liftA2P([](const BS& n, const BS& v) { return Line(n, v); }, name, value);
        // many ends without an error at the first line that does not parse, so a short list shows
        // up only when same() compares it with expected().
        return B::Parser<std::vector<Line>>(qz::many(line));
    }();
    return p;
}

// The lines as views of s by hand: what every row must find.
Views expected(std::string_view s) {
    Views out;
    for (std::size_t i = 0; i < s.size();) {
        // For "Name0: value 0\r\n" at i = 0: c = 5, v = 7, r = 14, giving "Name0" and "value 0",
        // and the next line starts at 16. The searches are not checked for npos, so every line of
        // s needs a colon and a "\r\n"; an empty value is fine, as v then equals r.
        std::size_t c = s.find(':', i), v = s.find_first_not_of(" \t", c + 1), r = s.find('\r', v);
        out.emplace_back(s.substr(i, c - i), s.substr(v, r - v));
        i = r + 2;
    }
    return out;
}
// Compares bytes, not addresses, so slices of a buffer joined from pieces can match views of the
// input. The size test comes first because want is indexed by got's positions.
bool same(const std::vector<Line>& got, const Views& want) {
    if (got.size() != want.size()) return false;
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i].first.view() != want[i].first || got[i].second.view() != want[i].second) return false;
    return true;
}

constexpr std::size_t pieceSize = 4096;
BS pieceAt(const BS& s, std::size_t off) {
    // substr throws when its start is beyond the end, so off is clamped. From the end onwards the
    // piece is empty, which parseWith takes as the end of input.
    std::size_t at = std::min(off, s.size());
    return BS(std::string_view(s.view().substr(at, pieceSize)));
}
ZB::Result<std::vector<Line>> parsePieces(const BS& s) {
    // Starts at the second piece because the first is passed to parseWith directly. An input of
    // 10000 bytes arrives as 4096, 4096 and 1808 bytes, then empty pieces.
    std::size_t off = pieceSize;
    return ZB::parseWith([&] {
        BS piece = pieceAt(s, off);
        off += pieceSize;
        return piece;
    }, lines(), pieceAt(s, 0));
}

void zephranLines(benchmark::State& st, std::optional<std::vector<Line>> (*run)(const BS&)) {
    const BS& in = input();
    auto r = run(in);
    // Checked once, outside the timed loop; after SkipWithError the loop below runs no iterations.
    if (!r || !same(*r, expected(in.view()))) st.SkipWithError("the parser and the hand loop disagree");
    for (auto _ : st) benchmark::DoNotOptimize(run(in));
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(in.size()));
}
void Zephran_linesWhole(benchmark::State& st) {
    zephranLines(st, [](const BS& in) -> std::optional<std::vector<Line>> {
        auto r = B::parseOnly(lines(), in);
        if (!r.isRight()) return std::nullopt;
        return std::move(r.right());
    });
}
void Zephran_linesPieces4K(benchmark::State& st) {
    zephranLines(st, [](const BS& in) { return ZB::maybeResult(parsePieces(in)); });
}
BENCHMARK(Zephran_linesWhole);
BENCHMARK(Zephran_linesPieces4K);

template <class Run>
void peerLines(benchmark::State& st, Run run) {
    std::string_view in = input().view();
    Views v;
    if (!run(in, v) || v != expected(in)) st.SkipWithError("the parser and the hand loop disagree");
    for (auto _ : st) {
        // A fresh vector each time keeps lines from piling up across iterations, and puts its
        // growth in the timing, as for the rows that return a new list.
        Views out;
        benchmark::DoNotOptimize(run(in, out));
        benchmark::DoNotOptimize(out);
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(in.size()));
}

#if defined(QZ_HAVE_SPIRIT_X3)
bool x3Lines(std::string_view in, Views& out) {
    namespace x3 = boost::spirit::x3;
    std::string_view name;
    auto view = [](const auto& r) { return std::string_view(r.begin(), static_cast<std::size_t>(r.end() - r.begin())); };
    auto onName = [&](auto& ctx) { name = view(x3::_attr(ctx)); };
    auto onValue = [&](auto& ctx) { out.emplace_back(name, view(x3::_attr(ctx))); };
    // The actions run as the parts match: onName stores the name that onValue pairs up. At the end
    // of the input one more attempt matches an empty name and fails on ':', before onValue could
    // add a pair.
    auto line = x3::raw[*(x3::char_ - ':')][onName] >> ':' >> x3::omit[*x3::blank] >>
                x3::raw[*(x3::char_ - x3::char_("\r\n"))][onValue] >> x3::eol;
    const char* b = in.data();
    // A repetition succeeds even on zero lines, so only b reaching the end shows that the whole
    // input was parsed.
    return x3::parse(b, in.data() + in.size(), *line) && b == in.data() + in.size();
}
void X3_lines(benchmark::State& st) { peerLines(st, x3Lines); }
BENCHMARK(X3_lines);
#endif

#if defined(QZ_HAVE_PEGTL)
namespace pg = tao::pegtl;
struct pg_name : pg::star<pg::not_one<':'>> {};
struct pg_value : pg::star<pg::not_one<'\r', '\n'>> {};
struct pg_line : pg::seq<pg_name, pg::one<':'>, pg::star<pg::blank>, pg_value, pg::eol> {};
// eof makes leftover input a failure, as the end check does in x3Lines.
struct pg_lines : pg::seq<pg::star<pg_line>, pg::eof> {};
// Carries the name from one action to the next; out refers to the caller's vector, which must
// outlive the parse.
struct pg_state {
    std::string_view name;
    Views& out;
};
template <class R>
struct pg_action : pg::nothing<R> {};
template <>
struct pg_action<pg_name> {
    template <class In>
    static void apply(const In& in, pg_state& s) { s.name = in.string_view(); }
};
template <>
struct pg_action<pg_value> {
    template <class In>
    static void apply(const In& in, pg_state& s) { s.out.emplace_back(s.name, in.string_view()); }
};
bool pegtlLines(std::string_view in, Views& out) {
    // The input is read in place, so the views the actions store point into in's bytes and stay
    // valid only as long as those do.
    pg::memory_input<> mi(in.data(), in.size(), "");
    pg_state s{{}, out};
    return pg::parse<pg_lines, pg_action>(mi, s);
}
void PEGTL_lines(benchmark::State& st) { peerLines(st, pegtlLines); }
BENCHMARK(PEGTL_lines);
#endif

} // namespace
