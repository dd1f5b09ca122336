#pragma once
// The document tree and the laid-out stream: immutable, reference-counted nodes whose lazy
// fields are computed once on first demand. Long chains of nodes are torn down by a loop
// (see destroyLater), never by recursion.
#include "Data/Text/Internal.hpp"
#include "Data/Text/Internal/Builder/Bytes.hpp"
#include "Folvane/Internal/Pool.hpp"
#include "qz/Lazy.hpp"
#include "qz/Rc.hpp"
#include "qz/Show.hpp"
#include "qz/Types.hpp"
#include "qz/Utf8.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <variant>

namespace qz::Folvane::Internal {

using StrictText = qz::Data::Text::Internal::Text;

namespace detail {
// Frees p with del, or queues it when a tear-down is already running on this thread, so a
// chain of a million nodes is freed by one loop instead of a million nested destructors.
void destroyLater(void* p, void (*del)(void*)) noexcept;

// Column, nesting and width arithmetic wraps like machine words.
constexpr Int wadd(Int a, Int b) noexcept { return static_cast<Int>(static_cast<Word>(a) + static_cast<Word>(b)); }
constexpr Int wsub(Int a, Int b) noexcept { return static_cast<Int>(static_cast<Word>(a) - static_cast<Word>(b)); }
// Writes the characters of the UTF-8 bytes [b, e) from out on; returns the end of what it wrote
// (at most e - b characters).
Char* decodeUtf8(const Word8* b, const Word8* e, Char* out) noexcept;
// Appends the characters of t's UTF-8 bytes.
void appendDecoded(const StrictText& t, String& out);

// UTF-8 bytes gathered in a buffer of their own: on the stack while few, then on the heap,
// where it doubles as it fills (past its first block realloc moves a large buffer by remapping
// its pages rather than copying them).
class Utf8Buffer {
public:
    Utf8Buffer() noexcept = default;
    Utf8Buffer(const Utf8Buffer&) = delete;
    Utf8Buffer& operator=(const Utf8Buffer&) = delete;
    ~Utf8Buffer() {
        if (p_ != inline_) std::free(p_);
    }

    const Word8* data() const noexcept { return p_; }
    std::size_t size() const noexcept { return n_; }
    void putByte(Word8 b) {
        if (n_ == cap_) grow(1);
        p_[n_++] = b;
    }
    void putBytes(const Word8* b, std::size_t len) {
        if (len > cap_ - n_) grow(len);
        // Most pieces are a few bytes long: two overlapping moves copy them, where a call to
        // memcpy would cost more than the copy.
        if (len <= 32) [[likely]]
            qz::Data::Text::Internal::Builder::Bytes::copyShort(p_ + n_, b, len);
        else
            std::memcpy(p_ + n_, b, len);
        n_ += len;
    }
    // The UTF-8 form of c (at most U+10FFFF).
    void putUtf8(Char c) {
        if (cap_ - n_ < 4) grow(4);
        n_ = static_cast<std::size_t>(qz::putUtf8(c, p_ + n_) - p_);
    }
    // Room for k more bytes, taken as written.
    Word8* extend(std::size_t k) {
        if (k > cap_ - n_) grow(k);
        n_ += k;
        return p_ + n_ - k;
    }
    void clear() noexcept { n_ = 0; }

private:
    [[gnu::noinline]] void grow(std::size_t more);

    Word8* p_ = inline_;
    std::size_t n_ = 0, cap_ = sizeof inline_;
    Word8 inline_[1024];
};

// Appends to a String through a UTF-8 buffer of its own: each piece costs a byte copy rather
// than a capacity check per character, and flush() grows the string once, to the exact size,
// instead of doubling it (and touching every page twice) as it fills.
class TextSink {
public:
    explicit TextSink(String& s) noexcept : s_(s) {}

