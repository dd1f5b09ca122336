// POSIX path operations beside std::filesystem::path, on realistic native paths.
#include "System/OsPath/Posix/Internal.hpp"
#include "System/Pathwen/Internal/PosixRules.hpp"
#include "System/Pathwen/Internal/WindowsRules.hpp"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace N = qz::System::OsPath::Posix::Internal;
using qz::System::Pathwen::Internal::PosixRules;
using Bytes = PosixRules<char8_t>;
using Chars = qz::System::Pathwen::Internal::PosixRules<char32_t>;
using Wide = qz::System::Pathwen::Internal::WindowsRules<char16_t>;

// Builds the 4096 sample paths once, on first use. The generator starts from a fixed number, so
// each row and each run measures the same text.
const std::vector<std::string>& paths() {
    static const std::vector<std::string> ps = [] {
        const char* dirs[] = {"usr", "lib", "share", "home", "alice", "src", "build", ".", "..", "x86_64-linux-gnu"};
        const char* files[] = {"libc.so.6", "README.md", "main.cpp", "archive.tar.gz", ".profile", "data"};
        std::vector<std::string> v;
        unsigned s = 12345;
        for (int i = 0; i < 4096; ++i) {
            // Indices divisible by 3 give relative paths, the others absolute ones, so about a
            // third of the sample is relative.
            std::string p = (i % 3) ? "/" : "";
            // The depth is 1 to 6 directories. The shift leaves at most 65535, which stays
            // positive as an int, and the unsigned multiplication wraps by definition.
            int depth = 1 + static_cast<int>((s = s * 1103515245u + 12345u) >> 16) % 6;
            // The shift binds before the mask and the mask before the conditional. When the three
            // bits from bit 16 are all zero the entry is "usr"; otherwise it is (s >> 20) % 10,
            // taken from the value just drawn. So "usr" comes up more often than the other names,
            // and "." and ".." occur as well, which gives the normalising rows something to do.
            for (int d = 0; d < depth; ++d) p += std::string(dirs[(s = s * 1103515245u + 12345u) >> 16 & 7 ? (s >> 20) % 10 : 0]) + "/";
            // No new number is drawn here: the file name comes from the top eight bits of the last
            // directory's draw. Adding a draw would change all the paths after it.
            p += files[(s >> 24) % 6];
            v.push_back(p);
        }
        return v;
    }();
    return ps;
}

// Widens each char to one unit of type U. The sample is plain ASCII, so the text is the same in
// each width and offsets agree between them.
template <class U>
std::vector<std::basic_string<U>> as() {
    std::vector<std::basic_string<U>> v;
    for (const auto& p : paths()) v.emplace_back(p.begin(), p.end());
    return v;
}

// A path cannot be made from an iterator over strings, so the braces pick the vector's range
// constructor and not a list of two paths.
std::vector<std::filesystem::path> fsPaths() { return {paths().begin(), paths().end()}; }
std::vector<N::PosixString> native() {
    std::vector<N::PosixString> v;
    for (const auto& p : paths()) v.push_back({qz::Data::ByteString::Short::ShortByteString(p)});
    return v;
}

// Times f over the whole of v. The argument is built before the loop starts, so making the inputs
// is not measured, and DoNotOptimize keeps the unused results from being removed.
template <class F, class V>
void run(benchmark::State& st, const V& v, F f) {
    for (auto _ : st)
        for (const auto& p : v) benchmark::DoNotOptimize(f(p));
    // One iteration covers all elements of v, so the reported time is for the whole sample, while
    // the item rate counts single elements.
    st.SetItemsProcessed(static_cast<int64_t>(st.iterations() * v.size()));
}

