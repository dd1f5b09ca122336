/*
 * Parses the text form of the tolerance, parameter and step types, giving a list of readings, each
 * a value paired with the text left after it; an empty list means the text did not fit. Tolerances
 * and steps go through readDoubleConstrs, which matches a word against a table and collects its
 * numbers, after which the caller turns the table index into a value. The two parameter records
 * share readParam instead. The type constructor of Root is also kept here, as a single object.
 */
#include "Numeric/RootFinding/Instances.hpp"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <tuple>

namespace qz::Numeric::RootFinding {

// Built on the first call and returned by reference afterwards, so Root and its tag RootF describe
// themselves with the same constructor object.
const Data::Typeable::TyCon& rootTyCon() {
    static const Data::Typeable::TyCon c =
        Data::Typeable::mkTyCon(U"numbrel", U"Numeric.RootFinding", U"Root", 0, Data::Typeable::typeArrowsKindRep(1));
    return c;
}

} // namespace qz::Numeric::RootFinding

namespace qz {
using namespace Numeric::RootFinding;

namespace {
using View = std::u32string_view;

// A constructor over doubles: its word and how many numbers follow it.
struct DoubleConstr {
    View name;
    std::size_t arity;
};
// One reading: which constructor and its numbers.
struct DoubleFields {
    // Index into the table given to readDoubleConstrs, so it means nothing without that table.
    std::size_t which;
    // Slots past the constructor's arity stay 0.0, since reading starts from a zeroed array.
    std::array<double, 2> fields;
};
using DoubleParse = std::pair<DoubleFields, View>;

// Reads fields i to arity - 1 by recursion and adds one entry per full combination. For
// "RiddersStep 1 2" it stores 1 at i = 0 and 2 at i = 1, then at i = 2 emits {0, {1, 2}}. acc is
// passed by value so that alternative readings do not overwrite each other; arity must not exceed
// its two slots.
void readFieldsFrom(std::size_t which, std::size_t arity, std::size_t i, std::array<double, 2> acc, View s,
                    std::vector<DoubleParse>& out) {
    if (i == arity) {
        out.emplace_back(DoubleFields{which, acc}, s);
        return;
    }
    // When no number can be read here the loop body never runs, and this branch ends without
    // adding anything.
    for (auto& [x, rest] : ReadInstance<double>::readsPrec(11, s)) {
        acc[i] = x;
        readFieldsFrom(which, arity, i + 1, acc, rest, out);
    }
}

// Every reading of one of the constructors at context precedence d: a constructor with numbers
// (each read at precedence 11) needs parentheses above precedence 10, one without never does.
std::vector<DoubleParse> readDoubleConstrs(Int d, View s, std::span<const DoubleConstr> constrs) {
    return parens(
        [constrs](Int p, View in) {
            std::vector<DoubleParse> out;
            auto w = lexP(in);
            if (!w || w->first.kind != Lexeme::Kind::Ident) return out;
            for (std::size_t i = 0; i < constrs.size(); ++i) {
                if (w->first.text != constrs[i].name) continue;
                // At p = 11 the text "RelTol 0.1" therefore yields nothing, while a word of arity
                // 0 still goes on.
                if (constrs[i].arity > 0 && p > 10) break;
                readFieldsFrom(i, constrs[i].arity, 0, {}, w->second, out);
                break;
            }
            return out;
        },
        d, s);
}

// The record form "Name {limitField = n, tolField = tolerance}", accepted without parentheses up
// to precedence 11; the field values are read at precedence 0.
template <class P>
ReadS<P> readParam(Int d, View s, View name, View limitField, View tolField) {
    return parens(
        [&](Int p, View in) {
            ReadS<P> out;
            if (p > 11) return out;
            // Each expectP hands on the text after its token, and the first mismatch leaves at
            // empty, which skips the rest. Both fields are required, in this order.
            auto at = expectP(Lexeme::Kind::Ident, name, in);
            if (at) at = expectP(Lexeme::Kind::Punc, U"{", *at);
            if (at) at = expectP(Lexeme::Kind::Ident, limitField, *at);
            if (at) at = expectP(Lexeme::Kind::Punc, U"=", *at);
            if (!at) return out;
            for (auto& [n, afterLimit] : ReadInstance<Int>::readsPrec(0, *at)) {
                auto t = expectP(Lexeme::Kind::Punc, U",", afterLimit);
                if (t) t = expectP(Lexeme::Kind::Ident, tolField, *t);
                if (t) t = expectP(Lexeme::Kind::Punc, U"=", *t);
                // Only this reading of the limit is dropped; another one may still be followed by
                // the comma.
                if (!t) continue;
                for (auto& [tol, afterTol] : ReadInstance<Tolerance>::readsPrec(0, *t))
                    if (auto end = expectP(Lexeme::Kind::Punc, U"}", afterTol)) out.emplace_back(P{n, tol}, *end);
            }
            return out;
        },
        d, s);
}

// The functions must be passed in table order: index 0 calls two0, 1 two1, 2 one and 3 none. two0
// and two1 have the same type, so swapping them would still compile.
template <class S>
ReadS<S> readStep(Int d, View s, const std::array<DoubleConstr, 4>& constrs, S (*two0)(double, double),
                  S (*two1)(double, double), S (*one)(double), S (*none)()) {
    ReadS<S> out;
    for (const auto& [r, rest] : readDoubleConstrs(d, s, constrs)) {
        switch (r.which) {
        case 0: out.emplace_back(two0(r.fields[0], r.fields[1]), rest); break;
        case 1: out.emplace_back(two1(r.fields[0], r.fields[1]), rest); break;
        case 2: out.emplace_back(one(r.fields[0]), rest); break;
        default: out.emplace_back(none(), rest);
        }
    }
    return out;
}
} // namespace

ReadS<Tolerance> ReadInstance<Tolerance>::readsPrec(Int d, View s) {
    static constexpr std::array<DoubleConstr, 2> constrs{{{U"RelTol", 1}, {U"AbsTol", 1}}};
    ReadS<Tolerance> out;
    for (const auto& [r, rest] : readDoubleConstrs(d, s, constrs)) {
        // "AbsTol 0.5" arrives as index 1 with fields[0] = 0.5 and becomes AbsTol{0.5}.
        if (r.which == 0) out.emplace_back(RelTol{r.fields[0]}, rest);
        else out.emplace_back(AbsTol{r.fields[0]}, rest);
    }
    return out;
}

ReadS<RiddersParam> ReadInstance<RiddersParam>::readsPrec(Int d, View s) {
    return readParam<RiddersParam>(d, s, U"RiddersParam", U"riddersMaxIter", U"riddersTol");
}

ReadS<NewtonParam> ReadInstance<NewtonParam>::readsPrec(Int d, View s) {
    return readParam<NewtonParam>(d, s, U"NewtonParam", U"newtonMaxIter", U"newtonTol");
}

ReadS<RiddersStep> ReadInstance<RiddersStep>::readsPrec(Int d, View s) {
    // The order of this table is tied to the four functions passed below it.
    static constexpr std::array<DoubleConstr, 4> constrs{
        {{U"RiddersStep", 2}, {U"RiddersBisect", 2}, {U"RiddersRoot", 1}, {U"RiddersNoBracket", 0}}};
    return readStep<RiddersStep>(d, s, constrs, Numeric::RootFinding::detail::twoFieldStep<RiddersStep>, RiddersBisect,
                                 RiddersRoot, RiddersNoBracket);
}

ReadS<NewtonStep> ReadInstance<NewtonStep>::readsPrec(Int d, View s) {
    static constexpr std::array<DoubleConstr, 4> constrs{
        {{U"NewtonStep", 2}, {U"NewtonBisection", 2}, {U"NewtonRoot", 1}, {U"NewtonNoBracket", 0}}};
    return readStep<NewtonStep>(d, s, constrs, Numeric::RootFinding::detail::twoFieldStep<NewtonStep>, NewtonBisection,
                                NewtonRoot, NewtonNoBracket);
}

} // namespace qz
