// Whole grammars side by side, each in one run:
//   json:  a JSON-like grammar over 1 MB into a value tree, through Morlin over each of the five
//          streams, against Boost.Spirit X3 (what a C++ user would pick) and a hand-written
//          recursive-descent parser building the same tree;
//   arith: arithmetic expressions over 1 MB through buildExpressionParser, evaluated to Int64,
//          against X3 with semantic actions.
// Each reports bytes_per_char: heap bytes allocated per input character (all allocations,
// freed or not), and peak_live: the most heap held at once during one parse.
#include "grammars.hpp"

#include "Data/ByteString.hpp"
#include "Data/ByteString/Lazy.hpp"
#include "Data/Text.hpp"
#include "Data/Text/Lazy.hpp"

#include "qz_bench/HeapCount.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <malloc.h>
#include <random>
#include <string>

#if QZ_HAVE_SPIRIT_X3
#include <boost/fusion/include/std_pair.hpp>
#include <boost/spirit/home/x3.hpp>
#endif


namespace {

using namespace morlin_grammars;
namespace BS = qz::Data::ByteString;
namespace LBS = qz::Data::ByteString::Lazy;
namespace T = qz::Data::Text;
namespace LT = qz::Data::Text::Lazy;

// About 1 MB of JSON, fixed seed: objects of strings (some escaped), numbers, literals, arrays.
const std::string& jsonInput() {
    // Built on the first call and kept for the whole process, so the parsers being compared read
    // the same bytes. The benchmarks call this before measuring starts, which keeps generation out
    // of their figures.
    static const std::string s = [] {
        std::mt19937 g(42);
        std::string out = "[";
        int i = 0;
        // The size is tested before an object is added, so the text passes 2^20 bytes by at most
        // one object, its separator and the closing bracket.
        while (out.size() < (1u << 20)) {
            if (i++) out += ",\n ";
            out += "{\"id\": " + std::to_string(g() % 100000) + ", \"name\": \"item\\t" + std::to_string(g() % 1000) +
                   "\\\"q\\\"\", \"price\": " + std::to_string(g() % 1000) + "." + std::to_string(g() % 100) +
                   "e-1, \"tags\": [\"a\", \"bc\", true, false, null], \"nested\": {\"x\": [1, 2, [3, -4.5]]}}";
        }
        return out + "]";
    }();
    return s;
}
// About 1 MB of arithmetic, fixed seed, no zero divisors.
const std::string& arithInput() {
    static const std::string s = [] {
        std::mt19937 g(7);
        std::string out;
        int i = 0;
        const char* ops[] = {" + ", " - ", " * ", " / "};
        while (out.size() < (1u << 20)) {
            if (i++) out += ops[g() % 4];
            // Whichever operand follows " / " is nonzero: a number from 1 to 1000, a product of
            // nonzero factors, a power of 1 to 5, or (n - 3) / 2 + 7, which for n = 1 is -1 + 7 =
            // 6. A new kind of operand has to keep this.
            switch (g() % 4) {
            case 0: out += std::to_string(g() % 1000 + 1); break;
            case 1: out += "(" + std::to_string(g() % 100 + 1) + " * -" + std::to_string(g() % 9 + 1) + ")"; break;
            case 2: out += std::to_string(g() % 5 + 1) + "^2^2"; break;
            default: out += "((" + std::to_string(g() % 50 + 1) + " - 3) / 2 + 7)"; break;
            }
        }
        return out;
    }();
    return s;
}

// Declared without a body, so a stream type with no specialization below fails to link instead of
// getting some default conversion.
template <class S>
S makeInput(const std::string& s);
template <>
Prim::StringView makeInput(const std::string& s) {
    // Widens each byte to one Char. That is exact here because both generated inputs are plain
    // ASCII, which also makes bytes and characters the same count in the reports.
    return Prim::StringView(String(s.begin(), s.end()));
}
template <>
BS::ByteString makeInput(const std::string& s) {
    return BS::ByteString(s);
}
template <>
LBS::ByteString makeInput(const std::string& s) {
    std::vector<BS::ByteString> cs;
    // substr shortens the last piece by itself. The input of just over 2^20 bytes becomes 33
    // chunks here and 66 in the lazy text version, so the lazy parsers do cross chunk borders.
    for (std::size_t i = 0; i < s.size(); i += 32000) cs.push_back(BS::ByteString(s.substr(i, 32000)));
    return LBS::fromChunks(cs);
}
template <>
T::Text makeInput(const std::string& s) {
    return T::Text(std::string_view(s));
}
template <>
LT::Text makeInput(const std::string& s) {
    std::vector<T::Text> cs;
    for (std::size_t i = 0; i < s.size(); i += 16000) cs.push_back(T::Text(std::string_view(s).substr(i, 16000)));
    return LT::fromChunks(cs);
}

template <class F>
void measure(benchmark::State& state, std::size_t chars, F run) {
    // The timed iterations run without heap counting; one further run is then counted alone, so
    // the bookkeeping does not slow the timings. run must therefore be repeatable and leave its
    // captured input as it found it.
    for (auto _ : state) run();
    qz_bench::heap::start();
    run();
    qz_bench::heap::stop();
    state.counters["bytes_per_char"] = double(qz_bench::heap::allocated) / double(chars);
    state.counters["peak_live"] = double(qz_bench::heap::peak);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(chars));
}