    void put(Char c) {
        if (c < 0x80) {
            buf_.putByte(static_cast<Word8>(c));
            ++chars_;
        } else {
            putWide(c);
        }
    }
    void text(const StrictText& t) {
        std::size_t len = static_cast<std::size_t>(t.length);
        const Word8* b = t.bytes();
        std::size_t chars = 0;
        for (std::size_t k = 0; k < len; ++k) chars += (b[k] & 0xC0) != 0x80;
        buf_.putBytes(b, len);
        chars_ += chars;
    }
    // A line break and its indentation (none when negative).
    void line(Int indent) {
        std::size_t k = indent > 0 ? static_cast<std::size_t>(indent) : 0;
        if (k > longIndent) [[unlikely]]
            return lineLong(k);
        Word8* o = buf_.extend(k + 1);
        o[0] = '\n';
        std::memset(o + 1, ' ', k);
        chars_ += k + 1;
    }
    // Appends what was written so far to the string.
    void flush();

private:
    // Indentation this deep goes to the string as it comes (and fails there as the string's own
    // append would, when too long for it).
    static constexpr std::size_t longIndent = std::size_t(1) << 16;
    [[gnu::noinline]] void lineLong(std::size_t k);
    [[gnu::noinline]] void putWide(Char c);

    String& s_;
    std::size_t chars_ = 0;
    Utf8Buffer buf_;
};

// A value computed once, on first demand, by the subclass's compute(), inline in the node
// that owns it.
template <class T>
using Deferred = qz::DeferredCell<T>;
} // namespace detail

// ---------------------------------------------------------------------------------------------
// Page width and layout options

struct PageWidth {
    enum class Con : unsigned char { AvailablePerLine, Unbounded };
    Con con = Con::Unbounded;
    Int lineLength = 0;
    Double ribbonFraction = 0;

    static PageWidth AvailablePerLine(Int l, Double f) noexcept { return {Con::AvailablePerLine, l, f}; }
    static PageWidth Unbounded() noexcept { return {}; }
    bool isUnbounded() const noexcept { return con == Con::Unbounded; }

    // IEEE comparison of the fractions: a NaN fraction equals nothing, 0.0 equals -0.0.
    friend bool operator==(const PageWidth& a, const PageWidth& b) noexcept {
        if (a.con != b.con) return false;
        return a.con == Con::Unbounded || (a.lineLength == b.lineLength && a.ribbonFraction == b.ribbonFraction);
    }
    friend std::partial_ordering operator<=>(const PageWidth& a, const PageWidth& b) noexcept {
        if (a.con != b.con) return a.con < b.con ? std::partial_ordering::less : std::partial_ordering::greater;
        if (a.con == Con::Unbounded) return std::partial_ordering::equivalent;
        if (a.lineLength != b.lineLength) return a.lineLength <=> b.lineLength;
        return a.ribbonFraction <=> b.ribbonFraction;
    }
};

struct LayoutOptions {
    PageWidth layoutPageWidth;
    friend bool operator==(const LayoutOptions&, const LayoutOptions&) = default;
    friend std::partial_ordering operator<=>(const LayoutOptions& a, const LayoutOptions& b) noexcept {
        return a.layoutPageWidth <=> b.layoutPageWidth;
    }
};

inline PageWidth defaultPageWidth() noexcept { return PageWidth::AvailablePerLine(80, 1.0); }
inline LayoutOptions defaultLayoutOptions() noexcept { return {defaultPageWidth()}; }

// The derived comparison (compare on doubles: a NaN makes `compare` answer GT).
Ordering compare(const PageWidth& a, const PageWidth& b) noexcept;
Ordering compare(const LayoutOptions& a, const LayoutOptions& b) noexcept;

enum class FusionDepth : unsigned char { Shallow, Deep };

// ---------------------------------------------------------------------------------------------
// Documents

template <class A>
struct DocNode;
template <class A>
struct LazyDocCell;

// A document: a handle to an immutable node.
template <class A>
class Doc {
public:
    using Node = DocNode<A>;
    enum class Con : unsigned char { Fail, Empty, Char, Text, Line, FlatAlt, Cat, Nest, Union, Column, WithPageWidth, Nesting, Annotated };

    Doc() = default; // a null handle; only containers use it
    explicit Doc(Rc<Node> n) noexcept : n_(std::move(n)) {}

