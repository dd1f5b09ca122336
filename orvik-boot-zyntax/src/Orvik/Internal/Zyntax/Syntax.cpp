/*
 * Builds and prints names, and gives the syntax types their equality, ordering, text form and
 * release. One set of templates does the walking: it sees a constructor as its members() tuple, a
 * sum as its variant and a tree as a handle to a node, and the macros further down only bind types
 * to those templates. Rendering runs from a ShowInstance through showSyntax and showCon, then back
 * through qz::showsPrec for the fields. Comparing and rendering go down into a handle through
 * Stack::deep, while node destructors go through Reap, whose thread-local list turns nested
 * releases into a loop.
 */
#include "Orvik/Internal/Zyntax/Syntax.hpp"

#include "Data/Char.hpp"
#include "Text/PrettyPrint/Stack.hpp"

#include <cstdio>
#include <type_traits>

namespace qz::Orvik::Internal::Zyntax::Syntax {

// ---- names ------------------------------------------------------------------------------------

std::strong_ordering operator<=>(const Name& a, const Name& b) {
    // The flavour decides first and the text only breaks ties, so a sorted run of names is grouped
    // by flavour and is not alphabetical as a whole.
    if (auto c = a.flavour <=> b.flavour; c != 0) return c;
    return a.occ <=> b.occ;
}

// The plain flavour carries no module, package or number, so such a name prints as its bare text.
Name mkNameS(String occ) { return Name{OccName{std::move(occ)}, NameS{}}; }
Name mkNameQ(String module, String occ) { return Name{OccName{std::move(occ)}, NameQ{ModName{std::move(module)}}}; }
// The unique becomes part of the printed name: showName_ appends it after an underscore, so two
// names with the same text but different uniques print differently.
Name mkNameU(String occ, Uniq u) { return Name{OccName{std::move(occ)}, NameU{std::move(u)}}; }
Name mkNameL(String occ, Uniq u) { return Name{OccName{std::move(occ)}, NameL{std::move(u)}}; }
// The three wrappers below differ only in the name space they fix. The strings are taken by value
// and moved on, so a caller that passes temporaries pays for no copy.
Name mkNameG(NameSpace ns, String package, String module, String occ) {
    return Name{OccName{std::move(occ)}, NameG{ns, PkgName{std::move(package)}, ModName{std::move(module)}}};
}
Name mkNameG_v(String package, String module, String occ) {
    return mkNameG(NameSpace::VarName, std::move(package), std::move(module), std::move(occ));
}
Name mkNameG_d(String package, String module, String occ) {
    return mkNameG(NameSpace::DataName, std::move(package), std::move(module), std::move(occ));
}
Name mkNameG_tc(String package, String module, String occ) {
    return mkNameG(NameSpace::TcClsName, std::move(package), std::move(module), std::move(occ));
}

// "M.x" is x qualified by M, unless what follows the last dot is empty or the part before a dot
// does not start like a module name (an operator such as "." or ".." stays whole).
Name mkName(String s) {
    // Scans from the end and settles everything at the first dot it meets, which is the last one
    // in the text: each path after the continue leaves the loop. "Data.Map.lookup" has its last
    // dot at index 8, giving module "Data.Map" and name "lookup".
    for (std::size_t i = s.size(); i > 0; --i) {
        if (s[i - 1] != U'.') continue;
        std::size_t dot = i - 1;
        // A dot at index 0 leaves no module part and a dot at the end leaves no name part, so "."
        // and "M.." both fall through to the plain name below.
        if (dot == 0 || dot + 1 == s.size()) break;
        Char c0 = s[0];
        // Only the first character of the whole text is tested, so "foo.bar" stays one plain name
        // because 'f' is not upper case.
        if (!Data::Char::isUpper(c0)) break;
        return mkNameQ(s.substr(0, dot), s.substr(dot + 1));
    }
    // Also the result for text without a dot and for empty text, for which the loop body never
    // runs.
    return mkNameS(std::move(s));
}

// Returns a reference into n, so the result must not outlive the name it was taken from.
const String& nameBase(const Name& n) { return n.occ.occString; }
// Two flavours record a module, and for the others the answer is nullopt rather than an empty
// string. The result is a copy, independent of n.
std::optional<String> nameModule(const Name& n) {
    if (const NameG* g = std::get_if<NameG>(&n.flavour)) return g->module.modString;
    if (const NameQ* q = std::get_if<NameQ>(&n.flavour)) return q->module.modString;
    return std::nullopt;
}
// A name qualified only by a module has no package, so it gives nullopt here although nameModule
// answers for it.
std::optional<String> namePackage(const Name& n) {
    if (const NameG* g = std::get_if<NameG>(&n.flavour)) return g->package.pkgString;
    return std::nullopt;
}

String showName(const Name& n) { return showName_(NameIs::Alone, n); }

namespace {
// Alphanumeric (shown as is in prefix position): what follows the last dot starts with a letter,
// "_", or a bracket or parenthesis. An operator such as "." or "M.." has nothing after it.
bool alphanumeric(const String& s) {
    // For a qualified name only the part after the module matters: "M.x" is judged by 'x' and
    // "M.+" by '+'. Without a dot the test starts at index 0.
    std::size_t dot = s.rfind(U'.');
    std::size_t start = dot == String::npos ? 0 : dot + 1;
    // Guards the index below: it catches empty text, where start and size are both 0, and text
    // ending in a dot, where start equals the size.
    if (start >= s.size()) return false;
    Char x = s[start];
    return Data::Char::isAlpha(x) || x == U'_' || x == U'[' || x == U']' || x == U'(' || x == U')';
}
} // namespace

// Builds the full text first and then wraps it to suit the position, so the brackets or backquotes
// go round the module too: "M.+" applied gives "(M.+)" and "M.x" infix gives "`M.x`". A name "x"
// with unique 5 becomes "x_5", which still counts as alphanumeric because its first character
// decides.
String showName_(NameIs position, const Name& n) {
    String nms;
    std::visit(
        [&](const auto& f) {
            using F = std::decay_t<decltype(f)>;
            if constexpr (std::is_same_v<F, NameQ> || std::is_same_v<F, NameG>) {
                // Both flavours have a field called module, so one branch serves them; the package
                // of a NameG is not printed.
                nms = f.module.modString;
                nms += U'.';
                nms += n.occ.occString;
            } else if constexpr (std::is_same_v<F, NameU> || std::is_same_v<F, NameL>) {
                nms = n.occ.occString;
                nms += U'_';
                // Renders the number straight onto the end of nms. Precedence 0 is the loosest
                // context, as nothing around the number binds to it.
                qz::showsPrec(0, f.unique, nms);
            } else {
                nms = n.occ.occString;
            }
        },
        n.flavour);
    switch (position) {
    case NameIs::Alone: return nms;
    case NameIs::Applied: return alphanumeric(nms) ? nms : U"(" + nms + U")";
    case NameIs::Infix: return alphanumeric(nms) ? U"`" + nms + U"`" : nms;
    }
    // Reached only if position holds a value outside the three cases; the text is then returned
    // unwrapped.
    return nms;
}

// Spells the name of an n-tuple from its size. With n = 3 the loop adds two commas, giving "(,,)"
// boxed and "(#,,#)" unboxed; with n = 0 it adds none, giving "()" and "(##)".
Name mk_tup_name(Int n, NameSpace space, bool boxed) {
    String occ;
    // A tuple of one would need zero commas and so would spell the same as the tuple of none; it
    // gets a word instead. Here the data constructor and the type differ in text, \"MkSolo\" and
    // \"Solo\", while for other sizes only the name space tells them apart.
    if (n == 1) {
        occ = space == NameSpace::DataName ? U"MkSolo" : U"Solo";
        if (!boxed) occ += U'#';
    } else {
        occ = boxed ? U"(" : U"(#";
        for (Int i = 1; i < n; ++i) occ += U',';
        occ += boxed ? U")" : U"#)";
    }
    // Boxed and unboxed names share a package but live in different modules, so the module must
    // follow the same flag as the spelling.
    return mkNameG(space, U"orvik-prim", boxed ? U"Orvik.Tuple" : U"Orvik.Prim", std::move(occ));
}
Name tupleTypeName(Int n) { return mk_tup_name(n, NameSpace::TcClsName, true); }
Name tupleDataName(Int n) { return mk_tup_name(n, NameSpace::DataName, true); }
Name unboxedTupleTypeName(Int n) { return mk_tup_name(n, NameSpace::TcClsName, false); }
Name unboxedTupleDataName(Int n) { return mk_tup_name(n, NameSpace::DataName, false); }
// The static is built on the first call, which the language makes thread-safe, and later calls
// return the same object, so callers may keep the reference instead of copying the name.
const Name& oneName() {
    static const Name n = mkNameG_d(U"orvik-prim", U"Orvik.Types", U"One");
    return n;
}
const Name& manyName() {
    static const Name n = mkNameG_d(U"orvik-prim", U"Orvik.Types", U"Many");
    return n;
}

// The colon is left out of the list on purpose of its callers: okSymChar adds it and isVarSymChar
// takes it out again. A zero character is not found either, since the String built here ends
// before the literal's terminator.
bool isSymbolASCII(Char c) { return String(U"!#$%&*+./<=>?@\\^|~-").find(c) != String::npos; }
// A colon is a symbol character but is refused here, so ':' passes okSymChar and fails this test.
bool isVarSymChar(Char c) { return c != U':' && okSymChar(c); }
bool okSymChar(Char c) {
    // ASCII is answered by the fixed list and never reaches the categories. The order matters: a
    // comma, a semicolon and a double quote are OtherPunctuation in Unicode, so the switch below
    // would accept them as symbols.
    if (c < 0x80) return isSymbolASCII(c) || c == U':';
    switch (Data::Char::generalCategory(c)) {
    case Data::Char::GeneralCategory::ConnectorPunctuation: return c != U'_';
    case Data::Char::GeneralCategory::DashPunctuation:
    case Data::Char::GeneralCategory::OtherPunctuation:
    case Data::Char::GeneralCategory::MathSymbol:
    case Data::Char::GeneralCategory::CurrencySymbol:
    case Data::Char::GeneralCategory::ModifierSymbol:
    case Data::Char::GeneralCategory::OtherSymbol: return true;
    default: return false;
    }
}

// Compares which buffer is meant, not what it contains: two separate buffers with the same bytes
// are unequal, and so are two windows on one buffer that differ in offset or size.
bool operator==(const Bytes& a, const Bytes& b) {
    return a.bytesPtr == b.bytesPtr && a.bytesOffset == b.bytesOffset && a.bytesSize == b.bytesSize;
}
std::strong_ordering operator<=>(const Bytes& a, const Bytes& b) {
    // Ordering by address agrees with the equality above, and compare_three_way gives a total
    // order even for pointers into unrelated objects. The order of two buffers depends on where
    // they were allocated, so it can change between runs.
    if (auto c = std::compare_three_way{}(a.bytesPtr.get(), b.bytesPtr.get()); c != 0) return c;
    if (auto c = a.bytesOffset <=> b.bytesOffset; c != 0) return c;
    return a.bytesSize <=> b.bytesSize;
}
// Shares ownership of the buffer, so the bytes stay alive as long as a Bytes refers to them. The
// offset and size are stored as given.
Bytes mkBytes(std::shared_ptr<const std::vector<Word8>> ptr, Word offset, Word size) {
    return Bytes{std::move(ptr), offset, size};
}

// ---- generic equality, ordering, rendering and release -------------------------------------------

namespace detail {

// Appends to out and needs a zero-terminated string. Going through unsigned char keeps a byte of
// 0x80 or more from being sign-extended into a huge character value where char is signed.
void ascii(const char* s, String& out) {
    while (*s) out.push_back(static_cast<Char>(static_cast<unsigned char>(*s++)));
}

// A constructor with fields renders through one compiled body: each field is passed with the
// renderer of its type, of which there is one per field type rather than one per constructor.
struct ShownField {
    // Borrowed and untyped: it must point to a live object of exactly the type that show was
    // instantiated for, because showField casts it straight back.
    const void* field;
    void (*show)(const void* field, String& out);
};
template <class F>
void showField(const void* field, String& out) {
    // 11 is one above the precedence of application, so a field that is itself a constructor with
    // arguments comes out in parentheses.
    qz::showsPrec(11, *static_cast<const F*>(field), out);
}
// Parentheses appear only above precedence 10. A constructor C with the fields 1 and 2 gives \"C 1
// 2\" at d = 0 and \"(C 1 2)\" at d = 11.
void showFields(Int d, const char* conName, const ShownField* fields, std::size_t n, String& out) {
    bool p = d > 10;
    if (p) out += U'(';
    ascii(conName, out);
    for (std::size_t i = 0; i < n; ++i) {
        out += U' ';
        fields[i].show(fields[i].field, out);
    }
    if (p) out += U')';
}

// Turns a constructor's members into an array of pointer and renderer pairs and passes it to the
// shared showFields, so only this thin step is compiled per constructor.
template <class C>
void showCon(Int d, const C& c, String& out) {
    auto fs = c.members();
    // A constructor without fields is never parenthesised, whatever d is. The separate branch is
    // also needed because the array below could not have zero elements.
    if constexpr (std::tuple_size_v<decltype(fs)> == 0) {
        ascii(C::conName, out);
    } else {
        std::apply(
            [&](const auto&... f) {
                // The addresses stay valid because fs and this array both live until showFields
                // has returned.
                const ShownField fields[] = {{&f, &showField<std::remove_cvref_t<decltype(f)>>}...};
                showFields(d, C::conName, fields, sizeof...(f), out);
            },
            fs);
    }
}

// Marks the types that reach their contents through a shared node. The list has to match the uses
// of QZ_SYNTAX_HANDLE_DEF: this flag makes showSyntax open the node, eq and cmp call the handle's
// own operators, and Reap take the node out.
template <class T>
inline constexpr bool isHandle = std::is_same_v<T, Exp> || std::is_same_v<T, Pat> || std::is_same_v<T, Type> ||
                                 std::is_same_v<T, Dec> || std::is_same_v<T, Con> || std::is_same_v<T, Stmt>;
// These traits choose a branch at compile time from the shape of a field: the general template
// answers no and the specialisation for the container answers yes.
template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
template <class T>
struct IsPair : std::false_type {};
template <class A, class B>
struct IsPair<std::pair<A, B>> : std::true_type {};
template <class T>
struct IsTuple : std::false_type {};
template <class... Ts>
struct IsTuple<std::tuple<Ts...>> : std::true_type {};

// The derived rendering of a syntax value: a tree by the constructor its node holds, a sum by
// the constructor it holds, a constructor struct by itself.
template <class T>
void showSyntax(Int d, const T& x, String& out) {
    // Generic, so one visitor serves each alternative of a sum, and showCon is instantiated with
    // the concrete constructor type and its conName.
    auto con = [&](const auto& c) { showCon(d, c, out); };
    // Trees nest as deeply as the input does, so this is the branch wrapped in Stack::deep; a sum
    // or a constructor struct can only grow deep through a handle inside it, which comes back
    // here.
    if constexpr (isHandle<T>)
        Text::PrettyPrint::Stack::deep([&] { std::visit(con, x.node().v); });
    else if constexpr (requires { typename T::variant; })
        std::visit(con, static_cast<const typename T::variant&>(x));
    else
        showCon(d, x, out);
}

// A dying node hands the nodes it holds to a list that the outermost release empties one by
// one, so a spine of any length is released in a loop. The list lives in that release's frame
// and the thread keeps only a plain pointer to it: a tree destroyed at exit, after the thread's
// own objects are gone, finds nothing freed.
struct Reap {
    // Null while no release is running on this thread; otherwise it points to the list of the
    // outermost one. A shared_ptr<const void> remembers how to destroy what it was made from, so a
    // single list can hold nodes of all the tree types.
    static thread_local std::vector<std::shared_ptr<const void>>* graveyard;