// For the single-iteration memory rows: the one run is both timed and counted.
template <class F>
void measureOnce(benchmark::State& state, std::size_t chars, F run) {
    // The counters are read after the loop and describe a single run, which is why the benchmarks
    // using this are registered with Iterations(1).
    for (auto _ : state) {
        qz_bench::heap::start();
        run();
        qz_bench::heap::stop();
    }
    state.counters["bytes_per_char"] = double(qz_bench::heap::allocated) / double(chars);
    state.counters["peak_live"] = double(qz_bench::heap::peak);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(chars));
}

// Counts a value and everything below it; object keys are not counted. One generated object gives
// 17: itself, three scalars, 1 + 5 for "tags", and 1 + 6 for "nested", whose array holds two
// numbers and an inner array of two.
std::size_t countNodes(const JValue& v) {
    std::size_t n = 1;
    if (auto* a = std::get_if<std::shared_ptr<const JArray>>(&v.v))
        for (const auto& x : **a) n += countNodes(x);
    if (auto* o = std::get_if<std::shared_ptr<const JObject>>(&v.v))
        for (const auto& x : **o) n += countNodes(x.second);
    return n;
}

template <class S>
void BM_JsonMorlin(benchmark::State& state) {
    // Grammar and input are built once, outside the lambda, so neither enters the time nor the
    // heap figures.
    Json<S> g;
    S in = makeInput<S>(jsonInput());
    measure(state, jsonInput().size(), [&] {
        // Walking the finished tree keeps the optimizer from discarding it. The walk is part of
        // the measured run for all the JSON parsers, so the cost falls on each alike.
        auto r = Prim::parse(g.document, String(), in);
        if (r.isLeft()) state.SkipWithError("parse failed");
        else benchmark::DoNotOptimize(countNodes(r.right()));
    });
}
BENCHMARK(BM_JsonMorlin<T::Text>)->Name("json/morlin_text")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonMorlin<LT::Text>)->Name("json/morlin_lazy_text")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonMorlin<BS::ByteString>)->Name("json/morlin_bytes")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonMorlin<LBS::ByteString>)->Name("json/morlin_lazy_bytes")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonMorlin<Prim::StringView>)->Name("json/morlin_string")->Unit(benchmark::kMillisecond);