    Con con() const noexcept;
    const Node& node() const noexcept { return *n_; }
    const Node* get() const noexcept { return n_.get(); }
    bool same(const Doc& o) const noexcept { return n_ == o.n_; }
    explicit operator bool() const noexcept { return static_cast<bool>(n_); }

private:
    Rc<Node> n_;
};

// A lazy field of a node: a document already built (no thunk), or a cell that computes it
// once on first demand and shares it. Either way the field is one handle: a cell is a node of
// its own kind that no document ever is.
template <class A>
class DocField {
public:
    DocField() = default;
    DocField(Doc<A> d) noexcept : v_(std::move(d)) {} // NOLINT: implicit by design
    // f() computes the document; an f that takes the cell (a LazyDocCell<A>&) is handed the cell
    // it runs in, to name it to whoever must demand it first.
    template <class F>
        requires std::is_invocable_r_v<Doc<A>, F&> || std::is_invocable_r_v<Doc<A>, F&, LazyDocCell<A>&>
    static DocField defer(F f);
    const Doc<A>& get() const;
    bool isEvaluated() const noexcept;
    // The node get() would give, or null while a deferred field is still to be computed (or
    // for the null handle): a look at the field that runs nothing.
    const DocNode<A>* peek() const noexcept;
    // Asks the processor to fetch what get() reads first (a walk does this for the nodes it
    // will visit soon, so their loads overlap instead of waiting one after another).
    void prefetch() const noexcept { __builtin_prefetch(v_.get()); }

private:
    [[gnu::noinline]] const Doc<A>& forceCell() const;
    Doc<A> v_;
};

// The cell of an annotation computed on first demand: its own count, so that the documents and
// streams that carry it share the one computation.
template <class A>
struct LazyAnnCell : RcObject, qz::SmallBlocks::Allocated, detail::Deferred<A> {
    static void rcDestroy(LazyAnnCell* p) noexcept {
        detail::destroyLater(p, [](void* q) { delete static_cast<LazyAnnCell*>(q); });
    }
};
template <class A, class F>
struct LazyAnnCellF final : LazyAnnCell<A> {
    explicit LazyAnnCellF(F fn) : f(std::move(fn)) {}
    std::optional<F> f;
    A compute() override { return A((*f)()); }
    void drop() noexcept override { f.reset(); }
};

// The annotation of an Annotated node or of an SAnnPush: the value itself, or a cell that
// computes it once on first demand. A rewrite of annotations (reAnnotate, fmap) defers the
// caller's function this way, so a layout or renderer that never looks at annotations never
// calls it, and one that does calls it once per annotation. Stream elements other than
// SAnnPush hold no annotation.
template <class A>
class AnnField {
public:
    // No annotation. Explicit, as the value constructor is, so that an argument `{}` of
    // Annotated or SAnnPush is always the annotation itself.
    explicit AnnField() noexcept = default;
    explicit AnnField(A a) : v_(std::in_place_index<1>, std::move(a)) {}
    // f() computes the annotation.
    template <class F>
        requires std::is_invocable_v<F&>
    static AnnField defer(F f) {
        AnnField r;
        r.v_.template emplace<2>(Rc<LazyAnnCell<A>>(Rc<LazyAnnCellF<A, F>>::make(std::move(f))));
        return r;
    }
    template <class... X>
    void emplace(X&&... x) {
        v_.template emplace<1>(std::forward<X>(x)...);
    }

    bool has_value() const noexcept { return v_.index() != 0; }
    explicit operator bool() const noexcept { return has_value(); }
    // The annotation (which must be present); a deferred one is computed now, or its
    // computation's error raised again.
    const A& get() const {
        if (const A* a = std::get_if<1>(&v_)) [[likely]]
            return *a;
        return force();
    }
    const A& operator*() const { return get(); }
    const A* operator->() const { return &get(); }
    // False only while a deferred annotation is still to be computed.
    bool isEvaluated() const noexcept {
        const Rc<LazyAnnCell<A>>* c = std::get_if<2>(&v_);
        return !c || (*c)->isEvaluated();
    }

private:
    [[gnu::noinline]] const A& force() const { return std::get<2>(v_)->force(); }
    std::variant<std::monostate, A, Rc<LazyAnnCell<A>>> v_;
};

// A node: its count and its constructor, followed by the constructor's fields (DocNodeOf), so
// each node takes only the room its own fields need.
template <class A>
struct DocNode : RcObject {
    struct Fail {};
    struct Empty {};
    struct Char { qz::Char c; };
    struct Text { Int len; StrictText text; };
    struct Line {};
    struct FlatAlt { DocField<A> x, y; };
    struct Cat { DocField<A> x, y; };
    struct Nest { Int i; DocField<A> x; };
    struct Union { DocField<A> x, y; };
    struct Column { std::function<Doc<A>(Int)> f; };
    struct WithPageWidth { std::function<Doc<A>(const PageWidth&)> f; };
    struct Nesting { std::function<Doc<A>(Int)> f; };
    struct Annotated { AnnField<A> ann; DocField<A> x; };

