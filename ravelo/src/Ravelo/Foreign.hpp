/*
 * Adapts foreign-memory operations to an action type M: each monadic template stores its arguments
 * in a lambda and hands that to unlifted<M>, which supplies a runner. The runner turns the
 * caller's actions of M into plain callables, and the direct form of the same name does the real
 * work with them. Scoped resources, single-action checks and unit-result checks go through three
 * shared helpers in detail, while finalisers and the may-block checks use the runner directly.
 * Direct and monadic forms are overloads under one name. M appears in no function parameter, so it
 * cannot be deduced and a caller has to write it to get the monadic form.
 */
#pragma once
// Foreign memory for code in any unliftable monad: the runtime's C strings, errno checks,
// pointers, allocation, arrays, pools and byte copying (platform/foreign). The direct forms are
// those, brought in here; the operations that run a caller's action get their monadic forms
// here (an action of M, or a function giving one, converted by the runner), and so do
// maybeNew and maybeWith (which build actions of M without running any); the rest come from
// lifted<M>.
#include "Control/Monad/IO/Unlift.hpp"
#include "Foreign/C/Error.hpp"
#include "Foreign/C/String.hpp"
#include "Foreign/ForeignPtr.hpp"
#include "Foreign/Marshal.hpp"
#include "Foreign/Ptr.hpp"
#include "Foreign/Storable.hpp"
#include "qz/Functor.hpp"
#include "qz/RunAction.hpp"

#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace qz::Ravelo::Foreign {

namespace Marshal = qz::Foreign::Marshal;
namespace CString = qz::Foreign::C::String;
namespace CError = qz::Foreign::C::Error;
namespace ForeignPtr = qz::Foreign::ForeignPtr;

// C strings.
using qz::Foreign::C::String::newCAString;
using qz::Foreign::C::String::newCAStringLen;
using qz::Foreign::C::String::newCString;
using qz::Foreign::C::String::newCStringLen;
using qz::Foreign::C::String::newCWString;
using qz::Foreign::C::String::newCWStringLen;
using qz::Foreign::C::String::peekCAString;
using qz::Foreign::C::String::peekCAStringLen;
using qz::Foreign::C::String::peekCString;
using qz::Foreign::C::String::peekCStringLen;
using qz::Foreign::C::String::peekCWString;
using qz::Foreign::C::String::peekCWStringLen;
using qz::Foreign::C::String::withCAString;
using qz::Foreign::C::String::withCAStringLen;
using qz::Foreign::C::String::withCString;
using qz::Foreign::C::String::withCStringLen;
using qz::Foreign::C::String::withCWString;
using qz::Foreign::C::String::withCWStringLen;

// The error number.
using qz::Foreign::C::Error::Errno;
using qz::Foreign::C::Error::getErrno;
using qz::Foreign::C::Error::resetErrno;
using qz::Foreign::C::Error::throwErrno;
using qz::Foreign::C::Error::throwErrnoIf;
using qz::Foreign::C::Error::throwErrnoIf_;
using qz::Foreign::C::Error::throwErrnoIfMinus1;
using qz::Foreign::C::Error::throwErrnoIfMinus1_;
using qz::Foreign::C::Error::throwErrnoIfMinus1Retry;
using qz::Foreign::C::Error::throwErrnoIfMinus1Retry_;
using qz::Foreign::C::Error::throwErrnoIfMinus1RetryMayBlock;
using qz::Foreign::C::Error::throwErrnoIfMinus1RetryMayBlock_;
using qz::Foreign::C::Error::throwErrnoIfNull;
using qz::Foreign::C::Error::throwErrnoIfNullRetry;
using qz::Foreign::C::Error::throwErrnoIfNullRetryMayBlock;
using qz::Foreign::C::Error::throwErrnoIfRetry;
using qz::Foreign::C::Error::throwErrnoIfRetry_;
using qz::Foreign::C::Error::throwErrnoIfRetryMayBlock;
using qz::Foreign::C::Error::throwErrnoIfRetryMayBlock_;
using qz::Foreign::C::Error::throwErrnoPath;
using qz::Foreign::C::Error::throwErrnoPathIf;
using qz::Foreign::C::Error::throwErrnoPathIf_;
using qz::Foreign::C::Error::throwErrnoPathIfMinus1;
using qz::Foreign::C::Error::throwErrnoPathIfMinus1_;
using qz::Foreign::C::Error::throwErrnoPathIfNull;

