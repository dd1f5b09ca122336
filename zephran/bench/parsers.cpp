// Zephran against a hand-written loop and, when installed, PEGTL and Boost Spirit X3.
#include "Data/Zephran/ByteString.hpp"
#include "Data/Zephran/ByteString/Char8.hpp"
#include "Data/ByteString/Lazy.hpp"
#include "Data/Zephran/ByteString/Lazy.hpp"
#include "Data/Zephran/Zepto.hpp"

#include "heap.hpp"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <malloc.h>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#if defined(QZ_HAVE_PEGTL)
#include <tao/pegtl.hpp>
#endif
#if defined(QZ_HAVE_SPIRIT_X3)
#include <boost/spirit/home/x3.hpp>
#endif

using namespace qz;
namespace T = qz::Data::Zephran::Internal::Types;
namespace C = qz::Data::Zephran::Combinator;
namespace I = qz::Data::Zephran::Internal;
namespace ZB = qz::Data::Zephran::ByteString;
using BS = qz::Data::ByteString::ByteString;

namespace {


const std::string& letters() {
    static const std::string s(1 << 20, 'q');
    return s;
}

bool isLetter(Word8 w) { return w >= 'a' && w <= 'z'; }
// The test as a C++ user writes it inline (the function above is called through a pointer).
constexpr auto letterTest = [](Word8 w) { return w >= 'a' && w <= 'z'; };

void Zephran_skipMany(benchmark::State& st) {
    BS in(letters());
    auto p = C::skipMany(I::satisfyElem<BS>(letterTest));
    for (auto _ : st) benchmark::DoNotOptimize(ZB::parse(p, in));
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(in.size()));
}
void Zephran_many(benchmark::State& st) {
    BS in(letters());
    auto p = qz::many(I::satisfyElem<BS>(letterTest));
    for (auto _ : st) benchmark::DoNotOptimize(ZB::parse(p, in));
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(in.size()));
}
void HandLoop_skipLetters(benchmark::State& st) {
    const std::string& in = letters();
    for (auto _ : st) {
        std::size_t i = 0;
        while (i < in.size() && isLetter(static_cast<Word8>(in[i]))) ++i;
        benchmark::DoNotOptimize(i);
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(in.size()));
}
// many over n MiB fed in 4 KiB pieces: the time should grow linearly with n (buffer appends
// and collected values amortised O(1)).
void Zephran_manyPieces4K(benchmark::State& st) {
    std::string s(static_cast<std::size_t>(st.range(0)) << 20, 'q');
    auto p = qz::many(I::satisfyElem<BS>(letterTest));
    for (auto _ : st) {
        std::size_t off = 4096;
        auto r = ZB::parseWith([&] {
            std::size_t at = std::min(off, s.size());
            off += 4096;
            return BS(s.data() + at, std::min<std::size_t>(4096, s.size() - at));
        }, p, BS(s.data(), 4096));
        benchmark::DoNotOptimize(r);
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(s.size()));
}
BENCHMARK(Zephran_skipMany);
BENCHMARK(Zephran_many);
BENCHMARK(Zephran_manyPieces4K)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);
BENCHMARK(HandLoop_skipLetters);

// Nested bracketed comma lists of digits, summed; the top-level list grows to at least n bytes.
std::string nestedInput(std::size_t n = 0) {
    std::string s = "[";
    for (int i = 0; i < 20000 || s.size() + 1 < n; ++i) {
        if (i) s += ',';
        s += (i % 3 == 0) ? "[12,[3,45],6]" : "789";
    }
    return s + "]";
}
// The nested input every row reads, made once: each row reads the same bytes at the same
// place, rather than a copy wherever the heap happens to put it for that row.
const std::string& keptNested() {
    static const std::string s = nestedInput();
    return s;
}
const BS& keptNestedBytes() {
    static const BS b(keptNested());
    return b;
}
T::Parser<BS, Int> list();
const T::Parser<BS, Int>& theList() {
    static const T::Parser<BS, Int> l = list();
    return l;
}
// The item keeps its type, as a C++ user writes a grammar with the typed forms where the
// library offers them: sepBy then inlines the number and the choice. The recursion goes
// through the one erased parser, the list.
auto item() {
    auto digit = I::satisfyElem<BS>([](Word8 w) { return w >= '0' && w <= '9'; });
    auto num = T::fmapP([](const std::vector<Word8>& ds) {
        Int n = 0;
        for (Word8 d : ds) n = n * 10 + (d - '0');
        return n;
    }, T::someP(digit));
    // The recursion: a parser that forwards both of its forms to the list parser.
    auto nested = T::makeParser<Int, BS>(
        [](const T::Buffer<BS>& t, T::Pos pos, T::More more, const T::FailK<BS>& lose, const T::SuccK<BS, Int>& succ) {
            return theList()(t, pos, more, lose, succ);
        },
        [](const T::Buffer<BS>& t, T::Pos& pos, T::More more, T::DCtx& c, std::optional<Int>& out) {
            return theList().direct(t, pos, more, c, out);
        });
    return C::label(num | nested, U"item");
}
T::Parser<BS, Int> list() {
    auto ch = [](char c) { return I::satisfyElem<BS>([c](Word8 w) { return w == static_cast<Word8>(c); }); };
    auto sum = T::fmapP([](const std::vector<Int>& v) {
        Int s = 0;
        for (Int x : v) s += x;
        return s;
    }, C::sepBy(item(), ch(',')));
    return qz::before(T::thenP(ch('['), sum), ch(']'));
}

