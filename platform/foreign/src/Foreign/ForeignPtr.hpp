#pragma once
// Foreign pointers: an address into memory together with what keeps that memory alive. A
// ForeignPtr<A> is a shared owner of the A at its address; the finaliser given when it is made
// runs once, after the last copy is dropped. `withForeignPtr` keeps the contents alive for the
// whole of the access it runs, so no finaliser of that pointer runs while the access is under way.
//
// A pointer made by `mallocForeignPtr*`, `newForeignPtr_`, `newForeignPtrEnv`,
// `newOrvikForeignPtr` or `newForeignPtr` with a C finaliser carries a list of finalisers that
// can grow after creation (`addForeignPtrFinalizer`, `addForeignPtrFinalizerEnv`,
// `addOrvikForeignPtrFinalizer`; newest first) and can be run early (`finalizeForeignPtr`);
// each finaliser runs at most once, early or when the last copy dies. The list holds C
// finalisers (of the address), C finalisers with an environment, and actions of the runtime
// (run in the thread that drops the last copy; an exception one raises is dropped). A C
// finaliser may take the address untyped (`void*`) or typed for the element (`A*`, and `E*`
// for its environment); either kind goes to the list. A pointer whose finaliser is any other
// callable has no list: adding to it or finalising it early raises an ErrorCall.
#include "Foreign/Marshal.hpp"
#include "Foreign/Storable.hpp"
#include "qz/Exception.hpp"
#include "qz/RunAction.hpp"

#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Foreign::ForeignPtr {

template <class A>
using ForeignPtr = std::shared_ptr<A>;

// newForeignPtr finaliser p: p owned, with finaliser(p) run when it is no longer referenced. A
// C finaliser (below) starts a list instead.
template <class A, class Fin>
ForeignPtr<A> newForeignPtr(Fin finaliser, A* p) {
    return ForeignPtr<A>(p, std::move(finaliser));
}
// A C finaliser: called with the pointer's address.
using FinalizerPtr = void (*)(void*);
// A C finaliser with an environment: called with the environment and the address.
using FinalizerEnvPtr = void (*)(void*, void*);

namespace detail {
template <class A>
void* untyped(A* p) noexcept {
    return const_cast<void*>(static_cast<const volatile void*>(p));
}
// The deleter of pointers with a finaliser list: runs the list (once), then releases the memory
// when the pointer owns it.
class FinalizerList {
public:
    explicit FinalizerList(void (*release)(void*)) : s_(std::make_unique<Shared>()) { s_->release = release; }
    // A C function is kept as a generic function pointer beside a caller that converts it back
    // to its own type, so each is called as the type it was defined with.
    template <class A>
    void add(void (*f)(A*)) {
        push(Entry{reinterpret_cast<void (*)()>(f), &callPlain<A>, nullptr, {}});
    }
    template <class E, class A>
    void add(void (*f)(E*, A*), E* env) {
        push(Entry{reinterpret_cast<void (*)()>(f), &callWithEnv<E, A>, untyped(env), {}});
    }
    void add(std::function<void()> f) { push(Entry{nullptr, nullptr, nullptr, std::move(f)}); }
    void run(void* p) {
        std::vector<Entry> fins;
        {
            std::lock_guard<std::mutex> lock(s_->m);
            fins.swap(s_->fins);
        }
        for (auto it = fins.rbegin(); it != fins.rend(); ++it) it->run(p);
    }
    template <class A>
    void operator()(A* p) {
        run(untyped(p));
        if (s_->release) s_->release(untyped(p));
    }

private:
    using Caller = void (*)(void (*)(), void*, void*);
    template <class A>
    static void callPlain(void (*f)(), void*, void* p) {
        reinterpret_cast<void (*)(A*)>(f)(static_cast<A*>(p));
    }
    template <class E, class A>
    static void callWithEnv(void (*f)(), void* env, void* p) {
        reinterpret_cast<void (*)(E*, A*)>(f)(static_cast<E*>(env), static_cast<A*>(p));
    }
    struct Entry {
        void (*cfun)();
        Caller call;
        void* env;
        std::function<void()> action;
        void run(void* p) {
            if (call) call(cfun, env, p);
            else try {
                    action();
                } catch (...) {
                }
        }
    };
    void push(Entry e) {
        std::lock_guard<std::mutex> lock(s_->m);
        s_->fins.push_back(std::move(e));
    }
    struct Shared {
        std::mutex m;
        std::vector<Entry> fins;
        void (*release)(void*) = nullptr;
    };
    std::unique_ptr<Shared> s_;
};
inline void releaseBytes(void* p) { ::operator delete(p, std::align_val_t{alignof(std::max_align_t)}); }
[[noreturn]] inline void noFinalizerList() { qz::error("Foreign.ForeignPtr: this pointer has no list of C finalisers"); }
template <class A>
FinalizerList& finalizers(const ForeignPtr<A>& fp) {
    FinalizerList* l = std::get_deleter<FinalizerList>(fp);
    if (!l) noFinalizerList();
    return *l;
}
// Fresh memory of `bytes` bytes for a maker named `op`; a refusal is the resource-exhausted
// error every allocation raises, never std::bad_alloc.
template <class A>
ForeignPtr<A> fresh(const char* op, std::size_t bytes) {
    void* mem = ::operator new(bytes ? bytes : 1, std::align_val_t{alignof(std::max_align_t)}, std::nothrow);
    if (!mem) throw IOException(IOErrorType::ResourceExhausted, op, "out of memory");
    return ForeignPtr<A>(static_cast<A*>(mem), FinalizerList(&releaseBytes));
}
} // namespace detail

