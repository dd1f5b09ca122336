// Reading the invariant wrappers' and the deriver options' record forms from untrusted text: every parse leaves a rest
// that is a suffix of the input; a value read renders as exactly the record form around its
// field's own rendering, and that text reads back to the same value.
#include "common.hpp"

// The deriver's header comes first: the syntax trees must be declared before the runtime's
// own Fixity is in scope.
#include "Data/Functor/Invariant/Zyntax.hpp"
#include "Data/Functor/Invariant.hpp"
#include "qz/Exception.hpp"
#include "qz/Read.hpp"
#include "qz/Show.hpp"
#include "qz/Utf8.hpp"

#include <optional>
#include <string>
#include <vector>

namespace invariant_read_cpp {

using namespace qz;
namespace I = qz::Data::Functor::Invariant;

using qz_fuzz::isSuffix;

template <class T>
String fieldOf(const T& x) {
    if constexpr (requires { x.unwrapFunctor; }) return U"WrapFunctor {unwrapFunctor = " + show(x.unwrapFunctor) + U"}";
    else if constexpr (requires { x.unwrapContravariant; })
        return U"WrapContravariant {unwrapContravariant = " + show(x.unwrapContravariant) + U"}";
    else if constexpr (requires { x.emptyCaseBehavior; })
        return U"Options {emptyCaseBehavior = " + show(x.emptyCaseBehavior) + U"}";
    else return U"WrapProfunctor {unwrapProfunctor = " + show(x.unwrapProfunctor) + U"}";
}

template <class T>
void check(std::u32string_view s, Int prec, const char* name) {
    ReadS<T> rs;
    try {
        rs = readsPrec<T>(prec, s);
    } catch (const SomeException&) {
        return;
    }
    for (const auto& [x, rest] : rs) {
        qz_fuzz::require(isSuffix(rest, s), std::string(name) + ": the rest is not a suffix of the input");
        const String shown = show(x);
        if constexpr (!requires { x.size(); })
            qz_fuzz::require(shown == fieldOf(x), std::string(name) + ": " + toUtf8(shown) + " is not the record form");
        std::optional<T> back = readMaybe<T>(shown);
        qz_fuzz::require(back.has_value(), std::string(name) + ": " + toUtf8(shown) + " does not read back");
        qz_fuzz::require(show(*back) == shown, std::string(name) + ": " + toUtf8(shown) + " reads back differently");
    }
}

using Check = void (*)(std::u32string_view, Int, const char*);
struct Type {
    const char* name;
    Check run;
};

const Type types[] = {
    {"WrappedFunctor [] Int", check<I::WrappedFunctor<ListF, Int>>},
    {"WrappedFunctor Maybe String", check<I::WrappedFunctor<MaybeF, String>>},
    {"WrappedContravariant [] Bool", check<I::WrappedContravariant<ListF, bool>>},
    {"WrappedProfunctor (,) Int String", check<I::WrappedProfunctor<PairF, Int, String>>},
    {"[WrappedFunctor Maybe Int]", check<std::vector<I::WrappedFunctor<MaybeF, Int>>>},
    {"Options", check<I::Zyntax::Options>},
    {"[Options]", check<std::vector<I::Zyntax::Options>>},
};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qz_fuzz::Input in{data, size};
    const std::uint8_t sel = in.byte();
    const String s = fromUtf8(in.rest());
    const Type& t = types[sel % std::size(types)];
    t.run(s, (sel >> 5) == 7 ? 11 : Int(sel >> 5), t.name);
    return 0;
}

} // namespace invariant_read_cpp
