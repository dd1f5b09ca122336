// The binary decoder: untrusted bytes decoded as one of two dozen types, fed whole and in
// pieces (by copy or by move). Every way must end alike: the same success or failure, offset,
// message and unread rest, and values that encode to the same bytes. A decoded value must
// encode to bytes that decode again, completely, to a value encoding the same way.
#include "common.hpp"
#include "runs.hpp"

#include "Data/Binary.hpp"
#include "Data/Text/Binary.hpp"
#include "qz/Exception.hpp"

#include <complex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace binary_cpp {

using namespace qz;
namespace B = qz::Data::Binary;
namespace G = qz::Data::Binary::Get;
namespace BS = qz::Data::ByteString;
namespace L = qz::Data::ByteString::Lazy;
using Bytes = std::vector<Word8>;
namespace BT = binary_test;
using Integer = qz::Orvik::Num::Integer::Integer;
using Natural = qz::Orvik::Num::Natural::Natural;
namespace AB = qz::Data::Array::Base;

// A run's outcome with the value as its encoding, so that outcomes of any type compare whole.
struct Outcome {
    bool ok = false;
    Int64 offset = 0;
    std::string message;
    Bytes value;
    Bytes rest;
    bool operator==(const Outcome&) const = default;
};

// Each decoder is mapped to one whose value is its encoding, so the runs below are compiled once
// rather than once for every type.
template <class T>
G::Get<Bytes> encoding() {
    return G::fmapG([](T v) { return BT::toBytes(B::encode(v)); }, B::get<T>());
}

// An exception escaping a decoder (a value the type refuses, such as a zero denominator) is
// part of the outcome, and must be the same every way.
template <class Run>
Outcome guarded(Run run) {
    try {
        BT::Outcome<Bytes> r = run();
        Outcome o{r.ok, r.offset, std::move(r.message), {}, std::move(r.rest)};
        if (r.value) o.value = std::move(*r.value);
        return o;
    } catch (const SomeException& e) {
        Outcome o;
        o.message = std::string("exception: ") + e.what();
        return o;
    }
}

Outcome whole(const G::Get<Bytes>& g, const Bytes& input) {
    return guarded([&] { return BT::whole(g, input); });
}

Outcome pieces(const G::Get<Bytes>& g, const Bytes& input, std::size_t piece, bool moved) {
    return guarded([&] { return BT::pieces(g, input, piece, moved); });
}

// One way of feeding an input (by copy or by move, in pieces of 1 to 64 bytes), as the input
// says: all three ways on each input made a run cost three fed runs, bytewise among them.
// Whether the value encoded as these bytes encodes the same after another round trip: a fraction
// over Int with the smallest Int as denominator does not, as the fraction constructor's machine
// arithmetic keeps a negative denominator there (1 % minBound is -1 % minBound, whose decoding
// is 1 % minBound again); every other decoded fraction is in lowest terms, positive below.
using Stable = bool (*)(const Bytes&);
bool denominatorNotNegative(const Bytes& v) { return v.size() == 16 && v[8] < 0x80; }

void check(const G::Get<Bytes>& g, const Bytes& input, std::size_t piece, bool moved, const char* name, Stable stable) {
    const Outcome w = whole(g, input);
    const std::string what = std::string(name) + ", piece " + std::to_string(piece);
    if (!(pieces(g, input, piece, moved) == w))
        qz_fuzz::fault(what + (moved ? ": fed in pieces by move, the outcome differs" : ": fed in pieces, the outcome differs"));
    if (!w.ok) return;
    qz_fuzz::require(w.offset + static_cast<Int64>(w.rest.size()) == static_cast<Int64>(input.size()),
                     what + ": offset and rest do not add up to the input");
    const Outcome again = whole(g, w.value);
    qz_fuzz::require(again.ok && again.rest.empty(), what + ": an encoded value does not decode");
    if (stable && !stable(w.value)) return;
    qz_fuzz::require(again.value == w.value, what + ": a value does not encode the same after a round trip");
}

using Decoder = G::Get<Bytes> (*)();
struct Type {
    const char* name;
    Decoder get;
    Stable stable = nullptr; // null: every value is
};

const Type types[] = {
    {"Word8", encoding<Word8>},
    {"Int", encoding<Int>},
    {"Char", encoding<Char>},
    {"Bool", encoding<Bool>},
    {"Double", encoding<Double>},
    {"Float", encoding<Float>},
    {"Integer", encoding<Integer>},
    {"Natural", encoding<Natural>},
    {"Ratio Integer", encoding<qz::Data::Ratio::Ratio<Integer>>},
    {"String", encoding<std::u32string>},
    {"ByteString", encoding<BS::ByteString>},
    {"lazy ByteString", encoding<L::ByteString>},
    {"ShortByteString", encoding<BS::Short::ShortByteString>},
    {"Text", encoding<qz::Data::Text::Internal::Text>},
    {"[Int]", encoding<std::vector<Int>>},
    {"[Double]", encoding<std::vector<Double>>},
    {"[[Word8]]", encoding<std::vector<std::vector<Word8>>>},
    {"[Unit]", encoding<std::vector<Unit>>},
    {"Maybe Word8", encoding<std::optional<Word8>>},
    {"Either Word8 Integer", encoding<Either<Word8, Integer>>},
    {"(Int, Double, ByteString)", encoding<std::tuple<Int, Double, BS::ByteString>>},
    {"Map Word8 String", encoding<qz::Data::Map::Map<Word8, std::u32string>>},
    {"Set Int", encoding<qz::Data::Set::Set<Int>>},
    {"IntMap Word8", encoding<qz::Data::IntMap::IntMap<Word8>>},
    {"Seq Int", encoding<qz::Data::Sequence::Seq<Int>>},
    {"Tree Word8", encoding<qz::Data::Tree::Tree<Word8>>},
    {"NonEmpty Word8", encoding<qz::NonEmpty<Word8>>},
    {"UArray Int Word8", encoding<AB::UArray<Int, Word8>>},
    {"UArray (Int, Char) Double", encoding<AB::UArray<std::pair<Int, Char>, Double>>},
    {"Array Word8 Integer", encoding<AB::Array<Word8, Integer>>},
    {"Ratio Int", encoding<qz::Data::Ratio::Ratio<Int>>, denominatorNotNegative},
};

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qz_fuzz::Input in{data, size};
    const Type& t = types[in.byte() % std::size(types)];
    const std::uint8_t feed = in.byte();
    const std::size_t piece = 1 + feed % 64;
    const std::string_view rest = in.rest();
    check(t.get(), Bytes(rest.begin(), rest.end()), piece, feed / 64 % 2 != 0, t.name, t.stable);
    return 0;
}

} // namespace binary_cpp
