#pragma once
// A minimal parser over one strict byte string that is complete from the start, as a
// transformer over any monad M (a tag with pure and bind): no buffer, no suspension, no
// contexts. Each step is an action of M, so parsing interleaves with M's effects.
//
// Repetitions (many, some) are loops for monads that bind at once (identity) and for monads
// whose actions run by call (IO, ST); over any other monad they nest one bind per element.
#include "Control/Monad/Trans/Class.hpp"
#include "Data/ByteString.hpp"
#include "Data/Semigroup.hpp"
#include "Data/Zephran/Internal/Span.hpp"
#include "qz/Closure.hpp"
#include "qz/Exception.hpp"
#include "qz/Functor.hpp"
#include "qz/Monad.hpp"
#include "qz/Monoid.hpp"
#include "qz/Rc.hpp"
#include "qz/Show.hpp"
#include "qz/Stack.hpp"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <forward_list>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <variant>
#include <vector>

namespace qz::Data::Zephran::Zepto {

using Bytes = Data::ByteString::ByteString;

// Holds on the input's storage claimed ahead in growing batches by a run that finishes before
// its starter returns (one thread), so that cutting many slices updates the shared count once
// per batch; what is left is given back at the end.
class SliceCredit {
public:
    explicit SliceCredit(const Bytes& whole) noexcept : st_(whole.owner().get()) {}
    SliceCredit(const SliceCredit&) = delete;
    SliceCredit& operator=(const SliceCredit&) = delete;
    ~SliceCredit() {
        for (; left_ > 0; --left_) Rc<Data::ByteString::Storage>::adopt(st_).reset();
    }
    // One hold, for a slice to adopt (null for the storage-less empty input).
    Rc<Data::ByteString::Storage> hold() noexcept {
        if (!st_) return {};
        if (left_ == 0) {
            batch_ = batch_ < 64 ? batch_ * 2 : 64;
            st_->rcRetain(batch_);
            left_ = batch_;
        }
        --left_;
        return Rc<Data::ByteString::Storage>::adopt(st_);
    }

private:
    Data::ByteString::Storage* st_;
    std::uint32_t left_ = 0, batch_ = 1;
};

// The state of a run: the input not consumed yet. Consuming bytes replaces it by its suffix,
// which shares the storage of the string it was cut from. The helpers are for run functions.
struct S {
    Bytes input;

    const Word8* data() const noexcept { return input.data(); }
    std::size_t size() const noexcept { return input.size(); }
    bool empty() const noexcept { return input.empty(); }
    // The next n bytes (n <= size()), sharing the input.
    Bytes take(std::size_t n) const { return input.unsafeSlice(0, n); }
    // The state after the next n bytes (n <= size()).
    S drop(std::size_t n) const { return S{input.unsafeSlice(n, input.size() - n)}; }
};

namespace detail {
// Where a run over the identity monad stands: an offset into the byte string the run started
// on. Whoever starts a run keeps that byte string alive until the run is over, so moving
// through the input touches no reference count; only the slices handed out as values hold the
// bytes (through the run's credit when it has one). A run function may hand back an input that
// is not a suffix of it: that input is kept in the run's `adopted` list and the run goes on
// over it.
struct Cursor {
    const Bytes* whole = nullptr;
    std::size_t off = 0;
    SliceCredit* credit = nullptr;
    std::forward_list<Bytes>* adopted = nullptr;

