#pragma once
// C memory: heap and scoped allocation, arrays of storable elements, pools, C strings and the
// errno checks. Every size computed from a count is checked: a negative count or a product
// beyond the address space raises an ErrorCall naming the operation, never a short block.
// Scoped allocation uses the stack up to a small size and the heap beyond it.
#include "Foreign/Storable.hpp"
#include "qz/Exception.hpp"
#include "qz/Functor.hpp"
#include "qz/RunAction.hpp"
#include "qz/Types.hpp"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace qz::Foreign::Marshal {

using Storable::sizeOf;

// count × size (+ extra elements) in bytes, checked; `op` names the failing operation.
std::size_t checkedBytes(const char* op, Int count, Int size, Int extra = 0);

// ---- heap ----------------------------------------------------------------------------------------

// mallocBytes n: raises "malloc: out of memory" when the heap refuses (never null).
void* mallocBytes(Int n);
void* callocBytes(Int n);
void* reallocBytes(void* p, Int n);
void free(void* p) noexcept;

template <Storable::Storable T>
T* malloc() {
    return static_cast<T*>(mallocBytes(sizeOf<T>()));
}
template <Storable::Storable T>
T* mallocArray(Int n) {
    return static_cast<T*>(mallocBytes(Int(checkedBytes("mallocArray", n, sizeOf<T>()))));
}
template <Storable::Storable T>
T* mallocArray0(Int n) {
    return static_cast<T*>(mallocBytes(Int(checkedBytes("mallocArray0", n, sizeOf<T>(), 1))));
}
template <Storable::Storable T>
T* callocArray(Int n) {
    return static_cast<T*>(callocBytes(Int(checkedBytes("callocArray", n, sizeOf<T>()))));
}
template <Storable::Storable T>
T* reallocArray(T* p, Int n) {
    return static_cast<T*>(reallocBytes(p, Int(checkedBytes("reallocArray", n, sizeOf<T>()))));
}
template <Storable::Storable T>
T* calloc() {
    return static_cast<T*>(callocBytes(sizeOf<T>()));
}
template <Storable::Storable T>
T* realloc(T* p) {
    return static_cast<T*>(reallocBytes(p, sizeOf<T>()));
}
template <Storable::Storable T>
T* callocArray0(Int n) {
    return static_cast<T*>(callocBytes(Int(checkedBytes("callocArray0", n, sizeOf<T>(), 1))));
}
template <Storable::Storable T>
T* reallocArray0(T* p, Int n) {
    return static_cast<T*>(reallocBytes(p, Int(checkedBytes("reallocArray0", n, sizeOf<T>(), 1))));
}
// new x: a heap block holding x, freed with `free`.
template <Storable::Storable T>
T* new_(const T& x) {
    T* p = malloc<T>();
    Storable::poke<T>(p, x);
    return p;
}

// ---- scoped --------------------------------------------------------------------------------------

namespace detail {
// A scoped block: on the stack when small, else on the heap; freed when it goes.
class Scoped {
public:
    Scoped(std::size_t bytes, std::size_t align);
    ~Scoped();
    Scoped(const Scoped&) = delete;
    Scoped& operator=(const Scoped&) = delete;
    void* get() const noexcept { return p_; }

private:
    alignas(std::max_align_t) unsigned char small_[256];
    void* p_;
    void* heap_ = nullptr;
};
} // namespace detail

// The scoped forms free their memory when f returns, so an action f gives is run before that.
template <class F>
decltype(auto) allocaBytesAligned(Int n, Int align, F&& f) {
    detail::Scoped s(checkedBytes("allocaBytesAligned", n, 1), align > 0 ? std::size_t(align) : 1);
    return qz::callAndRun(std::forward<F>(f), s.get());
}
template <class F>
decltype(auto) allocaBytes(Int n, F&& f) {
    detail::Scoped s(checkedBytes("allocaBytes", n, 1), 1);
    return qz::callAndRun(std::forward<F>(f), s.get());
}
// The parentheses keep the C library's alloca macro out.
template <Storable::Storable T, class F>
decltype(auto)(alloca)(F&& f) {
    detail::Scoped s(std::size_t(sizeOf<T>()), std::size_t(Storable::alignment<T>()));
    return qz::callAndRun(std::forward<F>(f), static_cast<T*>(s.get()));
}
template <Storable::Storable T, class F>
decltype(auto) allocaArray(Int n, F&& f) {
    detail::Scoped s(checkedBytes("allocaArray", n, sizeOf<T>()), std::size_t(Storable::alignment<T>()));
    return qz::callAndRun(std::forward<F>(f), static_cast<T*>(s.get()));
}
template <Storable::Storable T, class F>
decltype(auto) allocaArray0(Int n, F&& f) {
    detail::Scoped s(checkedBytes("allocaArray0", n, sizeOf<T>(), 1), std::size_t(Storable::alignment<T>()));
    return qz::callAndRun(std::forward<F>(f), static_cast<T*>(s.get()));
}
// with x f: x stored in scoped memory.
template <Storable::Storable T, class F>
decltype(auto) with(const T& x, F&& f) {
    return Marshal::alloca<T>(qz::valueResult([&](T* p) -> decltype(auto) {
        Storable::poke(p, x);
        return qz::callAndRun(f, p);
    }));
}