// Allocation.
using qz::Foreign::Marshal::alloca;
using qz::Foreign::Marshal::allocaArray;
using qz::Foreign::Marshal::allocaArray0;
using qz::Foreign::Marshal::allocaBytes;
using qz::Foreign::Marshal::allocaBytesAligned;
using qz::Foreign::Marshal::calloc;
using qz::Foreign::Marshal::callocArray;
using qz::Foreign::Marshal::callocArray0;
using qz::Foreign::Marshal::callocBytes;
using qz::Foreign::Marshal::free;
using qz::Foreign::Marshal::malloc;
using qz::Foreign::Marshal::mallocArray;
using qz::Foreign::Marshal::mallocArray0;
using qz::Foreign::Marshal::mallocBytes;
using qz::Foreign::Marshal::realloc;
using qz::Foreign::Marshal::reallocArray;
using qz::Foreign::Marshal::reallocArray0;
using qz::Foreign::Marshal::reallocBytes;

// Arrays.
using qz::Foreign::Marshal::copyArray;
using qz::Foreign::Marshal::lengthArray0;
using qz::Foreign::Marshal::moveArray;
using qz::Foreign::Marshal::newArray;
using qz::Foreign::Marshal::newArray0;
using qz::Foreign::Marshal::peekArray;
using qz::Foreign::Marshal::peekArray0;
using qz::Foreign::Marshal::pokeArray;
using qz::Foreign::Marshal::pokeArray0;
using qz::Foreign::Marshal::withArray;
using qz::Foreign::Marshal::withArray0;
using qz::Foreign::Marshal::withArrayLen;
using qz::Foreign::Marshal::withArrayLen0;

// Checks raising a user error.
using qz::Foreign::Marshal::throwIf;
using qz::Foreign::Marshal::throwIf_;
using qz::Foreign::Marshal::throwIfNeg;
using qz::Foreign::Marshal::throwIfNeg_;
using qz::Foreign::Marshal::throwIfNull;

// Pools.
using qz::Foreign::Marshal::freePool;
using qz::Foreign::Marshal::newPool;
using qz::Foreign::Marshal::Pool;
using qz::Foreign::Marshal::pooledMalloc;
using qz::Foreign::Marshal::pooledMallocArray;
using qz::Foreign::Marshal::pooledMallocArray0;
using qz::Foreign::Marshal::pooledMallocBytes;
using qz::Foreign::Marshal::pooledNew;
using qz::Foreign::Marshal::pooledNewArray;
using qz::Foreign::Marshal::pooledNewArray0;
using qz::Foreign::Marshal::pooledRealloc;
using qz::Foreign::Marshal::pooledReallocArray;
using qz::Foreign::Marshal::pooledReallocArray0;
using qz::Foreign::Marshal::pooledReallocBytes;
using qz::Foreign::Marshal::withPool;

// Utilities.
using qz::Foreign::Marshal::copyBytes;
using qz::Foreign::Marshal::fillBytes;
using qz::Foreign::Marshal::maybeNew;
using qz::Foreign::Marshal::maybePeek;
using qz::Foreign::Marshal::maybeWith;
using qz::Foreign::Marshal::moveBytes;
using qz::Foreign::Marshal::new_;
using qz::Foreign::Marshal::with;

// Pointers.
using qz::Foreign::ForeignPtr::addForeignPtrFinalizer;
using qz::Foreign::ForeignPtr::addForeignPtrFinalizerEnv;
using qz::Foreign::ForeignPtr::addOrvikForeignPtrFinalizer;
using qz::Foreign::ForeignPtr::finalizeForeignPtr;
using qz::Foreign::ForeignPtr::mallocForeignPtr;
using qz::Foreign::ForeignPtr::mallocForeignPtrArray;
using qz::Foreign::ForeignPtr::mallocForeignPtrArray0;
using qz::Foreign::ForeignPtr::mallocForeignPtrBytes;
using qz::Foreign::ForeignPtr::newForeignPtr;
using qz::Foreign::ForeignPtr::newForeignPtr_;
using qz::Foreign::ForeignPtr::newForeignPtrEnv;
using qz::Foreign::ForeignPtr::newOrvikForeignPtr;
using qz::Foreign::ForeignPtr::touchForeignPtr;
using qz::Foreign::ForeignPtr::withForeignPtr;
using qz::Foreign::Ptr::deRefStablePtr;
using qz::Foreign::Ptr::freeLomenFunPtr;
using qz::Foreign::Ptr::freeStablePtr;
using qz::Foreign::Ptr::newStablePtr;