    // The constructor (a Doc::Con), or lazyTag for the cell of a deferred field.
    unsigned char tag;
    static constexpr unsigned char lazyTag = 13;
    // alignHint on the Column that `align` makes (its function a detail::AlignColumn), which a
    // layout walk reads as the frame it leads to without running the functions; 0 otherwise.
    unsigned char hint = 0;
    static constexpr unsigned char alignHint = 1;
    // The columns this document takes when it is text alone (no line break, choice, failure or
    // function of the layout anywhere inside it), for the fits test to pass over it in one step:
    // found the first time a look-ahead asks and kept (the node never changes), flatDynamic
    // when it is not text alone, flatUnknown while nobody has asked. It sits in the count's
    // word, so nodes take no more room.
    static constexpr std::uint16_t flatUnknown = 0xFFFF, flatDynamic = 0xFFFE, flatMax = 0xFFFD;
    mutable std::atomic<std::uint16_t> flatCols{flatUnknown};

    template <class T>
    static constexpr unsigned char tagOf() noexcept {
        using C = typename Doc<A>::Con;
        if constexpr (std::is_same_v<T, Fail>) return static_cast<unsigned char>(C::Fail);
        else if constexpr (std::is_same_v<T, Empty>) return static_cast<unsigned char>(C::Empty);
        else if constexpr (std::is_same_v<T, Char>) return static_cast<unsigned char>(C::Char);
        else if constexpr (std::is_same_v<T, Text>) return static_cast<unsigned char>(C::Text);
        else if constexpr (std::is_same_v<T, Line>) return static_cast<unsigned char>(C::Line);
        else if constexpr (std::is_same_v<T, FlatAlt>) return static_cast<unsigned char>(C::FlatAlt);
        else if constexpr (std::is_same_v<T, Cat>) return static_cast<unsigned char>(C::Cat);
        else if constexpr (std::is_same_v<T, Nest>) return static_cast<unsigned char>(C::Nest);
        else if constexpr (std::is_same_v<T, Union>) return static_cast<unsigned char>(C::Union);
        else if constexpr (std::is_same_v<T, Column>) return static_cast<unsigned char>(C::Column);
        else if constexpr (std::is_same_v<T, WithPageWidth>) return static_cast<unsigned char>(C::WithPageWidth);
        else if constexpr (std::is_same_v<T, Nesting>) return static_cast<unsigned char>(C::Nesting);
        else return static_cast<unsigned char>(C::Annotated);
    }

    // The fields of a node of constructor T (which the node must be).
    template <class T>
    const T& as() const noexcept;
    template <class T>
    const T* getIf() const noexcept { return tag == tagOf<T>() ? &as<T>() : nullptr; }

