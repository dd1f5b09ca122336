// The number parsers of both flavours over arbitrary input: parsed whole and fed in pieces
// cut where the control byte says, down to one byte a piece, a parser's outcome must be
// the same (value, leftover, contexts and message, or the same error raised), and the double
// that double_ reads must be the one std::from_chars makes of the bytes it consumed.
#include "common.hpp"

#include "Data/Zephran/ByteString/Char8.hpp"
#include "Data/Zephran/Text.hpp"
#include "qz/Utf8.hpp"

#include <bit>
#include <charconv>
#include <limits>
#include <string>
#include <vector>

namespace zephran_numbers_cpp {

namespace T = qz::Data::Zephran::Internal::Types;
namespace N = qz::Data::Zephran::Internal::Numbers;
using BS = qz::Data::ByteString::ByteString;
using Txt = qz::Data::Text::Internal::Text;
using qz::Int;

template <class I>
I chunk(const std::string& s) {
    return I(std::string_view(s));
}

template <class I, class A>
std::string render(const T::IResult<I, A>& r) {
    qz::String out;
    qz::showsPrec(0, r, out);
    return qz::toUtf8(out);
}

template <class I, class A, class F>
std::string outcome(const F& f) {
    try {
        return render<I, A>(f());
    } catch (const qz::ErrorCall& e) {
        return std::string("raised ") + e.what();
    }
}

// cuts: the piece lengths, the last piece running to the end.
template <class P>
void compare(const P& p0, const std::string& s, const std::vector<std::size_t>& cuts) {
    using I = typename P::Input;
    using A = typename P::Value;
    T::Parser<I, A> p = p0;
    std::string once = outcome<I, A>([&] { return qz::Data::Zephran::Internal::runBuffer(p, T::Buffer<I>(chunk<I>(s)), T::Complete); });
    std::string fed = outcome<I, A>([&] {
        std::size_t off = std::min(cuts.empty() ? s.size() : cuts[0], s.size());
        auto r = qz::Data::Zephran::Internal::runBuffer(p, T::Buffer<I>(chunk<I>(s.substr(0, off))));
        for (std::size_t i = 1; r.isPartial() && off < s.size(); ++i) {
            std::size_t n = i < cuts.size() ? std::min(cuts[i], s.size() - off) : s.size() - off;
            r = std::get<1>(r).continuation(chunk<I>(s.substr(off, n)));
            off += n;
        }
        if (r.isPartial()) r = std::get<1>(r).continuation(chunk<I>(""));
        qz_fuzz::require(!r.isPartial(), "a run fed the end of input still waits");
        // What was never fed joins the leftover.
        if (auto* d = std::get_if<T::Done<I, A>>(&r)) d->leftover = T::ChunkInstance<I>::mappend(d->leftover, chunk<I>(s.substr(off)));
        if (auto* f = std::get_if<T::Fail<I>>(&r)) f->leftover = T::ChunkInstance<I>::mappend(f->leftover, chunk<I>(s.substr(off)));
        return r;
    });
    qz_fuzz::require(once == fed, "whole and fed outcomes differ: " + once + " / " + fed);
}

// The parser of number `which`; one an input, picked by its control byte, as running all eleven
// on each (in both flavours, at two piece widths) made a run cost as much as 88 of these.
template <class I>
void oneParser(std::size_t which, const std::string& s, const std::vector<std::size_t>& cuts) {
    switch (which) {
    case 0: compare(N::decimal<I, Int>(), s, cuts); break;
    case 1: compare(N::decimal<I, N::Integer>(), s, cuts); break;
    case 2: compare(N::hexadecimal<I, qz::Word64>(), s, cuts); break;
    case 3: compare(N::signed_(N::decimal<I, qz::Int8>()), s, cuts); break;
    case 4: compare(N::signed_(N::hexadecimal<I, N::Integer>()), s, cuts); break;
    case 5: compare(N::scientific<I>(), s, cuts); break;
    case 6: compare(N::double_<I>(), s, cuts); break;
    case 7: compare(N::rational<I, qz::Float>(), s, cuts); break;
    case 8: compare(N::rational<I, N::Rational>(), s, cuts); break;
    case 9: compare(N::rational<I, N::Scientific>(), s, cuts); break;
    default: compare(N::number<I>(), s, cuts); break;
    }
}
constexpr std::size_t parsers = 11;

// double_ against from_chars on the consumed bytes.
void againstFromChars(const std::string& s) {
    auto r = qz::Data::Zephran::Internal::runBuffer(T::Parser<BS, qz::Double>(N::double_<BS>()), T::Buffer<BS>(chunk<BS>(s)), T::Complete);
    auto* d = std::get_if<T::Done<BS, qz::Double>>(&r);
    if (!d) return;
    std::string used = s.substr(0, s.size() - d->leftover.size());
    // The written exponent wraps at 64 bits; from_chars's does not.
    if (auto e = used.find_first_of("eE"); e != std::string::npos) {
        std::size_t digits = used.find_first_not_of("+-", e + 1);
        digits = used.find_first_not_of('0', digits);
        if (digits != std::string::npos && used.size() - digits > 18) return;
    }
    // from_chars takes no '+'; and it keeps the sign of a zero coefficient, which has none here.
    std::string t = used[0] == '+' ? used.substr(1) : used;
    double want = 0;
    auto res = std::from_chars(t.data(), t.data() + t.size(), want);
    qz_fuzz::require(res.ptr == t.data() + t.size() || res.ec != std::errc(), "from_chars reads another number");
    if (res.ec == std::errc::result_out_of_range) {
        // Far out of range: the place of the leading digit says which way.
        std::size_t e = used.find_first_of("eE");
        std::string mant = used.substr(0, e);
        long long x = e == std::string::npos ? 0 : std::stoll(used.substr(e + 1));
        std::size_t point = mant.find('.'), lead = mant.find_first_of("123456789");
        if (point == std::string::npos) point = mant.size();
        long long place = lead < point ? static_cast<long long>(point - lead) : -static_cast<long long>(lead - point);
        want = place + x > 0 ? std::numeric_limits<double>::infinity() : 0.0;
        if (t[0] == '-') want = -want;
    }
    if (used.substr(0, used.find_first_of("eE")).find_first_of("123456789") == std::string::npos) want = 0.0;
    qz_fuzz::require(std::bit_cast<std::uint64_t>(want) == std::bit_cast<std::uint64_t>(d->value), "double_ differs from from_chars on " + used);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qz_fuzz::Input in{data, size};
    std::uint8_t cutByte = in.byte();
    // Mostly the characters of numbers; bytes with the high bit set stay as they are for the
    // byte strings and become 'é' for the text.
    static const char alphabet[] = "0123456789.eE+-x";
    std::string bytes, text;
    for (std::size_t i = 0; i < in.n; ++i) {
        std::uint8_t b = in.p[i];
        if (b & 0x80) {
            bytes += static_cast<char>(b);
            text += "\xc3\xa9";
        } else {
            bytes += alphabet[b % 16];
            text += alphabet[b % 16];
        }
    }
    // The control byte picks the piece width (one byte a piece among them), the parser and
    // the flavour.
    const std::size_t width = 1 + cutByte % 7;
    const std::size_t which = cutByte / 7 % parsers;
    if (cutByte / (7 * parsers) % 2 == 0) {
        std::vector<std::size_t> cuts(bytes.size() / width + 1, width);
        oneParser<BS>(which, bytes, cuts);
    } else {
        // For text a cut inside 'é' moves to its end.
        std::vector<std::size_t> tcuts;
        for (std::size_t o = 0; o < text.size();) {
            std::size_t n = std::min(width, text.size() - o);
            while (o + n < text.size() && (static_cast<std::uint8_t>(text[o + n]) & 0xC0) == 0x80) ++n;
            tcuts.push_back(n);
            o += n;
        }
        oneParser<Txt>(which, text, tcuts);
    }
    againstFromChars(bytes);
    return 0;
}

} // namespace zephran_numbers_cpp
