// link_zephran: calls every parser template zephran compiles once for its users (decimal and
// hexadecimal at each integral type, rational at each fractional form, scientific, number, the
// digit run and the exponent, over byte strings and over text) and the joining of buffered
// pieces, so that a program built by another compiler than the libraries' finds each of them
// under its name.
#include "Data/Zephran/ByteString/Char8.hpp"
#include "Data/Zephran/Text.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

int failures = 0;

void check(bool ok, const char* what) {
    if (!ok) {
        std::printf("link_zephran: %s\n", what);
        ++failures;
    }
}

namespace Z = qz::Data::Zephran;
namespace N = qz::Data::Zephran::Internal::Numbers;
using BS = qz::Data::ByteString::ByteString;
using TX = qz::Data::Text::Internal::Text;

template <class I>
I input(const char32_t* s);
template <>
BS input<BS>(const char32_t* s) {
    return qz::Data::ByteString::packChars(s);
}
template <>
TX input<TX>(const char32_t* s) {
    return qz::Data::Text::pack(s);
}

template <class I, class P>
auto run(const P& p, const char32_t* s) {
    if constexpr (std::is_same_v<I, BS>)
        return Z::ByteString::Internal::parseOnly(p, input<I>(s));
    else
        return Z::Text::parseOnly(p, input<I>(s));
}

// The parser's value; a failure to parse ends the program.
template <class I, class P>
auto valueOf(const P& p, const char32_t* s, const char* what) {
    auto r = run<I>(p, s);
    if (!r.isRight()) {
        std::printf("link_zephran: %s: no parse\n", what);
        std::exit(1);
    }
    return r.right();
}

template <class I, class T>
void integral(const char* what) {
    check(valueOf<I>(N::decimal<I, T>(), U"123", what) == T(123), what);
    check(valueOf<I>(N::hexadecimal<I, T>(), U"7f", what) == T(127), what);
}

template <class I>
void chunk(const char* name) {
    integral<I, qz::Int8>(name);
    integral<I, qz::Int16>(name);
    integral<I, qz::Int32>(name);
    integral<I, qz::Int64>(name);
    integral<I, qz::Word8>(name);
    integral<I, qz::Word16>(name);
    integral<I, qz::Word32>(name);
    integral<I, qz::Word64>(name);
    integral<I, N::Integer>(name);

    check(valueOf<I>(N::rational<I, qz::Double>(), U"2.5", name) == 2.5, name);
    check(valueOf<I>(N::rational<I, qz::Float>(), U"-0.75", name) == -0.75f, name);
    check(qz::show(valueOf<I>(N::rational<I, N::Rational>(), U"2.5", name).force()) == U"5 % 2",
          name);
    check(qz::show(valueOf<I>(N::rational<I, N::Scientific>(), U"1.50", name).force()) == U"1.5",
          name);
    check(qz::show(valueOf<I>(N::scientific<I>(), U"12e3", name)) == U"12000.0", name);
    check(qz::show(valueOf<I>(N::number<I>(), U"42", name).force()) == U"42", name);
    check(valueOf<I>(N::digitText<I>(), U"0042x", name) == input<I>(U"0042"), name);
    // The exponent after the marker, which the scientific readers share.
    check(valueOf<I>(N::exponentParser<I>(), U"-12", name) == qz::Int(-12), name);

    namespace Pr = Z::Internal::Prims;
    const Pr::PieceList<I> none;
    check(Pr::joinPieces(none) == input<I>(U""), name);
    const Pr::PieceList<I> pieces =
        Pr::cons(input<I>(U"ef"), Pr::cons(input<I>(U"cd"), Pr::cons(input<I>(U"ab"), none)));
    check(Pr::joinPieces(pieces) == input<I>(U"abcdef"), name);
}

} // namespace

int main() {
    chunk<BS>("byte strings");
    chunk<TX>("text");
    if (failures == 0) std::printf("link_zephran: ok\n");
    return failures == 0 ? 0 : 1;
}