    static void rcDestroy(DocNode* p) noexcept {
        detail::destroyLater(p, [](void* q) { destroyNow(static_cast<DocNode*>(q)); });
    }

protected:
    explicit DocNode(unsigned char t) noexcept : tag(t) {}

private:
    static void destroyNow(DocNode* p) noexcept;
};

template <class A, class T>
struct DocNodeOf final : DocNode<A>, qz::SmallBlocks::Allocated {
    explicit DocNodeOf(T v) : DocNode<A>(DocNode<A>::template tagOf<T>()), val(std::move(v)) {}
    T val;
};

template <class A>
template <class T>
inline const T& DocNode<A>::as() const noexcept {
    return static_cast<const DocNodeOf<A, T>*>(this)->val;
}

template <class A>
struct LazyDocCell : DocNode<A>, qz::SmallBlocks::Allocated, detail::Deferred<Doc<A>> {
    LazyDocCell() noexcept : DocNode<A>(DocNode<A>::lazyTag) {}
};
template <class A, class F>
struct LazyDocCellF final : LazyDocCell<A> {
    explicit LazyDocCellF(F fn) : f(std::move(fn)) {}
    std::optional<F> f;
    Doc<A> compute() override {
        if constexpr (std::is_invocable_v<F&, LazyDocCell<A>&>) return (*f)(static_cast<LazyDocCell<A>&>(*this));
        else return (*f)();
    }
    void drop() noexcept override { f.reset(); }
};

template <class A>
void DocNode<A>::destroyNow(DocNode* p) noexcept {
    using C = typename Doc<A>::Con;
    if (p->tag == lazyTag) {
        delete static_cast<LazyDocCell<A>*>(p);
        return;
    }
    switch (static_cast<C>(p->tag)) {
    case C::Fail: delete static_cast<DocNodeOf<A, Fail>*>(p); break;
    case C::Empty: delete static_cast<DocNodeOf<A, Empty>*>(p); break;
    case C::Char: delete static_cast<DocNodeOf<A, Char>*>(p); break;
    case C::Text: delete static_cast<DocNodeOf<A, Text>*>(p); break;
    case C::Line: delete static_cast<DocNodeOf<A, Line>*>(p); break;
    case C::FlatAlt: delete static_cast<DocNodeOf<A, FlatAlt>*>(p); break;
    case C::Cat: delete static_cast<DocNodeOf<A, Cat>*>(p); break;
    case C::Nest: delete static_cast<DocNodeOf<A, Nest>*>(p); break;
    case C::Union: delete static_cast<DocNodeOf<A, Union>*>(p); break;
    case C::Column: delete static_cast<DocNodeOf<A, Column>*>(p); break;
    case C::WithPageWidth: delete static_cast<DocNodeOf<A, WithPageWidth>*>(p); break;
    case C::Nesting: delete static_cast<DocNodeOf<A, Nesting>*>(p); break;
    case C::Annotated: delete static_cast<DocNodeOf<A, Annotated>*>(p); break;
    }
}

template <class A>
template <class F>
    requires std::is_invocable_r_v<Doc<A>, F&> || std::is_invocable_r_v<Doc<A>, F&, LazyDocCell<A>&>
DocField<A> DocField<A>::defer(F f) {
    DocField r;
    r.v_ = Doc<A>(Rc<DocNode<A>>(Rc<LazyDocCellF<A, F>>::make(std::move(f))));
    return r;
}
template <class A>
[[gnu::always_inline]] inline const Doc<A>& DocField<A>::get() const {
    const DocNode<A>* n = v_.get();
    if (n && n->tag == DocNode<A>::lazyTag) [[unlikely]]
        return forceCell();
    return v_;
}
template <class A>
const Doc<A>& DocField<A>::forceCell() const {
    return const_cast<LazyDocCell<A>*>(static_cast<const LazyDocCell<A>*>(v_.get()))->force();
}
template <class A>
inline bool DocField<A>::isEvaluated() const noexcept {
    const DocNode<A>* n = v_.get();
    return !n || n->tag != DocNode<A>::lazyTag || static_cast<const LazyDocCell<A>*>(n)->isEvaluated();
}

template <class A>
inline const DocNode<A>* DocField<A>::peek() const noexcept {
    const DocNode<A>* n = v_.get();
    if (n && n->tag == DocNode<A>::lazyTag) {
        const Doc<A>* v = const_cast<LazyDocCell<A>*>(static_cast<const LazyDocCell<A>*>(n))->evaluatedOrNull();
        return v ? v->get() : nullptr;
    }
    return n;
}

template <class A>
inline typename Doc<A>::Con Doc<A>::con() const noexcept {
    return static_cast<Con>(n_->tag);
}

// Constructor functions (strict fields are plain arguments, so they are evaluated first).
template <class A>
struct D {
    using N = DocNode<A>;
    template <class T>
    static Doc<A> make(T t) { return Doc<A>(Rc<N>(Rc<DocNodeOf<A, T>>::make(std::move(t)))); }
    template <class T>
    static Doc<A> make(T t, unsigned char hint) {
        auto p = Rc<DocNodeOf<A, T>>::make(std::move(t));
        p->hint = hint;
        return Doc<A>(Rc<N>(std::move(p)));
    }

