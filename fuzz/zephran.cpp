// Zephran's drivers over untrusted input: one small grammar (numbers, nested lists, quoted runs,
// a tail that looks ahead or wants the end of input), run over the whole input, over random
// pieces, byte by byte, through parseWith's refill and through the lazy driver over chunks.
// Every way must end alike: the same success or failure, value, contexts and message, and the
// same unread rest (what a run left in its buffer, followed by the pieces it was never fed).
#include "common.hpp"

#include "Data/ByteString/Lazy.hpp"
#include "Data/Zephran/ByteString.hpp"
#include "Data/Zephran/ByteString/Lazy.hpp"

#include <string>
#include <vector>

namespace zephran_cpp {

using qz::Int;
using qz::Word8;
namespace T = qz::Data::Zephran::Internal::Types;
namespace I = qz::Data::Zephran::Internal;
namespace C = qz::Data::Zephran::Combinator;
namespace ZB = qz::Data::Zephran::ByteString;
namespace ZBL = qz::Data::Zephran::ByteString::Lazy;
using BS = qz::Data::ByteString::ByteString;
using LBS = qz::Data::ByteString::Lazy::ByteString;
template <class A>
using P = T::Parser<BS, A>;

P<Word8> byteIs(char c) {
    return I::satisfyElem<BS>([c](Word8 w) { return w == static_cast<Word8>(c); });
}

P<Int> number() {
    P<Word8> digit = I::satisfyElem<BS>([](Word8 w) { return w >= '0' && w <= '9'; });
    P<Int> unsigned_ = T::fmapP(
        [](const std::vector<Word8>& ds) {
            Int v = 0;
            for (Word8 d : ds) v = (v * 10 + (d - '0')) % 1000003;
            return v;
        },
        C::many1_(digit));
    // A sign that is not followed by digits fails after consuming it.
    P<Int> negative = T::thenP(byteIs('-'), T::fmapP([](Int v) { return -v; }, unsigned_));
    return C::label(T::altP(unsigned_, negative), U"number");
}

// A list of items between brackets: its length and sum, folded into one number.
P<Int> list(const P<Int>& item) {
    P<Int> body = T::bindP(C::sepBy(item, byteIs(',')), [](const std::vector<Int>& v) {
        Int s = static_cast<Int>(v.size()) * 7919;
        for (Int x : v) s = (s + x) % 1000003;
        return T::fmapP([s](Word8) { return s; }, byteIs(']'));
    });
    return C::label(T::thenP(byteIs('['), body), U"list");
}

// A quoted run: its length.
P<Int> quoted() {
    P<Word8> any = I::satisfyElem<BS>([](Word8) { return true; });
    return C::label(T::thenP(byteIs('"'), T::fmapP([](const std::vector<Word8>& v) { return static_cast<Int>(v.size()); },
                                                   C::manyTill(any, byteIs('"')))),
                    U"quoted");
}

const P<Int>& grammar() {
    static const P<Int> top = [] {
        P<Int> value = T::altP(number(), quoted());
        for (int depth = 0; depth < 3; ++depth) value = C::choice<BS, Int>({number(), list(value), quoted()});
        // After the value: the end of the input, or a semicolon looked at but left unread, or
        // two values more.
        P<Int> tail = C::choice<BS, Int>({T::thenP(I::endOfInput<BS>(), T::pureP<Int, BS>(0)),
                                          T::fmapP([](Word8) { return Int(1); }, C::lookAhead(byteIs(';'))),
                                          C::label(T::thenP(byteIs(' '), T::fmapP([](const std::vector<Int>& v) {
                                                                return static_cast<Int>(v.size()) + 2;
                                                            },
                                                            C::count(2, number()))),
                                                   U"pair")});
        return T::bindP(value, [tail](Int v) { return T::fmapP([v](Int t) { return v * 4 + t; }, tail); });
    }();
    return top;
}

struct Outcome {
    bool done = false;
    std::string rest;
    T::Contexts contexts;
    qz::String message;
    Int value = 0;
    bool operator==(const Outcome&) const = default;
};

// The outcome of a finished run, with the input it was never fed after its own rest.
Outcome outcome(const ZB::Result<Int>& r, std::string_view unfed) {
    Outcome o;
    if (const auto* d = std::get_if<T::Done<BS, Int>>(&r)) {
        o.done = true;
        o.rest = d->leftover.toStdString();
        o.value = d->value;
    } else if (const auto* f = std::get_if<T::Fail<BS>>(&r)) {
        o.rest = f->leftover.toStdString();
        o.contexts = f->contexts;
        o.message = f->message;
    } else {
        qz_fuzz::fault("a run asked for more after the end of its input");
    }
    o.rest += unfed;
    return o;
}

// Feeds the pieces (none empty, as an empty piece ends the input) as long as the run asks for
// more, then the end of the input.
Outcome inPieces(const std::vector<BS>& pieces, std::string_view input) {
    ZB::Result<Int> r = ZB::parse(grammar(), pieces.empty() ? BS() : pieces[0]);
    std::size_t used = pieces.empty() ? 0 : pieces[0].size(), k = 1;
    for (; k < pieces.size() && r.isPartial(); ++k) {
        r = std::get<1>(r).continuation(pieces[k]);
        used += pieces[k].size();
    }
    if (r.isPartial()) r = std::get<1>(r).continuation(BS());
    return outcome(r, input.substr(used));
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qz_fuzz::Input in{data, size};
    // The input is what follows its length; the bytes after it cut it into pieces.
    const std::size_t n = std::min<std::size_t>(in.n, in.byte());
    const std::string input(reinterpret_cast<const char*>(in.p), n);
    in.p += n;
    in.n -= n;
    std::vector<BS> pieces, bytes;
    for (std::size_t at = 0; at < n;) {
        const std::size_t len = std::min<std::size_t>(n - at, 1 + in.byte() % 8);
        pieces.emplace_back(input.data() + at, len);
        at += len;
    }
    for (std::size_t i = 0; i < n; ++i) bytes.emplace_back(input.data() + i, 1);

    const Outcome whole = inPieces({BS(input)}, input);
    qz_fuzz::require(inPieces(pieces, input) == whole, "in pieces, the outcome differs");
    qz_fuzz::require(inPieces(bytes, input) == whole, "byte by byte, the outcome differs");

    std::size_t next = 1, used = pieces.empty() ? 0 : pieces[0].size();
    const ZB::Result<Int> refilled = ZB::parseWith(
        [&]() {
            if (next >= pieces.size()) return BS();
            used += pieces[next].size();
            return pieces[next++];
        },
        grammar(), pieces.empty() ? BS() : pieces[0]);
    qz_fuzz::require(outcome(refilled, std::string_view(input).substr(used)) == whole, "parseWith, the outcome differs");

    const ZBL::Result<Int> lazy = ZBL::parse(grammar(), qz::Data::ByteString::Lazy::fromChunks(pieces));
    Outcome l;
    auto restOf = [](LBS x) {
        std::string s;
        for (; !x.isEmpty(); x = x.rest()) {
            qz_fuzz::require(x.chunk().size() > 0, "the lazy rest holds an empty chunk");
            s += x.chunk().toStdString();
        }
        return s;
    };
    if (const auto* d = std::get_if<I::LDone<LBS, Int>>(&lazy)) {
        l.done = true;
        l.rest = restOf(d->leftover);
        l.value = d->value;
    } else {
        const auto& f = std::get<I::LFail<LBS>>(lazy);
        l.rest = restOf(f.leftover);
        l.contexts = f.contexts;
        l.message = f.message;
    }
    qz_fuzz::require(l == whole, "the lazy driver, the outcome differs");
    return 0;
}

} // namespace zephran_cpp
