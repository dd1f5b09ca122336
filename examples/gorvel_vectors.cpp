// gorvel_vectors [WORD...]: vectors through binary's encoding and back: unboxed doubles, a boxed
// vector of texts (by default a few words; otherwise the arguments) and storable Int64s read
// back as an unboxed vector. It prints each encoding's byte count, its first bytes (the 8-byte
// big-endian count leads every kind), and whether the decoded vector equals the original.
#include "Data/Binary.hpp"
#include "Data/Text.hpp"
#include "Data/Text/Binary.hpp"
#include "Data/Vector/Binary.hpp"
#include "qz/Utf8.hpp"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace Bin = qz::Data::Binary;
namespace BL = qz::Data::ByteString::Lazy;
namespace Box = qz::Data::Vector;
namespace Un = qz::Data::Vector::Unboxed;
namespace St = qz::Data::Vector::Storable;
using Txt = qz::Data::Text::Internal::Text;

namespace {
void showBytes(const char* what, const BL::ByteString& enc, bool same) {
    const std::vector<qz::Word8> bytes = BL::unpack(enc);
    std::printf("%-22s %5lld bytes  ", what, static_cast<long long>(BL::length(enc)));
    for (std::size_t i = 0; i < bytes.size() && i < 12; ++i) std::printf("%02x%s", bytes[i], i == 7 ? " | " : " ");
    std::printf("%s  round trip: %s\n", bytes.size() > 12 ? "..." : "", same ? "equal" : "DIFFERENT");
}
} // namespace

int main(int argc, char** argv) {
    // Doubles are written as binary writes a lone Double (significand and exponent), not as 8
    // raw bytes, so the count per element varies with the value.
    std::vector<double> xs;
    for (int i = 0; i < 5; ++i) xs.push_back(std::sqrt(static_cast<double>(i)));
    xs.push_back(0.5);
    const Un::Vector<double> dv = Un::Vector<double>::fromList(xs);
    const BL::ByteString denc = Bin::encode(dv);
    const Un::Vector<double> dback = Bin::decode<Un::Vector<double>>(denc);
    showBytes("unboxed Double x6", denc, dback.toList() == xs);

    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) words.push_back(argv[i]);
    if (words.empty()) words = {"vector", "größe", "λ", ""};
    std::vector<Txt> texts;
    for (const std::string& w : words) texts.push_back(qz::Data::Text::pack(qz::fromUtf8(w)));
    const Box::Vector<Txt> tv = Box::Vector<Txt>::fromList(texts);
    const BL::ByteString tenc = Bin::encode(tv);
    const Box::Vector<Txt> tback = Bin::decode<Box::Vector<Txt>>(tenc);
    bool same = tback.size() == tv.size();
    for (std::size_t i = 0; same && i < tv.size(); ++i) same = tback[i] == tv[i];
    char label[32];
    std::snprintf(label, sizeof label, "boxed Text x%zu", texts.size());
    showBytes(label, tenc, same);
    // Each text is its UTF-8 byte length (8 bytes) and the bytes.
    for (const Txt& t : tback) std::printf("    \"%s\"\n", qz::toUtf8(qz::Data::Text::toList(t)).c_str());

    // Every kind writes the same bytes, so a storable vector reads back as an unboxed one.
    const std::vector<qz::Int64> ns{-1, 0, 1LL << 40, 42};
    const BL::ByteString nenc = Bin::encode(St::Vector<qz::Int64>::fromList(ns));
    showBytes("storable Int64 x4", nenc, Bin::decode<Un::Vector<qz::Int64>>(nenc).toList() == ns);
    return 0;
}
