// Temporary files: names (the random part is pure, so its example is checked), creation modes,
// refusals, errors naming the directory, and uniqueness under concurrent callers.
#include "System/File/OsPath.hpp"
#include "System/File/Platform.hpp"
#include "System/IO/Internals.hpp"
#include "System/OsPath/Posix/Internal.hpp"
#include "fixture.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace temp_test_cpp {

using namespace oskan_test;
namespace F = qz::System::File::OsPath;
namespace P = qz::System::File::Platform;
using qz::IOErrorType;
using qz::IOException;
using qz::System::IO::Handle;

TEST(OskanTempNames, RandomPartAndCandidates) {
    // Each part is printed in lowercase hexadecimal without padding, and a dash joins them: 0x1f4
    // gives "1f4" and zero gives a single "0".
    EXPECT_EQ(P::randomPart(0x1f4, 0, 3), "1f4-0-3");
    EXPECT_EQ(P::randomPart(0, 0xffffffffffffffffULL, 0xabc), "0-ffffffffffffffff-abc");
    const OsPath part = os("1f4-0-3");
    struct Case {
        const char* dir;
        const char* tmpl;
        const char* path;
    } cases[] = {
        {"/tmp", "data.txt", "/tmp/data1f4-0-3.txt"}, {"/tmp", "data", "/tmp/data1f4-0-3"},
        {"/tmp", "a.b.c", "/tmp/a.b1f4-0-3.c"},       {"/tmp", ".txt", "/tmp/1f4-0-3.txt"},
        {"/tmp/", "data.txt", "/tmp/data1f4-0-3.txt"}, {"", "data.txt", "data1f4-0-3.txt"},
    };
    // The random part goes between stem and extension, split at the last dot: "a.b.c" becomes
    // "a.b" + part + ".c", while ".txt" has an empty stem, so the part comes first. A directory
    // already ending in a slash gets no second one, and an empty directory adds none.
    for (const Case& c : cases)
        EXPECT_EQ(str(P::tempCandidate(os(c.dir), qz::System::OsPath::Posix::Internal::splitExtension(os(c.tmpl)), part)),
                  c.path);
    // Each random part takes the next counter value.
    const qz::Word n = P::tempCounter().load();
    // The two initialisers run left to right, so a takes counter value n and b takes n + 1.
    // Nothing else may draw a random part between the load above and this line.
    std::string a(P::rand_string().getPosixString.view()), b(P::rand_string().getPosixString.view());
    const std::string pid = P::randomPart(static_cast<qz::Word>(::getpid()), 0, 0);
    const std::string pidPart = pid.substr(0, pid.find('-') + 1);
    // Cutting randomPart(n, 0, 0) at its first dash leaves just n in hexadecimal, so the expected
    // prefix is process id, dash, n, dash. The third part is left unchecked. rfind with position 0
    // tests for a prefix.
    EXPECT_EQ(a.rfind(pidPart + P::randomPart(n, 0, 0).substr(0, P::randomPart(n, 0, 0).find('-')) + "-", 0), 0u) << a;
    EXPECT_EQ(b.rfind(pidPart + P::randomPart(n + 1, 0, 0).substr(0, P::randomPart(n + 1, 0, 0).find('-')) + "-", 0), 0u) << b;
}

// Valid UTF-8 is decoded normally, while a byte that cannot be decoded becomes the code point of
// the same value: 0xff gives U+00FF.
TEST(OskanTempNames, LenientDecode) {
    EXPECT_EQ(P::lenientDecode(os("caf\xc3\xa9")), U"caf\u00e9");
    EXPECT_EQ(P::lenientDecode(os("\xff/x")), U"\u00ff/x");
}

using OskanTemp = Dir;

