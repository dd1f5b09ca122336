// Vector decoding: untrusted bytes decoded as a vector of the kind and element type the first
// control byte chooses, whole and fed in pieces of the second byte's size. Both ways must end
// alike: the same vector, the same failure (offset and message) or the same allocation error,
// and storage never grows beyond what the input holds.
#include "common.hpp"
#include "runs.hpp"

#include "Data/Vector/Binary.hpp"
#include "qz/Exception.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace gorvel_cpp {

namespace BT = binary_test;
namespace C = qz::Data::Binary::Class;
namespace P = qz::Data::Binary::Put;
using BT::Bytes;

// A run's outcome as text: the value's encoding, or the failure, or the error raised.
template <class V>
std::string outcome(const std::function<BT::Outcome<V>()>& f) {
    try {
        BT::Outcome<V> o = f();
        std::string s = (o.ok ? "ok " : "fail ") + std::to_string(o.offset) + " " + o.message + " rest " +
                        std::to_string(o.rest.size());
        if (o.value) {
            Bytes enc = BT::toBytes(P::runPut(C::put(*o.value)));
            s += " value " + std::string(enc.begin(), enc.end());
        }
        return s;
    } catch (const qz::ErrorCall& e) {
        return "error " + e.message();
    }
}

template <class V>
void check(const Bytes& in, std::size_t piece) {
    const std::string whole = outcome<V>([&] { return BT::whole(C::get<V>(), in); });
    const std::string cut = outcome<V>([&] { return BT::pieces(C::get<V>(), in, piece); });
    qz_fuzz::require(whole == cut, "whole and piece-wise vector decoding differ");
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qz_fuzz::Input in{data, size};
    const std::uint8_t kind = in.byte();
    const std::size_t piece = 1 + in.byte() % 32;
    const std::string_view rest = in.rest();
    const Bytes bytes(rest.begin(), rest.end());
    namespace V = qz::Data::Vector;
    switch (kind % 7) {
    case 0: check<V::Storable::Vector<qz::Int64>>(bytes, piece); break;
    case 1: check<V::Primitive::Vector<qz::Word16>>(bytes, piece); break;
    case 2: check<V::Vector<qz::Int32>>(bytes, piece); break;
    case 3: check<V::Unboxed::Vector<double>>(bytes, piece); break;
    case 4: check<V::Vector<std::vector<qz::Word8>>>(bytes, piece); break;
    case 5: check<V::Unboxed::VectorN<qz::Word16, qz::Word8>>(bytes, piece); break;
    default: check<V::Storable::Vector<qz::Word8>>(bytes, piece); break;
    }
    return 0;
}

} // namespace gorvel_cpp
