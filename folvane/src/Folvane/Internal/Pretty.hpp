/*
 * Turns a value into a document by choosing, at compile time, the PrettyInstance specialisation
 * for its type. Calls enter through the free functions pretty and prettyList; wrappers and
 * containers call these again for what they hold, so nested types resolve one layer at a time. A
 * vector is handed to its element type's prettyList, which lets an element type decide how a run
 * of its values looks. Apart from the word documents cached per annotation type, no state is kept.
 */
#pragma once
// The Pretty class: the standard document of a value, and of a list of values.
//
//   template <> struct PrettyInstance<T> : PrettyDefaults<T> {
//       template <class A> static Doc<A> pretty(const T& x);
//       // optional: template <class A> static Doc<A> prettyList(const std::vector<T>& xs);
//   };
//
// The default prettyList is `align (list (map pretty xs))`; the default pretty, for a type
// with a Show instance, is viaShow.
#include "Folvane/Internal/Algebra.hpp"

#include "Data/Functor/Const.hpp"
#include "Data/Functor/Identity.hpp"
#include "Data/Text/Lazy.hpp"
#include "Data/Void.hpp"
#include "Orvik/Num/Integer.hpp"
#include "Orvik/Num/Natural.hpp"
#include "qz/NonEmpty.hpp"

#include <charconv>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace qz::Folvane::Internal {

template <class T>
struct PrettyInstance;

// The primary template has no definition, so sizeof fails unless T has a specialisation. That
// specialisation must be visible before the concept is first tested for T. The test does not check
// that the instance has a usable pretty.
template <class T>
concept Pretty = requires { sizeof(PrettyInstance<T>); };

// A appears only in the return type, so callers must name it, while T is deduced. T is matched
// exactly: a class derived from a type with an instance does not pick up that instance.
template <class A, class T>
Doc<A> pretty(const T& x) { return PrettyInstance<T>::template pretty<A>(x); }

template <class A, class T>
Doc<A> prettyList(const std::vector<T>& xs);

template <class T>
struct PrettyDefaults {
    // An instance's own pretty hides this one. A type without Show must therefore declare its own.
    template <class A>
        requires Show<T>
    static Doc<A> pretty(const T& x) { return viaShow<A>(x); }

    template <class A>
    static Doc<A> prettyList(const std::vector<T>& xs) {
        std::vector<Doc<A>> ds;
        ds.reserve(xs.size());
        // The qualification matters: a plain pretty would find the member above and use viaShow,
        // bypassing the instance's own pretty.
        for (const auto& x : xs) ds.push_back(Internal::pretty<A>(x));
        return align(list(std::move(ds)));
    }
};

template <class A, class T>
Doc<A> prettyList(const std::vector<T>& xs) {
    // An instance deriving from PrettyDefaults passes this test through inheritance; the else
    // branch serves instances that stand alone without a prettyList.
    if constexpr (requires { PrettyInstance<T>::template prettyList<A>(xs); })
        return PrettyInstance<T>::template prettyList<A>(xs);
    else
        return PrettyDefaults<T>::template prettyList<A>(xs);
}

namespace detail {
// Built once per annotation type, at the first call of get; callers receive copies of these
// documents.
template <class A>
struct WordDocs {
    Doc<A> true_, false_, unit;
    static const WordDocs& get() {
        static const WordDocs w{prettyText<A>(StrictText(std::string_view("True"))),
                                prettyText<A>(StrictText(std::string_view("False"))),
                                prettyText<A>(StrictText(std::string_view("()")))};
        return w;
    }
};
StrictText decimalText(Int v);
StrictText decimalText(Word v);
} // namespace detail

template <>
struct PrettyInstance<bool> : PrettyDefaults<bool> {
    template <class A>
    static Doc<A> pretty(bool b) { return b ? detail::WordDocs<A>::get().true_ : detail::WordDocs<A>::get().false_; }
};

template <>
struct PrettyInstance<Unit> : PrettyDefaults<Unit> {
    template <class A>
    static Doc<A> pretty(const Unit&) { return detail::WordDocs<A>::get().unit; }
};

template <>
struct PrettyInstance<Char> {
    template <class A>
    static Doc<A> pretty(Char c) { return c == U'\n' ? line<A>() : D<A>::Char(c); }
    // The characters 'a', 'b' become the text ab, not a list of two documents. The view borrows
    // the vector's buffer.
    template <class A>
    static Doc<A> prettyList(const std::vector<Char>& cs) { return fromString<A>(std::u32string_view(cs.data(), cs.size())); }
};

// A string is a list of characters: one text.
template <>
struct PrettyInstance<String> : PrettyDefaults<String> {
    template <class A>
    static Doc<A> pretty(const String& s) { return fromString<A>(s); }
};

// Plain char is excluded, so it gets no numeric document here, whereas a signed char of 65 is
// written as the number 65.
template <std::integral T>
    requires(!std::is_same_v<T, bool> && !std::is_same_v<T, Char> && !std::is_same_v<T, char>)
struct PrettyInstance<T> : PrettyDefaults<T> {
    template <class A>
    static Doc<A> pretty(T x) {
        // Widening by signedness keeps -5 negative and stops an unsigned value with its top bit
        // set from being read as negative. Digits and a sign contain no newline, as the unsafe
        // constructor requires.
        if constexpr (std::is_signed_v<T>) return unsafeTextWithoutNewlines<A>(detail::decimalText(static_cast<Int>(x)));
        else return unsafeTextWithoutNewlines<A>(detail::decimalText(static_cast<Word>(x)));
    }
};

