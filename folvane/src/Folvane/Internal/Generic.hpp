/*
 * Converts documents and laid-out streams to a variant of tuples with from, and back with to, so
 * that generic code can see which constructor made a value and what its fields are. The variant
 * index, the case numbers in to and the position in the constructors table are one numbering: Nest
 * is 7 in all three, so adding or moving a constructor means changing them together. A field
 * already computed crosses as a ready value; one not yet computed crosses as a closure holding its
 * own copy of the field or element, so neither direction forces it.
 */
#pragma once
// Generic descriptions of documents and laid-out streams: one alternative per constructor, in
// declaration order, each the tuple of its fields; `to` builds through the constructor
// functions, which evaluate the strict fields.
#include "Folvane/Internal/Types.hpp"

#include "qz/Generic.hpp"
#include "qz/Lazy.hpp"

#include <array>
#include <tuple>
#include <variant>

namespace qz::Folvane::Internal::detail {
// The flag is true for a strict field. There is one array per shape of field list, in field order,
// and both tables draw on them: strictLazy describes Nest as well as SChar and SLine.
inline constexpr FieldInfo lazyField{"", false};
inline constexpr FieldInfo strictField{"", true};
inline constexpr std::array<FieldInfo, 1> oneStrict{strictField};
inline constexpr std::array<FieldInfo, 2> twoStrict{strictField, strictField};
inline constexpr std::array<FieldInfo, 1> oneLazy{lazyField};
inline constexpr std::array<FieldInfo, 2> twoLazy{lazyField, lazyField};
inline constexpr std::array<FieldInfo, 2> strictLazy{strictField, lazyField};
inline constexpr std::array<FieldInfo, 3> strictStrictLazy{strictField, strictField, lazyField};
} // namespace qz::Folvane::Internal::detail

// Several alternatives of Rep have the same type: FlatAlt, Cat and Union are all a pair of
// deferred documents, and Column and Nesting hold the same function type. An alternative can
// therefore be built and read only by its index; std::get by type would not compile.
template <class A>
struct qz::GenericInstance<qz::Folvane::Internal::Doc<A>> {
    using D = qz::Folvane::Internal::Doc<A>;
    using N = qz::Folvane::Internal::DocNode<A>;
    using B = qz::Folvane::Internal::D<A>;
    using PW = qz::Folvane::Internal::PageWidth;
    using LD = qz::Lazy<D>;
    // The lazy fields (the documents inside, the annotation) stay deferred here: looking at a
    // node computes none of its parts.
    using Rep = std::variant<std::tuple<>, std::tuple<>, std::tuple<Char>, std::tuple<Int, qz::Folvane::Internal::StrictText>,
                             std::tuple<>, std::tuple<LD, LD>, std::tuple<LD, LD>, std::tuple<Int, LD>, std::tuple<LD, LD>,
                             std::tuple<std::function<D(Int)>>, std::tuple<std::function<D(const PW&)>>,
                             std::tuple<std::function<D(Int)>>, std::tuple<qz::Lazy<A>, LD>>;