// newForeignPtr fin p with a C finaliser: p with fin as the first entry of its list.
template <class A>
ForeignPtr<A> newForeignPtr(FinalizerPtr finaliser, A* p) {
    detail::FinalizerList fins(nullptr);
    fins.add(finaliser);
    return ForeignPtr<A>(p, std::move(fins));
}
template <class A>
    requires(!std::is_void_v<A>)
ForeignPtr<A> newForeignPtr(void (*finaliser)(A*), A* p) {
    detail::FinalizerList fins(nullptr);
    fins.add(finaliser);
    return ForeignPtr<A>(p, std::move(fins));
}
// newForeignPtrEnv fin env p: p with fin(env, p) as the first entry of its list.
template <class A>
ForeignPtr<A> newForeignPtrEnv(FinalizerEnvPtr finaliser, void* env, A* p) {
    detail::FinalizerList fins(nullptr);
    fins.add(finaliser, env);
    return ForeignPtr<A>(p, std::move(fins));
}
template <class E, class A>
    requires(!(std::is_void_v<E> && std::is_void_v<A>))
ForeignPtr<A> newForeignPtrEnv(void (*finaliser)(E*, A*), E* env, A* p) {
    detail::FinalizerList fins(nullptr);
    fins.add(finaliser, env);
    return ForeignPtr<A>(p, std::move(fins));
}
// newOrvikForeignPtr p fin: p with the action fin as the first entry of its list.
template <class A, class Fin>
ForeignPtr<A> newOrvikForeignPtr(A* p, Fin finaliser) {
    detail::FinalizerList fins(nullptr);
    fins.add(std::function<void()>(std::move(finaliser)));
    return ForeignPtr<A>(p, std::move(fins));
}
// A pointer to memory that needs no finaliser (owned elsewhere for as long as it is used); C
// finalisers may be added later.
template <class A>
ForeignPtr<A> newForeignPtr_(A* p) {
    return ForeignPtr<A>(p, detail::FinalizerList(nullptr));
}
// n bytes of fresh memory, aligned for any scalar, freed after the last copy is dropped and the
// finalisers have run; the list starts empty. Counts are checked as Marshal's are.
template <class A = void>
ForeignPtr<A> mallocForeignPtrBytes(Int n) {
    return detail::fresh<A>("mallocForeignPtrBytes", Marshal::checkedBytes("mallocForeignPtrBytes", n, 1));
}
// mallocForeignPtr, mallocForeignPtrArray n, mallocForeignPtrArray0 n: fresh memory for one
// element, n elements, n elements and a terminator.
template <Storable::Storable A>
ForeignPtr<A> mallocForeignPtr() {
    return detail::fresh<A>("mallocForeignPtr", static_cast<std::size_t>(Storable::sizeOf<A>()));
}
template <Storable::Storable A>
ForeignPtr<A> mallocForeignPtrArray(Int n) {
    return detail::fresh<A>("mallocForeignPtrArray", Marshal::checkedBytes("mallocForeignPtrArray", n, Storable::sizeOf<A>()));
}
template <Storable::Storable A>
ForeignPtr<A> mallocForeignPtrArray0(Int n) {
    return detail::fresh<A>("mallocForeignPtrArray0", Marshal::checkedBytes("mallocForeignPtrArray0", n, Storable::sizeOf<A>(), 1));
}
// Adds f to the finalisers of fp; it runs before those added earlier.
template <class A>
void addForeignPtrFinalizer(FinalizerPtr f, const ForeignPtr<A>& fp) {
    detail::finalizers(fp).add(f);
}
template <class A>
    requires(!std::is_void_v<A>)
void addForeignPtrFinalizer(void (*f)(A*), const ForeignPtr<A>& fp) {
    detail::finalizers(fp).add(f);
}
template <class A>
void addForeignPtrFinalizerEnv(FinalizerEnvPtr f, void* env, const ForeignPtr<A>& fp) {
    detail::finalizers(fp).add(f, env);
}
template <class E, class A>
    requires(!(std::is_void_v<E> && std::is_void_v<A>))
void addForeignPtrFinalizerEnv(void (*f)(E*, A*), E* env, const ForeignPtr<A>& fp) {
    detail::finalizers(fp).add(f, env);
}
// addOrvikForeignPtrFinalizer fp fin: the action fin joins fp's list.
template <class A, class Fin>
void addOrvikForeignPtrFinalizer(const ForeignPtr<A>& fp, Fin finaliser) {
    detail::finalizers(fp).add(std::function<void()>(std::move(finaliser)));
}
// touchForeignPtr fp: fp is alive here; a held copy keeps it so already, so nothing is left to do.
template <class A>
void touchForeignPtr(const ForeignPtr<A>& fp) noexcept {
    asm volatile("" : : "g"(fp.get()) : "memory");
}
// Runs fp's finalisers now; they do not run again when the last copy dies.
template <class A>
void finalizeForeignPtr(const ForeignPtr<A>& fp) {
    detail::finalizers(fp).run(detail::untyped(fp.get()));
}
// withForeignPtr fp k: k of the address, with the contents kept alive until k returns.
template <class A, class K>
decltype(auto) withForeignPtr(const ForeignPtr<A>& fp, K&& k) {
    ForeignPtr<A> keep = fp;
    return qz::callAndRun(std::forward<K>(k), keep.get());
}
// The address, with nothing kept alive: valid only while another copy is held.
template <class A>
A* unsafeForeignPtrToPtr(const ForeignPtr<A>& fp) noexcept {
    return fp.get();
}

} // namespace qz::Foreign::ForeignPtr