    static const Doc<A>& Fail() { static const Doc<A> d = make(typename N::Fail{}); return d; }
    static const Doc<A>& Empty() { static const Doc<A> d = make(typename N::Empty{}); return d; }
    static const Doc<A>& Line() { static const Doc<A> d = make(typename N::Line{}); return d; }
    static Doc<A> Char(qz::Char c) { return make(typename N::Char{c}); }
    static Doc<A> Text(Int n, StrictText t) { return make(typename N::Text{n, std::move(t)}); }
    static Doc<A> FlatAlt(DocField<A> x, DocField<A> y) { return make(typename N::FlatAlt{std::move(x), std::move(y)}); }
    static Doc<A> Cat(DocField<A> x, DocField<A> y) { return make(typename N::Cat{std::move(x), std::move(y)}); }
    static Doc<A> Nest(Int i, DocField<A> x) { return make(typename N::Nest{i, std::move(x)}); }
    static Doc<A> Union(DocField<A> x, DocField<A> y) { return make(typename N::Union{std::move(x), std::move(y)}); }
    static Doc<A> Column(std::function<Doc<A>(Int)> f) { return make(typename N::Column{std::move(f)}); }
    static Doc<A> WithPageWidth(std::function<Doc<A>(const PageWidth&)> f) { return make(typename N::WithPageWidth{std::move(f)}); }
    static Doc<A> Nesting(std::function<Doc<A>(Int)> f) { return make(typename N::Nesting{std::move(f)}); }
    static Doc<A> Annotated(A a, DocField<A> x) { return make(typename N::Annotated{AnnField<A>(std::move(a)), std::move(x)}); }
    static Doc<A> Annotated(AnnField<A> a, DocField<A> x) { return make(typename N::Annotated{std::move(a), std::move(x)}); }
};

namespace detail {
// The function of align's Column: at column k, the document at the nesting i, nested by k - i
// (so that its lines start at column k).
template <class A>
struct AlignColumn {
    DocField<A> d;
    Doc<A> operator()(Int k) const {
        return D<A>::Nesting([d = d, k](Int i) { return k == i ? d.get() : D<A>::Nest(wsub(k, i), d); });
    }
};
template <class A>
Doc<A> alignColumn(DocField<A> d) {
    return D<A>::make(typename DocNode<A>::Column{AlignColumn<A>{std::move(d)}}, DocNode<A>::alignHint);
}
} // namespace detail

// ---------------------------------------------------------------------------------------------
// The laid-out stream

template <class A>
struct StreamNode;

template <class A>
class SimpleDocStream {
public:
    using Node = StreamNode<A>;
    enum class Con : unsigned char { SFail, SEmpty, SChar, SText, SLine, SAnnPush, SAnnPop };

    SimpleDocStream() = default; // a null handle; only containers use it
    explicit SimpleDocStream(Rc<Node> n) noexcept : n_(std::move(n)) {}

    Con con() const noexcept;
    const Node& node() const noexcept { return *n_; }
    const Node* operator->() const noexcept { return n_.get(); }
    bool same(const SimpleDocStream& o) const noexcept { return n_ == o.n_; }
    explicit operator bool() const noexcept { return static_cast<bool>(n_); }
    // The rest of a non-final element, computed on first demand.
    const SimpleDocStream& rest() const;
    // Renders everything after this element into out when this handle alone holds an element
    // whose rest is still to be made by a generator that can write straight to out (no
    // element of the rest is then ever made: nobody could see one). False, untouched, otherwise.
    bool renderRestInto(detail::TextSink& out);
    // Moves this handle on to the rest; a sole holder takes the rest out of the element
    // instead of sharing it (the element is freed on the spot, no count is touched twice).
    void toRest();