namespace detail {
namespace U = Control::Monad::IO_::Unlift;
// The monadic form of a scoped operation: op(k) calls k with the scoped resources, f gives an
// action of M for them, performed through the runner while they are held.
template <class M, class Op, class F>
auto scoped(Op op, F f) {
    // op and f are kept in a lambda that is not mutable, so both are const when it runs. A
    // callable f whose call operator is itself mutable will not compile here.
    return U::unlifted<M>([op = std::move(op), f = std::move(f)](const auto& run) {
        // The final () performs the action inside the callback, before op gets control back and
        // can release its resource. Without it op would receive an action not yet performed, which
        // could then run on memory already given up. The callback borrows run and f by reference,
        // so op must be done with it before returning. The parameter pack lets one helper serve
        // operations that pass one argument, such as an address, and those that pass more.
        return op(qz::valueResult([&](auto&&... xs) { return run(f(std::forward<decltype(xs)>(xs)...))(); }));
    });
}
// The monadic form of a check over one action: op(io) performs the converted action (maybe
// more than once) and checks its result.
template <class M, class Op, class MA>
auto checked(Op op, MA act) {
    // Unlike in scoped, there is no () after run(act): the converted action is handed over
    // unperformed, and op decides when and how often to call it. The conversion happens once, so a
    // repeating op calls the same converted action again and f-like setup done while building act
    // is not redone.
    return U::unlifted<M>([op = std::move(op), act = std::move(act)](const auto& run) { return op(run(act)); });
}
// The unit-result form of a checked action of M: the check as the result form makes it, its
// result dropped.
template <class M, class MA>
auto discarded(MA checkedAct) {
    // checkedAct is itself an action of M, made by one of the result forms, so it needs converting
    // by this runner before it can be performed.
    return U::unlifted<M>([ma = std::move(checkedAct)](const auto& run) {
        // The value is dropped, but an exception thrown by the check still leaves from here, so
        // Unit is returned just when the check passed.
        run(ma)();
        return Unit{};
    });
}
} // namespace detail

// C strings: f gives an action of M for the temporary copy (and its length).
#define QZ_RAVELO_WITH_STRING(name)                                                                                   \
    template <class M, class F>                                                                                       \
        requires Control::Monad::IO_::Unlift::MonadRavelo<M>                                                          \
    auto name(std::u32string s, F f) {                                                                                \
        return detail::scoped<M>([s = std::move(s)](auto k) { return CString::name(s, k); }, std::move(f));            \
    }
// Each use defines one overload: withCString here becomes withCString<M>(s, f), which calls
// CString::withCString(s, k). The qualified call is what reaches the direct form instead of the
// overload being defined. The string is moved into the action and read from there as a const
// value, so performing the action again starts from the same text.
QZ_RAVELO_WITH_STRING(withCString)
QZ_RAVELO_WITH_STRING(withCStringLen)
QZ_RAVELO_WITH_STRING(withCAString)
QZ_RAVELO_WITH_STRING(withCAStringLen)
QZ_RAVELO_WITH_STRING(withCWString)
QZ_RAVELO_WITH_STRING(withCWStringLen)
#undef QZ_RAVELO_WITH_STRING

