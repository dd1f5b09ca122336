#pragma once
// Foreign memory for code in any unliftable monad: the runtime's C strings, errno checks,
// pointers, allocation, arrays and pools (platform/foreign). The direct forms are those; the
// scoped ones get their monadic forms here, the rest from lifted<M>.
#include "Control/Monad/IO/Unlift.hpp"
#include "Foreign/C/Error.hpp"
#include "Foreign/C/String.hpp"
#include "Foreign/ForeignPtr.hpp"
#include "Foreign/Marshal.hpp"
#include "Foreign/Storable.hpp"

namespace qz::Ravelo::Foreign {

namespace Marshal = qz::Foreign::Marshal;
namespace CString = qz::Foreign::C::String;
namespace CError = qz::Foreign::C::Error;
namespace ForeignPtr = qz::Foreign::ForeignPtr;

// withCString<M>(s, f): f gives an action of M for the temporary copy.
template <class M, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto withCString(std::u32string s, F f) {
    return Control::Monad::IO_::Unlift::unlifted<M>(
        [s = std::move(s), f = std::move(f)](const auto& run) { return CString::withCString(s, [&](char* p) { return run(f(p))(); }); });
}
template <class M, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto allocaBytes(Int n, F f) {
    return Control::Monad::IO_::Unlift::unlifted<M>(
        [n, f = std::move(f)](const auto& run) { return Marshal::allocaBytes(n, [&](void* p) { return run(f(p))(); }); });
}
template <class M, class F>
    requires Control::Monad::IO_::Unlift::MonadRavelo<M>
auto withPool(F f) {
    return Control::Monad::IO_::Unlift::unlifted<M>(
        [f = std::move(f)](const auto& run) { return Marshal::withPool([&](Marshal::Pool& p) { return run(f(p))(); }); });
}

} // namespace qz::Ravelo::Foreign
