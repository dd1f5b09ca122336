#pragma once
#include "Data/Zephran/ByteString.hpp"
#include "Data/Zephran/Text/Internal.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>
#include <functional>
#include <optional>
#include <vector>
#include <string>
#include <utility>

namespace ztest {
using namespace qz;
namespace T = qz::Data::Zephran::Internal::Types;
namespace Z = qz::Data::Zephran;
using BS = qz::Data::ByteString::ByteString;
using Txt = qz::Data::Text::Internal::Text;

inline BS bs(std::string_view s) { return BS(s); }
inline Txt tx(std::string_view s) { return Txt(s); }

template <class P>
using ValueOf = typename P::Value;

// Runs p over s starting with the given flag, as the drivers do (directly where it can).
template <class I, class A>
T::IResult<I, A> runWith(const T::Parser<I, A>& p, const I& s, T::More more) {
    return Z::Internal::runBuffer(p, T::Buffer<I>(s), more);
}

// While one lives, runs on this thread take the continuations only (no direct runs).
struct NoDirect {
    int saved = std::exchange(T::detail::directCooldown, 1 << 30);
    ~NoDirect() { T::detail::directCooldown = saved; }
};

// Runs p over s through its continuations (direct runs are off only while a NoDirect lives).
template <class I, class A>
T::IResult<I, A> runCont(const T::Parser<I, A>& p, const I& s, T::More more) {
    T::FailK<I> f(&Z::Internal::finalFail<I>);
    T::SuccK<I, A> k(&Z::Internal::finalSuccess<I, A>);
    return T::retype<A>(p(T::Buffer<I>(s), T::Pos{0}, more, f, k));
}

template <class I, class A>
T::IResult<I, A> run(const T::Parser<I, A>& p, const I& s) {
    return runWith(p, s, T::Incomplete);
}

template <class I, class A>
T::IResult<I, A> feedAll(T::IResult<I, A> r, std::initializer_list<I> pieces) {
    for (const I& c : pieces) r = std::get<1>(r).continuation(c);
    return r;
}

template <class I, class R>
std::string render(const T::IResult<I, R>& r, Int d = 0) {
    String out;
    qz::showsPrec(d, r, out);
    return toUtf8(out);
}

inline std::string u8(const String& s) { return toUtf8(s); }

// A piece of input of either flavour.
template <class I>
I chunk(const std::string& s) {
    if constexpr (std::is_same_v<I, BS>) return bs(s);
    else return tx(s);
}

// The rendered outcome of p over the pieces: the first starts the run under the flag, each
// later one resumes a Partial ("" signals the end of input). With cont, the continuations
// alone run.
template <class P>
std::string outcome(const P& p, const std::vector<std::string>& pieces, T::More more, bool cont) {
    using I = typename P::Input;
    using A = typename P::Value;
    T::Parser<I, A> q = p;
    std::optional<NoDirect> off;
    if (cont) off.emplace();
    T::IResult<I, A> r = cont ? runCont(q, chunk<I>(pieces[0]), more) : runWith(q, chunk<I>(pieces[0]), more);
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        if (!r.isPartial()) return render(r) + " before piece " + std::to_string(i);
        r = std::get<1>(r).continuation(chunk<I>(pieces[i]));
    }
    return render(r);
}

using Runner = std::function<std::string(const std::vector<std::string>&, T::More, bool)>;
template <class I, class A>
Runner plainRunner(T::Parser<I, A> p) {
    return [p](const std::vector<std::string>& pieces, T::More more, bool cont) { return outcome(p, pieces, more, cont); };
}
// p as a plain parser first (as outcome takes it), so that the run and its handle are compiled
// once per input and value type rather than once per typed parser.
template <class P>
Runner runner(P p) {
    return plainRunner(T::Parser<typename P::Input, typename P::Value>(std::move(p)));
}

// A primitive over pieces of input under a flag, and its rendered outcome.
struct Case {
    const char* name;
    Runner run;
    std::vector<std::string> pieces;
    T::More more;
    std::string want;
};

// Every case gives the same outcome directly and on the continuations.
inline void check(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " over " + testing::PrintToString(c.pieces));
        EXPECT_EQ(c.run(c.pieces, c.more, false), c.want);
        EXPECT_EQ(c.run(c.pieces, c.more, true), c.want);
    }
}
inline constexpr T::More Inc = T::Incomplete, Com = T::Complete;

inline auto byteIs(char c) {
    return Z::Internal::satisfyElem<BS>([c](Word8 w) { return w == static_cast<Word8>(c); });
}
inline auto anyByte() {
    return Z::Internal::satisfyElem<BS>([](Word8) { return true; });
}
inline auto digit() {
    return Z::Internal::satisfyElem<BS>([](Word8 w) { return w >= '0' && w <= '9'; });
}
} // namespace ztest