// The hand-written parser: recursive descent over the bytes, the same tree.
struct Hand {
    // p is the read position and e is one past the last byte. value and str expect p on the first
    // character of a token and leave it after any white space that follows. After a false return,
    // p and the output argument may be half advanced, so callers give up at once.
    const char* p;
    const char* e;
    void ws() {
        while (p < e && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
    }
    bool str(String& out) {
        if (p == e || *p != '"') return false;
        ++p;
        while (p < e && *p != '"') {
            char c = *p++;
            if (c == '\\') {
                if (p == e) return false;
                char x = *p++;
                switch (x) {
                case 'b': out.push_back(U'\b'); break;
                case 'f': out.push_back(U'\f'); break;
                case 'n': out.push_back(U'\n'); break;
                case 'r': out.push_back(U'\r'); break;
                case 't': out.push_back(U'\t'); break;
                case 'u': {
                    if (e - p < 4) return false;
                    Char v = 0;
                    // Each digit shifts the value by four bits. Setting bit 0x20 folds upper case
                    // to lower, so 'A' and 'a' both give 10: "004A" runs 0, 0, 4, 4 * 16 + 10 =
                    // 74.
                    for (int i = 0; i < 4; ++i) v = v * 16 + Char(std::isdigit(p[i]) ? p[i] - '0' : (p[i] | 0x20) - 'a' + 10);
                    p += 4;
                    out.push_back(v);
                    break;
                }
                // A quote, backslash or slash after the backslash stands for itself.
                default: out.push_back(Char(x));
                }
            } else out.push_back(Char(static_cast<unsigned char>(c)));
        }
        // The loop ends at the closing quote or at the end of input; the latter means an
        // unterminated string.
        if (p == e) return false;
        ++p;
        ws();
        return true;
    }
    bool value(JValue& v) {
        if (p == e) return false;
        if (*p == '{') {
            ++p;
            ws();
            JObject o;
            // An empty object skips the loop. Once inside, a comma commits to another member, so
            // {"a":1,} fails when str meets the brace. Arrays below follow the same pattern.
            if (p < e && *p != '}') {
                for (;;) {
                    String k;
                    if (!str(k) || p == e || *p != ':') return false;
                    ++p;
                    ws();
                    JValue x;
                    if (!value(x)) return false;
                    o.emplace_back(std::move(k), std::move(x));
                    if (p < e && *p == ',') {
                        ++p;
                        ws();
                    } else break;
                }
            }
            if (p == e || *p != '}') return false;
            ++p;
            ws();
            v.v = std::make_shared<const JObject>(std::move(o));
            return true;
        }
        if (*p == '[') {
            ++p;
            ws();
            JArray a;
            if (p < e && *p != ']') {
                for (;;) {
                    JValue x;
                    if (!value(x)) return false;
                    a.push_back(std::move(x));
                    if (p < e && *p == ',') {
                        ++p;
                        ws();
                    } else break;
                }
            }
            if (p == e || *p != ']') return false;
            ++p;
            ws();
            v.v = std::make_shared<const JArray>(std::move(a));
            return true;
        }
        if (*p == '"') {
            String s;
            if (!str(s)) return false;
            v.v = std::move(s);
            return true;
        }
        // The length test comes first so that memcmp never reads past e. What follows the word is
        // not examined here: in [truex] the array code finds 'x' where it needs a comma or bracket
        // and fails.
        auto word = [&](const char* w, JValue x) {
            std::size_t n = std::strlen(w);
            if (std::size_t(e - p) < n || std::memcmp(p, w, n) != 0) return false;
            p += n;
            ws();
            v = std::move(x);
            return true;
        };
        if (*p == 't') return word("true", JValue{true});
        if (*p == 'f') return word("false", JValue{false});
        if (*p == 'n') return word("null", JValue{});
        char* end = nullptr;
        // strtod is not told where the input ends. It relies on the terminating NUL that
        // std::string keeps after its last byte, so Hand must be given a buffer that ends in one.
        double d = std::strtod(p, &end);
        if (end == p) return false;
        p = end;
        ws();
        v.v = d;
        return true;
    }
};

void BM_JsonHand(benchmark::State& state) {
    const std::string& in = jsonInput();
    measure(state, in.size(), [&] {
        Hand h{in.data(), in.data() + in.size()};
        JValue v;
        h.ws();
        // value accepts a valid prefix, so the position must also be compared with the end to
        // reject trailing text.
        if (!h.value(v) || h.p != h.e) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(countNodes(v));
    });
}
BENCHMARK(BM_JsonHand)->Name("json/hand_written")->Unit(benchmark::kMillisecond);

void BM_ArithMorlin(benchmark::State& state) {
    Arith<T::Text> g;
    T::Text in = makeInput<T::Text>(arithInput());
    measure(state, arithInput().size(), [&] {
        auto r = Prim::parse(g.document, String(), in);
        if (r.isLeft()) state.SkipWithError("parse failed");
        else benchmark::DoNotOptimize(r.right());
    });
}
BENCHMARK(BM_ArithMorlin)->Name("arith/morlin_text")->Unit(benchmark::kMillisecond);

#if QZ_HAVE_SPIRIT_X3
namespace x3 = boost::spirit::x3;

namespace xjson {
// The rules refer to one another in a circle (value, members, member, value), so they are all
// declared with their attribute types before any definition.
x3::rule<class value_tag, JValue> const value = "value";
x3::rule<class string_tag, String> const string_ = "string";
x3::rule<class member_tag, std::pair<String, JValue>> const member = "member";
x3::rule<class members_tag, JObject> const members = "members";
x3::rule<class elements_tag, JArray> const elements = "elements";
auto const escape = x3::lit('\\') >> (x3::lit('b') >> x3::attr(U'\b') | x3::lit('f') >> x3::attr(U'\f') | x3::lit('n') >> x3::attr(U'\n') |
                                      x3::lit('r') >> x3::attr(U'\r') | x3::lit('t') >> x3::attr(U'\t') |
                                      x3::lit('u') >> x3::uint_parser<char32_t, 16, 4, 4>() | x3::char_("\"\\/"));
// lexeme switches off the white space skipper, without which blanks inside strings would be lost.
auto const string__def = x3::lexeme['"' >> *(escape | (x3::char_ - '"' - '\\')) >> '"'];
// Once a rule definition carries semantic actions, X3 no longer fills its attribute automatically,
// so each alternative of value must store its own result. The containers are wrapped just as in
// the hand-written parser, giving the same tree.
auto const toObject = [](auto& ctx) { x3::_val(ctx).v = std::make_shared<const JObject>(std::move(x3::_attr(ctx))); };
auto const toArray = [](auto& ctx) { x3::_val(ctx).v = std::make_shared<const JArray>(std::move(x3::_attr(ctx))); };
auto const toString = [](auto& ctx) { x3::_val(ctx).v = std::move(x3::_attr(ctx)); };
auto const toNumber = [](auto& ctx) { x3::_val(ctx).v = x3::_attr(ctx); };
auto const toTrue = [](auto& ctx) { x3::_val(ctx).v = true; };
auto const toFalse = [](auto& ctx) { x3::_val(ctx).v = false; };
auto const toNull = [](auto& ctx) { x3::_val(ctx).v = std::monostate{}; };
auto const member_def = string_ >> ':' >> value;
// The optional list lets {} match. After a trailing comma the list backs up to before that comma,
// and the closing brace then fails to match.
auto const members_def = -(member % ',');
auto const elements_def = -(value % ',');
auto const value_def = ('{' >> members >> '}')[toObject] | ('[' >> elements >> ']')[toArray] | string_[toString] |
                       x3::double_[toNumber] | x3::lit("true")[toTrue] | x3::lit("false")[toFalse] | x3::lit("null")[toNull];
// Ties each rule to the definition of the same name ending in _def.
BOOST_SPIRIT_DEFINE(value, string_, member, members, elements)
} // namespace xjson

void BM_JsonX3(benchmark::State& state) {
    const std::string& in = jsonInput();
    measure(state, in.size(), [&] {
        auto it = in.begin();
        JValue v;
        if (!x3::phrase_parse(it, in.end(), xjson::value, x3::space, v) || it != in.end()) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(countNodes(v));
    });
}
BENCHMARK(BM_JsonX3)->Name("json/spirit_x3")->Unit(benchmark::kMillisecond);

namespace xarith {
x3::rule<class expr_tag, Int> const expr = "expr";
x3::rule<class term_tag, Int> const term = "term";
x3::rule<class power_tag, Int> const power = "power";
x3::rule<class unary_tag, Int> const unary = "unary";
x3::rule<class atom_tag, Int> const atom = "atom";
auto const set = [](auto& ctx) { x3::_val(ctx) = x3::_attr(ctx); };
// The rule's own value serves as the running total: it is set by the first operand and updated by
// each later one, so 8 / 2 * 3 goes 8, 4, 12 and groups to the left.
auto const addA = [](auto& ctx) { x3::_val(ctx) = wrapAdd(x3::_val(ctx), x3::_attr(ctx)); };
auto const subA = [](auto& ctx) { x3::_val(ctx) = wrapSub(x3::_val(ctx), x3::_attr(ctx)); };
auto const mulA = [](auto& ctx) { x3::_val(ctx) = wrapMul(x3::_val(ctx), x3::_attr(ctx)); };
auto const divA = [](auto& ctx) { x3::_val(ctx) = safeDiv(x3::_val(ctx), x3::_attr(ctx)); };
auto const powA = [](auto& ctx) { x3::_val(ctx) = wrapPow(x3::_val(ctx), x3::_attr(ctx)); };
auto const negA = [](auto& ctx) { x3::_val(ctx) = wrapSub(0, x3::_attr(ctx)); };
auto const atom_def = x3::int64[set] | ('(' >> expr >> ')')[set];
auto const unary_def = ('-' >> atom)[negA] | atom[set];
// The exponent is itself a power, so the operator groups to the right: 2^3^2 computes 3^2 = 9
// first and then 2^9 = 512. A minus sign binds tighter, since it belongs to unary.
auto const power_def = unary[set] >> -('^' >> power)[powA];
auto const term_def = power[set] >> *(('*' >> power)[mulA] | ('/' >> power)[divA]);
auto const expr_def = term[set] >> *(('+' >> term)[addA] | ('-' >> term)[subA]);
BOOST_SPIRIT_DEFINE(expr, term, power, unary, atom)
} // namespace xarith

void BM_ArithX3(benchmark::State& state) {
    const std::string& in = arithInput();
    Int expected = 0;
    {
        Arith<T::Text> g;
        // The expected value comes from the Morlin grammar, before measuring. Every X3 run is
        // compared with it, so a difference in precedence or arithmetic that changes the total is
        // reported as an error and not timed as a success.
        expected = Prim::parse(g.document, String(), makeInput<T::Text>(in)).right();
    }
    measure(state, in.size(), [&] {
        auto it = in.begin();
        Int v = 0;
        // phrase_parse also succeeds on a prefix, hence the test that the iterator reached the
        // end.
        if (!x3::phrase_parse(it, in.end(), xarith::expr, x3::space, v) || it != in.end() || v != expected) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(v);
    });
}
BENCHMARK(BM_ArithX3)->Name("arith/spirit_x3")->Unit(benchmark::kMillisecond);
#endif

// skipMany anyChar over lazy text: the peak heap of a 100 MB run beside a 1 MB run.
void BM_SkipLazyText(benchmark::State& state) {
    const std::size_t mb = static_cast<std::size_t>(state.range(0));
    std::string chunk(16000, 'x');
    auto p = Prim::skipMany(MChar::anyChar<LT::Text>());
    measureOnce(state, mb << 20, [&] {
        // Chunks made as they are demanded, so the input is never held whole.
        std::size_t left = (mb << 20) / chunk.size();
        // Each call makes one chunk and leaves the next call to the lazy tail. The function refers
        // to itself and to left by reference, so the parse has to finish before this run returns.
        // For 1 MB, left starts at 1048576 / 16000 = 65 chunks.
        std::function<LT::Text()> gen = [&]() -> LT::Text {
            if (left == 0) return LT::Text();
            --left;
            return LT::Chunk(T::Text(std::string_view(chunk)), qz::Lazy<LT::Text>(gen));
        };
        auto r = Prim::parse(p, String(), gen());
        benchmark::DoNotOptimize(r.isRight());
    });
}
// The two sizes are meant to be read side by side: a peak_live that stays level from 1 to 100
// shows that consumed chunks are released.
BENCHMARK(BM_SkipLazyText)->Name("memory/skip_lazy_text_mb")->Arg(1)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);