// The input in 4 KiB pieces, copied out as a reader would hand them over.
constexpr std::size_t pieceSize = 4096;
BS pieceAt(const std::string& s, std::size_t off) {
    std::size_t at = std::min(off, s.size());
    return BS(s.data() + at, std::min(pieceSize, s.size() - at));
}
template <class P>
auto parsePieces(const P& p, const std::string& s) {
    std::size_t off = pieceSize;
    return ZB::parseWith([&] {
        BS piece = pieceAt(s, off);
        off += pieceSize;
        return piece;
    }, p, pieceAt(s, 0));
}

void Zephran_nestedWhole(benchmark::State& st) {
    const BS& in = keptNestedBytes();
    auto p = list();
    for (auto _ : st) benchmark::DoNotOptimize(ZB::parse(p, in));
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(in.size()));
}
void Zephran_nestedPieces4K(benchmark::State& st) {
    const std::string& s = keptNested();
    auto p = list();
    for (auto _ : st) benchmark::DoNotOptimize(parsePieces(p, s));
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(s.size()));
}
// The lazy driver over the same input as a lazy byte string of 4 KiB chunks (built once).
void Zephran_nestedLazy4K(benchmark::State& st) {
    const std::string& s = keptNested();
    std::vector<BS> chunks;
    for (std::size_t off = 0; off < s.size(); off += pieceSize) chunks.push_back(pieceAt(s, off));
    auto in = qz::Data::ByteString::Lazy::fromChunks(chunks);
    auto p = list();
    for (auto _ : st) benchmark::DoNotOptimize(ZB::Lazy::parse(p, in));
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(s.size()));
}
// The lazy driver over the same input held in one chunk, as a strict input converted: the
// driver cannot see that no chunk follows without computing the rest, which it leaves until
// the parser asks, so the chunk is parsed as the first piece of a fed run.
void Zephran_nestedLazyOneChunk(benchmark::State& st) {
    auto in = qz::Data::ByteString::Lazy::fromStrict(keptNestedBytes());
    auto p = list();
    for (auto _ : st) benchmark::DoNotOptimize(ZB::Lazy::parse(p, in));
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(keptNested().size()));
}
// The grammar over n MiB fed in 4 KiB pieces: the time should grow linearly with n.
void Zephran_nestedPiecesMiB(benchmark::State& st) {
    std::string s = nestedInput(static_cast<std::size_t>(st.range(0)) << 20);
    auto p = list();
    for (auto _ : st) benchmark::DoNotOptimize(parsePieces(p, s));
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(s.size()));
}
// The same run through continuations only (no direct runs): what a grammar pays where parsers
// written by hand from run functions alone keep it off the direct path.
void Zephran_nestedContinuations(benchmark::State& st) {
    const BS& in = keptNestedBytes();
    auto p = list();
    int saved = std::exchange(T::detail::directCooldown, 1 << 30);
    for (auto _ : st) {
        T::detail::directCooldown = 1 << 30;
        benchmark::DoNotOptimize(ZB::parse(p, in));
    }
    T::detail::directCooldown = saved;
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(in.size()));
}
BENCHMARK(Zephran_nestedWhole);
BENCHMARK(Zephran_nestedContinuations);
BENCHMARK(Zephran_nestedPieces4K);
BENCHMARK(Zephran_nestedLazy4K);
BENCHMARK(Zephran_nestedLazyOneChunk);
BENCHMARK(Zephran_nestedPiecesMiB)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