// ---- arrays --------------------------------------------------------------------------------------

template <Storable::Storable T>
std::vector<T> peekArray(Int n, const T* p) {
    checkedBytes("peekArray", n < 0 ? 0 : n, sizeOf<T>());
    std::vector<T> out;
    for (Int i = 0; i < n; ++i) out.push_back(Storable::peekElemOff<T>(p, i));
    return out;
}
template <Storable::Storable T>
Int lengthArray0(const T& marker, const T* p) {
    Int i = 0;
    while (!(Storable::peekElemOff<T>(p, i) == marker)) ++i;
    return i;
}
template <Storable::Storable T>
std::vector<T> peekArray0(const T& marker, const T* p) {
    return peekArray(lengthArray0(marker, p), p);
}
template <Storable::Storable T>
void pokeArray(T* p, const std::vector<T>& xs) {
    for (std::size_t i = 0; i < xs.size(); ++i) Storable::pokeElemOff<T>(p, Int(i), xs[i]);
}
template <Storable::Storable T>
void pokeArray0(const T& marker, T* p, const std::vector<T>& xs) {
    pokeArray(p, xs);
    Storable::pokeElemOff<T>(p, Int(xs.size()), marker);
}
template <Storable::Storable T>
T* newArray(const std::vector<T>& xs) {
    T* p = mallocArray<T>(Int(xs.size()));
    pokeArray(p, xs);
    return p;
}
template <Storable::Storable T>
T* newArray0(const T& marker, const std::vector<T>& xs) {
    T* p = mallocArray0<T>(Int(xs.size()));
    pokeArray0(marker, p, xs);
    return p;
}
template <Storable::Storable T, class F>
decltype(auto) withArrayLen(const std::vector<T>& xs, F&& f) {
    return allocaArray<T>(Int(xs.size()), qz::valueResult([&](T* p) -> decltype(auto) {
        pokeArray(p, xs);
        return qz::callAndRun(f, Int(xs.size()), p);
    }));
}
template <Storable::Storable T, class F>
decltype(auto) withArray(const std::vector<T>& xs, F&& f) {
    return withArrayLen(xs, qz::valueResult([&](Int, T* p) -> decltype(auto) { return qz::callAndRun(f, p); }));
}
template <Storable::Storable T, class F>
decltype(auto) withArrayLen0(const T& marker, const std::vector<T>& xs, F&& f) {
    return allocaArray0<T>(Int(xs.size()), qz::valueResult([&](T* p) -> decltype(auto) {
        pokeArray0(marker, p, xs);
        return qz::callAndRun(f, Int(xs.size()), p);
    }));
}
template <Storable::Storable T, class F>
decltype(auto) withArray0(const T& marker, const std::vector<T>& xs, F&& f) {
    return withArrayLen0(marker, xs, qz::valueResult([&](Int, T* p) -> decltype(auto) { return qz::callAndRun(f, p); }));
}
template <Storable::Storable T>
void copyArray(T* to, const T* from, Int n) {
    std::memcpy(to, from, checkedBytes("copyArray", n, sizeOf<T>()));
}
template <Storable::Storable T>
void moveArray(T* to, const T* from, Int n) {
    std::memmove(to, from, checkedBytes("moveArray", n, sizeOf<T>()));
}
inline void copyBytes(void* to, const void* from, Int n) { std::memcpy(to, from, checkedBytes("copyBytes", n, 1)); }
inline void moveBytes(void* to, const void* from, Int n) { std::memmove(to, from, checkedBytes("moveBytes", n, 1)); }
inline void fillBytes(void* p, Word8 v, Int n) { std::memset(p, v, checkedBytes("fillBytes", n, 1)); }

// ---- pools ---------------------------------------------------------------------------------------