// Scoped allocation.
template <class M, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto allocaBytes(Int n, F f) {
    // n is passed on unchecked. The address belongs to the scope of the direct call, so f's action
    // must not return it or store it for later use.
    return detail::scoped<M>([n](auto k) { return Marshal::allocaBytes(n, k); }, std::move(f));
}
// Size comes before alignment. Both are Int, so swapping them compiles without complaint: 64 bytes
// aligned to 16 is allocaBytesAligned<M>(64, 16, f).
template <class M, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto allocaBytesAligned(Int n, Int align, F f) {
    return detail::scoped<M>([n, align](auto k) { return Marshal::allocaBytesAligned(n, align, k); }, std::move(f));
}
// The parentheses keep the C library's alloca macro out.
template <class T, class M, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto(alloca)(F f) {
    // A function-like macro expands just where its name is directly followed by an opening
    // parenthesis. In the declarator above, a closing one follows the name, and here the template
    // argument list does. T and M both have to be written, T first, as in alloca<int, M>(f),
    // because the single parameter f gives neither.
    return detail::scoped<M>([](auto k) { return (Marshal::alloca<T>)(k); }, std::move(f));
}
// T comes before M in the template list, as in allocaArray<int, M>(8, f). The count is in elements
// of T, not bytes, so callers should not multiply by sizeof(T).
template <class T, class M, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto allocaArray(Int n, F f) {
    return detail::scoped<M>([n](auto k) { return Marshal::allocaArray<T>(n, k); }, std::move(f));
}
// Takes its template arguments in the same order as allocaArray. n goes to the direct form
// unchanged, so nothing is added to it here for a closing marker.
template <class T, class M, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto allocaArray0(Int n, F f) {
    return detail::scoped<M>([n](auto k) { return Marshal::allocaArray0<T>(n, k); }, std::move(f));
}
// Here M comes first, since T can be deduced from x: with<M>(5, f) gives T = int. Deduction also
// means that a string literal becomes a const char*, and then just that pointer is stored, not the
// characters.
template <class M, class T, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto with(T x, F f) {
    // x lives in the action as a const value, so a second run begins again from the original and
    // not from what f's action wrote to the temporary memory. T is spelled out so that the direct
    // form uses the same type as this overload.
    return detail::scoped<M>([x = std::move(x)](auto k) { return Marshal::with<T>(x, k); }, std::move(f));
}

// Arrays held while f's action runs.
template <class M, class T, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto withArray(std::vector<T> xs, F f) {
    // The action owns its vector, so the caller's may change or go away before the action runs. T
    // is deduced from the vector type, which a bare braced list does not allow: write
    // withArray<M>(std::vector<int>{1, 2}, f), or name T as well.
    return detail::scoped<M>([xs = std::move(xs)](auto k) { return Marshal::withArray(xs, k); }, std::move(f));
}
// T is deduced from both the marker and the vector, and the two must agree. A marker of 0 with a
// std::vector<short> gives int and short, and the call fails to compile; short{0} or an explicit T
// settles it.
template <class M, class T, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto withArray0(T marker, std::vector<T> xs, F f) {
    return detail::scoped<M>([marker = std::move(marker), xs = std::move(xs)](auto k) { return Marshal::withArray0(marker, xs, k); },
                             std::move(f));
}
// f must accept the arguments in the form and order in which the direct withArrayLen passes them,
// because scoped forwards them without rearranging.
template <class M, class T, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto withArrayLen(std::vector<T> xs, F f) {
    return detail::scoped<M>([xs = std::move(xs)](auto k) { return Marshal::withArrayLen(xs, k); }, std::move(f));
}
// The marker comes before the elements, and as in withArray0 its type has to match the element
// type exactly for T to be deduced.
template <class M, class T, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto withArrayLen0(T marker, std::vector<T> xs, F f) {
    return detail::scoped<M>(
        [marker = std::move(marker), xs = std::move(xs)](auto k) { return Marshal::withArrayLen0(marker, xs, k); }, std::move(f));
}