    static const SimpleDocStream& SFail();
    static const SimpleDocStream& SEmpty();
    static SimpleDocStream SChar(Char c, SimpleDocStream r);
    static SimpleDocStream SText(Int n, StrictText t, SimpleDocStream r);
    static SimpleDocStream SLine(Int i, SimpleDocStream r);
    static SimpleDocStream SAnnPush(A a, SimpleDocStream r);
    static SimpleDocStream SAnnPush(AnnField<A> a, SimpleDocStream r);
    static SimpleDocStream SAnnPop(SimpleDocStream r);
    // The same elements with a rest computed on first demand.
    template <class F>
    static SimpleDocStream SCharL(Char c, F rest);
    template <class F>
    static SimpleDocStream STextL(Int n, StrictText t, F rest);
    template <class F>
    static SimpleDocStream SLineL(Int i, F rest);
    template <class F>
    static SimpleDocStream SAnnPushL(A a, F rest);
    template <class F>
    static SimpleDocStream SAnnPushL(AnnField<A> a, F rest);
    template <class F>
    static SimpleDocStream SAnnPopL(F rest);

private:
    Rc<Node> n_;
};

template <class A>
struct StreamNode : RcObject, qz::SmallBlocks::Allocated, detail::Deferred<SimpleDocStream<A>> {
    using S = SimpleDocStream<A>;
    typename S::Con con;
    Char ch = 0;
    Int n = 0; // SText length, SLine indentation
    union {
        StrictText text; // SText only: other elements hold no text (and touch no shared count)
    };
    AnnField<A> ann; // SAnnPush only

    explicit StreamNode(typename S::Con c) : con(c) {}
    StreamNode(typename S::Con c, S r) : detail::Deferred<S>(std::move(r)), con(c) {}
    StreamNode(const StreamNode&) = delete;
    StreamNode& operator=(const StreamNode&) = delete;
    ~StreamNode() override {
        if (con == S::Con::SText) text.~StrictText();
    }
    // Makes this element an SText of t.
    void setText(StrictText t) noexcept {
        new (&text) StrictText(std::move(t));
        con = S::Con::SText;
    }

