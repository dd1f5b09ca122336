// Reading difference lists from untrusted text: whatever parses is a Trevik whose rendering
// reads back to an equal one, and reading never throws anything but the reader's own error.
#include "common.hpp"

#include "Data/Trevik.hpp"
#include "qz/Exception.hpp"
#include "qz/Utf8.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace T = qz::Data::Trevik;
    const qz::String in = qz::fromUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
    for (qz::Int d : {0, 11})
        for (auto& [t, rest] : qz::ReadInstance<T::Trevik<qz::Int>>::readsPrec(d, in)) {
            const qz::String shown = qz::show(t);
            qz_fuzz::require(qz::read<T::Trevik<qz::Int>>(shown) == t, "rendering does not read back");
            qz_fuzz::require(T::length(t) == static_cast<qz::Int>(T::toVector(t).size()), "length");
        }
    return 0;
}