#if defined(QZ_HAVE_PEGTL)
namespace pg = tao::pegtl;
struct pg_letters : pg::star<pg::range<'a', 'z'>> {};
void PEGTL_star(benchmark::State& st) {
    const std::string& in = letters();
    for (auto _ : st) {
        pg::memory_input<> mi(in, "");
        benchmark::DoNotOptimize(pg::parse<pg_letters>(mi));
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(in.size()));
}
BENCHMARK(PEGTL_star);

struct pg_list;
struct pg_num : pg::plus<pg::digit> {};
struct pg_item : pg::sor<pg_num, pg_list> {};
struct pg_list : pg::seq<pg::one<'['>, pg::opt<pg::list<pg_item, pg::one<','>>>, pg::one<']'>> {};
template <class R>
struct pg_action : pg::nothing<R> {};
template <>
struct pg_action<pg_num> {
    template <class In>
    static void apply(const In& in, std::vector<Int>& stack) {
        Int n = 0;
        for (char c : in.string_view()) n = n * 10 + (c - '0');
        stack.back() += n;
    }
};
template <>
struct pg_action<pg::one<'['>> {
    static void apply0(std::vector<Int>& stack) { stack.push_back(0); }
};
template <>
struct pg_action<pg_list> {
    template <class In>
    static void apply(const In&, std::vector<Int>& stack) {
        Int v = stack.back();
        stack.pop_back();
        stack.back() += v;
    }
};
void PEGTL_nested(benchmark::State& st) {
    const std::string& s = keptNested();
    for (auto _ : st) {
        std::vector<Int> stack{0};
        pg::memory_input<> mi(s, "");
        benchmark::DoNotOptimize(pg::parse<pg_list, pg_action>(mi, stack));
        benchmark::DoNotOptimize(stack);
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(s.size()));
}
BENCHMARK(PEGTL_nested);
#endif

#if defined(QZ_HAVE_SPIRIT_X3)
void X3_star(benchmark::State& st) {
    namespace x3 = boost::spirit::x3;
    const std::string& in = letters();
    for (auto _ : st) {
        auto it = in.begin();
        benchmark::DoNotOptimize(x3::parse(it, in.end(), *x3::char_('a', 'z')));
        benchmark::DoNotOptimize(it);
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(in.size()));
}
BENCHMARK(X3_star);

namespace xg {
namespace x3 = boost::spirit::x3;
x3::rule<class xlist_tag, Int> const xlist = "xlist";
auto const start = [](auto& ctx) { x3::_val(ctx) = 0; };
auto const add = [](auto& ctx) { x3::_val(ctx) += static_cast<Int>(x3::_attr(ctx)); };
auto const xitem = x3::uint_[add] | xlist[add];
auto const xlist_def = x3::lit('[')[start] >> -(xitem % ',') >> ']';
BOOST_SPIRIT_DEFINE(xlist)
} // namespace xg

// The nested lists summed by an X3 rule, after checking it agrees with the Zephran grammar.
template <class Rule>
void x3Nested(benchmark::State& st, const Rule& rule) {
    const std::string& s = keptNested();
    {
        auto it = s.cbegin();
        Int sum = 0;
        auto z = ZB::parse(list(), keptNestedBytes());
        if (!boost::spirit::x3::parse(it, s.cend(), rule, sum) || it != s.cend() || !z.isDone() || std::get<2>(z).value != sum)
            st.SkipWithError("the two parsers disagree");
    }
    for (auto _ : st) {
        auto it = s.cbegin();
        Int sum = 0;
        benchmark::DoNotOptimize(boost::spirit::x3::parse(it, s.cend(), rule, sum));
        benchmark::DoNotOptimize(sum);
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(s.size()));
}
void X3_nested(benchmark::State& st) { x3Nested(st, xg::xlist); }
BENCHMARK(X3_nested);

