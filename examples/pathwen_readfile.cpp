// pathwen_readfile FILE [PATH...]: shows what the native path operations make of each PATH (a
// built-in list when none is given): normalise, splitExtension, takeFileName, and makeRelative
// against the base /srv/www. Then it reads FILE whole as native paths name it and counts its
// bytes and lines, and shows the error a missing file raises. The operations work on the names
// alone: normalise keeps "..", which only the file system could resolve through links.
#include "Data/ByteString.hpp"
#include "System/File/OsPath.hpp"
#include "System/OsPath.hpp"
#include "qz/Exception.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace OP = qz::System::OsPath;
namespace F = qz::System::File::OsPath;
using OP::OsPath;

namespace {
// A path holds the bytes it was given: no encoding is assumed for them on POSIX.
OsPath path(std::string_view s) { return OsPath{qz::Data::ByteString::Short::ShortByteString(s)}; }
// Quoted, with bytes that would not print (a NUL, control bytes) as \xNN.
std::string str(const OsPath& p) {
    std::string out = "\"";
    for (unsigned char c : p.getPosixString.view()) {
        char esc[5];
        std::snprintf(esc, sizeof esc, "\\x%02X", c);
        out += c < 0x20 || c == 0x7F ? std::string(esc) : std::string(1, static_cast<char>(c));
    }
    return out + "\"";
}

void showPath(const OsPath& p, const OsPath& base) {
    auto [stem, ext] = OP::splitExtension(p);
    std::printf("%s%s\n", str(p).c_str(), OP::isValid(p) ? "" : "  (not a valid path)");
    std::printf("  normalise       %s\n", str(OP::normalise(p)).c_str());
    std::printf("  splitExtension  %s + %s\n", str(stem).c_str(), str(ext).c_str());
    std::printf("  takeFileName    %s\n", str(OP::takeFileName(p)).c_str());
    std::printf("  makeRelative    %s\n", str(OP::makeRelative(base, p)).c_str());
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: pathwen_readfile FILE [PATH...]\n");
        return 2;
    }
    std::vector<OsPath> paths;
    for (int i = 2; i < argc; ++i) paths.push_back(path(argv[i]));
    if (paths.empty())
        for (const char* s : {"/srv//www/./index.html", "/srv/www/css/site.min.css", "/srv/wwwroot/x", "docs/../README",
                              "./archive.tar.gz", "/srv/www/", ".bashrc", "bad\0name"})
            paths.push_back(path(s[0] == 'b' ? std::string_view(s, 8) : std::string_view(s)));

    const OsPath base = path("/srv/www");
    std::printf("each path; makeRelative is taken against the base %s\n", str(base).c_str());
    for (const OsPath& p : paths) showPath(p, base);

    // The file, its bytes in one string: no text decoding, so any file will do.
    const OsPath file = path(argv[1]);
    try {
        qz::Data::ByteString::ByteString bytes = F::readFile_(file);
        std::string_view v = bytes.view();
        auto lines = std::count(v.begin(), v.end(), '\n') + (!v.empty() && v.back() != '\n');
        std::printf("\n%s (file name %s, extension %s): %zu bytes, %td lines\n", str(file).c_str(),
                    str(OP::takeFileName(file)).c_str(), str(OP::takeExtension(file)).c_str(), bytes.size(), lines);
    } catch (const qz::IOException& e) {
        std::printf("\nreading %s: %s\n", str(file).c_str(), e.what());
        return 1;
    }
    const OsPath missing = OP::combine(OP::takeDirectory(file), path("no-such-file.txt"));
    try {
        F::readFile_(missing);
        std::printf("reading %s: read\n", str(missing).c_str());
    } catch (const qz::IOException& e) {
        std::printf("reading %s raises: %s\n", str(missing).c_str(), e.what());
    }
    return 0;
}