// many digit over 10,000,000 digits: the peak heap beside the digits as a vector of char32_t.
void BM_ManyDigits(benchmark::State& state) {
    const std::size_t count = 10000000;
    // The text is built before counting starts, so peak_live covers the parse and its result but
    // not the input.
    T::Text in = T::Text(std::string(count, '5'));
    auto p = Prim::many(MChar::digit<T::Text>());
    measureOnce(state, count, [&] {
        auto r = Prim::parse(p, String(), in);
        benchmark::DoNotOptimize(r.isRight());
    });
    // Beside the same digits pushed onto a std::vector<char32_t> one by one (its growth peaks
    // at one and a half times its final capacity too).
    std::size_t vectorPeak = 0;
    {
        // This runs after the timed loop and does not affect the reported time. With a capacity
        // that doubles from 1, the vector ends at 16,777,216 elements, or 64 MiB, and the last
        // growth holds the old 32 MiB beside it, a peak of 96 MiB.
        qz_bench::heap::start();
        std::vector<char32_t> v;
        for (std::size_t i = 0; i < count; ++i) v.push_back(U'5');
        benchmark::DoNotOptimize(v.data());
        qz_bench::heap::stop();
        vectorPeak = qz_bench::heap::peak;
    }
    state.counters["vector_peak"] = double(vectorPeak);
    // peak_live was stored by measureOnce before the second count began, so the ratio compares the
    // parse with the vector.
    state.counters["peak_over_vector"] = state.counters["peak_live"] / double(vectorPeak);
}
BENCHMARK(BM_ManyDigits)->Name("memory/many_digit_10M")->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

// Stands outside the unnamed namespace because it defines main.
BENCHMARK_MAIN();
