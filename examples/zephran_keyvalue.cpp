// zephran_keyvalue [CHUNK [FILE]]: parses "key=value" lines from FILE (or a built-in sample)
// fed to an incremental parser CHUNK bytes at a time (default 5), the way a reader of a socket
// or a pipe would. It prints the records read, how many pieces it fed and what was left over,
// then parses the same input as a file that must be records to its end and prints the error
// (or the count, when every line is a record).
#include "Data/Zephran/ByteString.hpp"
#include "qz/Utf8.hpp"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace Z = qz::Data::Zephran;
namespace ZB = qz::Data::Zephran::ByteString;
namespace C = qz::Data::Zephran::Combinator;
namespace T = qz::Data::Zephran::Internal::Types;
using BS = qz::Data::ByteString::ByteString;
using qz::Word8;
using Record = std::pair<std::string, std::string>;

// The sixth line breaks the format: parsing stops there and leaves it over.
constexpr const char* sample = "name=qz\n"
                               "standard=C++20\n"
                               "generator=Ninja\n"
                               "jobs=3\n"
                               "empty=\n"
                               "# a comment is not a record\n"
                               "never=read\n";

namespace {
template <class P>
auto byteWhere(P pred) {
    return Z::Internal::satisfyElem<BS>(pred);
}
std::string bytes(const std::vector<Word8>& v) { return std::string(v.begin(), v.end()); }

// record: a key of letters, digits and '_', '=', then anything up to the end of the line.
ZB::Parser<Record> recordParser() {
    auto key = T::fmapP(bytes, qz::some(byteWhere([](Word8 w) { return std::isalnum(w) || w == '_'; })));
    auto value = T::fmapP(bytes, qz::many(byteWhere([](Word8 w) { return w != '\n'; })));
    auto equals = byteWhere([](Word8 w) { return w == '='; });
    auto newline = byteWhere([](Word8 w) { return w == '\n'; });
    return C::label(qz::liftA2([](const std::string& k, const std::string& v) { return Record{k, v}; },
                               qz::before(C::label(key, U"key"), C::label(equals, U"'='")),
                               qz::before(value, C::label(newline, U"end of line"))),
                    U"record");
}

std::string quoted(const std::string& s) {
    std::string out;
    for (char c : s) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return "\"" + out + "\"";
}
} // namespace

int main(int argc, char** argv) {
    long chunk = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 5;
    if (chunk < 1) {
        std::fprintf(stderr, "usage: zephran_keyvalue [CHUNK [FILE]]  (CHUNK >= 1)\n");
        return 2;
    }
    std::string input = sample;
    if (argc > 2) {
        std::FILE* f = std::fopen(argv[2], "rb");
        if (!f) {
            std::perror(argv[2]);
            return 1;
        }
        input.clear();
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) input.append(buf, n);
        std::fclose(f);
    }

    ZB::Parser<Record> record = recordParser();
    ZB::Parser<std::vector<Record>> records = qz::many(record);

    // Each Partial asks for the next piece; an empty piece tells the parser the input ended.
    std::size_t at = 0, pieces = 0;
    auto next = [&] {
        ++pieces;
        BS piece(std::string_view(input).substr(std::min(at, input.size()), static_cast<std::size_t>(chunk)));
        at += static_cast<std::size_t>(chunk);
        return piece;
    };
    ZB::Result<std::vector<Record>> r = ZB::parseWith(next, records, next());
    const auto& done = std::get<T::Done<BS, std::vector<Record>>>(r);
    std::printf("fed %zu piece%s of up to %ld bytes\n", pieces, pieces == 1 ? "" : "s", chunk);
    for (const auto& [k, v] : done.value) std::printf("  %-10s -> %s\n", k.c_str(), quoted(v).c_str());
    // The parser stops as soon as a line cannot be a record: the rest is never asked for.
    std::printf("%zu record%s; left over: %s; never fed: %zu bytes\n", done.value.size(), done.value.size() == 1 ? "" : "s",
                quoted(done.leftover.toStdString()).c_str(), input.size() - std::min(at, input.size()));

    // The same input as a file that must be records to its end: the line that is not a record
    // fails the whole parse, and the labels say where in the grammar it failed.
    auto whole = C::manyTill(record, Z::Internal::endOfInput<BS>());
    auto strict = C::feed(ZB::parse(whole, BS(std::string_view(input))), BS());
    auto outcome = ZB::eitherResult(strict);
    if (outcome.isLeft()) std::printf("as a whole file: error: %s\n", qz::toUtf8(outcome.left()).c_str());
    else std::printf("as a whole file: %zu records\n", outcome.right().size());
    return 0;
}