    static Rep from(const D& d) {
        using C = typename D::Con;
        const N& n = d.node();
        // The type given to as must match the case label, since the constructor tag is what tells
        // which node d holds. Strict fields are copied out and the others wrapped by lazy, so the
        // result does not refer back to d.
        switch (d.con()) {
        case C::Fail: return Rep(std::in_place_index<0>);
        case C::Empty: return Rep(std::in_place_index<1>);
        case C::Char: return Rep(std::in_place_index<2>, n.template as<typename N::Char>().c);
        case C::Text: return Rep(std::in_place_index<3>, n.template as<typename N::Text>().len, n.template as<typename N::Text>().text);
        case C::Line: return Rep(std::in_place_index<4>);
        case C::FlatAlt: return Rep(std::in_place_index<5>, lazy(n.template as<typename N::FlatAlt>().x), lazy(n.template as<typename N::FlatAlt>().y));
        case C::Cat: return Rep(std::in_place_index<6>, lazy(n.template as<typename N::Cat>().x), lazy(n.template as<typename N::Cat>().y));
        case C::Nest: return Rep(std::in_place_index<7>, n.template as<typename N::Nest>().i, lazy(n.template as<typename N::Nest>().x));
        case C::Union: return Rep(std::in_place_index<8>, lazy(n.template as<typename N::Union>().x), lazy(n.template as<typename N::Union>().y));
        // The functions of Column, WithPageWidth and Nesting are carried over uncalled; no column,
        // page width or nesting level is known here to call them with.
        case C::Column: return Rep(std::in_place_index<9>, n.template as<typename N::Column>().f);
        case C::WithPageWidth: return Rep(std::in_place_index<10>, n.template as<typename N::WithPageWidth>().f);
        case C::Nesting: return Rep(std::in_place_index<11>, n.template as<typename N::Nesting>().f);
        case C::Annotated: {
            const auto& an = n.template as<typename N::Annotated>();
            // The closure copies just the annotation field, not the node, so an unread annotation
            // does not keep the document beside it alive.
            qz::Lazy<A> a = an.ann.isEvaluated() ? qz::Lazy<A>::ready(*an.ann) : qz::Lazy<A>([ann = an.ann] { return A(*ann); });
            return Rep(std::in_place_index<12>, std::move(a), lazy(an.x));
        }
        }
        // Each case above returns; this line gives the function a value for a tag outside them.
        return Rep(std::in_place_index<0>);
    }

    static D to(Rep r) {
        switch (r.index()) {
        case 0: return B::Fail();
        case 1: return B::Empty();
        case 2: return B::Char(std::get<0>(std::get<2>(r)));
        case 3: return B::Text(std::get<0>(std::get<3>(r)), std::get<1>(std::get<3>(r)));
        case 4: return B::Line();
        case 5: return B::FlatAlt(field(std::get<0>(std::get<5>(r))), field(std::get<1>(std::get<5>(r))));
        case 6: return B::Cat(field(std::get<0>(std::get<6>(r))), field(std::get<1>(std::get<6>(r))));
        case 7: return B::Nest(std::get<0>(std::get<7>(r)), field(std::get<1>(std::get<7>(r))));
        case 8: return B::Union(field(std::get<0>(std::get<8>(r))), field(std::get<1>(std::get<8>(r))));
        case 9: return B::Column(std::get<0>(std::get<9>(r)));
        case 10: return B::WithPageWidth(std::get<0>(std::get<10>(r)));
        case 11: return B::Nesting(std::get<0>(std::get<11>(r)));
        // Index 12, Annotated. A variant left valueless by an exception would land here too, and
        // std::get would then throw std::bad_variant_access.
        default: {
            // Copied out of r because the deferred branch captures it by value: the closure may
            // run long after r is gone.
            qz::Lazy<A> a = std::get<0>(std::get<12>(r));
            auto ann = a.isEvaluated() ? qz::Folvane::Internal::AnnField<A>(*a)
                                       : qz::Folvane::Internal::AnnField<A>::defer([a] { return *a; });
            return B::Annotated(std::move(ann), field(std::get<1>(std::get<12>(r))));
        }
        }
    }

    // Listed in the order of Rep's alternatives, so constructors[r.index()] describes the value in
    // r.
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

private:
    // A field as a deferred value that shares the field's computation, and back.
    static LD lazy(const qz::Folvane::Internal::DocField<A>& f) {
        // Without this test a computed field would look uncomputed to whoever inspects the Rep,
        // and to would defer it once more. With it, a computed left side of a Cat becomes a ready
        // value here and a plain DocField again in field, while an uncomputed one stays a closure
        // both ways.
        if (f.isEvaluated()) return LD::ready(f.get());
        return LD([f] { return f.get(); });
    }
    static qz::Folvane::Internal::DocField<A> field(const LD& l) {
        if (l.isEvaluated()) return qz::Folvane::Internal::DocField<A>(*l);
        return qz::Folvane::Internal::DocField<A>::defer([l] { return *l; });
    }
};