// splitDirectories / iteration
void SplitDirs_Bytes(benchmark::State& st) { run(st, as<char8_t>(), [](auto& p) { return Bytes::splitDirectories(p); }); }
void SplitDirs_Chars(benchmark::State& st) { run(st, as<char32_t>(), [](auto& p) { return Chars::splitDirectories(p); }); }
// The Wide rows run WindowsRules on the same text, so they differ from the other rows in their
// rules as well as in unit width.
void SplitDirs_Wide(benchmark::State& st) { run(st, as<char16_t>(), [](auto& p) { return Wide::splitDirectories(p); }); }
void SplitDirs_Native(benchmark::State& st) { run(st, native(), [](auto& p) { return N::splitDirectories(p); }); }
// Like for like: a std::filesystem::path splits its text into components when it is built, so
// the split is timed from the text, as splitDirectories is.
void SplitDirs_Fs(benchmark::State& st) {
    // The input is the strings and not fsPaths(), so that building the path falls inside the timed
    // call.
    run(st, paths(), [](auto& s) {
        std::filesystem::path p(s);
        return std::vector<std::filesystem::path>(p.begin(), p.end());
    });
}
// Iteration alone, over paths built outside the timed loop.
void SplitDirs_FsBuilt(benchmark::State& st) {
    run(st, fsPaths(), [](auto& p) { return std::vector<std::filesystem::path>(p.begin(), p.end()); });
}
// What the results of the splitDirectories rows cost without the scan: each component of a
// path, found beforehand, copied into its own string of the row's type (inline up to 15
// bytes or 7 16-bit units; a native string allocates for each).
template <class U, class Make>
void splitCopyOnly(benchmark::State& st, Make make) {
    // The views in parts point into these strings, so they must stay alive and unchanged while the
    // loop runs. Being static, they are also built only once for each instantiation.
    static const std::vector<std::basic_string<U>> ps = as<U>();
    std::vector<std::vector<std::basic_string_view<U>>> parts;
    for (const auto& p : ps) {
        parts.emplace_back();
        // The scan runs on a byte copy that dies at the end of this pass, so a found part is kept
        // as offset and length and cut again from the lasting string: a part of 3 units at offset
        // 4 becomes substr(4, 3). This needs both strings to match unit for unit.
        const std::u8string b(p.begin(), p.end());
        PosixRules<char8_t>::forEachPart<false>(b, [&](std::u8string_view c) {
            parts.back().push_back(std::basic_string_view<U>(p).substr(static_cast<std::size_t>(c.data() - b.data()), c.size()));
        });
    }
    run(st, parts, [&](auto& cs) {
        std::vector<decltype(make(cs[0]))> r;
        // Reserving the exact count limits the vector to one allocation, so its growth does not
        // blur the cost of the copies.
        r.reserve(cs.size());
        for (auto c : cs) r.push_back(make(c));
        return r;
    });
}
void SplitDirs_BytesCopyOnly(benchmark::State& st) { splitCopyOnly<char8_t>(st, [](auto c) { return std::u8string(c); }); }
void SplitDirs_WideCopyOnly(benchmark::State& st) { splitCopyOnly<char16_t>(st, [](auto c) { return std::u16string(c); }); }
void SplitDirs_NativeCopyOnly(benchmark::State& st) {
    // Native strings hold bytes, so this row uses the char8_t views and differs from the Bytes row
    // only in the string it makes.
    splitCopyOnly<char8_t>(st, [](auto c) { return N::PosixString::fromUnits(c); });
}
// The native rows beside the route through the byte rules' own strings: the rule's
// std::u8string result copied afterwards into a native string, which the native operations
// avoid by writing each result once.
template <class F>
void nativeViaRules(benchmark::State& st, F f) {
    // f sees a view of the native string's own units, so the extra cost measured is f's own result
    // plus the copy made from it.
    run(st, native(), [&](auto& p) { return N::PosixString::fromUnits(f(p.unitView())); });
}
void Combine_Native(benchmark::State& st) {
    // Built outside the timed loop, so only the joining is measured.
    const N::PosixString sub{qz::Data::ByteString::Short::ShortByteString(std::string_view("sub/file.txt"))};
    run(st, native(), [&](auto& p) { return N::combine(p, sub); });
}
void Combine_NativeViaRules(benchmark::State& st) {
    nativeViaRules(st, [](auto v) { return Bytes::combine(v, u8"sub/file.txt"); });
}
void FileName_Native(benchmark::State& st) { run(st, native(), [](auto& p) { return N::takeFileName(p); }); }
void FileName_NativeViaRules(benchmark::State& st) { nativeViaRules(st, [](auto v) { return Bytes::takeFileName(v); }); }
void SplitExt_Native(benchmark::State& st) { run(st, native(), [](auto& p) { return N::splitExtension(p); }); }
void SplitExt_NativeViaRules(benchmark::State& st) {
    // The result is a pair, which nativeViaRules cannot convert, so both halves are copied into
    // native strings here.
    run(st, native(), [](auto& p) {
        auto r = Bytes::splitExtension(p.unitView());
        return std::pair{N::PosixString::fromUnits(r.first), N::PosixString::fromUnits(r.second)};
    });
}
void ReplaceExt_Native(benchmark::State& st) {
    const N::PosixString bak{qz::Data::ByteString::Short::ShortByteString(std::string_view("bak"))};
    run(st, native(), [&](auto& p) { return N::replaceExtension(p, bak); });
}
void ReplaceExt_NativeViaRules(benchmark::State& st) {
    nativeViaRules(st, [](auto v) { return Bytes::replaceExtension(v, u8"bak"); });
}
void Normalise_Native(benchmark::State& st) { run(st, native(), [](auto& p) { return N::normalise(p); }); }
void Normalise_NativeViaRules(benchmark::State& st) { nativeViaRules(st, [](auto v) { return Bytes::normalise(v); }); }
// combine / operator/
void Combine_Bytes(benchmark::State& st) { run(st, as<char8_t>(), [](auto& p) { return Bytes::combine(p, u8"sub/file.txt"); }); }
void Combine_Chars(benchmark::State& st) { run(st, as<char32_t>(), [](auto& p) { return Chars::combine(p, U"sub/file.txt"); }); }
void Combine_Wide(benchmark::State& st) { run(st, as<char16_t>(), [](auto& p) { return Wide::combine(p, u"sub/file.txt"); }); }
// The right side is relative, so operator/ appends it; an absolute one would replace p. The
// literal is turned into a path on each call, and that is part of the time.
void Combine_Fs(benchmark::State& st) { run(st, fsPaths(), [](auto& p) { return p / "sub/file.txt"; }); }
// takeFileName / filename()
void FileName_Bytes(benchmark::State& st) { run(st, as<char8_t>(), [](auto& p) { return Bytes::takeFileName(p); }); }
void FileName_Chars(benchmark::State& st) { run(st, as<char32_t>(), [](auto& p) { return Chars::takeFileName(p); }); }
// What the result of FileName_Chars costs without the scan: the file name, found beforehand,
// copied into a character string (one allocation beyond three characters), and the same
// for bytes (no allocation up to fifteen bytes) and 16-bit units (up to seven).
template <class U>
void fileNameCopyOnly(benchmark::State& st) {
    // Static for the same reason as in splitCopyOnly: names holds views into these strings.
    static const std::vector<std::basic_string<U>> ps = as<U>();
    std::vector<std::basic_string_view<U>> names;
    // PosixRules finds the name for all unit types, also for the 16-bit one, whose full row uses
    // WindowsRules. The search is done here, before timing.
    for (const auto& p : ps) names.push_back(std::basic_string_view<U>(p).substr(PosixRules<U>::lastSep(p)));
    run(st, names, [](auto& n) { return std::basic_string<U>(n); });
}
void FileName_BytesCopyOnly(benchmark::State& st) { fileNameCopyOnly<char8_t>(st); }
void FileName_CharsCopyOnly(benchmark::State& st) { fileNameCopyOnly<char32_t>(st); }
void FileName_WideCopyOnly(benchmark::State& st) { fileNameCopyOnly<char16_t>(st); }
void FileName_Wide(benchmark::State& st) { run(st, as<char16_t>(), [](auto& p) { return Wide::takeFileName(p); }); }
void FileName_Fs(benchmark::State& st) { run(st, fsPaths(), [](auto& p) { return p.filename(); }); }
// takeExtension / extension(), replaceExtension / replace_extension()
void Ext_Bytes(benchmark::State& st) { run(st, as<char8_t>(), [](auto& p) { return Bytes::takeExtension(p); }); }
void Ext_Chars(benchmark::State& st) { run(st, as<char32_t>(), [](auto& p) { return Chars::takeExtension(p); }); }
void Ext_Wide(benchmark::State& st) { run(st, as<char16_t>(), [](auto& p) { return Wide::takeExtension(p); }); }
// For "archive.tar.gz" this gives ".gz", and for ".profile" an empty path, as a leading dot starts
// no extension.
void Ext_Fs(benchmark::State& st) { run(st, fsPaths(), [](auto& p) { return p.extension(); }); }
void ReplaceExt_Bytes(benchmark::State& st) { run(st, as<char8_t>(), [](auto& p) { return Bytes::replaceExtension(p, u8"bak"); }); }
void ReplaceExt_Chars(benchmark::State& st) { run(st, as<char32_t>(), [](auto& p) { return Chars::replaceExtension(p, U"bak"); }); }
void ReplaceExt_Wide(benchmark::State& st) { run(st, as<char16_t>(), [](auto& p) { return Wide::replaceExtension(p, u"bak"); }); }
void ReplaceExt_Fs(benchmark::State& st) {
    // replace_extension changes its object and p is const, so each call works on a fresh copy,
    // whose cost is included in this row.
    run(st, fsPaths(), [](auto& p) { return std::filesystem::path(p).replace_extension("bak"); });
}
// normalise / lexically_normal()
void Normalise_Bytes(benchmark::State& st) { run(st, as<char8_t>(), [](auto& p) { return Bytes::normalise(p); }); }
void Normalise_Chars(benchmark::State& st) { run(st, as<char32_t>(), [](auto& p) { return Chars::normalise(p); }); }
void Normalise_Wide(benchmark::State& st) { run(st, as<char16_t>(), [](auto& p) { return Wide::normalise(p); }); }
// Works on the text alone without touching the file system; a name followed by ".." is dropped, so
// "usr/../data" becomes "data".
void Normalise_Fs(benchmark::State& st) { run(st, fsPaths(), [](auto& p) { return p.lexically_normal(); }); }

