// The binary decoder: untrusted bytes decoded as one of two dozen types, fed whole and in
// pieces (by copy and by move). Every way must end alike: the same success or failure, offset,
// message and unread rest, and values that encode to the same bytes. A decoded value must
// encode to bytes that decode again, completely, to a value encoding the same way.
#include "common.hpp"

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
namespace G = qz::Data::Binary::Get;
namespace BS = qz::Data::ByteString;
namespace L = qz::Data::ByteString::Lazy;
using Bytes = std::vector<Word8>;
using Integer = qz::Orvik::Num::Integer::Integer;
using Natural = qz::Orvik::Num::Natural::Natural;
namespace AB = qz::Data::Array::Base;

Bytes toBytes(const L::ByteString& l) { return L::unpack(l); }
Bytes toBytes(const BS::ByteString& s) { return Bytes(s.begin(), s.end()); }

template <class T>
struct Outcome {
    bool ok = false;
    Int64 offset = 0;
    std::string message;
    Bytes value; // the value's encoding
    Bytes rest;
    bool operator==(const Outcome&) const = default;
};

// An exception escaping a decoder (a value the type refuses, such as a zero denominator) is
// part of the outcome, and must be the same every way.
template <class T, class Run>
Outcome<T> guarded(Run run) {
    try {
        return run();
    } catch (const SomeException& e) {
        Outcome<T> o;
        o.message = std::string("exception: ") + e.what();
        return o;
    }
}

template <class T>
Outcome<T> whole(const Bytes& input) {
    return guarded<T>([&] {
        auto r = G::runGetOrFail(B::get<T>(), L::pack(input));
        Outcome<T> o;
        if (r.isLeft()) {
            o.offset = std::get<1>(r.left());
            o.message = std::get<2>(r.left());
            o.rest = toBytes(std::get<0>(r.left()));
        } else {
            o.ok = true;
            o.offset = std::get<1>(r.right());
            o.value = toBytes(B::encode(std::get<2>(r.right())));
            o.rest = toBytes(std::get<0>(r.right()));
        }
        return o;
    });
}

template <class T>
Outcome<T> pieces(const Bytes& input, std::size_t piece, bool moved) {
    return guarded<T>([&] {
        G::Decoder<T> d = G::runGetIncremental(B::get<T>());
        std::size_t i = 0;
        while (d.isPartial() && i < input.size()) {
            const std::size_t n = std::min(piece, input.size() - i);
            BS::ByteString chunk(input.data() + i, n);
            if (moved) d = G::pushChunk(std::move(d), std::move(chunk));
            else d = G::pushChunk(d, chunk);
            i += n;
        }
        d = G::pushEndOfInput(d);
        Outcome<T> o;
        if (d.isFail()) {
            o.offset = d.fail().offset;
            o.message = d.fail().message;
            o.rest = toBytes(d.fail().input);
        } else {
            o.ok = true;
            o.offset = d.done().offset;
            o.value = toBytes(B::encode(d.done().value));
            o.rest = toBytes(d.done().input);
        }
        o.rest.insert(o.rest.end(), input.begin() + static_cast<std::ptrdiff_t>(i), input.end());
        return o;
    });
}

template <class T>
void check(const Bytes& input, std::size_t piece, const char* name) {
    const Outcome<T> w = whole<T>(input);
    const std::string what = std::string(name) + ", piece " + std::to_string(piece);
    qz_fuzz::require(pieces<T>(input, piece, false) == w, what + ": fed in pieces, the outcome differs");
    qz_fuzz::require(pieces<T>(input, piece, true) == w, what + ": fed in pieces by move, the outcome differs");
    if (piece != 1) qz_fuzz::require(pieces<T>(input, 1, true) == w, what + ": fed bytewise, the outcome differs");
    if (!w.ok) return;
    qz_fuzz::require(w.offset + static_cast<Int64>(w.rest.size()) == static_cast<Int64>(input.size()),
                     what + ": offset and rest do not add up to the input");
    const Outcome<T> again = whole<T>(w.value);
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