// A pool owns every block allocated from it; freePool releases them all. Resizing a pooled
// block gives a new block holding at most the old block's bytes, and leaves the old block
// allocated until the pool is freed: every address a pool handed out stays valid as long as
// the pool does.
class Pool {
public:
    Pool();
    void* alloc(const char* op, std::size_t bytes);
    void* realloc(const char* op, void* p, std::size_t bytes);
    void freeAll() noexcept;

private:
    struct Blocks;
    std::shared_ptr<Blocks> b_;
};
Pool newPool();
void freePool(Pool& p) noexcept;
template <class F>
decltype(auto) withPool(F&& f) {
    Pool p = newPool();
    struct Free {
        Pool& p;
        ~Free() { freePool(p); }
    } fr{p};
    return qz::callAndRun(std::forward<F>(f), p);
}
inline void* pooledMallocBytes(Pool& pool, Int n) { return pool.alloc("pooledMallocBytes", checkedBytes("pooledMallocBytes", n, 1)); }
inline void* pooledReallocBytes(Pool& pool, void* p, Int n) {
    return pool.realloc("pooledReallocBytes", p, checkedBytes("pooledReallocBytes", n, 1));
}
template <Storable::Storable T>
T* pooledMalloc(Pool& pool) {
    return static_cast<T*>(pool.alloc("pooledMalloc", std::size_t(sizeOf<T>())));
}
template <Storable::Storable T>
T* pooledMallocArray(Pool& pool, Int n) {
    return static_cast<T*>(pool.alloc("pooledMallocArray", checkedBytes("pooledMallocArray", n, sizeOf<T>())));
}
template <Storable::Storable T>
T* pooledMallocArray0(Pool& pool, Int n) {
    return static_cast<T*>(pool.alloc("pooledMallocArray0", checkedBytes("pooledMallocArray0", n, sizeOf<T>(), 1)));
}
template <Storable::Storable T>
T* pooledReallocArray(Pool& pool, T* p, Int n) {
    return static_cast<T*>(pool.realloc("pooledReallocArray", p, checkedBytes("pooledReallocArray", n, sizeOf<T>())));
}
template <Storable::Storable T>
T* pooledNewArray(Pool& pool, const std::vector<T>& xs) {
    T* p = pooledMallocArray<T>(pool, Int(xs.size()));
    pokeArray(p, xs);
    return p;
}
template <Storable::Storable T>
T* pooledRealloc(Pool& pool, T* p) {
    return static_cast<T*>(pool.realloc("pooledRealloc", p, std::size_t(sizeOf<T>())));
}
template <Storable::Storable T>
T* pooledReallocArray0(Pool& pool, T* p, Int n) {
    return static_cast<T*>(pool.realloc("pooledReallocArray0", p, checkedBytes("pooledReallocArray0", n, sizeOf<T>(), 1)));
}
template <Storable::Storable T>
T* pooledNew(Pool& pool, const T& x) {
    T* p = pooledMalloc<T>(pool);
    Storable::poke<T>(p, x);
    return p;
}
template <Storable::Storable T>
T* pooledNewArray0(Pool& pool, const T& marker, const std::vector<T>& xs) {
    T* p = pooledMallocArray0<T>(pool, Int(xs.size()));
    pokeArray0(marker, p, xs);
    return p;
}

// ---- checks raising user errors ------------------------------------------------------------------

template <class P, class Msg, class F>
auto throwIf(P&& pred, Msg&& msg, F&& f) {
    auto r = f();
    if (pred(r)) throw userError(msg(r));
    return r;
}
template <class P, class Msg, class F>
void throwIf_(P&& pred, Msg&& msg, F&& f) {
    throwIf(pred, msg, f);
}
template <class Msg, class F>
auto throwIfNeg(Msg&& msg, F&& f) {
    return throwIf([](const auto& r) { return r < 0; }, msg, f);
}
template <class Msg, class F>
void throwIfNeg_(Msg&& msg, F&& f) {
    throwIfNeg(msg, f);
}
template <class F>
auto throwIfNull(const std::string& msg, F&& f) {
    auto r = f();
    if (r == nullptr) throw userError(msg);
    return r;
}

// ---- optional values -----------------------------------------------------------------------------

namespace detail {
// What maybeNew gives for no value: the null pointer, or, when f gives actions, the action of
// their own monad that yields the null pointer (an empty IO would fail when run).
template <class R>
R nullResult() {
    if constexpr (std::is_pointer_v<R> || std::is_null_pointer_v<R>) return nullptr;
    else return TagOf<R>::pure(ElemOf<R>(nullptr));
}
} // namespace detail
// maybeNew f: for no value the null pointer (or an action yielding it), else f(value).
template <class F>
auto maybeNew(F f) {
    return [f = std::move(f)]<class T>(const std::optional<T>& x) -> std::invoke_result_t<const F&, const T&> {
        if (!x) return detail::nullResult<std::invoke_result_t<const F&, const T&>>();
        return f(*x);
    };
}
// maybeWith f: for no value the continuation gets the null pointer, else f(value, k).
template <class F>
auto maybeWith(F f) {
    return [f = std::move(f)]<class T, class K>(const std::optional<T>& x, K&& k) -> decltype(k(nullptr)) {
        if (!x) return k(nullptr);
        return f(*x, k);
    };
}
// maybePeek f p: nothing for the null pointer (f not called), else f(p) (an action f gives is
// run, as the other direct forms run theirs).
template <class F, class T>
auto maybePeek(F&& f, T* p) -> std::optional<std::decay_t<qz::CallAndRunResult<F&, T*>>> {
    if (!p) return std::nullopt;
    return qz::callAndRun(f, p);
}

} // namespace qz::Foreign::Marshal