    const Word8* data() const noexcept { return whole->data() + off; }
    std::size_t size() const noexcept { return whole->size() - off; }
    bool empty() const noexcept { return off == whole->size(); }
    // The next n bytes (n <= size()) as a byte string sharing the input.
    Bytes take(std::size_t n) const {
        if (credit && n) return Bytes(credit->hold(), data(), n);
        return whole->unsafeSlice(off, n);
    }
    // take(n) made in place.
    [[gnu::always_inline]] void takeInto(std::optional<Bytes>& o, std::size_t n) const {
        if (credit && n) o.emplace(credit->hold(), data(), n);
        else o.emplace(whole->unsafeSlice(off, n));
    }
    // Where a failed attempt started, to go back to: the offset, and the input and credit,
    // which change only when the attempt adopted an input.
    struct Mark {
        const Bytes* whole;
        std::size_t off;
        SliceCredit* credit;
    };
    Mark mark() const noexcept { return {whole, off, credit}; }
    void backTo(const Mark& m) noexcept {
        whole = m.whole;
        off = m.off;
        credit = m.credit;
    }
    // The input from here on, as a run function's state.
    S state() const { return S{take(size())}; }
    // Goes on over the input of a state a run function handed back.
    void moveTo(const S& s) {
        const Bytes& in = s.input;
        const Word8* end = whole->data() + whole->size();
        if (in.size() <= whole->size() && in.data() + in.size() == end && in.data() >= whole->data()) {
            off = whole->size() - in.size();
            return;
        }
        if (in.empty()) { // every empty input is the same
            off = whole->size();
            return;
        }
        adopted->push_front(in);
        whole = &adopted->front();
        off = 0;
        credit = nullptr; // the credit holds the first input's storage
    }
};
// A run over the identity monad started from a state: the cursor over its input, and where
// the inputs it adopts are kept until it ends.
struct CursorRun {
    std::forward_list<Bytes> adopted;
    Cursor at;
    explicit CursorRun(const S& s, SliceCredit* credit = nullptr) : at{&s.input, 0, credit, &adopted} {}
    CursorRun(const CursorRun&) = delete;
    CursorRun& operator=(const CursorRun&) = delete;
};
} // namespace detail

template <class A>
struct Fail {
    String message;
};
template <class A>
struct OK {
    A value;
    S state;
};
template <class A>
struct Result : std::variant<Fail<A>, OK<A>> {
    using std::variant<Fail<A>, OK<A>>::variant;
    using Value = A;
    bool isOK() const noexcept { return this->index() == 1; }
};

// What a sequence needs of a parser whose value it drops, whatever that value's type: run it
// over the identity monad, or see that it is a literal `string` (compared inline instead).
namespace detail {
// A literal with its first bytes (up to eight) as a word: where eight bytes of input are left,
// a literal that short is matched by one load and compare.
struct Lit {
    Bytes bytes;
    std::uint64_t word = 0, mask = 0;
    Lit() = default;
    explicit Lit(Bytes b) : bytes(std::move(b)) {
        std::size_t k = bytes.size() < 8 ? bytes.size() : 8;
        if (k) std::memcpy(&word, bytes.data(), k);
        constexpr std::uint64_t all = ~std::uint64_t{0};
        if (k == 8) mask = all;
        else if constexpr (std::endian::native == std::endian::little) mask = (std::uint64_t{1} << (8 * k)) - 1;
        else mask = ~(all >> (8 * k));
        word &= mask;
    }
};
} // namespace detail

struct SkipNode : RcObject {
    virtual ~SkipNode() = default;
    virtual bool skip(detail::Cursor& s, String& msg) const = 0;
    virtual const detail::Lit* literal() const noexcept { return nullptr; }
    // A parser holds the parsers it was made from, as deep as a grammar built in a loop (a
    // million choices or maps): its release is a nested release (qz/Closure.hpp), which takes
    // a bounded stack whatever the depth.
    static void rcDestroy(const SkipNode* n) noexcept {
        qz::detail::releaseNested(const_cast<SkipNode*>(n), [](void* p) noexcept { delete static_cast<SkipNode*>(p); });
    }
};

// A monad tag (apply, pure, bind), as opposed to a chunk type.
template <class M>
concept MonadTag = requires { typename M::template apply<Unit>; };

namespace detail {
// A run nests one C++ call per level of the grammar (a recursive grammar over input nested a
// million deep, a chain of a million maps or choices): each run of a parser made from others
// goes through the stack guard, f() here or on a fresh stack when this one runs low. This is
// Stack::deep (qz/Stack.hpp), made inline: the steps of a grammar over the identity monad are
// a few instructions each, and a call around each would cost more than the guard.
// The rest of the run on a fresh stack; f by value, so that the common path does not make it.
template <class F>
[[gnu::noinline, gnu::cold]] auto onFreshStack(F f) {
    return Stack::onStack(Stack::freshSize, f);
}
template <class F>
[[gnu::always_inline]] inline auto guarded(F&& f) {
    // Stack::low(), written out: GCC keeps a function that reads its frame address out of line.
    std::uintptr_t limit = Stack::detail::limit;
    if (limit == 0) [[unlikely]]
        limit = Stack::detail::firstLimit();
    if (reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) < limit ||
        Stack::detail::nesting >= Stack::detail::maxNesting) [[unlikely]]
        return onFreshStack(f);
    Stack::detail::Nested here;
    return f();
}
} // namespace detail

template <MonadTag M, class A>
struct ZeptoT {
    using Value = A;
    // The run function with its captures in one shared node, so that parsers captured by
    // other parsers are copied by a count, not deeply, and a run is one virtual call.
    struct Node : SkipNode {
        virtual App<M, Result<A>> run(const S& s) const = 0;
        bool skip(detail::Cursor& s, String& msg) const override { return step(s, nullptr, msg); }
        // Over the identity monad, a run without the result wrappers: true on success with s
        // moved on and the value in *out, made only when out is not null (the caller drops it
        // otherwise); false on failure with the message in msg and s left unspecified.
        virtual bool step(detail::Cursor& s, std::optional<A>* out, String& msg) const {
            if constexpr (std::is_same_v<M, IdentityM>) {
                Result<A> r = run(s.state()).runIdentity;
                if (auto* o = std::get_if<OK<A>>(&r)) {
                    s.moveTo(o->state);
                    if (out) out->emplace(std::move(o->value));
                    return true;
                }
                msg = std::move(std::get<Fail<A>>(r).message);
                return false;
            } else {
                std::abort(); // only the identity monad's combinators step
            }
        }
    };
    // The run function: from a state to an action of M yielding the outcome.
    struct RunParser {
        Rc<const Node> node;
        RunParser(Rc<const Node> n) noexcept : node(std::move(n)) {}
        App<M, Result<A>> operator()(const S& s) const {
            return detail::guarded([&] { return node->run(s); });
        }
        const Node* operator->() const noexcept { return node.get(); }
        const Node* get() const noexcept { return node.get(); }
    };
    RunParser runParser;
    App<M, Result<A>> operator()(const S& s) const { return runParser(s); }
    bool step(detail::Cursor& s, std::optional<A>* out, String& msg) const { return runParser->step(s, out, msg); }
};

template <class M>
struct ZeptoF {
    template <class A>
    using apply = ZeptoT<M, A>;
};

namespace detail {
template <class M, class A, class F>
ZeptoT<M, A> make(F f) {
    struct Impl final : ZeptoT<M, A>::Node {
        F f;
        explicit Impl(F g) : f(std::move(g)) {}
        App<M, Result<A>> run(const S& s) const override { return f(s); }
    };
    return ZeptoT<M, A>{Rc<const typename ZeptoT<M, A>::Node>(Rc<Impl>::make(std::move(f)))};
}
} // namespace detail

// The parser whose run function is f: from the state to an action of M yielding a Result.
template <MonadTag M = IdentityM, class F>
auto Parser(F f) {
    using R = ElemIn<M, std::invoke_result_t<const F&, const S&>>;
    return detail::make<M, typename R::Value>(std::move(f));
}