TEST_F(OskanTemp, CreatesWithModesAndHandleKinds) {
    // The expected modes depend on this mask: 0666 becomes 0644 under 022, while 0600 is
    // unaffected. The mask belongs to the whole process, so it is put back at the end.
    mode_t old = ::umask(022);
    struct Case {
        std::pair<OsPath, Handle> (*open)(const OsPath&, const OsPath&);
        mode_t mode;
        bool binary;
    } cases[] = {{F::openTempFile, 0600, false},
                 {F::openBinaryTempFile, 0600, true},
                 {F::openTempFileWithDefaultPermissions, 0644, false},
                 {F::openBinaryTempFileWithDefaultPermissions, 0644, true}};
    for (const Case& c : cases) {
        auto [p, h] = c.open(os(dir), os("data.txt"));
        const std::string name = str(p);
        EXPECT_EQ(name.rfind(dir + "/data", 0), 0u) << name;
        EXPECT_EQ(name.substr(name.size() - 4), ".txt");
        EXPECT_EQ(modeOf(name), c.mode) << name;
        // A binary handle is recognised by having no encoding, so the null test must agree with
        // the table's flag.
        EXPECT_EQ(qz::System::IO::hGetEncoding(h) == nullptr, c.binary);
        EXPECT_TRUE(qz::System::IO::hIsReadable(h));
        EXPECT_TRUE(qz::System::IO::hIsWritable(h));
        EXPECT_EQ(qz::System::IO::hTell(h), 0);
        // Not close-on-exec.
        EXPECT_EQ(::fcntl(h.state().fd, F_GETFD) & FD_CLOEXEC, 0);
        qz::System::IO::hPutBuf(h, "ok", 2);
        qz::System::IO::hClose(h);
        EXPECT_EQ(name.substr(0, dir.size()), dir);
    }
    ::umask(old);
}

TEST_F(OskanTemp, TemplateWithSeparatorIsRefusedFirst) {
    ::mkdir(at("sub").c_str(), 0700);
    // The second template is not valid UTF-8, which shows that the refusal also copes with names
    // that cannot be decoded.
    for (const char* t : {"sub/x", "\xff/x"}) {
        try {
            F::openTempFile(os(dir), os(t));
            ADD_FAILURE();
        } catch (const IOException& e) {
            EXPECT_EQ(e.type(), IOErrorType::UserError);
            EXPECT_EQ(e.location(), "");
            EXPECT_FALSE(e.errnum().has_value());
            EXPECT_FALSE(e.path().has_value());
            // The message holds the leniently decoded template written as UTF-8, so byte 0xff
            // appears as the two bytes c3 bf.
            const std::string shown = std::string(t) == "sub/x" ? "sub/x" : "\xc3\xbf/x";
            EXPECT_EQ(e.description(),
                      "openTempFile': Template string must not contain path separator characters: " + shown);
        }
    }
    // Refused before the directory is looked at.
    EXPECT_THROW(F::openBinaryTempFile(os(at("missing")), os("a/b")), IOException);
    // The shell test succeeds only when ls -A prints nothing, so a file created through "sub/x"
    // would make the status nonzero.
    EXPECT_EQ(std::system(("test -z \"$(ls -A '" + at("sub") + "')\"").c_str()), 0);
}

TEST_F(OskanTemp, FailuresNameTheDirectory) {
    try {
        F::openBinaryTempFileWithDefaultPermissions(os(at("missing")), os("x"));
        ADD_FAILURE();
    } catch (const IOException& e) {
        EXPECT_EQ(e.type(), IOErrorType::NoSuchThing);
        EXPECT_EQ(e.location(), "openBinaryTempFileWithDefaultPermissions");
        // The error carries the directory the caller passed, not the generated candidate name
        // inside it.
        EXPECT_EQ(e.path(), at("missing"));
        EXPECT_EQ(e.errnum(), ENOENT);
    }
    // Root bypasses permission bits, so mode 0500 would not stop it from creating the file and the
    // case is run for other users only.
    if (::geteuid() != 0) {
        ::mkdir(at("ro").c_str(), 0500);
        try {
            F::openTempFile(os(at("ro")), os("x"));
            ADD_FAILURE();
        } catch (const IOException& e) {
            EXPECT_EQ(e.type(), IOErrorType::PermissionDenied);
            EXPECT_EQ(e.location(), "openTempFile");
            EXPECT_EQ(e.path(), at("ro"));
        }
    }
}

TEST_F(OskanTemp, ConcurrentCallersGetDistinctFiles) {
    std::mutex m;
    std::set<std::string> names;
    std::vector<std::thread> ts;
    for (int t = 0; t < 4; ++t)
        ts.emplace_back([&] {
            // The opens run outside the lock so that the four threads really compete for names;
            // the mutex guards just the shared set.
            for (int i = 0; i < 50; ++i) {
                auto [p, h] = F::openBinaryTempFile(os(dir), os("c.tmp"));
                qz::System::IO::hClose(h);
                std::lock_guard g(m);
                names.insert(str(p));
            }
        });
    for (auto& t : ts) t.join();
    // Four threads times 50 files makes 200, and a name handed out twice would collapse in the set
    // and lower the count.
    EXPECT_EQ(names.size(), 200u);
    // Closing a handle does not delete its file, so each name must still exist.
    for (const std::string& n : names) EXPECT_EQ(::access(n.c_str(), F_OK), 0);
}

} // namespace temp_test_cpp