template <>
struct PrettyInstance<Orvik::Num::Integer::Integer> : PrettyDefaults<Orvik::Num::Integer::Integer> {
    // A shown number holds no newline, which is what permits the unsafe variant here and in the
    // three instances below.
    template <class A>
    static Doc<A> pretty(const Orvik::Num::Integer::Integer& x) { return unsafeViaShow<A>(x); }
};
template <>
struct PrettyInstance<Orvik::Num::Natural::Natural> : PrettyDefaults<Orvik::Num::Natural::Natural> {
    template <class A>
    static Doc<A> pretty(const Orvik::Num::Natural::Natural& x) { return unsafeViaShow<A>(x); }
};
template <>
struct PrettyInstance<Double> : PrettyDefaults<Double> {
    template <class A>
    static Doc<A> pretty(Double x) { return unsafeViaShow<A>(x); }
};
template <>
struct PrettyInstance<Float> : PrettyDefaults<Float> {
    template <class A>
    static Doc<A> pretty(Float x) { return unsafeViaShow<A>(x); }
};

template <>
struct PrettyInstance<StrictText> : PrettyDefaults<StrictText> {
    template <class A>
    static Doc<A> pretty(const StrictText& t) { return prettyText<A>(t); }
};
template <>
struct PrettyInstance<Data::Text::Lazy::Text> : PrettyDefaults<Data::Text::Lazy::Text> {
    // The lazy text is joined into one strict text first, so its whole content is forced before a
    // document exists.
    template <class A>
    static Doc<A> pretty(const Data::Text::Lazy::Text& t) { return prettyText<A>(Data::Text::Lazy::toStrict(t)); }
};

// No value reaches pretty: absurd is all it can do.
template <>
struct PrettyInstance<Data::Void::Void> : PrettyDefaults<Data::Void::Void> {
    // The inherited prettyList remains usable, so an empty vector of this type still has a
    // document.
    template <class A>
    [[noreturn]] static Doc<A> pretty(const Data::Void::Void& v) { Data::Void::absurd(v); }
};

template <Pretty T>
struct PrettyInstance<std::optional<T>> : PrettyDefaults<std::optional<T>> {
    template <class A>
    static Doc<A> pretty(const std::optional<T>& x) { return x ? Internal::pretty<A>(*x) : D<A>::Empty(); }
    // Empty entries are dropped before layout: {1, nothing, 3} is laid out as {1, 3}, with no
    // blank item. The remaining values go to T's own prettyList, so optional characters still form
    // one text.
    template <class A>
    static Doc<A> prettyList(const std::vector<std::optional<T>>& xs) {
        std::vector<T> present;
        for (const auto& x : xs)
            if (x) present.push_back(*x);
        return Internal::prettyList<A>(present);
    }
};

template <Pretty T>
struct PrettyInstance<std::vector<T>> : PrettyDefaults<std::vector<T>> {
    // For a vector of vectors of Char, the outer level uses the default aligned list and each
    // inner vector becomes one text.
    template <class A>
    static Doc<A> pretty(const std::vector<T>& xs) { return Internal::prettyList<A>(xs); }
};

template <Pretty T>
struct PrettyInstance<NonEmpty<T>> : PrettyDefaults<NonEmpty<T>> {
    template <class A>
    static Doc<A> pretty(const NonEmpty<T>& xs) { return Internal::prettyList<A>(xs.toList()); }
};

template <Pretty T>
struct PrettyInstance<Data::Functor::Identity::Identity<T>> : PrettyDefaults<Data::Functor::Identity::Identity<T>> {
    // The wrapper leaves no trace on a single value, but a vector of wrapped Char uses the
    // inherited list layout, not Char's single text.
    template <class A>
    static Doc<A> pretty(const Data::Functor::Identity::Identity<T>& x) { return Internal::pretty<A>(x.runIdentity); }
};

// B needs no instance, because only the held T is printed.
template <Pretty T, class B>
struct PrettyInstance<Data::Functor::Const::Const<T, B>> : PrettyDefaults<Data::Functor::Const::Const<T, B>> {
    template <class A>
    static Doc<A> pretty(const Data::Functor::Const::Const<T, B>& x) { return Internal::pretty<A>(x.getConst); }
};

template <Pretty T, Pretty U>
struct PrettyInstance<std::pair<T, U>> : PrettyDefaults<std::pair<T, U>> {
    template <class A>
    static Doc<A> pretty(const std::pair<T, U>& p) {
        // Both parts become Doc<A> first, which lets values of different types share one vector.
        return tupled(std::vector<Doc<A>>{Internal::pretty<A>(p.first), Internal::pretty<A>(p.second)});
    }
};

template <Pretty T, Pretty U, Pretty V>
struct PrettyInstance<std::tuple<T, U, V>> : PrettyDefaults<std::tuple<T, U, V>> {
    template <class A>
    static Doc<A> pretty(const std::tuple<T, U, V>& p) {
        return tupled(std::vector<Doc<A>>{Internal::pretty<A>(std::get<0>(p)), Internal::pretty<A>(std::get<1>(p)),
                                          Internal::pretty<A>(std::get<2>(p))});
    }
};

} // namespace qz::Folvane::Internal