// Pools and foreign pointers.
template <class M, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto withPool(F f) {
    // The lambda takes the pool by reference and passes it on as an lvalue, so this step makes no
    // copy, and decltype(auto) gives back k's result with its type unchanged. f's action must not
    // keep the reference, since the pool belongs to the direct call's scope.
    return detail::scoped<M>([](auto k) { return Marshal::withPool(qz::valueResult([&](Marshal::Pool& p) -> decltype(auto) { return k(p); })); }, std::move(f));
}
// A is deduced from fp, so M is the one argument a caller needs to write.
template <class M, class A, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto withForeignPtr(ForeignPtr::ForeignPtr<A> fp, F f) {
    // The action holds its own ForeignPtr object from the time it is built, not just while it
    // runs. Code that needs the address should work inside f's action and not carry the raw
    // pointer out of it.
    return detail::scoped<M>([fp = std::move(fp)](auto k) { return ForeignPtr::withForeignPtr(fp, k); }, std::move(f));
}
// newOrvikForeignPtr<M>(p, fin): fin, an action of M, runs through the runner as the pointer's
// finaliser.
template <class M, class A, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto newOrvikForeignPtr(A* p, MA fin) {
    // run(fin) converts the finaliser without performing it. Unlike a checked action it is kept
    // after this call returns, so whatever fin refers to must live until the finaliser has run; a
    // reference to a caller's local would dangle. Performing the resulting action twice creates
    // two foreign pointers over the same p, each with fin attached, so an fin that frees p calls
    // for a single run.
    return Control::Monad::IO_::Unlift::unlifted<M>(
        [p, fin = std::move(fin)](const auto& run) { return ForeignPtr::newOrvikForeignPtr(p, run(fin)); });
}
// Attaches fin to an existing foreign pointer when the action is performed, not when it is built.
// Performing the action again registers fin once more.
template <class M, class A, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto addOrvikForeignPtrFinalizer(ForeignPtr::ForeignPtr<A> fp, MA fin) {
    // The same lifetime rule holds as for newOrvikForeignPtr: the converted fin outlives this
    // lambda, so it must not depend on the caller's locals.
    return Control::Monad::IO_::Unlift::unlifted<M>([fp = std::move(fp), fin = std::move(fin)](const auto& run) {
        ForeignPtr::addOrvikForeignPtrFinalizer(fp, run(fin));
        return Unit{};
    });
}
// maybeNew<M>(f): f gives, for a value, an action of M yielding an address; the result takes an
// optional value and gives, for none, the action of M yielding the null pointer (f not called).
template <class M, class F>
auto maybeNew(F f) {
    // The explicit return type is needed because the two returns may have different types: both
    // must convert to the action type that f gives. It is computed from const F& since f is const
    // inside this lambda. T is deduced from the optional, so a plain value or std::nullopt is not
    // accepted as the argument; pass a std::optional<int>, for example.
    return [f = std::move(f)]<class T>(const std::optional<T>& x) -> std::invoke_result_t<const F&, const T&> {
        using MA = std::invoke_result_t<const F&, const T&>;
        // ElemIn gives the type the action yields, so the null is a typed pointer and not a bare
        // nullptr_t. With an f that gives an action of M yielding int*, an empty optional gives
        // pure of a null int*, while an optional holding 7 gives f(7). f is called while the
        // action is being built, so any work it does outside its returned action happens then.
        if (!x) return M::pure(qz::ElemIn<M, MA>(nullptr));
        return f(*x);
    };
}
// maybeWith<M>(f): f(value, k) gives an action of M; the result takes an optional value and a
// continuation k (an address to an action of M) and gives, for none, k(nullptr).
template <class M, class F>
auto maybeWith(F f) {
    // No runner is involved: f and k already give actions of M, and the direct form merely chooses
    // what to call. That is why this overload, like maybeNew, has no MonadRavelo requirement.
    return Marshal::maybeWith(std::move(f));
}
// maybePeek<M>(f, p): nothing for the null pointer (f not called), else f(p)'s action's result.
template <class M, class F, class T>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto maybePeek(F f, T* p) {
    // p is stored as a bare address and read when the action is performed, so it must still be
    // valid then, not just when maybePeek is called. The trailing () performs f's action within
    // the direct call, which therefore receives a plain result to wrap. T comes from the pointer
    // type, so a literal nullptr cannot be passed without naming T.
    return Control::Monad::IO_::Unlift::unlifted<M>(
        [f = std::move(f), p](const auto& run) { return Marshal::maybePeek([&](T* q) { return run(f(q))(); }, p); });
}

