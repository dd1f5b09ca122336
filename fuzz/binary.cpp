// The binary decoder: untrusted bytes decoded as one of two dozen types, fed whole and in
// pieces (by copy and by move). Every way must end alike: the same success or failure, offset,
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

namespace {

using namespace qz;
namespace B = qz::Data::Binary;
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

// An exception escaping a decoder (a value the type refuses, such as a zero denominator) is
// part of the outcome, and must be the same every way.
template <class T, class Run>
Outcome guarded(Run run) {
    try {
        BT::Outcome<T> r = run();
        Outcome o{r.ok, r.offset, std::move(r.message), {}, std::move(r.rest)};
        if (r.value) o.value = BT::toBytes(B::encode(*r.value));
        return o;
    } catch (const SomeException& e) {
        Outcome o;
        o.message = std::string("exception: ") + e.what();
        return o;
    }
}

template <class T>
Outcome whole(const Bytes& input) {
    return guarded<T>([&] { return BT::whole(B::get<T>(), input); });
}

template <class T>
Outcome pieces(const Bytes& input, std::size_t piece, bool moved) {
    return guarded<T>([&] { return BT::pieces(B::get<T>(), input, piece, moved); });
}

template <class T>
void check(const Bytes& input, std::size_t piece, const char* name) {
    const Outcome w = whole<T>(input);
    const std::string what = std::string(name) + ", piece " + std::to_string(piece);
    qz_fuzz::require(pieces<T>(input, piece, false) == w, what + ": fed in pieces, the outcome differs");
    qz_fuzz::require(pieces<T>(input, piece, true) == w, what + ": fed in pieces by move, the outcome differs");
    if (piece != 1) qz_fuzz::require(pieces<T>(input, 1, true) == w, what + ": fed bytewise, the outcome differs");
    if (!w.ok) return;
    qz_fuzz::require(w.offset + static_cast<Int64>(w.rest.size()) == static_cast<Int64>(input.size()),
                     what + ": offset and rest do not add up to the input");
    const Outcome again = whole<T>(w.value);
    qz_fuzz::require(again.ok && again.rest.empty(), what + ": an encoded value does not decode");
    qz_fuzz::require(again.value == w.value, what + ": a value does not encode the same after a round trip");
}

using Check = void (*)(const Bytes&, std::size_t, const char*);
struct Type {
    const char* name;
    Check run;
};

const Type types[] = {
    {"Word8", check<Word8>},
    {"Int", check<Int>},
    {"Char", check<Char>},
    {"Bool", check<Bool>},
    {"Double", check<Double>},
    {"Float", check<Float>},
    {"Integer", check<Integer>},
    {"Natural", check<Natural>},
    {"Ratio Integer", check<qz::Data::Ratio::Ratio<Integer>>},
    {"String", check<std::u32string>},
    {"ByteString", check<BS::ByteString>},
    {"lazy ByteString", check<L::ByteString>},
    {"ShortByteString", check<BS::Short::ShortByteString>},
    {"Text", check<qz::Data::Text::Internal::Text>},
    {"[Int]", check<std::vector<Int>>},
    {"[Double]", check<std::vector<Double>>},
    {"[[Word8]]", check<std::vector<std::vector<Word8>>>},
    {"[Unit]", check<std::vector<Unit>>},
    {"Maybe Word8", check<std::optional<Word8>>},
    {"Either Word8 Integer", check<Either<Word8, Integer>>},
    {"(Int, Double, ByteString)", check<std::tuple<Int, Double, BS::ByteString>>},
    {"Map Word8 String", check<qz::Data::Map::Map<Word8, std::u32string>>},
    {"Set Int", check<qz::Data::Set::Set<Int>>},
    {"IntMap Word8", check<qz::Data::IntMap::IntMap<Word8>>},
    {"Seq Int", check<qz::Data::Sequence::Seq<Int>>},
    {"Tree Word8", check<qz::Data::Tree::Tree<Word8>>},
    {"NonEmpty Word8", check<qz::NonEmpty<Word8>>},
    {"UArray Int Word8", check<AB::UArray<Int, Word8>>},
    {"UArray (Int, Char) Double", check<AB::UArray<std::pair<Int, Char>, Double>>},
    {"Array Word8 Integer", check<AB::Array<Word8, Integer>>},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qz_fuzz::Input in{data, size};
    const Type& t = types[in.byte() % std::size(types)];
    const std::size_t piece = 1 + in.byte() % 64;
    const std::string_view rest = in.rest();
    t.run(Bytes(rest.begin(), rest.end()), piece, t.name);
    return 0;
}
