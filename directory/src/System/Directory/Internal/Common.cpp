/*
 * Decorates errors, copies handle data, simplifies paths and converts Permissions to and from
 * text. The error functions build changed copies of an IOException, which withLocation and
 * withLocationPath then throw. The path helpers work on the path's bytes alone and do not consult
 * the file system, so a symbolic link before ".." is not resolved. simplifyWindows ties several of
 * them together: it splits off the drive, lets expandDots fold the components, then joins the two
 * again. Permissions text written by showsPrec has the field order that readsPrec demands.
 */
#include "System/Directory/Internal/Common.hpp"

#include "System/File/OsPath/Internal.hpp"
#include "System/OsPath/Posix/Internal.hpp"
#include "System/OsString/Internal.hpp"
#include "qz_bytes_utf8.h"

#include <exception>
#include <memory>

namespace qz::System::Directory::Internal::Common {

namespace Rules = qz::System::OsPath::Posix::Internal;
using qz::Data::ByteString::Short::ShortByteString;

namespace detail {

// The result is a position in names, which the ReadInstance casts straight to the enum, so names
// must follow declaration order.
ReadS<Int> readConstructorIndex(std::span<const std::u32string_view> names, std::u32string_view s) {
    return parens(
        [&](Int, std::u32string_view in) {
            ReadS<Int> out;
            auto lexed = lexP(in);
            // A whole lexeme is compared, so "XdgDataDirs" is not taken for "XdgData" with text
            // left over.
            if (!lexed || lexed->first.kind != Lexeme::Kind::Ident) return out;
            for (std::size_t i = 0; i < names.size(); ++i)
                if (lexed->first.text == names[i]) out.emplace_back(Int(i), lexed->second);
            return out;
        },
        Int{0}, s);
}

} // namespace detail

// ---- error decoration ----

IOException ioeAddLocation(const IOException& e, std::string_view name) {
    std::string loc(name);
    if (!e.location().empty()) {
        loc += ':';
        loc += e.location();
    }
    return e.withLocation(std::move(loc));
}

IOException ioeSetOsPath(const IOException& e, const OsPath& p) {
    std::string_view b = p.getPosixString.view();
    std::string name;
    name.reserve(b.size());
    // Each pass copies the longest valid prefix, then replaces one bad byte, so the loop always
    // advances: "a", 0xFF, "b" becomes "a", U+FFFD, "b".
    while (!b.empty()) {
        std::size_t ok = qz_bytes_utf8_valid_prefix(reinterpret_cast<const uint8_t*>(b.data()), b.size());
        name.append(b.substr(0, ok));
        b.remove_prefix(ok);
        if (!b.empty()) {
            name += "\xEF\xBF\xBD";
            b.remove_prefix(1);
        }
    }
    return e.withPath(std::move(name));
}

void sequenceWithIOErrors_(const std::vector<std::function<void()>>& actions) {
    // The very exception, not a copy of its IOException part: a derived type and an exception
    // nested in it come out as they went in.
    std::exception_ptr first;
    for (const auto& a : actions) {
        try {
            a();
        } catch (const IOException&) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

// ---- data copying ----

void copyHandleData(const Handle& from, const Handle& to) {
    withLocation("copyData", [&] {
        constexpr Int bufferSize = 131072;
        std::unique_ptr<char[]> buf(new char[bufferSize]);
        for (;;) {
            Int n = System::IO::hGetBuf(from, buf.get(), bufferSize);
            // A short block is still written with its own count n; the loop ends at the first read
            // that yields nothing.
            if (n <= 0) return;
            System::IO::hPutBuf(to, buf.get(), n);
        }
    });
}

// ---- lexical path helpers ----

OsPath os(std::u32string_view s) {
    // A failed encoding raises ErrorCall, not IOException, so withLocation does not decorate it.
    return rightOrError(System::OsString::Internal::encodeUtf8(s));
}
// The bytes are taken as they are, without a UTF-8 check.
OsPath os(std::string_view utf8) { return OsPath{ShortByteString(utf8)}; }
String so(const OsPath& p) { return rightOrError(System::OsString::Internal::decodeUtf8(p)); }

namespace {
const OsPath& curDir() {
    static const OsPath d = os(std::string_view("."));
    return d;
}
const OsPath& parentDir() {
    static const OsPath d = os(std::string_view(".."));
    return d;
}
} // namespace

bool isSpecialDotDir(const OsPath& x) noexcept { return x == curDir() || x == parentDir(); }

std::vector<OsPath> dropSpecialDotDirs(const std::vector<OsPath>& xs) {
    std::vector<OsPath> out;
    out.reserve(xs.size());
    for (const OsPath& x : xs)
        if (!isSpecialDotDir(x)) out.push_back(x);
    return out;
}

// Folds components on a stack: "." vanishes and ".." removes the name before it. With no name left
// to remove, ".." stays, so a, .., .., b gives .., b. Any ".." in the result therefore stands at
// the front.
std::vector<OsPath> expandDots(const std::vector<OsPath>& xs) {
    std::vector<OsPath> stack;
    for (const OsPath& x : xs) {
        if (x == curDir()) continue;
        if (x == parentDir()) {
            if (stack.empty() || stack.back() == parentDir()) stack.push_back(x);
            else stack.pop_back();
            continue;
        }
        stack.push_back(x);
    }
    return stack;
}

OsPath normalisePathSeps(const OsPath& p) { return p; }

// Reduces a run of trailing separators to one: "a//" becomes "a/" and "///" becomes "/". A path
// without one gets none.
OsPath normaliseTrailingSep(const OsPath& p) {
    std::string_view b = p.getPosixString.view();
    std::size_t end = b.size();
    while (end > 0 && b[end - 1] == '/') --end;
    if (end == b.size()) return p;
    return os(std::string(b.substr(0, end)) + "/");
}

OsPath emptyToCurDir(const OsPath& p) { return p.getPosixString.size() == 0 ? curDir() : p; }

OsPath simplifyPosix(const OsPath& p) { return p.getPosixString.size() == 0 ? p : Rules::normalise(p); }

// For drive "/" and rest "../a/./b/", the parts fold to .., a, b; the leading ".." is dropped, and
// "a/b" regains its separator to give "/a/b/".
OsPath simplifyWindows(const OsPath& p) {
    if (p.getPosixString.size() == 0) return p;
    auto [drive, sub] = Rules::splitDrive(p);
    OsPath drive_ = normaliseTrailingSep(drive);
    const bool absolute = drive.getPosixString.size() != 0 && !Rules::isRelativeDrive(drive);
    std::string_view sb = sub.getPosixString.view();
    // Recorded now because splitting into components loses the trailing separator.
    const bool trailing = !sb.empty() && sb.back() == '/';
    std::vector<OsPath> parts = expandDots(Rules::splitDirectories(sub));
    if (absolute) {
        std::size_t i = 0;
        while (i < parts.size() && parts[i] == parentDir()) ++i;
        // Nothing lies above the root. Since expandDots leaves ".." only at the front, this
        // removes every one.
        parts.erase(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(i));
    }
    OsPath r = Rules::joinPath(parts);
    // A relative path that folds away must still name a directory: "a/.." gives "." and "a/../"
    // gives "./".
    if (!absolute && (drive.getPosixString.size() == 0 || trailing) && r.getPosixString.size() == 0) r = curDir();
    // An absolute path reduced to its drive is left alone, so "/../" ends as "/".
    if (trailing && !(absolute && r.getPosixString.size() == 0)) r = Rules::addTrailingPathSeparator(r);
    return Rules::joinDrive(drive_, r);
}

} // namespace qz::System::Directory::Internal::Common

namespace qz {

using System::Directory::Internal::Common::Permissions;

namespace {
void showBool(bool b, String& out) { out.append(b ? U"True" : U"False"); }
} // namespace

// Parentheses appear from precedence 11, that is, when the value is an argument of a constructor.
void ShowInstance<Permissions>::showsPrec(Int d, const Permissions& p, String& out) {
    showParen(
        d >= 11,
        [&](String& o) {
            o.append(U"Permissions {readable = ");
            showBool(p.readable, o);
            o.append(U", writable = ");
            showBool(p.writable, o);
            o.append(U", executable = ");
            showBool(p.executable, o);
            o.append(U", searchable = ");
            showBool(p.searchable, o);
            o.push_back(U'}');
        },
        out);
}

ReadS<Permissions> ReadInstance<Permissions>::readsPrec(Int d, std::u32string_view s) {
    auto record = [](Int prec, std::u32string_view in) {
        ReadS<Permissions> out;
        // Record syntax binds tighter than application, so precedence 11 is accepted without
        // parentheses even though showsPrec writes them there.
        if (prec > 11) return out;
        using K = Lexeme::Kind;
        // From here the position at is empty once any token fails to match; the later steps test
        // it and the result stays empty.
        auto at = expectP(K::Ident, U"Permissions", in);
        if (!at) return out;
        at = expectP(K::Punc, U"{", *at);
        static constexpr std::u32string_view fields[] = {U"readable", U"writable", U"executable", U"searchable"};
        bool values[4] = {};
        for (int i = 0; i < 4 && at; ++i) {
            if (i > 0) at = expectP(K::Punc, U",", *at);
            if (at) at = expectP(K::Ident, fields[i], *at);
            if (at) at = expectP(K::Punc, U"=", *at);
            if (!at) break;
            auto b = qz::readsPrec<bool>(0, *at);
            // Exactly one reading of the boolean is required; none or several reject the whole
            // record.
            if (b.size() != 1) {
                at.reset();
                break;
            }
            values[i] = b[0].first;
            at = b[0].second;
        }
        if (at) at = expectP(K::Punc, U"}", *at);
        // Text after the closing brace is returned with the value, for the caller to judge.
        if (at) out.emplace_back(Permissions{values[0], values[1], values[2], values[3]}, *at);
        return out;
    };
    return parens(record, d, s);
}

} // namespace qz