// Checks of an action's result: the action, converted, is performed (and repeated) as the
// direct form says.
template <class M, class P, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto throwErrnoIf(P pred, std::string loc, MA act) {
    // The check sees errno as it stands after act has finished. If act makes further calls after
    // the one that failed, such as logging or clean-up, they may overwrite errno and the wrong
    // error is reported, so keep the failing call last.
    return detail::checked<M>([pred, loc](auto io) { return CError::throwErrnoIf(pred, loc, io); }, std::move(act));
}
// A repetition performs the whole of act again, including steps before the call that failed. Put
// work that must happen once outside act.
template <class M, class P, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto throwErrnoIfRetry(P pred, std::string loc, MA act) {
    // The one converted action is reused for the repetitions, so values computed while act was
    // being built stay the same on each attempt. What has to be fresh must be computed inside act.
    return detail::checked<M>([pred, loc](auto io) { return CError::throwErrnoIfRetry(pred, loc, io); }, std::move(act));
}
// Needs no predicate, since the failing value is fixed by the direct form, so act's result must be
// of a type that can be compared with -1.
template <class M, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto throwErrnoIfMinus1(std::string loc, MA act) {
    return detail::checked<M>([loc](auto io) { return CError::throwErrnoIfMinus1(loc, io); }, std::move(act));
}
// As with throwErrnoIfRetry, act has to be fit for repeating from its start.
template <class M, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto throwErrnoIfMinus1Retry(std::string loc, MA act) {
    return detail::checked<M>([loc](auto io) { return CError::throwErrnoIfMinus1Retry(loc, io); }, std::move(act));
}
// For actions that yield an address. The pointer is given back as the direct form returns it, and
// who must free it does not change here.
template <class M, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto throwErrnoIfNull(std::string loc, MA act) {
    return detail::checked<M>([loc](auto io) { return CError::throwErrnoIfNull(loc, io); }, std::move(act));
}
// Combines the null check with repetition, so an act that allocates something before its failing
// call would do so again on each attempt.
template <class M, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto throwErrnoIfNullRetry(std::string loc, MA act) {
    return detail::checked<M>([loc](auto io) { return CError::throwErrnoIfNullRetry(loc, io); }, std::move(act));
}
// The may-block forms: the on-block action, converted too, runs before each repetition that a
// would-block failure causes.
template <class M, class P, class MA, class MB>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto throwErrnoIfRetryMayBlock(P pred, std::string loc, MA act, MB onBlock) {
    // checked converts a single action, so the may-block forms call unlifted themselves. Both
    // actions go through the same runner, and both are handed over unperformed, for the direct
    // form to call as needed.
    return Control::Monad::IO_::Unlift::unlifted<M>([pred, loc, act = std::move(act), onBlock = std::move(onBlock)](const auto& run) {
        return CError::throwErrnoIfRetryMayBlock(pred, loc, run(act), run(onBlock));
    });
}
// MA and MB are independent types, so act and onBlock can be swapped by mistake without an error
// when their results happen to fit. The action being checked comes first.
template <class M, class MA, class MB>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto throwErrnoIfMinus1RetryMayBlock(std::string loc, MA act, MB onBlock) {
    return Control::Monad::IO_::Unlift::unlifted<M>([loc, act = std::move(act), onBlock = std::move(onBlock)](const auto& run) {
        return CError::throwErrnoIfMinus1RetryMayBlock(loc, run(act), run(onBlock));
    });
}
// onBlock is where a caller waits until the resource is ready. If it returns at once without
// waiting, repeated would-block failures turn into a busy loop.
template <class M, class MA, class MB>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto throwErrnoIfNullRetryMayBlock(std::string loc, MA act, MB onBlock) {
    return Control::Monad::IO_::Unlift::unlifted<M>([loc, act = std::move(act), onBlock = std::move(onBlock)](const auto& run) {
        return CError::throwErrnoIfNullRetryMayBlock(loc, run(act), run(onBlock));
    });
}
// loc and path are both strings, so exchanging them compiles and merely yields a misleading error.
// The order is the place in the program first, then the file path.
template <class M, class P, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto throwErrnoPathIf(P pred, std::string loc, std::string path, MA act) {
    return detail::checked<M>([pred, loc, path](auto io) { return CError::throwErrnoPathIf(pred, loc, path, io); }, std::move(act));
}
// path is used just for the check; it is not passed to act, which must capture its own copy of any
// path it opens.
template <class M, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto throwErrnoPathIfMinus1(std::string loc, std::string path, MA act) {
    return detail::checked<M>([loc, path](auto io) { return CError::throwErrnoPathIfMinus1(loc, path, io); }, std::move(act));
}
// Takes loc and path in the same order as throwErrnoPathIf, for actions whose result is an
// address.
template <class M, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto throwErrnoPathIfNull(std::string loc, std::string path, MA act) {
    return detail::checked<M>([loc, path](auto io) { return CError::throwErrnoPathIfNull(loc, path, io); }, std::move(act));
}
// User-error checks.
template <class M, class P, class Msg, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto throwIf(P pred, Msg msg, MA act) {
    // msg has a free type and goes to the direct form as given, whereas throwIfNull below takes a
    // finished std::string. These checks do not go through CError, so a reason held in errno has
    // to be added by the caller.
    return detail::checked<M>([pred, msg](auto io) { return Marshal::throwIf(pred, msg, io); }, std::move(act));
}
template <class M, class Msg, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto throwIfNeg(Msg msg, MA act) {
    return detail::checked<M>([msg](auto io) { return Marshal::throwIfNeg(msg, io); }, std::move(act));
}
// The message is fixed when the action is built, so it cannot include anything learned while act
// runs.
template <class M, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto throwIfNull(std::string msg, MA act) {
    return detail::checked<M>([msg](auto io) { return Marshal::throwIfNull(msg, io); }, std::move(act));
}

