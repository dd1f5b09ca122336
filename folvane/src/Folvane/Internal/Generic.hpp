#pragma once
// Generic descriptions of documents and laid-out streams: one alternative per constructor, in
// declaration order, each the tuple of its fields; `to` builds through the constructor
// functions, which evaluate the strict fields.
#include "Folvane/Internal/Types.hpp"

#include "qz/Generic.hpp"

#include <array>
#include <tuple>
#include <variant>

namespace qz::Folvane::Internal::detail {
inline constexpr FieldInfo lazyField{"", false};
inline constexpr FieldInfo strictField{"", true};
inline constexpr std::array<FieldInfo, 1> oneStrict{strictField};
inline constexpr std::array<FieldInfo, 2> twoStrict{strictField, strictField};
inline constexpr std::array<FieldInfo, 1> oneLazy{lazyField};
inline constexpr std::array<FieldInfo, 2> twoLazy{lazyField, lazyField};
inline constexpr std::array<FieldInfo, 2> strictLazy{strictField, lazyField};
inline constexpr std::array<FieldInfo, 3> strictStrictLazy{strictField, strictField, lazyField};
} // namespace qz::Folvane::Internal::detail

template <class A>
struct qz::GenericInstance<qz::Folvane::Internal::Doc<A>> {
    using D = qz::Folvane::Internal::Doc<A>;
    using N = qz::Folvane::Internal::DocNode<A>;
    using B = qz::Folvane::Internal::D<A>;
    using PW = qz::Folvane::Internal::PageWidth;
    using Rep = std::variant<std::tuple<>, std::tuple<>, std::tuple<Char>, std::tuple<Int, qz::Folvane::Internal::StrictText>,
                             std::tuple<>, std::tuple<D, D>, std::tuple<D, D>, std::tuple<Int, D>, std::tuple<D, D>,
                             std::tuple<std::function<D(Int)>>, std::tuple<std::function<D(const PW&)>>,
                             std::tuple<std::function<D(Int)>>, std::tuple<A, D>>;

    static Rep from(const D& d) {
        using C = typename D::Con;
        const N& n = d.node();
        switch (d.con()) {
        case C::Fail: return Rep(std::in_place_index<0>);
        case C::Empty: return Rep(std::in_place_index<1>);
        case C::Char: return Rep(std::in_place_index<2>, n.template as<typename N::Char>().c);
        case C::Text: return Rep(std::in_place_index<3>, n.template as<typename N::Text>().len, n.template as<typename N::Text>().text);
        case C::Line: return Rep(std::in_place_index<4>);
        case C::FlatAlt: return Rep(std::in_place_index<5>, n.template as<typename N::FlatAlt>().x.get(), n.template as<typename N::FlatAlt>().y.get());
        case C::Cat: return Rep(std::in_place_index<6>, n.template as<typename N::Cat>().x.get(), n.template as<typename N::Cat>().y.get());
        case C::Nest: return Rep(std::in_place_index<7>, n.template as<typename N::Nest>().i, n.template as<typename N::Nest>().x.get());
        case C::Union: return Rep(std::in_place_index<8>, n.template as<typename N::Union>().x.get(), n.template as<typename N::Union>().y.get());
        case C::Column: return Rep(std::in_place_index<9>, n.template as<typename N::Column>().f);
        case C::WithPageWidth: return Rep(std::in_place_index<10>, n.template as<typename N::WithPageWidth>().f);
        case C::Nesting: return Rep(std::in_place_index<11>, n.template as<typename N::Nesting>().f);
        case C::Annotated:
            return Rep(std::in_place_index<12>, n.template as<typename N::Annotated>().ann.get(), n.template as<typename N::Annotated>().x.get());
        }
        return Rep(std::in_place_index<0>);
    }