// The same grammar with X3 building what the Zephran grammar builds: each number's digits as a
// list, each bracket's values as a list, each summed by an action afterwards.
namespace xl {
namespace x3 = boost::spirit::x3;
x3::rule<class llist_tag, Int> const llist = "llist";
x3::rule<class lnum_tag, Int> const lnum = "lnum";
x3::rule<class litem_tag, Int> const litem = "litem";
auto const toNumber = [](auto& ctx) {
    Int n = 0;
    for (char d : x3::_attr(ctx)) n = n * 10 + (d - '0');
    x3::_val(ctx) = n;
};
auto const sumList = [](auto& ctx) {
    Int s = 0;
    if (const auto& vs = x3::_attr(ctx))
        for (Int x : *vs) s += x;
    x3::_val(ctx) = s;
};
auto const lnum_def = (+x3::digit)[toNumber];
auto const litem_def = lnum | llist;
auto const llist_def = x3::lit('[') >> (-(litem % ','))[sumList] >> ']';
BOOST_SPIRIT_DEFINE(lnum, litem, llist)
} // namespace xl

void X3_nestedLists(benchmark::State& st) { x3Nested(st, xl::llist); }
BENCHMARK(X3_nestedLists);
#endif

// 100k "Name: value\r\n" lines with the zepto parser and by hand.
std::string headerLines() {
    std::string s;
    for (int i = 0; i < 100000; ++i) s += "Name" + std::to_string(i % 97) + ": value " + std::to_string(i) + "\r\n";
    return s;
}
void Zepto_headers(benchmark::State& st) {
    namespace Zp = qz::Data::Zephran::Zepto;
    BS in(headerLines());
    auto line = qz::then_(Zp::takeWhile([](Word8 w) { return w != ':'; }),
                          qz::then_(Zp::string(BS(": ")),
                                    qz::before(Zp::takeWhile([](Word8 w) { return w != '\r'; }), Zp::string(BS("\r\n")))));
    auto p = qz::many(line);
    {
        // Every value, as the hand loop finds them.
        std::vector<BS> expected;
        std::string_view v = in.view();
        for (std::size_t i = 0; i < v.size();) {
            std::size_t c = v.find(':', i), r = v.find('\r', c);
            expected.push_back(in.unsafeSlice(c + 2, r - c - 2));
            i = r + 2;
        }
        auto got = Zp::parse(p, in);
        if (!got.isRight() || got.right() != expected) st.SkipWithError("the parser and the hand loop disagree");
    }
    for (auto _ : st) benchmark::DoNotOptimize(Zp::parse(p, in));
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(in.size()));
}
// The header values by hand: find the colon and the line end, check the bytes after each,
// keep value(offset, length) for each line.
template <class V, class Value>
void handHeaders(benchmark::State& st, std::string_view in, Value value) {
    for (auto _ : st) {
        std::vector<V> values;
        std::size_t i = 0;
        while (i < in.size()) {
            std::size_t c = in.find(':', i);
            if (c == std::string_view::npos || in.compare(c, 2, ": ") != 0) break;
            std::size_t r = in.find('\r', c + 2);
            if (r == std::string_view::npos || in.compare(r, 2, "\r\n") != 0) break;
            values.push_back(value(c + 2, r - c - 2));
            i = r + 2;
        }
        benchmark::DoNotOptimize(values);
    }
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations()) * static_cast<int64_t>(in.size()));
}
void HandLoop_headers(benchmark::State& st) {
    std::string in = headerLines();
    handHeaders<std::string_view>(st, in, [&](std::size_t at, std::size_t n) { return std::string_view(in.data() + at, n); });
}
// The hand loop keeping what the zepto parser keeps: each value as a byte string sharing the
// input (a reference count taken and, when the list goes, given back per value).
void HandLoop_headersSlices(benchmark::State& st) {
    BS in(headerLines());
    handHeaders<BS>(st, in.view(), [&](std::size_t at, std::size_t n) { return in.unsafeSlice(at, n); });
}
BENCHMARK(Zepto_headers);
BENCHMARK(HandLoop_headers);
BENCHMARK(HandLoop_headersSlices);


// The header lines split into name and value slices of the input, held whole and fed in 4 KiB
// pieces, beside X3 and PEGTL building the same views.
namespace B = qz::Data::Zephran::ByteString::Internal;
namespace C8 = qz::Data::Zephran::ByteString::Char8;
using Line = std::pair<BS, BS>;
using Views = std::vector<std::pair<std::string_view, std::string_view>>;

// Built once: the CI's single quick run must not pay for it per row.
const std::string& keptLines() {
    static const std::string s = headerLines();
    return s;
}
const BS& input() {
    static const BS b(keptLines());
    return b;
}