// Same scheme as for documents, with seven alternatives numbered from SFail at 0 to SAnnPop at 6.
// SFail and SEmpty are both the empty tuple, so here too the index alone tells them apart.
template <class A>
struct qz::GenericInstance<qz::Folvane::Internal::SimpleDocStream<A>> {
    using S = qz::Folvane::Internal::SimpleDocStream<A>;
    // The remainders and the annotation are fields stored unevaluated: they stay deferred here,
    // so that looking at one element neither makes the rest of an endless or failing stream nor
    // computes an annotation nobody reads.
    using Rep = std::variant<std::tuple<>, std::tuple<>, std::tuple<Char, qz::Lazy<S>>,
                             std::tuple<Int, qz::Folvane::Internal::StrictText, qz::Lazy<S>>, std::tuple<Int, qz::Lazy<S>>,
                             std::tuple<qz::Lazy<A>, qz::Lazy<S>>, std::tuple<qz::Lazy<S>>>;

    static Rep from(const S& s) {
        using C = typename S::Con;
        // SFail and SEmpty end a stream and have no remainder, so restOf is called just for the
        // other five.
        switch (s.con()) {
        case C::SFail: return Rep(std::in_place_index<0>);
        case C::SEmpty: return Rep(std::in_place_index<1>);
        case C::SChar: return Rep(std::in_place_index<2>, s->ch, restOf(s));
        case C::SText: return Rep(std::in_place_index<3>, s->n, s->text, restOf(s));
        case C::SLine: return Rep(std::in_place_index<4>, s->n, restOf(s));
        case C::SAnnPush: {
            // Unlike the document version, this closure captures the stream element itself. The
            // capture is by value because s is only a reference to the caller's object.
            qz::Lazy<A> a = s->ann.isEvaluated() ? qz::Lazy<A>::ready(*s->ann) : qz::Lazy<A>([s] { return A(*s->ann); });
            return Rep(std::in_place_index<5>, std::move(a), restOf(s));
        }
        case C::SAnnPop: return Rep(std::in_place_index<6>, restOf(s));
        }
        return Rep(std::in_place_index<0>);
    }

    // Back through the constructors, the character, length, text and indentation evaluated and
    // the deferred fields left deferred.
    static S to(Rep r) {
        // The constructor functions ending in L take a callable for the remainder, which is what
        // later supplies; passing *l instead would compute the next element during the conversion.
        switch (r.index()) {
        case 0: return S::SFail();
        case 1: return S::SEmpty();
        case 2: return S::SCharL(std::get<0>(std::get<2>(r)), later(std::get<1>(std::get<2>(r))));
        case 3: return S::STextL(std::get<0>(std::get<3>(r)), std::get<1>(std::get<3>(r)), later(std::get<2>(std::get<3>(r))));
        case 4: return S::SLineL(std::get<0>(std::get<4>(r)), later(std::get<1>(std::get<4>(r))));
        case 5: {
            qz::Lazy<A> a = std::get<0>(std::get<5>(r));
            auto ann = a.isEvaluated() ? qz::Folvane::Internal::AnnField<A>(*a)
                                       : qz::Folvane::Internal::AnnField<A>::defer([a] { return *a; });
            return S::SAnnPushL(std::move(ann), later(std::get<1>(std::get<5>(r))));
        }
        // Index 6, SAnnPop, whose single field is the remainder.
        default: return S::SAnnPopL(later(std::get<0>(std::get<6>(r))));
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

private:
    // The remainder of a non-final element, as a deferred value that shares the element's.
    static qz::Lazy<S> restOf(const S& s) {
        // rest() computes a remainder that has not been made yet, so it is called at once only
        // when the element reports it as evaluated. Otherwise the closure keeps a copy of the
        // element and asks for the remainder when it is first read.
        if (s->isEvaluated()) return qz::Lazy<S>::ready(s.rest());
        return qz::Lazy<S>([s] { return s.rest(); });
    }
    // Makes no distinction between ready and deferred, unlike field: the callable for a ready
    // remainder merely reads the value it holds.
    static auto later(qz::Lazy<S> l) {
        return [l = std::move(l)] { return *l; };
    }
};
