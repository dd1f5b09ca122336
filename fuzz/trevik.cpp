// Reading difference lists from untrusted text: whatever parses is a Trevik whose rendering
// reads back to an equal one; the same for non-empty ones, whose bare rendering does not read
// back but its parenthesised form does.
#include "common.hpp"

#include "Data/Trevik.hpp"
#include "Data/Trevik/DNonEmpty.hpp"
#include "qz/Exception.hpp"
#include "qz/Utf8.hpp"

namespace trevik_cpp {

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace T = qz::Data::Trevik;
    const qz::String in = qz::fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    for (qz::Int d : {0, 11})
        for (auto& [t, rest] : qz::ReadInstance<T::Trevik<qz::Int>>::readsPrec(d, in)) {
            const qz::String shown = qz::show(t);
            qz_fuzz::require(qz::read<T::Trevik<qz::Int>>(shown) == t, "rendering does not read back");
            qz_fuzz::require(T::length(t) == static_cast<qz::Int>(T::toVector(t).size()), "length");
        }
    namespace N = qz::Data::Trevik::DNonEmpty;
    for (auto& [t, rest] : qz::ReadInstance<N::DNonEmpty<qz::Int>>::readsPrec(0, in)) {
        // The rendering is the infix form, which reads back only inside parentheses.
        const qz::String shown = qz::show(t);
        qz_fuzz::require(qz::ReadInstance<N::DNonEmpty<qz::Int>>::readsPrec(0, shown).empty(), "the bare rendering read back");
        const qz::String wrapped = U"fromNonEmpty (" + shown.substr(13) + U")";
        qz_fuzz::require(qz::read<N::DNonEmpty<qz::Int>>(wrapped) == t, "the parenthesised rendering does not read back");
    }
    return 0;
}

} // namespace trevik_cpp