const ZB::Parser<Line>& line() {
    static const ZB::Parser<Line> p = [] {
        // The parts keep their types, so the line's direct run inlines them; the slices are
        // taken by value: the direct run hands them over, so each keeps one count.
        auto name = qz::before(C8::takeTill([](qz::Char c) { return c == U':'; }),
                               qz::then_(C8::char8(U':'), B::skipWhile(C8::isHorizontalSpace)));
        auto value = qz::before(B::takeTill(C8::isEndOfLine), B::endOfLine());
        return ZB::Parser<Line>(T::liftA2P([](BS n, BS v) { return Line(std::move(n), std::move(v)); }, name, value));
    }();
    return p;
}
const ZB::Parser<std::vector<Line>>& lines() {
    static const ZB::Parser<std::vector<Line>> p = qz::many(line());
    return p;
}

// The lines as views of s by hand: what every row must find.
Views expected(std::string_view s) {
    Views out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t c = s.find(':', i), v = s.find_first_not_of(" \t", c + 1), r = s.find('\r', v);
        out.emplace_back(s.substr(i, c - i), s.substr(v, r - v));
        i = r + 2;
    }
    return out;
}
bool same(const std::vector<Line>& got, const Views& want) {
    if (got.size() != want.size()) return false;
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i].first.view() != want[i].first || got[i].second.view() != want[i].second) return false;
    return true;
}

void zephranLines(benchmark::State& st, std::optional<std::vector<Line>> (*run)(const BS&)) {
    const BS& in = input();
    auto r = run(in);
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
// Held whole but run as parse runs it, not knowing the input is complete: the direct runs end
// at the buffer's end, and the lines so far go through the persistent list the continuations
// keep, as every fed run's do.
void Zephran_linesWholeIncomplete(benchmark::State& st) {
    zephranLines(st, [](const BS& in) { return ZB::maybeResult(qz::Data::Zephran::Combinator::feed(B::parse(lines(), in), BS())); });
}
void Zephran_linesPieces4K(benchmark::State& st) {
    zephranLines(st, [](const BS& in) { (void)in;
        return ZB::maybeResult(parsePieces(lines(), keptLines())); });
}
// Small parses as parse runs them: one line decided directly, and three lines whose list stops
// for input at the buffer's end and is then given the end of input (the continuations take the
// lines the direct run decided).
void Zephran_smallLine(benchmark::State& st) {
    const ZB::Parser<Line>& p = line();
    BS in("Host: example.org\r\n");
    for (auto _ : st) benchmark::DoNotOptimize(B::parse(p, in));
}
void Zephran_smallLinesEnded(benchmark::State& st) {
    const ZB::Parser<std::vector<Line>>& p = lines();
    BS in("Host: example.org\r\nAccept: */*\r\nX: 1\r\n");
    for (auto _ : st) benchmark::DoNotOptimize(qz::Data::Zephran::Combinator::feed(B::parse(p, in), BS()));
}
BENCHMARK(Zephran_linesWhole);
BENCHMARK(Zephran_linesWholeIncomplete);
BENCHMARK(Zephran_linesPieces4K);
BENCHMARK(Zephran_smallLine);
BENCHMARK(Zephran_smallLinesEnded);

template <class Run>
void peerLines(benchmark::State& st, Run run) {
    std::string_view in = input().view();
    Views v;
    if (!run(in, v) || v != expected(in)) st.SkipWithError("the parser and the hand loop disagree");
    for (auto _ : st) {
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
    auto line = x3::raw[*(x3::char_ - ':')][onName] >> ':' >> x3::omit[*x3::blank] >>
                x3::raw[*(x3::char_ - x3::char_("\r\n"))][onValue] >> x3::eol;
    const char* b = in.data();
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
struct pg_lines : pg::seq<pg::star<pg_line>, pg::eof> {};
struct pg_state {
    std::string_view name;
    Views& out;
};
template <class R>
struct pg_lines_action : pg::nothing<R> {};
template <>
struct pg_lines_action<pg_name> {
    template <class In>
    static void apply(const In& in, pg_state& s) { s.name = in.string_view(); }
};
template <>
struct pg_lines_action<pg_value> {
    template <class In>
    static void apply(const In& in, pg_state& s) { s.out.emplace_back(s.name, in.string_view()); }
};
bool pegtlLines(std::string_view in, Views& out) {
    pg::memory_input<> mi(in.data(), in.size(), "");
    pg_state s{{}, out};
    return pg::parse<pg_lines, pg_lines_action>(mi, s);
}
void PEGTL_lines(benchmark::State& st) { peerLines(st, pegtlLines); }
BENCHMARK(PEGTL_lines);
#endif

} // namespace