// Only functions registered here are run, and each is reported under its function name, so
// renaming one breaks comparison with saved results.
BENCHMARK(SplitDirs_Bytes);
BENCHMARK(SplitDirs_Chars);
BENCHMARK(SplitDirs_Wide);
BENCHMARK(SplitDirs_Native);
BENCHMARK(SplitDirs_Fs);
BENCHMARK(SplitDirs_FsBuilt);
BENCHMARK(SplitDirs_BytesCopyOnly);
BENCHMARK(SplitDirs_WideCopyOnly);
BENCHMARK(SplitDirs_NativeCopyOnly);
BENCHMARK(Combine_Bytes);
BENCHMARK(Combine_Chars);
BENCHMARK(Combine_Wide);
BENCHMARK(Combine_Fs);
BENCHMARK(FileName_Bytes);
BENCHMARK(FileName_Chars);
BENCHMARK(FileName_Wide);
BENCHMARK(FileName_Fs);
BENCHMARK(FileName_BytesCopyOnly);
BENCHMARK(FileName_CharsCopyOnly);
BENCHMARK(FileName_WideCopyOnly);
BENCHMARK(Ext_Bytes);
BENCHMARK(Ext_Chars);
BENCHMARK(Ext_Wide);
BENCHMARK(Ext_Fs);
BENCHMARK(ReplaceExt_Bytes);
BENCHMARK(ReplaceExt_Chars);
BENCHMARK(ReplaceExt_Wide);
BENCHMARK(ReplaceExt_Fs);
BENCHMARK(Normalise_Bytes);
BENCHMARK(Normalise_Chars);
BENCHMARK(Normalise_Wide);
BENCHMARK(Normalise_Fs);
// Each native operation is registered next to its ViaRules partner, so the two appear together in
// the report.
BENCHMARK(Combine_Native);
BENCHMARK(Combine_NativeViaRules);
BENCHMARK(FileName_Native);
BENCHMARK(FileName_NativeViaRules);
BENCHMARK(SplitExt_Native);
BENCHMARK(SplitExt_NativeViaRules);
BENCHMARK(ReplaceExt_Native);
BENCHMARK(ReplaceExt_NativeViaRules);
BENCHMARK(Normalise_Native);
BENCHMARK(Normalise_NativeViaRules);

} // namespace