    // Looks through containers, constructors and sums for handles and stops at each one found: the
    // contents of that node are visited later, when its own destructor runs. Types matching no
    // branch, such as strings and numbers, hold no nodes and are left alone.
    template <class T>
    static void take(const T& x) {
        if constexpr (isHandle<T>) {
            // Moving the pointer out leaves the handle empty, so the member destructor that
            // follows has nothing to release and cannot recurse. The const_cast is sound because
            // the owner of x is being destroyed. A handle that is already empty is skipped.
            if (x.n_) graveyard->push_back(std::move(const_cast<T&>(x).n_));
        } else if constexpr (IsVector<T>::value) {
            // Vectors of numbers cannot hold handles, so they are not walked element by element.
            if constexpr (!std::is_arithmetic_v<typename T::value_type>)
                for (const auto& e : x) take(e);
        } else if constexpr (IsOptional<T>::value) {
            if (x) take(*x);
        } else if constexpr (IsPair<T>::value) {
            take(x.first);
            take(x.second);
        } else if constexpr (IsTuple<T>::value) {
            std::apply([](const auto&... f) { (take(f), ...); }, x);
        } else if constexpr (requires { x.members(); }) {
            std::apply([](const auto&... f) { (take(f), ...); }, x.members());
        } else if constexpr (requires { typename T::variant; } && !std::is_same_v<T, NameFlavour>) {
            // The flavour of a name holds only text, numbers and a name space, so there is no node
            // to find and visiting it would be wasted work.
            std::visit([](const auto& c) { take(c); }, static_cast<const typename T::variant&>(x));
        }
    }

