#pragma once
// Stable names: an identity for an object that lasts as long as some stable name of it does.
// Two stable names made from the same object while either lives are equal and carry the same
// number; names of different live objects differ. Holding a stable name does not keep its
// object alive, and a name made again after every earlier one of the object has gone may get
// a new number.
#include "qz/Tag.hpp"
#include "qz/Types.hpp"

#include <atomic>
#include <memory>
#include <utility>

namespace qz::System::Mem::StableName {

namespace detail {
// One table entry per object that has a live stable name.
struct Entry {
    const void* object;
    Int number;
    std::atomic<Int> holders;
};
// The entry of the object at this address (made with a fresh number if it has none), with one
// more holder; and one holder fewer, the entry leaving the table with its last one.
Entry* acquire(const void* object);
void release(Entry* e) noexcept;
} // namespace detail

template <class A>
class StableName {
public:
    StableName(const StableName& o) noexcept : e_(o.e_) { e_->holders.fetch_add(1, std::memory_order_relaxed); }
    StableName& operator=(const StableName& o) noexcept {
        StableName copy(o);
        std::swap(e_, copy.e_);
        return *this;
    }
    ~StableName() { detail::release(e_); }

    Int number() const noexcept { return e_->number; }
    friend bool operator==(const StableName& a, const StableName& b) noexcept { return a.e_ == b.e_; }

private:
    template <class B>
    friend StableName<B> makeStableName(const B& x);
    template <class B, class C>
    friend bool eqStableName(const StableName<B>& a, const StableName<C>& b) noexcept;
    explicit StableName(detail::Entry* e) noexcept : e_(e) {}
    detail::Entry* e_;
};

// makeStableName x: the stable name of the object x.
template <class A>
StableName<A> makeStableName(const A& x) {
    return StableName<A>(detail::acquire(static_cast<const void*>(std::addressof(x))));
}
// hashStableName s: the number the runtime gave the name, fixed while it lives.
template <class A>
Int hashStableName(const StableName<A>& s) noexcept {
    return s.number();
}
// eqStableName a b: names of one object, whatever types they were made at.
template <class A, class B>
bool eqStableName(const StableName<A>& a, const StableName<B>& b) noexcept {
    return a.e_ == b.e_;
}

// The constructor tag, for the instances over the named type.
struct StableNameF {
    template <class A>
    using apply = StableName<A>;
};

} // namespace qz::System::Mem::StableName

template <class A>
struct qz::TagOfTrait<qz::System::Mem::StableName::StableName<A>> {
    using type = qz::System::Mem::StableName::StableNameF;
};