// The unit-result checks.
template <class M, class P, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto throwErrnoIf_(P pred, std::string loc, MA act) {
    // Builds the result form first and then wraps it. If act yields 3 and the check passes, the
    // inner action yields 3 and the outer one yields Unit. The call names the monadic overload
    // defined above, not the direct throwErrnoIf_, so a change to the result form shows here too.
    // Keep the result forms declared before these wrappers, since ordinary lookup inside a
    // template sees just the names declared before it.
    return detail::discarded<M>(throwErrnoIf<M>(std::move(pred), std::move(loc), std::move(act)));
}
template <class M, class P, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto throwErrnoIfRetry_(P pred, std::string loc, MA act) {
    // Dropping the value happens after the repetitions are over, so the predicate still sees the
    // result of each attempt.
    return detail::discarded<M>(throwErrnoIfRetry<M>(std::move(pred), std::move(loc), std::move(act)));
}
template <class M, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto throwErrnoIfMinus1_(std::string loc, MA act) {
    return detail::discarded<M>(throwErrnoIfMinus1<M>(std::move(loc), std::move(act)));
}
// Suits calls whose result says no more than success or failure. Where the result is a count or a
// descriptor, use the form without the underscore, or the value is lost.
template <class M, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto throwErrnoIfMinus1Retry_(std::string loc, MA act) {
    return detail::discarded<M>(throwErrnoIfMinus1Retry<M>(std::move(loc), std::move(act)));
}
template <class M, class P, class MA, class MB>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto throwErrnoIfRetryMayBlock_(P pred, std::string loc, MA act, MB onBlock) {
    // The argument order of the result form is kept, with act before onBlock. onBlock's own result
    // plays no part in the Unit returned.
    return detail::discarded<M>(throwErrnoIfRetryMayBlock<M>(std::move(pred), std::move(loc), std::move(act), std::move(onBlock)));
}
template <class M, class MA, class MB>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto throwErrnoIfMinus1RetryMayBlock_(std::string loc, MA act, MB onBlock) {
    return detail::discarded<M>(throwErrnoIfMinus1RetryMayBlock<M>(std::move(loc), std::move(act), std::move(onBlock)));
}
template <class M, class P, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto throwErrnoPathIf_(P pred, std::string loc, std::string path, MA act) {
    // pred still judges act's real result, because the value is discarded outside the check and
    // not inside act.
    return detail::discarded<M>(throwErrnoPathIf<M>(std::move(pred), std::move(loc), std::move(path), std::move(act)));
}
template <class M, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto throwErrnoPathIfMinus1_(std::string loc, std::string path, MA act) {
    return detail::discarded<M>(throwErrnoPathIfMinus1<M>(std::move(loc), std::move(path), std::move(act)));
}
template <class M, class P, class Msg, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto throwIf_(P pred, Msg msg, MA act) {
    // The unit forms stop at predicate, minus-one and negative checks. The null checks have none
    // here, as dropping a checked pointer would lose the address.
    return detail::discarded<M>(throwIf<M>(std::move(pred), std::move(msg), std::move(act)));
}
template <class M, class Msg, class MA>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto throwIfNeg_(Msg msg, MA act) {
    // The negative value reaches the check and msg before discarded drops the result, so the error
    // can still depend on it.
    return detail::discarded<M>(throwIfNeg<M>(std::move(msg), std::move(act)));
}

} // namespace qz::Ravelo::Foreign
