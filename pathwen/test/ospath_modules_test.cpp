// The type and encoding modules of the native paths name the native string library's own
// types and codecs: the same entities, not copies, each reachable with only its module included.
#include "System/OsPath/Encoding.hpp"
#include "System/OsPath/Types.hpp"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace ospath_modules_test_cpp {

namespace T = qz::System::OsPath::Types;
namespace E = qz::System::OsPath::Encoding;
namespace LT = qz::System::OsString::Internal::Types;
namespace LE = qz::System::OsString::Encoding;

// The types must be identical, not just convertible. A wrapper or derived class would fail here,
// and values could no longer pass between the two modules unchanged.
static_assert(std::is_same_v<T::OsPath, LT::OsPath>);
static_assert(std::is_same_v<T::OsString, LT::OsString>);
static_assert(std::is_same_v<T::OsChar, LT::OsChar>);
static_assert(std::is_same_v<T::PosixPath, LT::PosixPath>);
static_assert(std::is_same_v<T::PosixString, LT::PosixString>);
static_assert(std::is_same_v<T::WindowsPath, LT::WindowsPath>);
static_assert(std::is_same_v<T::WindowsString, LT::WindowsString>);
// On this platform the native path is the POSIX string.
static_assert(std::is_same_v<T::OsPath, T::PosixString>);

// Type identity matters for exceptions in particular: a handler naming one module's
// EncodingException also catches the other's.
static_assert(std::is_same_v<E::EncodingException, LE::EncodingException>);
static_assert(std::is_same_v<E::TextEncoding, LE::TextEncoding>);
static_assert(std::is_same_v<E::CodingFailureMode, LE::CodingFailureMode>);

TEST(OsPathModules, EncodingNamesTheLibrarysCodecs) {
    // Comparing function addresses tells a re-export from a forwarding wrapper, which would return
    // equal results from a different address.
    EXPECT_EQ(&E::utf8, &LE::utf8);
    EXPECT_EQ(&E::utf16le, &LE::utf16le);
    EXPECT_EQ(&E::mkUTF8, &LE::mkUTF8);
    EXPECT_EQ(&E::mkUTF16le, &LE::mkUTF16le);
    EXPECT_EQ(&E::latin1, &LE::latin1);
    EXPECT_EQ(&E::showEncodingException, &LE::showEncodingException);

    // The factory has to record both choices: the codec is read back here and the failure mode on
    // the next check.
    const E::TextEncoding strict = E::mkUTF8(E::CodingFailureMode::ErrorOnCodingFailure);
    EXPECT_EQ(strict.codec, E::TextEncoding::Codec::Utf8);
    EXPECT_EQ(E::mkUTF16le(E::CodingFailureMode::RoundtripFailure).mode, E::CodingFailureMode::RoundtripFailure);
    EXPECT_EQ(E::showEncodingException(E::EncodingException("invalid byte sequence", qz::Word8{0xff})),
              LE::showEncodingException(LE::EncodingException("invalid byte sequence", qz::Word8{0xff})));
}

TEST(OsPathModules, TypesHoldNativeBytesAndUnits) {
    const T::OsPath p{qz::Data::ByteString::Short::ShortByteString(std::string_view("a/b"))};
    // Compiles without a conversion because both names stand for one type on this platform.
    const T::PosixPath q = p;
    EXPECT_EQ(q.getPosixString.view(), "a/b");
    const T::WindowsPath w = T::WindowsString::fromUnits(u"C:\\x");
    // The size counts bytes, not units: "C:\x" has four units, so 8.
    EXPECT_EQ(w.getWindowsString.size(), 8u);
    EXPECT_EQ(T::OsChar{0x2F}.getPosixChar, 0x2F);
}

} // namespace ospath_modules_test_cpp
