#pragma once
#include "Data/Zephran/ByteString.hpp"
#include "Data/Zephran/Text/Internal.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>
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