namespace detail {
// Short literals are compared inline; a library call costs more than the bytes.
inline bool sameBytes(const Word8* a, const Word8* b, std::size_t n) noexcept {
    if (n > 16) return std::memcmp(a, b, n) == 0;
    for (std::size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return false;
    return true;
}
// The step of `string t`: past t when the input starts with it, else "string".
inline bool matchLiteral(Cursor& s, const Bytes& t, String& msg) {
    std::size_t n = t.size();
    if (s.size() < n || !sameBytes(t.data(), s.data(), n)) {
        msg = U"string";
        return false;
    }
    s.off += n;
    return true;
}
[[gnu::always_inline]] inline bool matchLiteral(Cursor& s, const Lit& t, String& msg) {
    std::size_t n = t.bytes.size();
    if (n <= 8 && s.size() >= 8) {
        std::uint64_t x;
        std::memcpy(&x, s.data(), 8);
        if (((x & t.mask) ^ t.word) != 0) {
            msg = U"string";
            return false;
        }
        s.off += n;
        return true;
    }
    return matchLiteral(s, t.bytes, msg);
}

// The run of a node over the identity monad made from its step, with the result wrappers;
// N is the node's final type, so the step is called directly.
template <class A, class N>
App<IdentityM, Result<A>> runByStep(const N& n, const S& s) {
    CursorRun t(s);
    std::optional<A> v;
    String m;
    if (n.step(t.at, &v, m)) return IdentityM::pure(Result<A>(OK<A>{std::move(*v), t.at.state()}));
    return IdentityM::pure(Result<A>(Fail<A>{std::move(m)}));
}

// A parser over the identity monad from its step (see Node::step); its run wraps the step.
// Nests: the step runs other parsers (a combinator's), under the stack guard.
template <class A, bool Nests = false, class F>
ZeptoT<IdentityM, A> makeStep(F f) {
    using Node = typename ZeptoT<IdentityM, A>::Node;
    struct Impl final : Node {
        F f;
        explicit Impl(F g) : f(std::move(g)) {}
        App<IdentityM, Result<A>> run(const S& s) const override { return runByStep<A>(*this, s); }
        bool step(Cursor& s, std::optional<A>* out, String& msg) const override {
            if constexpr (Nests) return guarded([&] { return f(s, out, msg); });
            else return f(s, out, msg);
        }
        bool skip(Cursor& s, String& msg) const override {
            if constexpr (Nests) return guarded([&] { return f(s, nullptr, msg); });
            else return f(s, nullptr, msg);
        }
    };
    return ZeptoT<IdentityM, A>{Rc<const Node>(Rc<Impl>::make(std::move(f)))};
}

// A run of parsers over the identity monad of which one gives the value: the others' values
// are dropped and their literals compared inline. `*>` and `<*` build one, joining runs, so
// that a line of fields and separators is one call per field that needs its own run, not one
// per combinator.
struct SeqItem {
    Rc<const SkipNode> node; // null for a literal
    Lit lit;
};
using SeqItems = std::vector<SeqItem>;
template <class A>
struct Seq final : ZeptoT<IdentityM, A>::Node {
    SeqItems before;
    Rc<const typename ZeptoT<IdentityM, A>::Node> kept;
    SeqItems after;

    static bool run(const SeqItems& items, Cursor& s, String& msg) {
        for (const SeqItem& i : items)
            if (!(i.node ? i.node->skip(s, msg) : matchLiteral(s, i.lit, msg))) return false;
        return true;
    }
    App<IdentityM, Result<A>> run(const S& s) const override { return runByStep<A>(*this, s); }
    bool step(Cursor& s, std::optional<A>* out, String& msg) const override {
        return guarded([&] { return run(before, s, msg) && kept->step(s, out, msg) && run(after, s, msg); });
    }
    bool skip(Cursor& s, String& msg) const override {
        return guarded([&] { return run(before, s, msg) && kept->skip(s, msg) && run(after, s, msg); });
    }
};
// A sequence this long is kept whole inside a longer one instead of joined, so that a chain
// built one step at a time costs constant time per step.
inline constexpr std::size_t joinedItems = 32;
template <class A>
const Seq<A>* joinable(const ZeptoT<IdentityM, A>& p) {
    auto* q = dynamic_cast<const Seq<A>*>(p.runParser.get());
    return q && q->before.size() + q->after.size() < joinedItems ? q : nullptr;
}
// The parts of p as a sequence: itself kept, unless it is one already.
template <class A>
Seq<A> seqOf(const ZeptoT<IdentityM, A>& p) {
    if (auto* q = joinable(p)) return *q;
    Seq<A> r;
    r.kept = p.runParser.node;
    return r;
}
// Appends the run of p, whose value is dropped.
template <class A>
void appendDropped(SeqItems& items, const ZeptoT<IdentityM, A>& p) {
    if (auto* q = joinable(p)) {
        items.insert(items.end(), q->before.begin(), q->before.end());
        appendDropped(items, ZeptoT<IdentityM, A>{q->kept});
        items.insert(items.end(), q->after.begin(), q->after.end());
    } else if (const Lit* lit = p.runParser->literal()) {
        items.push_back({{}, *lit});
    } else {
        items.push_back({p.runParser.node, {}});
    }
}
template <class A>
ZeptoT<IdentityM, A> fromSeq(Seq<A> q) {
    return ZeptoT<IdentityM, A>{Rc<const typename ZeptoT<IdentityM, A>::Node>(Rc<Seq<A>>::make(std::move(q)))};
}
template <class M>
inline constexpr bool steps = std::is_same_v<M, IdentityM>;

// What a continuation needs of its parser: over a monad that binds at once the continuation
// runs before bind returns, so a reference serves; any other monad may run it later, after
// the parser is gone, so it keeps a copy.
template <class M, class T>
auto hold(const T& x) {
    if constexpr (BindsAtOnce<M>) return std::cref(x);
    else return x;
}
template <class M, class A>
App<M, Result<A>> failed(String m) {
    return qz::pure<M>(Result<A>(Fail<A>{std::move(m)}));
}
template <class M, class A>
App<M, Result<A>> ok(A a, S s) {
    return qz::pure<M>(Result<A>(OK<A>{std::move(a), std::move(s)}));
}
} // namespace detail

template <class M, class A>
ZeptoT<M, A> pureZ(A a) {
    if constexpr (detail::steps<M>)
        return detail::makeStep<A>([a](detail::Cursor&, std::optional<A>* out, String&) {
            if (out) out->emplace(a);
            return true;
        });
    else return detail::make<M, A>([a](const S& s) { return detail::ok<M, A>(a, s); });
}
template <class M, class A>
ZeptoT<M, A> failZ(String m) {
    if constexpr (detail::steps<M>)
        return detail::makeStep<A>([m](detail::Cursor&, std::optional<A>*, String& msg) {
            msg = m;
            return false;
        });
    else return detail::make<M, A>([m](const S&) { return detail::failed<M, A>(m); });
}

// Runs p, then the parser k gives for its value; a Fail ends the sequence unchanged.
template <class M, class A, class K, class B = typename std::invoke_result_t<const K&, const A&>::Value>
ZeptoT<M, B> bindZ(ZeptoT<M, A> p, K k) {
    if constexpr (detail::steps<M>)
        return detail::makeStep<B, true>([p, k](detail::Cursor& s, std::optional<B>* out, String& msg) {
            std::optional<A> a;
            return p.step(s, &a, msg) && k(*a).step(s, out, msg);
        });
    else return detail::make<M, B>([p, k](const S& s) {
        return qz::MonadInstance<M>::bind(p(s), [k](Result<A> r) -> App<M, Result<B>> {
            if (auto* o = std::get_if<OK<A>>(&r)) return k(o->value)(o->state);
            return detail::failed<M, B>(std::move(std::get<Fail<A>>(r).message));
        });
    });
}

// The sequencing forms with a fixed second step are written out, so that running them builds
// no parser per step.
template <class M, class A, class F, class B = std::decay_t<std::invoke_result_t<const F&, const A&>>>
ZeptoT<M, B> fmapZ(F f, ZeptoT<M, A> p) {
    if constexpr (detail::steps<M>)
        return detail::makeStep<B, true>([p, f](detail::Cursor& s, std::optional<B>* out, String& msg) {
            std::optional<A> a;
            if (!p.step(s, &a, msg)) return false;
            B b = f(*a); // user code runs whether or not the value is kept
            if (out) out->emplace(std::move(b));
            return true;
        });
    else return detail::make<M, B>([p, f](const S& s) {
        return qz::MonadInstance<M>::bind(p(s), [f = detail::hold<M>(f)](Result<A> r) -> App<M, Result<B>> {
            if (auto* o = std::get_if<OK<A>>(&r)) return detail::ok<M, B>(f(o->value), std::move(o->state));
            return detail::failed<M, B>(std::move(std::get<Fail<A>>(r).message));
        });
    });
}
// pa then pb from where pa ended; f of both values.
template <class M, class A, class B, class F, class C = std::decay_t<std::invoke_result_t<const F&, const A&, const B&>>>
ZeptoT<M, C> liftA2Z(F f, ZeptoT<M, A> pa, ZeptoT<M, B> pb) {
    if constexpr (detail::steps<M>)
        return detail::makeStep<C, true>([f, pa, pb](detail::Cursor& s, std::optional<C>* out, String& msg) {
            std::optional<A> a;
            std::optional<B> b;
            if (!pa.step(s, &a, msg) || !pb.step(s, &b, msg)) return false;
            C c = f(*a, *b);
            if (out) out->emplace(std::move(c));
            return true;
        });
    else return detail::make<M, C>([f, pa, pb](const S& s) {
        return qz::MonadInstance<M>::bind(pa(s), [f = detail::hold<M>(f), pb = detail::hold<M>(pb)](Result<A> ra) -> App<M, Result<C>> {
            auto* oa = std::get_if<OK<A>>(&ra);
            if (!oa) return detail::failed<M, C>(std::move(std::get<Fail<A>>(ra).message));
            return qz::MonadInstance<M>::bind(pb(oa->state), [f, a = std::move(oa->value)](Result<B> rb) -> App<M, Result<C>> {
                if (auto* ob = std::get_if<OK<B>>(&rb)) return detail::ok<M, C>(f(a, ob->value), std::move(ob->state));
                return detail::failed<M, C>(std::move(std::get<Fail<B>>(rb).message));
            });
        });
    });
}
template <class M, class A, class B>
ZeptoT<M, B> thenZ(ZeptoT<M, A> pa, ZeptoT<M, B> pb) {
    if constexpr (detail::steps<M>) {
        detail::Seq<B> q = detail::seqOf(pb);
        detail::SeqItems before;
        detail::appendDropped(before, pa);
        before.insert(before.end(), q.before.begin(), q.before.end());
        q.before = std::move(before);
        return detail::fromSeq(std::move(q));
    } else return detail::make<M, B>([pa, pb](const S& s) {
        return qz::MonadInstance<M>::bind(pa(s), [pb = detail::hold<M>(pb)](Result<A> ra) -> App<M, Result<B>> {
            if (auto* oa = std::get_if<OK<A>>(&ra)) return pb(oa->state);
            return detail::failed<M, B>(std::move(std::get<Fail<A>>(ra).message));
        });
    });
}
template <class M, class A, class B>
ZeptoT<M, A> beforeZ(ZeptoT<M, A> pa, ZeptoT<M, B> pb) {
    if constexpr (detail::steps<M>) {
        detail::Seq<A> q = detail::seqOf(pa);
        detail::appendDropped(q.after, pb);
        return detail::fromSeq(std::move(q));
    } else return detail::make<M, A>([pa, pb](const S& s) {
        return qz::MonadInstance<M>::bind(pa(s), [pb = detail::hold<M>(pb)](Result<A> ra) -> App<M, Result<A>> {
            auto* oa = std::get_if<OK<A>>(&ra);
            if (!oa) return qz::pure<M>(std::move(ra));
            return qz::MonadInstance<M>::bind(pb(oa->state), [a = std::move(oa->value)](Result<B> rb) mutable -> App<M, Result<A>> {
                if (auto* ob = std::get_if<OK<B>>(&rb)) return detail::ok<M, A>(std::move(a), std::move(ob->state));
                return detail::failed<M, A>(std::move(std::get<Fail<B>>(rb).message));
            });
        });
    });
}

// Choice: q runs on the state p started from; p's message is dropped. Effects p performed
// are not undone.
template <class M, class A>
ZeptoT<M, A> altZ(ZeptoT<M, A> p, ZeptoT<M, A> q) {
    if constexpr (detail::steps<M>)
        return detail::makeStep<A, true>([p, q](detail::Cursor& s, std::optional<A>* out, String& msg) {
            detail::Cursor::Mark start = s.mark(); // see loopStep
            if (p.step(s, out, msg)) return true;
            s.backTo(start);
            return q.step(s, out, msg);
        });
    else return detail::make<M, A>([p, q](const S& s) {
        return qz::MonadInstance<M>::bind(p(s), [q = detail::hold<M>(q), s](Result<A> r) -> App<M, Result<A>> {
            if (r.isOK()) return qz::pure<M>(std::move(r));
            return q(s);
        });
    });
}

template <class M, class A>
ZeptoT<M, A> operator|(ZeptoT<M, A> p, ZeptoT<M, A> q) {
    return altZ(std::move(p), std::move(q));
}

namespace detail {
// The one loop behind every repetition: runs q from s again and again. After a success
// pol.step(acc, value) says whether to stop there (OK with acc at the state after q); at the
// first failure pol.end(acc, message) gives the message to fail with, or nothing to succeed
// with acc at the state before that attempt. Over monads that bind at once (identity) or
// whose actions run by call (IO, ST) it is a loop; over any other monad one bind per round.
struct Discard;
// The loop over the identity monad, by steps: true with acc and s at the end, or false with
// the message.
// Flattened: the moved-from values it drops are then seen to hold nothing, instead of being
// handed to out-of-line destructors one call per element. (Flattening shows GCC paths through
// std::optional it cannot rule out, and it warns of them.)
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
template <class X, class V, class Pol, class Q>
[[gnu::flatten]] bool loopStepBy(const Q& q, V& acc, Cursor& s, const Pol& pol, String& msg) {
    std::optional<X> x;
    for (;;) {
        // A run moves the offset, and the input and the credit only where a run function handed
        // back an input of its own, so a failed attempt is undone by putting the three back.
        Cursor::Mark at = s.mark();
        if (q.step(s, std::is_same_v<Pol, Discard> ? nullptr : &x, msg)) {
            bool stop = false;
            if constexpr (!std::is_same_v<Pol, Discard>) {
                stop = pol.step(acc, std::move(*x));
                x.reset(); // here, where the value is known to be moved from, it costs nothing
            }
            if (stop) return true;
            continue;
        }
        s.backTo(at);
        if (auto m = pol.end(acc, std::move(msg))) {
            msg = std::move(*m);
            return false;
        }
        return true;
    }
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
template <class V, class X, class Pol>
bool loopStep(const ZeptoT<IdentityM, X>& q, V& acc, Cursor& s, const Pol& pol, String& msg) {
    return loopStepBy<X>(q, acc, s, pol, msg);
}

template <class M, class V, class X, class Pol>
App<M, Result<V>> loopZ(const ZeptoT<M, X>& q, V acc, S s, const Pol& pol) {
    if constexpr (steps<M>) {
        String msg;
        CursorRun t(s);
        if (loopStep(q, acc, t.at, pol, msg)) return ok<M, V>(std::move(acc), t.at.state());
        return failed<M, V>(std::move(msg));
    } else if constexpr (BindsAtOnce<M>) {
        for (;;) {
            auto m = q(s);
            Result<X>* r = qz::valueOf<M>(m);
            if (!r) return qz::MonadInstance<M>::bind(std::move(m), [](Result<X>) -> App<M, Result<V>> { std::abort(); }); // M's own exit
            if (auto* o = std::get_if<OK<X>>(r)) {
                bool stop = pol.step(acc, std::move(o->value));
                s = std::move(o->state);
                if (stop) return ok<M, V>(std::move(acc), std::move(s));
                continue;
            }
            if (auto msg = pol.end(acc, std::move(std::get<Fail<X>>(*r).message))) return failed<M, V>(std::move(*msg));
            return ok<M, V>(std::move(acc), std::move(s));
        }
    } else if constexpr (runsByCall<M>) {
        return App<M, Result<V>>{[q, acc = std::move(acc), s = std::move(s), pol]() mutable -> Result<V> {
            for (;;) {
                Result<X> r = q(s)();
                if (auto* o = std::get_if<OK<X>>(&r)) {
                    bool stop = pol.step(acc, std::move(o->value));
                    s = std::move(o->state);
                    if (stop) return OK<V>{std::move(acc), std::move(s)};
                    continue;
                }
                if (auto msg = pol.end(acc, std::move(std::get<Fail<X>>(r).message))) return Fail<V>{std::move(*msg)};
                return OK<V>{std::move(acc), std::move(s)};
            }
        }};
    } else {
        return qz::MonadInstance<M>::bind(q(s), [q, acc = std::move(acc), s, pol](Result<X> r) mutable -> App<M, Result<V>> {
            if (auto* o = std::get_if<OK<X>>(&r)) {
                if (pol.step(acc, std::move(o->value))) return ok<M, V>(std::move(acc), std::move(o->state));
                return loopZ<M, V, X, Pol>(q, std::move(acc), std::move(o->state), pol);
            }
            if (auto msg = pol.end(acc, std::move(std::get<Fail<X>>(r).message))) return failed<M, V>(std::move(*msg));
            return ok<M, V>(std::move(acc), std::move(s));
        });
    }
}

// Collects the values; with AtLeastOne a failure before any value is the outcome.
template <class A, bool AtLeastOne>
struct Collect {
    bool step(std::vector<A>& vs, A a) const {
        vs.push_back(std::move(a));
        return false;
    }
    std::optional<String> end(const std::vector<A>& vs, String m) const {
        if (AtLeastOne && vs.empty()) return m;
        return std::nullopt;
    }
};
struct Discard {
    template <class A>
    bool step(Unit&, const A&) const {
        return false;
    }
    std::optional<String> end(const Unit&, String) const { return std::nullopt; }
};
// manyTill's round: Left is the terminator's success (stop), Right an element; a failure is
// the element's and fails the whole.
template <class A>
struct Till {
    template <class E>
    bool step(std::vector<A>& vs, Either<E, A> x) const {
        if (x.isLeft()) return true;
        vs.push_back(std::move(x.right()));
        return false;
    }
    std::optional<String> end(const std::vector<A>&, String m) const { return m; }
};
} // namespace detail

// Values of p until it fails, from the state after the last success; never fails
// (AtLeastOne: the first failure of p is the outcome).
template <class M, class A, bool AtLeastOne>
ZeptoT<M, std::vector<A>> repeatZ(ZeptoT<M, A> p) {
    using V = std::vector<A>;
    if constexpr (detail::steps<M>)
        return detail::makeStep<V, true>([p](detail::Cursor& s, std::optional<V>* out, String& msg) {
            V acc;
            if (!detail::loopStep(p, acc, s, detail::Collect<A, AtLeastOne>{}, msg)) return false;
            if (out) out->emplace(std::move(acc));
            return true;
        });
    else return detail::make<M, V>([p](const S& s) { return detail::loopZ<M, V>(p, V{}, s, detail::Collect<A, AtLeastOne>{}); });
}

// ---- parsers over the identity monad typed by their step --------------------------------------
//
// A primitive keeps its step as a type, and so do sequences and repetitions built from such
// parsers: a combinator over them calls their steps inline rather than through their nodes, so
// that a repeated line of fields and literals is one loop with no call per field. The result
// is the parser every other function takes (its node the same parser, erased) with the step
// kept by type for the combinators built over it in turn.

template <class A, class D>
struct ZTyped : ZeptoT<IdentityM, A> {
    D d;
};

namespace detail {
template <class P>
inline constexpr bool isZTyped = false;
template <class A, class D>
inline constexpr bool isZTyped<ZTyped<A, D>> = true;
template <class P>
concept AnyZepto = std::is_base_of_v<ZeptoT<IdentityM, typename P::Value>, P>;

// The step of a parser known only by its node.
template <class A>
struct NodeStep {
    Rc<const typename ZeptoT<IdentityM, A>::Node> n;
    bool step(Cursor& s, std::optional<A>* out, String& msg) const { return n->step(s, out, msg); }
    bool skip(Cursor& s, String& msg) const { return n->skip(s, msg); }
};
template <class A, class D>
const D& stepOf(const ZTyped<A, D>& p) noexcept {
    return p.d;
}
template <class A>
NodeStep<A> stepOf(const ZeptoT<IdentityM, A>& p) {
    return {p.runParser.node};
}
template <class P>
using StepOf = std::decay_t<decltype(stepOf(std::declval<const P&>()))>;
template <class P>
ZeptoT<IdentityM, typename P::Value> plainZ(const P& p) {
    return p;
}
template <class A, class D>
ZTyped<A, D> ztyped(ZeptoT<IdentityM, A> base, D d) {
    return ZTyped<A, D>{std::move(base), std::move(d)};
}
// A parser whose node runs d.
template <class A, class D>
ZTyped<A, D> fromStep(D d) {
    return ztyped(makeStep<A>([d](Cursor& s, std::optional<A>* out, String& msg) { return d.step(s, out, msg); }), d);
}

template <class P>
struct TakeWhileStep {
    P f;
    [[gnu::always_inline]] bool step(Cursor& s, std::optional<Bytes>* out, String&) const {
        std::size_t n = Internal::spanWhile(s.data(), s.size(), f);
        if (out) s.takeInto(*out, n);
        s.off += n;
        return true;
    }
    [[gnu::always_inline]] bool skip(Cursor& s, String& msg) const { return step(s, nullptr, msg); }
};
struct LiteralStep {
    Lit t;
    [[gnu::always_inline]] bool step(Cursor& s, std::optional<Unit>* out, String& msg) const {
        if (!matchLiteral(s, t, msg)) return false;
        if (out) out->emplace();
        return true;
    }
    [[gnu::always_inline]] bool skip(Cursor& s, String& msg) const { return matchLiteral(s, t, msg); }
};
// pa *> pb (Keep = 1) or pa <* pb (Keep = 0): the dropped one skips.
template <class A, class B, class DA, class DB, int Keep>
struct SeqStep {
    DA a;
    DB b;
    using V = std::conditional_t<Keep == 1, B, A>;
    [[gnu::always_inline]] bool step(Cursor& s, std::optional<V>* out, String& msg) const {
        if constexpr (Keep == 1) return a.skip(s, msg) && b.step(s, out, msg);
        else return a.step(s, out, msg) && b.skip(s, msg);
    }
    [[gnu::always_inline]] bool skip(Cursor& s, String& msg) const { return a.skip(s, msg) && b.skip(s, msg); }
};
template <class A, class D, bool AtLeastOne>
struct RepeatStep {
    D p;
    bool step(Cursor& s, std::optional<std::vector<A>>* out, String& msg) const {
        return guarded([&] {
            std::vector<A> acc;
            if (!loopStepBy<A>(p, acc, s, Collect<A, AtLeastOne>{}, msg)) return false;
            if (out) out->emplace(std::move(acc));
            return true;
        });
    }
    bool skip(Cursor& s, String& msg) const { return step(s, nullptr, msg); }
};
} // namespace detail

// Combinators take their typed overloads when any argument is typed.
template <class... P>
concept SomeZTyped = (detail::AnyZepto<std::decay_t<P>> && ...) && (detail::isZTyped<std::decay_t<P>> || ...);

template <class PA, class PB>
    requires SomeZTyped<PA, PB>
auto thenZ(PA pa, PB pb) {
    using D = detail::SeqStep<typename PA::Value, typename PB::Value, detail::StepOf<PA>, detail::StepOf<PB>, 1>;
    return detail::ztyped(thenZ(detail::plainZ(pa), detail::plainZ(pb)), D{detail::stepOf(pa), detail::stepOf(pb)});
}
template <class PA, class PB>
    requires SomeZTyped<PA, PB>
auto beforeZ(PA pa, PB pb) {
    using D = detail::SeqStep<typename PA::Value, typename PB::Value, detail::StepOf<PA>, detail::StepOf<PB>, 0>;
    return detail::ztyped(beforeZ(detail::plainZ(pa), detail::plainZ(pb)), D{detail::stepOf(pa), detail::stepOf(pb)});
}
template <bool AtLeastOne, class A, class D>
auto repeatTyped(ZTyped<A, D> p) {
    return detail::fromStep<std::vector<A>>(detail::RepeatStep<A, D, AtLeastOne>{std::move(p.d)});
}

// mconcat: the first success; all failing, and the empty list, give "mempty".
template <class M, class A>
ZeptoT<M, A> mconcatZ(const std::vector<ZeptoT<M, A>>& ps) {
    ZeptoT<M, A> r = failZ<M, A>(U"mempty");
    for (std::size_t i = ps.size(); i-- > 0;) r = altZ(ps[i], std::move(r));
    return r;
}
// stimes: n copies of p joined by choice, by the class's doubling steps.
template <class M, class A>
ZeptoT<M, A> stimesZ(Int n, ZeptoT<M, A> p) {
    return qz::stimesDoubling(n, std::move(p), [](const ZeptoT<M, A>& a, const ZeptoT<M, A>& b) { return altZ(a, b); });
}

// ---- primitives -----------------------------------------------------------------------------

template <class M = IdentityM>
ZeptoT<M, bool> atEnd() {
    if constexpr (detail::steps<M>)
        return detail::makeStep<bool>([](detail::Cursor& s, std::optional<bool>* out, String&) {
            if (out) out->emplace(s.empty());
            return true;
        });
    else return detail::make<M, bool>([](const S& s) { return detail::ok<M, bool>(s.empty(), s); });
}
template <class M = IdentityM, class P>
auto takeWhile(P f) {
    if constexpr (detail::steps<M>) return detail::fromStep<Bytes>(detail::TakeWhileStep<P>{f});
    else return detail::make<M, Bytes>([f](const S& s) {
        std::size_t n = Internal::spanWhile(s.data(), s.size(), f);
        return detail::ok<M, Bytes>(s.take(n), s.drop(n));
    });
}
// The next n bytes; a negative n takes nothing.
template <class M = IdentityM>
ZeptoT<M, Bytes> take(Int n) {
    if constexpr (detail::steps<M>)
        return detail::makeStep<Bytes>([n](detail::Cursor& s, std::optional<Bytes>* out, String& msg) {
            std::size_t k = n < 0 ? 0 : static_cast<std::size_t>(n);
            if (static_cast<Int>(s.size()) < n) {
                msg = U"insufficient input";
                return false;
            }
            if (out) s.takeInto(*out, k);
            s.off += k;
            return true;
        });
    else return detail::make<M, Bytes>([n](const S& s) {
        std::size_t k = n < 0 ? 0 : static_cast<std::size_t>(n);
        if (static_cast<Int>(s.size()) < n) return detail::failed<M, Bytes>(U"insufficient input");
        return detail::ok<M, Bytes>(s.take(k), s.drop(k));
    });
}
template <class M = IdentityM>
auto string(Bytes t) {
    if constexpr (detail::steps<M>) {
        using Node = typename ZeptoT<IdentityM, Unit>::Node;
        struct Literal final : Node {
            detail::Lit t;
            explicit Literal(Bytes b) : t(std::move(b)) {}
            App<IdentityM, Result<Unit>> run(const S& s) const override { return detail::runByStep<Unit>(*this, s); }
            bool step(detail::Cursor& s, std::optional<Unit>* out, String& msg) const override {
                if (!detail::matchLiteral(s, t, msg)) return false;
                if (out) out->emplace();
                return true;
            }
            bool skip(detail::Cursor& s, String& msg) const override { return detail::matchLiteral(s, t, msg); }
            const detail::Lit* literal() const noexcept override { return &t; }
        };
        auto node = Rc<Literal>::make(t);
        detail::LiteralStep d{node->t};
        return detail::ztyped(ZeptoT<IdentityM, Unit>{Rc<const Node>(std::move(node))}, std::move(d));
    } else return detail::make<M, Unit>([t](const S& s) {
        std::size_t n = t.size();
        if (s.size() < n || !detail::sameBytes(t.data(), s.data(), n)) return detail::failed<M, Unit>(U"string");
        return detail::ok<M, Unit>(Unit{}, s.drop(n));
    });
}

// The message or the value; the rest of the input is discarded.
template <class M, class A>
auto parseT(const ZeptoT<M, A>& p, const Bytes& input) {
    // Over the identity monad the run is over before this returns: it steps through the input
    // in place, its slices drawing on one credit.
    if constexpr (detail::steps<M>) {
        SliceCredit credit(input);
        std::forward_list<Bytes> adopted;
        detail::Cursor at{&input, 0, &credit, &adopted};
        std::optional<A> v;
        String msg;
        if (p.step(at, &v, msg)) return IdentityM::pure(Either<String, A>(Right<A>{std::move(*v)}));
        return IdentityM::pure(Either<String, A>(Left<String>{std::move(msg)}));
    } else {
        return qz::MonadInstance<M>::bind(p(S{input}), [](Result<A> r) {
            if (auto* o = std::get_if<OK<A>>(&r)) return qz::pure<M>(Either<String, A>(Right<A>{std::move(o->value)}));
            return qz::pure<M>(Either<String, A>(Left<String>{std::move(std::get<Fail<A>>(r).message)}));
        });
    }
}
template <class A>
Either<String, A> parse(const ZeptoT<IdentityM, A>& p, const Bytes& input) {
    return parseT(p, input).runIdentity;
}

// liftIO through M's own MonadIO.
template <class M, class A>
ZeptoT<M, A> liftIO(IO<A> io) {
    return detail::make<M, A>([io](const S& s) {
        return qz::MonadInstance<M>::bind(Control::Monad::Trans::MonadIOInstance<M>::liftIO(io), [s](A a) { return detail::ok<M, A>(std::move(a), s); });
    });
}

} // namespace qz::Data::Zephran::Zepto

namespace qz {

template <class M, class A>
struct TagOfTrait<Data::Zephran::Zepto::ZeptoT<M, A>> {
    using type = Data::Zephran::Zepto::ZeptoF<M>;
};
template <class A, class D>
struct TagOfTrait<Data::Zephran::Zepto::ZTyped<A, D>> {
    using type = Data::Zephran::Zepto::ZeptoF<IdentityM>;
};
template <class M>
struct FunctorInstance<Data::Zephran::Zepto::ZeptoF<M>> : FunctorDefaults<Data::Zephran::Zepto::ZeptoF<M>> {
    template <class F, class A>
    static auto fmap(F f, Data::Zephran::Zepto::ZeptoT<M, A> p) {
        return Data::Zephran::Zepto::fmapZ(std::move(f), std::move(p));
    }
};
template <class M>
struct ApplicativeInstance<Data::Zephran::Zepto::ZeptoF<M>> : ApplicativeDefaults<Data::Zephran::Zepto::ZeptoF<M>> {
    template <class A>
    static auto pure(A a) {
        return Data::Zephran::Zepto::pureZ<M, A>(std::move(a));
    }
    template <class FF, class A>
    static auto ap(Data::Zephran::Zepto::ZeptoT<M, FF> pf, Data::Zephran::Zepto::ZeptoT<M, A> pa) {
        return Data::Zephran::Zepto::liftA2Z([](const FF& f, const A& a) { return f(a); }, std::move(pf), std::move(pa));
    }
    template <class F, class A, class B>
    static auto liftA2(F f, Data::Zephran::Zepto::ZeptoT<M, A> pa, Data::Zephran::Zepto::ZeptoT<M, B> pb) {
        return Data::Zephran::Zepto::liftA2Z(std::move(f), std::move(pa), std::move(pb));
    }
    template <class A, class B>
    static auto then_(Data::Zephran::Zepto::ZeptoT<M, A> pa, Data::Zephran::Zepto::ZeptoT<M, B> pb) {
        return Data::Zephran::Zepto::thenZ(std::move(pa), std::move(pb));
    }
    template <class A, class B>
    static auto before(Data::Zephran::Zepto::ZeptoT<M, A> pa, Data::Zephran::Zepto::ZeptoT<M, B> pb) {
        return Data::Zephran::Zepto::beforeZ(std::move(pa), std::move(pb));
    }
    template <class PA, class PB>
        requires Data::Zephran::Zepto::SomeZTyped<PA, PB>
    static auto then_(PA pa, PB pb) {
        return Data::Zephran::Zepto::thenZ(std::move(pa), std::move(pb));
    }
    template <class PA, class PB>
        requires Data::Zephran::Zepto::SomeZTyped<PA, PB>
    static auto before(PA pa, PB pb) {
        return Data::Zephran::Zepto::beforeZ(std::move(pa), std::move(pb));
    }
};
template <class M>
struct MonadInstance<Data::Zephran::Zepto::ZeptoF<M>> {
    template <class A, class K>
    static auto bind(Data::Zephran::Zepto::ZeptoT<M, A> p, K k) {
        return Data::Zephran::Zepto::bindZ(std::move(p), std::move(k));
    }
};
template <class M>
struct MonadFailInstance<Data::Zephran::Zepto::ZeptoF<M>> {
    template <class A>
    static auto fail(String s) {
        return Data::Zephran::Zepto::failZ<M, A>(std::move(s));
    }
};
template <class M>
struct AlternativeInstance<Data::Zephran::Zepto::ZeptoF<M>> {
    template <class A>
    static auto empty() {
        return Data::Zephran::Zepto::failZ<M, A>(U"empty");
    }
    template <class A>
    static auto alt(Data::Zephran::Zepto::ZeptoT<M, A> p, Data::Zephran::Zepto::ZeptoT<M, A> q) {
        return Data::Zephran::Zepto::altZ(std::move(p), std::move(q));
    }
    template <class A>
    static auto many(Data::Zephran::Zepto::ZeptoT<M, A> p) {
        return Data::Zephran::Zepto::repeatZ<M, A, false>(std::move(p));
    }
    template <class A>
    static auto some(Data::Zephran::Zepto::ZeptoT<M, A> p) {
        return Data::Zephran::Zepto::repeatZ<M, A, true>(std::move(p));
    }
    template <class A, class D>
    static auto many(Data::Zephran::Zepto::ZTyped<A, D> p) {
        return Data::Zephran::Zepto::repeatTyped<false>(std::move(p));
    }
    template <class A, class D>
    static auto some(Data::Zephran::Zepto::ZTyped<A, D> p) {
        return Data::Zephran::Zepto::repeatTyped<true>(std::move(p));
    }
};
template <class M>
struct MonadPlusInstance<Data::Zephran::Zepto::ZeptoF<M>> : MonadPlusDefaults<Data::Zephran::Zepto::ZeptoF<M>> {
    template <class A>
    static auto mzero() {
        return Data::Zephran::Zepto::failZ<M, A>(U"mzero");
    }
};
template <class M, class A>
struct MonoidInstance<Data::Zephran::Zepto::ZeptoT<M, A>> {
    static Data::Zephran::Zepto::ZeptoT<M, A> mempty() { return Data::Zephran::Zepto::failZ<M, A>(U"mempty"); }
    static Data::Zephran::Zepto::ZeptoT<M, A> mappend(const Data::Zephran::Zepto::ZeptoT<M, A>& p,
                                                      const Data::Zephran::Zepto::ZeptoT<M, A>& q) {
        return Data::Zephran::Zepto::altZ(p, q);
    }
};

} // namespace qz

// Input and output run inside a zepto parser through the underlying monad's own liftIO.
template <class M>
struct qz::Control::Monad::Trans::MonadIOInstance<qz::Data::Zephran::Zepto::ZeptoF<M>> {
    template <class A>
    static qz::Data::Zephran::Zepto::ZeptoT<M, A> liftIO(IO<A> io) {
        return qz::Data::Zephran::Zepto::liftIO<M, A>(std::move(io));
    }
};