    static D to(Rep r) {
        switch (r.index()) {
        case 0: return B::Fail();
        case 1: return B::Empty();
        case 2: return B::Char(std::get<0>(std::get<2>(r)));
        case 3: return B::Text(std::get<0>(std::get<3>(r)), std::get<1>(std::get<3>(r)));
        case 4: return B::Line();
        case 5: return B::FlatAlt(std::get<0>(std::get<5>(r)), std::get<1>(std::get<5>(r)));
        case 6: return B::Cat(std::get<0>(std::get<6>(r)), std::get<1>(std::get<6>(r)));
        case 7: return B::Nest(std::get<0>(std::get<7>(r)), std::get<1>(std::get<7>(r)));
        case 8: return B::Union(std::get<0>(std::get<8>(r)), std::get<1>(std::get<8>(r)));
        case 9: return B::Column(std::get<0>(std::get<9>(r)));
        case 10: return B::WithPageWidth(std::get<0>(std::get<10>(r)));
        case 11: return B::Nesting(std::get<0>(std::get<11>(r)));
        default: return B::Annotated(std::get<0>(std::get<12>(r)), std::get<1>(std::get<12>(r)));
        }
    }

    static constexpr std::array<ConstructorInfo, 13> constructors{{
        {"Fail", {}},
        {"Empty", {}},
        {"Char", qz::Folvane::Internal::detail::oneStrict},
        {"Text", qz::Folvane::Internal::detail::twoStrict},
        {"Line", {}},
        {"FlatAlt", qz::Folvane::Internal::detail::twoLazy},
        {"Cat", qz::Folvane::Internal::detail::twoLazy},
        {"Nest", qz::Folvane::Internal::detail::strictLazy},
        {"Union", qz::Folvane::Internal::detail::twoLazy},
        {"Column", qz::Folvane::Internal::detail::oneLazy},
        {"WithPageWidth", qz::Folvane::Internal::detail::oneLazy},
        {"Nesting", qz::Folvane::Internal::detail::oneLazy},
        {"Annotated", qz::Folvane::Internal::detail::twoLazy},
    }};
};

template <class A>
struct qz::GenericInstance<qz::Folvane::Internal::SimpleDocStream<A>> {
    using S = qz::Folvane::Internal::SimpleDocStream<A>;
    using Rep = std::variant<std::tuple<>, std::tuple<>, std::tuple<Char, S>, std::tuple<Int, qz::Folvane::Internal::StrictText, S>,
                             std::tuple<Int, S>, std::tuple<A, S>, std::tuple<S>>;

    static Rep from(const S& s) {
        using C = typename S::Con;
        switch (s.con()) {
        case C::SFail: return Rep(std::in_place_index<0>);
        case C::SEmpty: return Rep(std::in_place_index<1>);
        case C::SChar: return Rep(std::in_place_index<2>, s->ch, s.rest());
        case C::SText: return Rep(std::in_place_index<3>, s->n, s->text, s.rest());
        case C::SLine: return Rep(std::in_place_index<4>, s->n, s.rest());
        case C::SAnnPush: return Rep(std::in_place_index<5>, *s->ann, s.rest());
        case C::SAnnPop: return Rep(std::in_place_index<6>, s.rest());
        }
        return Rep(std::in_place_index<0>);
    }

    static S to(Rep r) {
        switch (r.index()) {
        case 0: return S::SFail();
        case 1: return S::SEmpty();
        case 2: return S::SChar(std::get<0>(std::get<2>(r)), std::get<1>(std::get<2>(r)));
        case 3: return S::SText(std::get<0>(std::get<3>(r)), std::get<1>(std::get<3>(r)), std::get<2>(std::get<3>(r)));
        case 4: return S::SLine(std::get<0>(std::get<4>(r)), std::get<1>(std::get<4>(r)));
        case 5: return S::SAnnPush(std::get<0>(std::get<5>(r)), std::get<1>(std::get<5>(r)));
        default: return S::SAnnPop(std::get<0>(std::get<6>(r)));
        }
    }

    static constexpr std::array<ConstructorInfo, 7> constructors{{
        {"SFail", {}},
        {"SEmpty", {}},
        {"SChar", qz::Folvane::Internal::detail::strictLazy},
        {"SText", qz::Folvane::Internal::detail::strictStrictLazy},
        {"SLine", qz::Folvane::Internal::detail::strictLazy},
        {"SAnnPush", qz::Folvane::Internal::detail::twoLazy},
        {"SAnnPop", qz::Folvane::Internal::detail::oneLazy},
    }};
};
