#pragma once
// Generic descriptions of data types, consumed by the generic deriving code of the libraries
// (deep evaluation, hashing, serialisation, ...). A type opts in; nothing is derived for it
// unless it does.
//
// GenericInstance<T> describes a type by its constructors:
//     using Rep = ...;                 // the sum of products, below
//     static Rep from(const T& x);     // the value as a sum of products
//     static T to(Rep r);              // and back (optional for consumers that only read)
//     static constexpr std::array<ConstructorInfo, N> constructors = ...;  // metadata
// Rep is a std::variant with one alternative per constructor, in declaration order, or, for a
// type with a single constructor, that constructor's product alone, or V1 for a type without
// constructors. A product is a std::tuple
// of the fields in declaration order (std::tuple<> for a constructor without fields); `from`
// may give the fields as const references into x.
//
// Generic1Instance<F> describes a constructor tag F (see qz/Tag.hpp) whose last parameter is
// abstracted:
//     template <class A> static auto from1(const App<F, A>& x);
//     template <class A> static App<F, A> to1(Rep r);   // optional: back from owned fields
//     static constexpr constructors = ...;               // metadata, as for GenericInstance
// returning a sum of products as above whose fields are views saying how each field uses the
// parameter: Par1 (the parameter itself), Rec1 (another constructor applied to it), Comp1 (a
// composition of two), or K1 (a field that does not mention it).
#include "qz/Tag.hpp"

#include <span>
#include <string_view>

namespace qz {

struct FieldInfo {
    std::string_view name; // empty for a positional field
    bool strict = false;
};
// How a constructor is declared: prefix, or infix at a precedence (associativity is not kept).
struct Fixity {
    bool infix = false;
    int precedence = 9;
};
struct ConstructorInfo {
    std::string_view name;
    std::span<const FieldInfo> fields;
    Fixity fixity = {};
    bool isRecord = false; // declared with record syntax
};

// The representation of a type without constructors (Rep = V1).
struct V1 {};

// Fields of unboxed kinds: a field of one of these types in a product is an unboxed value of
// the runtime (compared, ordered and rendered as such).
struct UChar {
    Char uChar;
};
struct UDouble {
    double uDouble;
};
struct UFloat {
    float uFloat;
};
struct UInt {
    Int uInt;
};
struct UWord {
    Word uWord;
};
struct UAddr {
    const void* uAddr;
};

template <class T>
struct GenericInstance;
template <class T>
concept Generic = requires(const T& x) { GenericInstance<T>::from(x); };

template <class F>
struct Generic1Instance;

// Field views of a Generic1 representation.
template <class A>
struct Par1 {
    const A& unPar1;
};
template <class G, class A>
struct Rec1 {
    const App<G, A>& unRec1;
};
template <class G, class H, class A>
struct Comp1 {
    const App<G, App<H, A>>& unComp1;
};
template <class C>
struct K1 {
    const C& unK1;
};

template <class T>
auto from(const T& x) -> decltype(GenericInstance<T>::from(x)) {
    return GenericInstance<T>::from(x);
}

} // namespace qz