    static void rcDestroy(StreamNode* p) noexcept {
        detail::destroyLater(p, [](void* q) { delete static_cast<StreamNode*>(q); });
    }
    virtual bool renderRestInto(detail::TextSink&) { return false; }
};
// An element whose rest is computed by f on first demand.
template <class A, class F>
struct StreamNodeF final : StreamNode<A> {
    StreamNodeF(typename SimpleDocStream<A>::Con c, F fn) : StreamNode<A>(c), f(std::move(fn)) {}
    std::optional<F> f;
    SimpleDocStream<A> compute() override { return (*f)(); }
    void drop() noexcept override { f.reset(); }
    // f is present only while the rest was never asked for (it is dropped once computed or failed).
    bool renderRestInto(detail::TextSink& out) override {
        if constexpr (requires(F& g) { g.render(out); }) {
            if (!f) return false;
            F g = std::move(*f);
            f.reset();
            g.render(out);
            return true;
        } else {
            return false;
        }
    }
};

template <class A>
inline typename SimpleDocStream<A>::Con SimpleDocStream<A>::con() const noexcept { return n_->con; }
template <class A>
inline const SimpleDocStream<A>& SimpleDocStream<A>::rest() const { return n_->force(); }
template <class A>
inline bool SimpleDocStream<A>::renderRestInto(detail::TextSink& out) {
    return n_->rcCount() == 1 && n_->renderRestInto(out);
}
template <class A>
inline void SimpleDocStream<A>::toRest() {
    const SimpleDocStream& r = n_->force();
    // Both operands made values, so that the only holder's stream is moved, not copied, by
    // every compiler (a const operand would make `?:` a copy).
    SimpleDocStream next = n_->rcCount() == 1 ? SimpleDocStream(std::move(*n_->evaluatedOrNull())) : SimpleDocStream(r);
    *this = std::move(next);
}

template <class A>
const SimpleDocStream<A>& SimpleDocStream<A>::SFail() {
    static const SimpleDocStream s(Rc<Node>::make(Con::SFail, SimpleDocStream()));
    return s;
}
template <class A>
const SimpleDocStream<A>& SimpleDocStream<A>::SEmpty() {
    static const SimpleDocStream s(Rc<Node>::make(Con::SEmpty, SimpleDocStream()));
    return s;
}
template <class A>
SimpleDocStream<A> SimpleDocStream<A>::SChar(Char c, SimpleDocStream r) {
    auto p = Rc<Node>::make(Con::SChar, std::move(r));
    p->ch = c;
    return SimpleDocStream(std::move(p));
}
template <class A>
SimpleDocStream<A> SimpleDocStream<A>::SText(Int n, StrictText t, SimpleDocStream r) {
    auto p = Rc<Node>::make(Con::SEmpty, std::move(r));
    p->n = n;
    p->setText(std::move(t));
    return SimpleDocStream(std::move(p));
}
template <class A>
SimpleDocStream<A> SimpleDocStream<A>::SLine(Int i, SimpleDocStream r) {
    auto p = Rc<Node>::make(Con::SLine, std::move(r));
    p->n = i;
    return SimpleDocStream(std::move(p));
}
template <class A>
SimpleDocStream<A> SimpleDocStream<A>::SAnnPush(A a, SimpleDocStream r) {
    auto p = Rc<Node>::make(Con::SAnnPush, std::move(r));
    p->ann.emplace(std::move(a));
    return SimpleDocStream(std::move(p));
}
template <class A>
SimpleDocStream<A> SimpleDocStream<A>::SAnnPush(AnnField<A> a, SimpleDocStream r) {
    auto p = Rc<Node>::make(Con::SAnnPush, std::move(r));
    p->ann = std::move(a);
    return SimpleDocStream(std::move(p));
}
template <class A>
SimpleDocStream<A> SimpleDocStream<A>::SAnnPop(SimpleDocStream r) {
    return SimpleDocStream(Rc<Node>::make(Con::SAnnPop, std::move(r)));
}
template <class A>
template <class F>
SimpleDocStream<A> SimpleDocStream<A>::SCharL(Char c, F rest) {
    auto p = Rc<StreamNodeF<A, F>>::make(Con::SChar, std::move(rest));
    p->ch = c;
    return SimpleDocStream(Rc<Node>(std::move(p)));
}
template <class A>
template <class F>
SimpleDocStream<A> SimpleDocStream<A>::STextL(Int n, StrictText t, F rest) {
    auto p = Rc<StreamNodeF<A, F>>::make(Con::SEmpty, std::move(rest));
    p->n = n;
    p->setText(std::move(t));
    return SimpleDocStream(std::move(p));
}
template <class A>
template <class F>
SimpleDocStream<A> SimpleDocStream<A>::SLineL(Int i, F rest) {
    auto p = Rc<StreamNodeF<A, F>>::make(Con::SLine, std::move(rest));
    p->n = i;
    return SimpleDocStream(std::move(p));
}
template <class A>
template <class F>
SimpleDocStream<A> SimpleDocStream<A>::SAnnPushL(A a, F rest) {
    auto p = Rc<StreamNodeF<A, F>>::make(Con::SAnnPush, std::move(rest));
    p->ann.emplace(std::move(a));
    return SimpleDocStream(std::move(p));
}
template <class A>
template <class F>
SimpleDocStream<A> SimpleDocStream<A>::SAnnPushL(AnnField<A> a, F rest) {
    auto p = Rc<StreamNodeF<A, F>>::make(Con::SAnnPush, std::move(rest));
    p->ann = std::move(a);
    return SimpleDocStream(std::move(p));
}
template <class A>
template <class F>
SimpleDocStream<A> SimpleDocStream<A>::SAnnPopL(F rest) {
    return SimpleDocStream(Rc<Node>(Rc<StreamNodeF<A, F>>::make(Con::SAnnPop, std::move(rest))));
}

} // namespace qz::Folvane::Internal

template <>
struct qz::ShowInstance<qz::Folvane::Internal::FusionDepth> : qz::ShowDefaults<qz::Folvane::Internal::FusionDepth> {
    static void showsPrec(Int d, qz::Folvane::Internal::FusionDepth x, String& out);
};
template <>
struct qz::ShowInstance<qz::Folvane::Internal::PageWidth> : qz::ShowDefaults<qz::Folvane::Internal::PageWidth> {
    static void showsPrec(Int d, const qz::Folvane::Internal::PageWidth& x, String& out);
};
template <>
struct qz::ShowInstance<qz::Folvane::Internal::LayoutOptions> : qz::ShowDefaults<qz::Folvane::Internal::LayoutOptions> {
    static void showsPrec(Int d, const qz::Folvane::Internal::LayoutOptions& x, String& out);
};