    // Called from the node destructors, whose bodies run before the members are destroyed, so v is
    // still whole here and its handles can be emptied.
    template <class V>
    static void node(const V& v) {
        // A list already exists when this node dies inside the loop of an outer call. Its children
        // are only queued and the call returns, which keeps the nesting at one level however long
        // the spine is.
        if (graveyard) {
            std::visit([](const auto& c) { take(c); }, v);
            return;
        }
        std::vector<std::shared_ptr<const void>> list;
        // Must be set before the first take, which pushes through this pointer.
        graveyard = &list;
        std::visit([](const auto& c) { take(c); }, v);
        // For a chain A, B, C, the death of A queues B; releasing B queues C; releasing C queues
        // nothing and the loop ends. Each destructor has returned before the next one starts.
        while (!list.empty()) {
            // The entry is moved out and popped before it is released, because releasing it may
            // push onto this same list; popping afterwards would drop a new child, and a reference
            // into the list could dangle when it grows.
            std::shared_ptr<const void> p = std::move(list.back());
            list.pop_back();
            // If other owners remain, this only lowers the count and the subtree survives
            // untouched; if this was the last one, the node's destructor runs now and queues its
            // children.
            p.reset();
        }
        // Cleared while the list still exists, so the next release on this thread starts a list of
        // its own instead of pushing into a dead one.
        graveyard = nullptr;
    }
};
thread_local std::vector<std::shared_ptr<const void>>* Reap::graveyard = nullptr;

// Member-wise equality and ordering. Every call names detail::eq or detail::cmp, so no
// comparison looks for operators by argument: an unqualified == between two syntax values would
// weigh every operator of this namespace, converting through each sum type's variant
// constructors, and that cost the compiler minutes over the few hundred types here. Leaves
// (strings, numbers, names, enumerations) still use their own operators.
template <class T>
bool eq(const T& a, const T& b);
// Both functions are declared ahead because the variant and tuple helpers below call them, and
// they in turn call the helpers.
template <class T>
std::strong_ordering cmp(const T& a, const T& b);

template <class T>
inline constexpr bool isSum = requires { typename T::variant; };

// Finds the active alternative by trying each index in turn. With a.index() == 2, the terms for 0
// and 1 are false, the term for 2 stores the comparison in r, and its trailing true ends the fold
// whatever the outcome. Both variants must hold the same alternative, or get_if on b would give
// null.
template <class V, std::size_t... I>
bool eqAlt(const V& a, const V& b, std::index_sequence<I...>) {
    bool r = true;
    (void)((a.index() == I && (r = eq(*std::get_if<I>(&a), *std::get_if<I>(&b)), true)) || ...);
    return r;
}
// The same search as eqAlt, storing an ordering instead of a bool, and with the same need for
// equal indices.
template <class V, std::size_t... I>
std::strong_ordering cmpAlt(const V& a, const V& b, std::index_sequence<I...>) {
    std::strong_ordering r = std::strong_ordering::equal;
    (void)((a.index() == I && (r = cmp(*std::get_if<I>(&a), *std::get_if<I>(&b)), true)) || ...);
    return r;
}
template <class... Ts>
bool eqVariant(const std::variant<Ts...>& a, const std::variant<Ts...>& b) {
    // The index test must come first: it is what makes the dereferences in eqAlt valid.
    return a.index() == b.index() && eqAlt(a, b, std::index_sequence_for<Ts...>{});
}
template <class... Ts>
std::strong_ordering cmpVariant(const std::variant<Ts...>& a, const std::variant<Ts...>& b) {
    // Different alternatives are ordered by their position in the variant and their contents are
    // not looked at, so reordering the alternatives of a sum changes its sort order.
    if (a.index() != b.index()) return a.index() <=> b.index();
    return cmpAlt(a, b, std::index_sequence_for<Ts...>{});
}
template <class... As, std::size_t... I>
bool eqTuple(const std::tuple<As...>& a, const std::tuple<As...>& b, std::index_sequence<I...>) {
    // Stops at the first unequal field. A constructor without fields gives an empty fold, which is
    // true.
    return (eq(std::get<I>(a), std::get<I>(b)) && ...);
}
template <class... As, std::size_t... I>
std::strong_ordering cmpTuple(const std::tuple<As...>& a, const std::tuple<As...>& b, std::index_sequence<I...>) {
    // The fold goes on while the fields are equal, so r ends as the result of the first that
    // differs: (1, 5) against (1, 3) gives equal, then greater. With no fields r keeps its initial
    // value, equal.
    std::strong_ordering r = std::strong_ordering::equal;
    (void)(((r = cmp(std::get<I>(a), std::get<I>(b))) == 0) && ...);
    return r;
}

// Picks the comparison from the type alone. Handles are tested first so that they reach their own
// operator, with its shortcut for a shared node and its call to Stack::deep, rather than being
// taken apart here.
template <class T>
bool eq(const T& a, const T& b) {
    if constexpr (isHandle<T>) {
        return a == b;
    } else if constexpr (IsVector<T>::value) {
        // Needed before the loop, which indexes b by the size of a.
        if (a.size() != b.size()) return false;
        for (std::size_t i = 0; i < a.size(); ++i)
            if (!eq(a[i], b[i])) return false;
        return true;
    } else if constexpr (IsOptional<T>::value) {
        // Past this line both hold a value; if either is empty, they are equal only when both are.
        if (!a || !b) return !a && !b;
        return eq(*a, *b);
    } else if constexpr (IsPair<T>::value) {
        return eq(a.first, b.first) && eq(a.second, b.second);
    } else if constexpr (IsTuple<T>::value) {
        return eqTuple(a, b, std::make_index_sequence<std::tuple_size_v<T>>{});
    } else if constexpr (requires { a.members(); }) {
        // A constructor struct is compared as the tuple its members() gives, so a field left out
        // of members() would take no part in equality, ordering, rendering or release.
        auto x = a.members();
        auto y = b.members();
        using M = std::remove_cvref_t<decltype(x)>;
        return eqTuple(x, y, std::make_index_sequence<std::tuple_size_v<M>>{});
    } else if constexpr (isSum<T>) {
        return eqVariant(static_cast<const typename T::variant&>(a), static_cast<const typename T::variant&>(b));
    } else {
        // A leaf type, compared by its own operator.
        return a == b;
    }
}

// Follows the same branches as eq, so the two agree on which values are equal; a new shape of
// field has to be added to both.
template <class T>
std::strong_ordering cmp(const T& a, const T& b) {
    if constexpr (isHandle<T>) {
        return a <=> b;
    } else if constexpr (IsVector<T>::value) {
        // Lexicographic: the first differing element decides, and the length matters only when one
        // vector is a prefix of the other. [1, 2] sorts before [1, 2, 0], while [1, 3] sorts after
        // [1, 2, 9].
        const std::size_t n = a.size() < b.size() ? a.size() : b.size();
        for (std::size_t i = 0; i < n; ++i)
            if (auto c = cmp(a[i], b[i]); c != 0) return c;
        return a.size() <=> b.size();
    } else if constexpr (IsOptional<T>::value) {
        // An empty optional sorts before one that holds a value, since false is less than true,
        // and two empty ones are equal.
        if (!a || !b) return bool(a) <=> bool(b);
        return cmp(*a, *b);
    } else if constexpr (IsPair<T>::value) {
        if (auto c = cmp(a.first, b.first); c != 0) return c;
        return cmp(a.second, b.second);
    } else if constexpr (IsTuple<T>::value) {
        return cmpTuple(a, b, std::make_index_sequence<std::tuple_size_v<T>>{});
    } else if constexpr (requires { a.members(); }) {
        auto x = a.members();
        auto y = b.members();
        using M = std::remove_cvref_t<decltype(x)>;
        return cmpTuple(x, y, std::make_index_sequence<std::tuple_size_v<M>>{});
    } else if constexpr (isSum<T>) {
        return cmpVariant(static_cast<const typename T::variant&>(a), static_cast<const typename T::variant&>(b));
    } else {
        // The leaf's own ordering must be a strong one: a raw floating-point field would not
        // compile here, because its partial ordering does not convert.
        return a <=> b;
    }
}

} // namespace detail

// Defines both operators for one type by naming the detail functions explicitly, which keeps the
// bodies from looking up operators by argument.
#define QZ_SYNTAX_COMPARE_DEF(C)                                                                                     \
    bool operator==(const C& a, const C& b) { return detail::eq(a, b); }                                               \
    std::strong_ordering operator<=>(const C& a, const C& b) { return detail::cmp(a, b); }
// Expands to the same pair of operators; eq and cmp recognise a sum by its nested variant type, so
// the separate name only marks the kind of type at the point of use.
#define QZ_SYNTAX_COMPARE_SUM(T) QZ_SYNTAX_COMPARE_DEF(T)
// Two handles to one node are equal without a walk, which also makes comparing shared subtrees
// cheap. Otherwise both nodes are read, so both handles must hold one. The node's destructor is
// defined here as well, because it is what starts or feeds the release through Reap; a plain
// defaulted one would release a long spine recursively.
#define QZ_SYNTAX_HANDLE_DEF(T)                                                                                      \
    bool operator==(const T& a, const T& b) {                                                                        \
        return a.n_ == b.n_ || Text::PrettyPrint::Stack::deep([&] { return detail::eqVariant(a.n_->v, b.n_->v); });  \
    }                                                                                                                \
    std::strong_ordering operator<=>(const T& a, const T& b) {                                                       \
        if (a.n_ == b.n_) return std::strong_ordering::equal;                                                        \
        return Text::PrettyPrint::Stack::deep([&] { return detail::cmpVariant(a.n_->v, b.n_->v); });                 \
    }                                                                                                                \
    T##Node::~T##Node() { detail::Reap::node(v); }

// These operators are templates whose bodies are visible only in this file, so other files can
// link only against the flag types instantiated below.
template <class Flag>
bool operator==(const PlainTV<Flag>& a, const PlainTV<Flag>& b) {
    return detail::eq(a, b);
}
template <class Flag>
std::strong_ordering operator<=>(const PlainTV<Flag>& a, const PlainTV<Flag>& b) {
    return detail::cmp(a, b);
}
template <class Flag>
bool operator==(const KindedTV<Flag>& a, const KindedTV<Flag>& b) {
    return detail::eq(a, b);
}
template <class Flag>
std::strong_ordering operator<=>(const KindedTV<Flag>& a, const KindedTV<Flag>& b) {
    return detail::cmp(a, b);
}
template <class Flag>
bool operator==(const TyVarBndr<Flag>& a, const TyVarBndr<Flag>& b) {
    return detail::eq(a, b);
}
template <class Flag>
std::strong_ordering operator<=>(const TyVarBndr<Flag>& a, const TyVarBndr<Flag>& b) {
    return detail::cmp(a, b);
}
// Forces the six operators to be compiled for one flag type. A binder with a new flag needs a line
// here for its comparisons, and an explicit ShowInstance further down for its rendering.
#define QZ_SYNTAX_TVB_INST(F)                                                                                        \
    template bool operator==(const PlainTV<F>&, const PlainTV<F>&);                                                  \
    template std::strong_ordering operator<=>(const PlainTV<F>&, const PlainTV<F>&);                                 \
    template bool operator==(const KindedTV<F>&, const KindedTV<F>&);                                                \
    template std::strong_ordering operator<=>(const KindedTV<F>&, const KindedTV<F>&);                               \
    template bool operator==(const TyVarBndr<F>&, const TyVarBndr<F>&);                                              \
    template std::strong_ordering operator<=>(const TyVarBndr<F>&, const TyVarBndr<F>&);
QZ_SYNTAX_TVB_INST(Unit)
QZ_SYNTAX_TVB_INST(Specificity)
QZ_SYNTAX_TVB_INST(BndrVis)

QZ_SYNTAX_COMPARE_DEF(NumTyLit)
QZ_SYNTAX_COMPARE_DEF(StrTyLit)
QZ_SYNTAX_COMPARE_DEF(CharTyLit)
QZ_SYNTAX_COMPARE_SUM(TyLit)
QZ_SYNTAX_COMPARE_DEF(CharL)
QZ_SYNTAX_COMPARE_DEF(StringL)
QZ_SYNTAX_COMPARE_DEF(IntegerL)
QZ_SYNTAX_COMPARE_DEF(RationalL)
QZ_SYNTAX_COMPARE_DEF(IntPrimL)
QZ_SYNTAX_COMPARE_DEF(WordPrimL)
QZ_SYNTAX_COMPARE_DEF(FloatPrimL)
QZ_SYNTAX_COMPARE_DEF(DoublePrimL)
QZ_SYNTAX_COMPARE_DEF(StringPrimL)
QZ_SYNTAX_COMPARE_DEF(BytesPrimL)
QZ_SYNTAX_COMPARE_DEF(CharPrimL)
QZ_SYNTAX_COMPARE_SUM(Lit)
QZ_SYNTAX_COMPARE_DEF(ForallT)
QZ_SYNTAX_COMPARE_DEF(ForallVisT)
QZ_SYNTAX_COMPARE_DEF(AppT)
QZ_SYNTAX_COMPARE_DEF(AppKindT)
QZ_SYNTAX_COMPARE_DEF(SigT)
QZ_SYNTAX_COMPARE_DEF(VarT)
QZ_SYNTAX_COMPARE_DEF(ConT)
QZ_SYNTAX_COMPARE_DEF(PromotedT)
QZ_SYNTAX_COMPARE_DEF(InfixT)
QZ_SYNTAX_COMPARE_DEF(UInfixT)
QZ_SYNTAX_COMPARE_DEF(PromotedInfixT)
QZ_SYNTAX_COMPARE_DEF(PromotedUInfixT)
QZ_SYNTAX_COMPARE_DEF(ParensT)
QZ_SYNTAX_COMPARE_DEF(TupleT)
QZ_SYNTAX_COMPARE_DEF(UnboxedTupleT)
QZ_SYNTAX_COMPARE_DEF(UnboxedSumT)
QZ_SYNTAX_COMPARE_DEF(ArrowT)
QZ_SYNTAX_COMPARE_DEF(MulArrowT)
QZ_SYNTAX_COMPARE_DEF(EqualityT)
QZ_SYNTAX_COMPARE_DEF(ListT)
QZ_SYNTAX_COMPARE_DEF(PromotedTupleT)
QZ_SYNTAX_COMPARE_DEF(PromotedNilT)
QZ_SYNTAX_COMPARE_DEF(PromotedConsT)
QZ_SYNTAX_COMPARE_DEF(StarT)
QZ_SYNTAX_COMPARE_DEF(ConstraintT)
QZ_SYNTAX_COMPARE_DEF(LitT)
QZ_SYNTAX_COMPARE_DEF(WildCardT)
QZ_SYNTAX_COMPARE_DEF(ImplicitParamT)
QZ_SYNTAX_HANDLE_DEF(Type)
Type::Type(ForallT c) : n_(std::make_shared<TypeNode>(std::move(c))) {}
// Each of these constructors puts its argument into a newly allocated node, moving rather than
// copying the contents. Two trees built separately from equal parts therefore have different
// nodes, and comparing them walks the contents instead of taking the shortcut.
Type::Type(ForallVisT c) : n_(std::make_shared<TypeNode>(std::move(c))) {}
Type::Type(AppT c) : n_(std::make_shared<TypeNode>(std::move(c))) {}
Type::Type(AppKindT c) : n_(std::make_shared<TypeNode>(std::move(c))) {}
Type::Type(SigT c) : n_(std::make_shared<TypeNode>(std::move(c))) {}
Type::Type(VarT c) : n_(std::make_shared<TypeNode>(std::move(c))) {}
Type::Type(ConT c) : n_(std::make_shared<TypeNode>(std::move(c))) {}
Type::Type(PromotedT c) : n_(std::make_shared<TypeNode>(std::move(c))) {}
Type::Type(InfixT c) : n_(std::make_shared<TypeNode>(std::move(c))) {}
Type::Type(UInfixT c) : n_(std::make_shared<TypeNode>(std::move(c))) {}
Type::Type(PromotedInfixT c) : n_(std::make_shared<TypeNode>(std::move(c))) {}
Type::Type(PromotedUInfixT c) : n_(std::make_shared<TypeNode>(std::move(c))) {}
Type::Type(ParensT c) : n_(std::make_shared<TypeNode>(std::move(c))) {}
Type::Type(TupleT c) : n_(std::make_shared<TypeNode>(std::move(c))) {}
Type::Type(UnboxedTupleT c) : n_(std::make_shared<TypeNode>(std::move(c))) {}
Type::Type(UnboxedSumT c) : n_(std::make_shared<TypeNode>(std::move(c))) {}
Type::Type(ArrowT c) : n_(std::make_shared<TypeNode>(std::move(c))) {}
Type::Type(MulArrowT c) : n_(std::make_shared<TypeNode>(std::move(c))) {}
Type::Type(EqualityT c) : n_(std::make_shared<TypeNode>(std::move(c))) {}
Type::Type(ListT c) : n_(std::make_shared<TypeNode>(std::move(c))) {}
Type::Type(PromotedTupleT c) : n_(std::make_shared<TypeNode>(std::move(c))) {}
Type::Type(PromotedNilT c) : n_(std::make_shared<TypeNode>(std::move(c))) {}
Type::Type(PromotedConsT c) : n_(std::make_shared<TypeNode>(std::move(c))) {}
Type::Type(StarT c) : n_(std::make_shared<TypeNode>(std::move(c))) {}
Type::Type(ConstraintT c) : n_(std::make_shared<TypeNode>(std::move(c))) {}
Type::Type(LitT c) : n_(std::make_shared<TypeNode>(std::move(c))) {}
Type::Type(WildCardT c) : n_(std::make_shared<TypeNode>(std::move(c))) {}
Type::Type(ImplicitParamT c) : n_(std::make_shared<TypeNode>(std::move(c))) {}
QZ_SYNTAX_COMPARE_DEF(LitP)
QZ_SYNTAX_COMPARE_DEF(VarP)
QZ_SYNTAX_COMPARE_DEF(TupP)
QZ_SYNTAX_COMPARE_DEF(UnboxedTupP)
QZ_SYNTAX_COMPARE_DEF(UnboxedSumP)
QZ_SYNTAX_COMPARE_DEF(ConP)
QZ_SYNTAX_COMPARE_DEF(InfixP)
QZ_SYNTAX_COMPARE_DEF(UInfixP)
QZ_SYNTAX_COMPARE_DEF(ParensP)
QZ_SYNTAX_COMPARE_DEF(TildeP)
QZ_SYNTAX_COMPARE_DEF(BangP)
QZ_SYNTAX_COMPARE_DEF(AsP)
QZ_SYNTAX_COMPARE_DEF(WildP)
QZ_SYNTAX_COMPARE_DEF(RecP)
QZ_SYNTAX_COMPARE_DEF(ListP)
QZ_SYNTAX_COMPARE_DEF(SigP)
QZ_SYNTAX_COMPARE_DEF(ViewP)
QZ_SYNTAX_COMPARE_DEF(TypeP)
QZ_SYNTAX_COMPARE_DEF(InvisP)
QZ_SYNTAX_COMPARE_DEF(OrP)
QZ_SYNTAX_HANDLE_DEF(Pat)
Pat::Pat(LitP c) : n_(std::make_shared<PatNode>(std::move(c))) {}
Pat::Pat(VarP c) : n_(std::make_shared<PatNode>(std::move(c))) {}
Pat::Pat(TupP c) : n_(std::make_shared<PatNode>(std::move(c))) {}
Pat::Pat(UnboxedTupP c) : n_(std::make_shared<PatNode>(std::move(c))) {}
Pat::Pat(UnboxedSumP c) : n_(std::make_shared<PatNode>(std::move(c))) {}
Pat::Pat(ConP c) : n_(std::make_shared<PatNode>(std::move(c))) {}
Pat::Pat(InfixP c) : n_(std::make_shared<PatNode>(std::move(c))) {}
Pat::Pat(UInfixP c) : n_(std::make_shared<PatNode>(std::move(c))) {}
Pat::Pat(ParensP c) : n_(std::make_shared<PatNode>(std::move(c))) {}
Pat::Pat(TildeP c) : n_(std::make_shared<PatNode>(std::move(c))) {}
Pat::Pat(BangP c) : n_(std::make_shared<PatNode>(std::move(c))) {}
Pat::Pat(AsP c) : n_(std::make_shared<PatNode>(std::move(c))) {}
Pat::Pat(WildP c) : n_(std::make_shared<PatNode>(std::move(c))) {}
Pat::Pat(RecP c) : n_(std::make_shared<PatNode>(std::move(c))) {}
Pat::Pat(ListP c) : n_(std::make_shared<PatNode>(std::move(c))) {}
Pat::Pat(SigP c) : n_(std::make_shared<PatNode>(std::move(c))) {}
Pat::Pat(ViewP c) : n_(std::make_shared<PatNode>(std::move(c))) {}
Pat::Pat(TypeP c) : n_(std::make_shared<PatNode>(std::move(c))) {}
Pat::Pat(InvisP c) : n_(std::make_shared<PatNode>(std::move(c))) {}
Pat::Pat(OrP c) : n_(std::make_shared<PatNode>(std::move(c))) {}
QZ_SYNTAX_COMPARE_DEF(Match)
QZ_SYNTAX_COMPARE_DEF(Clause)
QZ_SYNTAX_COMPARE_DEF(GuardedB)
QZ_SYNTAX_COMPARE_DEF(NormalB)
QZ_SYNTAX_COMPARE_SUM(Body)
QZ_SYNTAX_COMPARE_DEF(NormalG)
QZ_SYNTAX_COMPARE_DEF(PatG)
QZ_SYNTAX_COMPARE_SUM(Guard)
QZ_SYNTAX_COMPARE_DEF(BindS)
QZ_SYNTAX_COMPARE_DEF(LetS)
QZ_SYNTAX_COMPARE_DEF(NoBindS)
QZ_SYNTAX_COMPARE_DEF(ParS)
QZ_SYNTAX_COMPARE_DEF(RecS)
QZ_SYNTAX_HANDLE_DEF(Stmt)
Stmt::Stmt(BindS c) : n_(std::make_shared<StmtNode>(std::move(c))) {}
Stmt::Stmt(LetS c) : n_(std::make_shared<StmtNode>(std::move(c))) {}
Stmt::Stmt(NoBindS c) : n_(std::make_shared<StmtNode>(std::move(c))) {}
Stmt::Stmt(ParS c) : n_(std::make_shared<StmtNode>(std::move(c))) {}
Stmt::Stmt(RecS c) : n_(std::make_shared<StmtNode>(std::move(c))) {}
QZ_SYNTAX_COMPARE_DEF(FromR)
QZ_SYNTAX_COMPARE_DEF(FromThenR)
QZ_SYNTAX_COMPARE_DEF(FromToR)
QZ_SYNTAX_COMPARE_DEF(FromThenToR)
QZ_SYNTAX_COMPARE_SUM(Range)
QZ_SYNTAX_COMPARE_DEF(VarE)
QZ_SYNTAX_COMPARE_DEF(ConE)
QZ_SYNTAX_COMPARE_DEF(LitE)
QZ_SYNTAX_COMPARE_DEF(AppE)
QZ_SYNTAX_COMPARE_DEF(AppTypeE)
QZ_SYNTAX_COMPARE_DEF(InfixE)
QZ_SYNTAX_COMPARE_DEF(UInfixE)
QZ_SYNTAX_COMPARE_DEF(ParensE)
QZ_SYNTAX_COMPARE_DEF(LamE)
QZ_SYNTAX_COMPARE_DEF(LamCaseE)
QZ_SYNTAX_COMPARE_DEF(LamCasesE)
QZ_SYNTAX_COMPARE_DEF(TupE)
QZ_SYNTAX_COMPARE_DEF(UnboxedTupE)
QZ_SYNTAX_COMPARE_DEF(UnboxedSumE)
QZ_SYNTAX_COMPARE_DEF(CondE)
QZ_SYNTAX_COMPARE_DEF(MultiIfE)
QZ_SYNTAX_COMPARE_DEF(LetE)
QZ_SYNTAX_COMPARE_DEF(CaseE)
QZ_SYNTAX_COMPARE_DEF(DoE)
QZ_SYNTAX_COMPARE_DEF(MDoE)
QZ_SYNTAX_COMPARE_DEF(CompE)
QZ_SYNTAX_COMPARE_DEF(ArithSeqE)
QZ_SYNTAX_COMPARE_DEF(ListE)
QZ_SYNTAX_COMPARE_DEF(SigE)
QZ_SYNTAX_COMPARE_DEF(RecConE)
QZ_SYNTAX_COMPARE_DEF(RecUpdE)
QZ_SYNTAX_COMPARE_DEF(StaticE)
QZ_SYNTAX_COMPARE_DEF(UnboundVarE)
QZ_SYNTAX_COMPARE_DEF(LabelE)
QZ_SYNTAX_COMPARE_DEF(ImplicitParamVarE)
QZ_SYNTAX_COMPARE_DEF(GetFieldE)
QZ_SYNTAX_COMPARE_DEF(ProjectionE)
QZ_SYNTAX_COMPARE_DEF(TypedBracketE)
QZ_SYNTAX_COMPARE_DEF(TypedSpliceE)
QZ_SYNTAX_COMPARE_DEF(TypeE)
QZ_SYNTAX_COMPARE_DEF(ForallE)
QZ_SYNTAX_COMPARE_DEF(ForallVisE)
QZ_SYNTAX_COMPARE_DEF(ConstrainedE)
QZ_SYNTAX_HANDLE_DEF(Exp)
Exp::Exp(VarE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
// An expression that contains expressions holds their handles, so wrapping adds one node and
// leaves the existing ones where they are. Repeated wrapping is how a spine gets long enough to
// need Stack::deep and Reap.
Exp::Exp(ConE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(LitE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(AppE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(AppTypeE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(InfixE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(UInfixE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(ParensE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(LamE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(LamCaseE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(LamCasesE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(TupE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(UnboxedTupE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(UnboxedSumE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(CondE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(MultiIfE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(LetE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(CaseE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(DoE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(MDoE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(CompE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(ArithSeqE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(ListE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(SigE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(RecConE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(RecUpdE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(StaticE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(UnboundVarE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(LabelE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(ImplicitParamVarE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(GetFieldE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(ProjectionE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(TypedBracketE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(TypedSpliceE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(TypeE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(ForallE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(ForallVisE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
Exp::Exp(ConstrainedE c) : n_(std::make_shared<ExpNode>(std::move(c))) {}
QZ_SYNTAX_COMPARE_DEF(Bang)
QZ_SYNTAX_COMPARE_DEF(NormalC)
QZ_SYNTAX_COMPARE_DEF(RecC)
QZ_SYNTAX_COMPARE_DEF(InfixC)
QZ_SYNTAX_COMPARE_DEF(ForallC)
QZ_SYNTAX_COMPARE_DEF(GadtC)
QZ_SYNTAX_COMPARE_DEF(RecGadtC)
QZ_SYNTAX_HANDLE_DEF(Con)
Con::Con(NormalC c) : n_(std::make_shared<ConNode>(std::move(c))) {}
Con::Con(RecC c) : n_(std::make_shared<ConNode>(std::move(c))) {}
Con::Con(InfixC c) : n_(std::make_shared<ConNode>(std::move(c))) {}
Con::Con(ForallC c) : n_(std::make_shared<ConNode>(std::move(c))) {}
Con::Con(GadtC c) : n_(std::make_shared<ConNode>(std::move(c))) {}
Con::Con(RecGadtC c) : n_(std::make_shared<ConNode>(std::move(c))) {}
QZ_SYNTAX_COMPARE_DEF(StockStrategy)
QZ_SYNTAX_COMPARE_DEF(AnyclassStrategy)
QZ_SYNTAX_COMPARE_DEF(NewtypeStrategy)
QZ_SYNTAX_COMPARE_DEF(ViaStrategy)
QZ_SYNTAX_COMPARE_SUM(DerivStrategy)
QZ_SYNTAX_COMPARE_DEF(DerivClause)
QZ_SYNTAX_COMPARE_DEF(FunDep)
QZ_SYNTAX_COMPARE_DEF(ImportF)
QZ_SYNTAX_COMPARE_DEF(ExportF)
QZ_SYNTAX_COMPARE_SUM(Foreign)
QZ_SYNTAX_COMPARE_DEF(AllPhases)
QZ_SYNTAX_COMPARE_DEF(FromPhase)
QZ_SYNTAX_COMPARE_DEF(BeforePhase)
QZ_SYNTAX_COMPARE_SUM(Phases)
QZ_SYNTAX_COMPARE_DEF(RuleVar)
QZ_SYNTAX_COMPARE_DEF(TypedRuleVar)
QZ_SYNTAX_COMPARE_SUM(RuleBndr)
QZ_SYNTAX_COMPARE_DEF(ModuleAnnotation)
QZ_SYNTAX_COMPARE_DEF(TypeAnnotation)
QZ_SYNTAX_COMPARE_DEF(ValueAnnotation)
QZ_SYNTAX_COMPARE_SUM(AnnTarget)
QZ_SYNTAX_COMPARE_DEF(InlineP)
QZ_SYNTAX_COMPARE_DEF(OpaqueP)
QZ_SYNTAX_COMPARE_DEF(SpecialiseP)
QZ_SYNTAX_COMPARE_DEF(SpecialiseInstP)
QZ_SYNTAX_COMPARE_DEF(RuleP)
QZ_SYNTAX_COMPARE_DEF(AnnP)
QZ_SYNTAX_COMPARE_DEF(LineP)
QZ_SYNTAX_COMPARE_DEF(CompleteP)
QZ_SYNTAX_COMPARE_DEF(SCCP)
QZ_SYNTAX_COMPARE_SUM(Pragma)
QZ_SYNTAX_COMPARE_DEF(InjectivityAnn)
QZ_SYNTAX_COMPARE_DEF(NoSig)
QZ_SYNTAX_COMPARE_DEF(KindSig)
QZ_SYNTAX_COMPARE_DEF(TyVarSig)
QZ_SYNTAX_COMPARE_SUM(FamilyResultSig)
QZ_SYNTAX_COMPARE_DEF(TypeFamilyHead)
QZ_SYNTAX_COMPARE_DEF(TySynEqn)
QZ_SYNTAX_COMPARE_DEF(Fixity)
QZ_SYNTAX_COMPARE_DEF(Unidir)
QZ_SYNTAX_COMPARE_DEF(ImplBidir)
QZ_SYNTAX_COMPARE_DEF(ExplBidir)
QZ_SYNTAX_COMPARE_SUM(PatSynDir)
QZ_SYNTAX_COMPARE_DEF(PrefixPatSyn)
QZ_SYNTAX_COMPARE_DEF(InfixPatSyn)
QZ_SYNTAX_COMPARE_DEF(RecordPatSyn)
QZ_SYNTAX_COMPARE_SUM(PatSynArgs)
QZ_SYNTAX_COMPARE_DEF(FunD)
QZ_SYNTAX_COMPARE_DEF(ValD)
QZ_SYNTAX_COMPARE_DEF(DataD)
QZ_SYNTAX_COMPARE_DEF(NewtypeD)
QZ_SYNTAX_COMPARE_DEF(TypeDataD)
QZ_SYNTAX_COMPARE_DEF(TySynD)
QZ_SYNTAX_COMPARE_DEF(ClassD)
QZ_SYNTAX_COMPARE_DEF(InstanceD)
QZ_SYNTAX_COMPARE_DEF(SigD)
QZ_SYNTAX_COMPARE_DEF(KiSigD)
QZ_SYNTAX_COMPARE_DEF(ForeignD)
QZ_SYNTAX_COMPARE_DEF(InfixD)
QZ_SYNTAX_COMPARE_DEF(DefaultD)
QZ_SYNTAX_COMPARE_DEF(PragmaD)
QZ_SYNTAX_COMPARE_DEF(DataFamilyD)
QZ_SYNTAX_COMPARE_DEF(DataInstD)
QZ_SYNTAX_COMPARE_DEF(NewtypeInstD)
QZ_SYNTAX_COMPARE_DEF(TySynInstD)
QZ_SYNTAX_COMPARE_DEF(OpenTypeFamilyD)
QZ_SYNTAX_COMPARE_DEF(ClosedTypeFamilyD)
QZ_SYNTAX_COMPARE_DEF(RoleAnnotD)
QZ_SYNTAX_COMPARE_DEF(StandaloneDerivD)
QZ_SYNTAX_COMPARE_DEF(DefaultSigD)
QZ_SYNTAX_COMPARE_DEF(PatSynD)
QZ_SYNTAX_COMPARE_DEF(PatSynSigD)
QZ_SYNTAX_COMPARE_DEF(ImplicitParamBindD)
QZ_SYNTAX_HANDLE_DEF(Dec)
Dec::Dec(FunD c) : n_(std::make_shared<DecNode>(std::move(c))) {}
Dec::Dec(ValD c) : n_(std::make_shared<DecNode>(std::move(c))) {}
Dec::Dec(DataD c) : n_(std::make_shared<DecNode>(std::move(c))) {}
Dec::Dec(NewtypeD c) : n_(std::make_shared<DecNode>(std::move(c))) {}
Dec::Dec(TypeDataD c) : n_(std::make_shared<DecNode>(std::move(c))) {}
Dec::Dec(TySynD c) : n_(std::make_shared<DecNode>(std::move(c))) {}
Dec::Dec(ClassD c) : n_(std::make_shared<DecNode>(std::move(c))) {}
Dec::Dec(InstanceD c) : n_(std::make_shared<DecNode>(std::move(c))) {}
Dec::Dec(SigD c) : n_(std::make_shared<DecNode>(std::move(c))) {}
Dec::Dec(KiSigD c) : n_(std::make_shared<DecNode>(std::move(c))) {}
Dec::Dec(ForeignD c) : n_(std::make_shared<DecNode>(std::move(c))) {}
Dec::Dec(InfixD c) : n_(std::make_shared<DecNode>(std::move(c))) {}
Dec::Dec(DefaultD c) : n_(std::make_shared<DecNode>(std::move(c))) {}
Dec::Dec(PragmaD c) : n_(std::make_shared<DecNode>(std::move(c))) {}
Dec::Dec(DataFamilyD c) : n_(std::make_shared<DecNode>(std::move(c))) {}
Dec::Dec(DataInstD c) : n_(std::make_shared<DecNode>(std::move(c))) {}
Dec::Dec(NewtypeInstD c) : n_(std::make_shared<DecNode>(std::move(c))) {}
Dec::Dec(TySynInstD c) : n_(std::make_shared<DecNode>(std::move(c))) {}
Dec::Dec(OpenTypeFamilyD c) : n_(std::make_shared<DecNode>(std::move(c))) {}
Dec::Dec(ClosedTypeFamilyD c) : n_(std::make_shared<DecNode>(std::move(c))) {}
Dec::Dec(RoleAnnotD c) : n_(std::make_shared<DecNode>(std::move(c))) {}
Dec::Dec(StandaloneDerivD c) : n_(std::make_shared<DecNode>(std::move(c))) {}
Dec::Dec(DefaultSigD c) : n_(std::make_shared<DecNode>(std::move(c))) {}
Dec::Dec(PatSynD c) : n_(std::make_shared<DecNode>(std::move(c))) {}
Dec::Dec(PatSynSigD c) : n_(std::make_shared<DecNode>(std::move(c))) {}
Dec::Dec(ImplicitParamBindD c) : n_(std::make_shared<DecNode>(std::move(c))) {}
QZ_SYNTAX_COMPARE_DEF(Loc)
QZ_SYNTAX_COMPARE_DEF(Module)
QZ_SYNTAX_COMPARE_DEF(ModuleInfo)
QZ_SYNTAX_COMPARE_DEF(ClassI)
QZ_SYNTAX_COMPARE_DEF(ClassOpI)
QZ_SYNTAX_COMPARE_DEF(TyConI)
QZ_SYNTAX_COMPARE_DEF(FamilyI)
QZ_SYNTAX_COMPARE_DEF(PrimTyConI)
QZ_SYNTAX_COMPARE_DEF(DataConI)
QZ_SYNTAX_COMPARE_DEF(PatSynI)
QZ_SYNTAX_COMPARE_DEF(VarI)
QZ_SYNTAX_COMPARE_DEF(TyVarI)
QZ_SYNTAX_COMPARE_SUM(Info)

} // namespace qz::Orvik::Internal::Zyntax::Syntax

namespace qz {

namespace S = Orvik::Internal::Zyntax::Syntax;

// The precedence is passed on because showFields decides from it whether the constructor needs
// parentheses.
#define QZ_SYNTAX_SHOW_DEF(T)                                                                                        \
    void ShowInstance<S::T>::showsPrec(Int d, const S::T& x, String& out) { S::detail::showSyntax(d, x, out); }
// An enumeration renders as the name of its value, the names listed in declaration order.
#define QZ_SYNTAX_SHOW_ENUM(T, ...)                                                                                  \
    void ShowInstance<S::T>::showsPrec(Int, const S::T& x, String& out) {                                            \
        static constexpr const char* names[] = {__VA_ARGS__};                                                        \
        S::detail::ascii(names[static_cast<int>(x)], out);                                                           \
    }

// The lambda fixes the argument type to String, so that showsUnaryWith gets one definite callable
// for rendering the field.
void ShowInstance<S::OccName>::showsPrec(Int d, const S::OccName& x, String& out) {
    showsUnaryWith([](Int p, const String& s, String& o) { qz::showsPrec(p, s, o); }, U"OccName", d, x.occString, out);
}
void ShowInstance<S::ModName>::showsPrec(Int d, const S::ModName& x, String& out) {
    showsUnaryWith([](Int p, const String& s, String& o) { qz::showsPrec(p, s, o); }, U"ModName", d, x.modString, out);
}
void ShowInstance<S::PkgName>::showsPrec(Int d, const S::PkgName& x, String& out) {
    showsUnaryWith([](Int p, const String& s, String& o) { qz::showsPrec(p, s, o); }, U"PkgName", d, x.pkgString, out);
}
// The value is used directly as an index into the names, so the enumeration must count up from 0
// without gaps, and a value added to it needs its name at the same position here.
QZ_SYNTAX_SHOW_ENUM(NameSpace, "VarName", "DataName", "TcClsName")
QZ_SYNTAX_SHOW_ENUM(NameIs, "Alone", "Applied", "Infix")
void ShowInstance<S::Name>::showsPrec(Int, const S::Name& n, String& out) { out += S::showName(n); }
// Shows where the bytes are, not the bytes themselves, so the text for the same data can differ
// from run to run.
void ShowInstance<S::Bytes>::showsPrec(Int d, const S::Bytes& b, String& out) {
    char buf[32];
    // The text of %p is chosen by the platform's library. snprintf never writes beyond the size it
    // is given and always terminates the text, which ascii relies on to find the end.
    std::snprintf(buf, sizeof buf, "%p", static_cast<const void*>(b.bytesPtr.get()));
    String ptr;
    S::detail::ascii(buf, ptr);
    showRecord(d, U"Bytes", out, recordField(U"bytesPtr", ptr), recordField(U"bytesOffset", b.bytesOffset),
               recordField(U"bytesSize", b.bytesSize));
}
template <class F>
void ShowInstance<S::TyVarBndr<F>>::showsPrec(Int d, const S::TyVarBndr<F>& x, String& out) {
    S::detail::showSyntax(d, x, out);
}
// The member is defined in this file, so these instantiations make it available to others; they
// cover the same three flags as the comparison operators above.
template struct ShowInstance<S::TyVarBndr<Unit>>;
template struct ShowInstance<S::TyVarBndr<S::Specificity>>;
template struct ShowInstance<S::TyVarBndr<S::BndrVis>>;

// The list order is what ties text to value: the first name belongs to value 0 and the second to
// value 1, and swapping them would print each value as the other.
QZ_SYNTAX_SHOW_ENUM(Specificity, "SpecifiedSpec", "InferredSpec")
QZ_SYNTAX_SHOW_ENUM(BndrVis, "BndrReq", "BndrInvis")
QZ_SYNTAX_SHOW_DEF(TyLit)
QZ_SYNTAX_SHOW_DEF(Lit)
QZ_SYNTAX_SHOW_DEF(Type)
QZ_SYNTAX_SHOW_DEF(Pat)
QZ_SYNTAX_SHOW_DEF(Match)
QZ_SYNTAX_SHOW_DEF(Clause)
QZ_SYNTAX_SHOW_DEF(Body)
QZ_SYNTAX_SHOW_DEF(Guard)
QZ_SYNTAX_SHOW_DEF(Stmt)
QZ_SYNTAX_SHOW_DEF(Range)
QZ_SYNTAX_SHOW_DEF(Exp)
QZ_SYNTAX_SHOW_ENUM(SourceUnpackedness, "NoSourceUnpackedness", "SourceNoUnpack", "SourceUnpack")
QZ_SYNTAX_SHOW_ENUM(SourceStrictness, "NoSourceStrictness", "SourceLazy", "SourceStrict")
QZ_SYNTAX_SHOW_ENUM(DecidedStrictness, "DecidedLazy", "DecidedStrict", "DecidedUnpack")
QZ_SYNTAX_SHOW_DEF(Bang)
QZ_SYNTAX_SHOW_DEF(Con)
QZ_SYNTAX_SHOW_DEF(DerivStrategy)
QZ_SYNTAX_SHOW_DEF(DerivClause)
QZ_SYNTAX_SHOW_ENUM(Overlap, "Overlappable", "Overlapping", "Overlaps", "Incoherent")
QZ_SYNTAX_SHOW_DEF(FunDep)
QZ_SYNTAX_SHOW_ENUM(Callconv, "CCall", "StdCall", "CApi", "Prim", "JavaScript")
QZ_SYNTAX_SHOW_ENUM(Safety, "Unsafe", "Safe", "Interruptible")
QZ_SYNTAX_SHOW_DEF(Foreign)
QZ_SYNTAX_SHOW_ENUM(Inline, "NoInline", "Inline", "Inlinable")
QZ_SYNTAX_SHOW_ENUM(RuleMatch, "ConLike", "FunLike")
QZ_SYNTAX_SHOW_DEF(Phases)
QZ_SYNTAX_SHOW_DEF(RuleBndr)
QZ_SYNTAX_SHOW_DEF(AnnTarget)
QZ_SYNTAX_SHOW_DEF(Pragma)
QZ_SYNTAX_SHOW_DEF(InjectivityAnn)
QZ_SYNTAX_SHOW_DEF(FamilyResultSig)
QZ_SYNTAX_SHOW_DEF(TypeFamilyHead)
QZ_SYNTAX_SHOW_DEF(TySynEqn)
QZ_SYNTAX_SHOW_ENUM(Role, "NominalR", "RepresentationalR", "PhantomR", "InferR")
QZ_SYNTAX_SHOW_ENUM(FixityDirection, "InfixL", "InfixR", "InfixN")
QZ_SYNTAX_SHOW_DEF(Fixity)
QZ_SYNTAX_SHOW_ENUM(NamespaceSpecifier, "NoNamespaceSpecifier", "TypeNamespaceSpecifier", "DataNamespaceSpecifier")
QZ_SYNTAX_SHOW_DEF(PatSynDir)
QZ_SYNTAX_SHOW_DEF(PatSynArgs)
QZ_SYNTAX_SHOW_DEF(Dec)
void ShowInstance<S::Loc>::showsPrec(Int d, const S::Loc& x, String& out) {
    // Rendered as a record with its field names, unlike the types that go through showSyntax,
    // which print the constructor followed by its bare fields. A field added to the type has to be
    // added here by hand.
    showRecord(d, U"Loc", out, recordField(U"loc_filename", x.loc_filename), recordField(U"loc_package", x.loc_package),
               recordField(U"loc_module", x.loc_module), recordField(U"loc_start", x.loc_start),
               recordField(U"loc_end", x.loc_end));
}
QZ_SYNTAX_SHOW_DEF(Module)
QZ_SYNTAX_SHOW_DEF(ModuleInfo)
QZ_SYNTAX_SHOW_DEF(Info)
#undef QZ_SYNTAX_SHOW_ENUM
#undef QZ_SYNTAX_SHOW_DEF

} // namespace qz
