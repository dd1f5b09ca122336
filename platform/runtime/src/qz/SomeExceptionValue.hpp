#pragma once
// A thrown exception as a value: what a catch-all handler receives, what a bracket hands its
// release step and what travels in `Either SomeException`. Copies share the one exception
// object; rethrowing it throws that original object again (never a sliced copy), so handlers
// further out still see its most derived type.
#include "qz/CallStack.hpp"
#include "qz/Exception.hpp"
#include "qz/Types.hpp"

#include <exception>
#include <string>
#include <utility>

namespace qz {

template <class T>
struct ShowInstance;

class SomeExceptionValue {
public:
    // The exception being handled; call inside a catch block.
    static SomeExceptionValue current();
    // toException e
    // A value made from a type with a Show table keeps that table's rendering for showsOwn.
    template <class E>
    static SomeExceptionValue of(E e) {
        if constexpr (std::is_same_v<std::decay_t<E>, SomeExceptionValue>) {
            return e;
        } else {
            SomeExceptionValue v(std::make_exception_ptr(std::move(e)));
            if constexpr (std::is_base_of_v<std::exception, E> &&
                          requires(Int d, const E& x, std::u32string& out) { ShowInstance<E>::showsPrec(d, x, out); })
                v.shows_ = [](const SomeExceptionValue& self, Int d, std::u32string& out) {
                    if (const E* x = self.fromException<E>()) ShowInstance<E>::showsPrec(d, *x, out);
                };
            return v;
        }
    }
    explicit SomeExceptionValue(std::exception_ptr p);

    // fromException at E: the wrapped object when its type is E or derives from E, else null.
    // The pointer lives as long as any copy of this value.
    template <class E>
    const E* fromException() const noexcept {
        if (some_) return dynamic_cast<const E*>(some_);
        if (std_) return dynamic_cast<const E*>(std_);
        return nullptr;
    }
    bool isAsync() const noexcept { return fromException<SomeAsyncException>() != nullptr; }

    // Throws the original object.
    [[noreturn]] void rethrow() const { std::rethrow_exception(p_); }
    const std::exception_ptr& ptr() const noexcept { return p_; }

    // displayException: the exception's own text ("unknown exception" for an object that is
    // not a std::exception).
    std::string displayException() const;
    // The value's rendering (showsPrec at any precedence): the exception's own text, never
    // parenthesised, as the runtime's exceptions render.
    std::string show() const { return displayException(); }
    // The wrapped exception rendered at precedence d by its own type's Show table, appended to
    // out: false (nothing appended) when the value was not made from such a type.
    bool showsOwn(Int d, std::u32string& out) const {
        if (!shows_) return false;
        shows_(*this, d, out);
        return true;
    }

    // Identity of the wrapped object.
    friend bool operator==(const SomeExceptionValue& a, const SomeExceptionValue& b) noexcept { return a.p_ == b.p_; }

private:
    std::exception_ptr p_;
    void (*shows_)(const SomeExceptionValue&, Int, std::u32string&) = nullptr;
    const SomeException* some_ = nullptr;
    const std::exception* std_ = nullptr;
};

template <class E>
SomeExceptionValue toException(E e) {
    return SomeExceptionValue::of(std::move(e));
}
template <class E>
const E* fromException(const SomeExceptionValue& v) noexcept {
    return v.fromException<E>();
}

// throwIO e: raises e (a SomeExceptionValue raises the object it wraps). The call stack given
// is recorded for the raising thread and read back by lastThrowCallStack: the runtime's
// exceptions carry no stack of their own.
template <class E>
[[noreturn]] void throwIO(E e, CallStack stack = {});
void recordThrowCallStack(CallStack stack);
// The call stack handed to the last throwIO on this thread.
const CallStack& lastThrowCallStack();

template <class E>
[[noreturn]] void throwIO(E e, CallStack stack) {
    recordThrowCallStack(std::move(stack));
    if constexpr (std::is_same_v<std::decay_t<E>, SomeExceptionValue>) e.rethrow();
    else throw std::move(e);
}

} // namespace qz
