// The native path front ends: forwarding, conversions and their failures, the literal quoters
// and the checked C++ literals.
#include "Control/Monad/Catch.hpp"
#include "System/OsPath.hpp"
#include "System/OsPath/Posix.hpp"
#include "System/Environment.hpp"
#include "System/OsPath/Windows.hpp"
#include "System/OsPath/Windows/Internal.hpp"
#include "System/Pathwen/Internal/WindowsRules.hpp"
#include "System/Pathwen/Posix.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

namespace ospath_front_test_cpp {

namespace OP = qz::System::OsPath;
namespace OI = qz::System::OsPath::Internal;
namespace PX = qz::System::OsPath::Posix;
namespace W = qz::System::OsPath::Windows;
namespace WI = qz::System::OsPath::Windows::Internal;
namespace Z = qz::Language::Lomen::Zyntax::Syntax;
namespace Lit = qz::System::OsPath::Internal::Literal;
using OP::OsPath;
using qz::System::OsString::Internal::Types::WindowsString;
using namespace qz::System::OsPath::literals;
using namespace qz::System::OsPath::Posix::literals;
using namespace qz::System::OsPath::Windows::literals;

// The bytes go in unchecked, so a test can hold invalid UTF-8 or an embedded NUL. A plain char
// pointer stops at its first NUL, so text containing one must arrive as a std::string with an
// explicit length.
OsPath os(std::string_view s) { return OsPath{qz::Data::ByteString::Short::ShortByteString(s)}; }
std::string str(const OsPath& p) { return std::string(p.getPosixString.view()); }
// Takes 16-bit units as they are, so a lone surrogate gets through. Whole units make an even byte
// count, so tests that need an odd length build the WindowsString from raw bytes instead.
WindowsString ws(std::u16string_view u) { return WindowsString::fromUnits(u); }
// Exposes the stored bytes, low byte of each unit first, for checks on the exact layout.
std::string bytes(const WindowsString& w) { return std::string(w.getWindowsString.view()); }

// The failure message of a quotation (fail raises a user error holding it).
template <class F>
std::string quoteFailure(F&& f) {
    // Only IOException is caught here. Another exception type leaves the helper and fails the
    // calling test instead of being read as a message.
    try {
        f();
    } catch (const qz::IOException& e) {
        EXPECT_EQ(e.type(), qz::IOErrorType::UserError);
        return e.description();
    }
    // Reached when the callable returns normally. The marker matches no expected message, so a
    // quotation that wrongly succeeds shows up in the comparison.
    return "<accepted>";
}

TEST(OsPathFront, ForwardsToTheByteRules) {
    // A bare name has no directory part, so "./" is supplied. takeDirectory drops that trailing
    // separator and gives ".".
    auto [d, f] = OP::splitFileName(os("file"));
    EXPECT_EQ(str(d), "./");
    EXPECT_EQ(str(f), "file");
    EXPECT_EQ(str(OP::takeDirectory(os("file"))), ".");
    EXPECT_EQ(str(OP::dropFileName(os("file"))), "./");
    EXPECT_EQ(str(OP::joinPath({})), "");
    // The absolute "/b" discards the "a" before it, and "c" is then appended, giving "/b/c".
    EXPECT_EQ(str(OP::joinPath({os("a"), os("/b"), os("c")})), "/b/c");
    EXPECT_EQ(OP::pathSeparators(), std::vector<qz::Word8>{0x2F});
    EXPECT_EQ(OP::pathSeparator, 0x2F);
    EXPECT_EQ(OP::searchPathSeparator, 0x3A);
    EXPECT_EQ(OP::extSeparator, 0x2E);
    // operator/ is combine, an absolute right side winning.
    EXPECT_EQ(str(os("a") / os("b")), "a/b");
    EXPECT_EQ(str(os("a/") / os("b")), "a/b");
    EXPECT_EQ(str(os("a") / os("/etc")), "/etc");
    // The extension is the first argument and the path the second. It may be given without its
    // dot: "y" matches the end of "a.y" and leaves "a".
    EXPECT_FALSE(OP::stripExtension(os("x"), os("a.y")).has_value());
    EXPECT_EQ(str(*PX::stripExtension(os("y"), os("a.y"))), "a");
    std::vector<std::string> parts;
    // Separators stay attached to the piece before them, so joining the pieces end to end gives
    // the input back: "//" + "a/" + "b//" + "c".
    for (auto& p : OP::splitPath(os("//a/b//c"))) parts.push_back(str(p));
    EXPECT_EQ(parts, (std::vector<std::string>{"//", "a/", "b//", "c"}));
}

TEST(OsPathFront, EncodeUtfReportsThroughTheChosenMonad) {
    using qz::SomeExceptionValue;
    using EitherM = qz::Control::Monad::Trans::EitherM<SomeExceptionValue>;
    // e with acute accent: its two UTF-8 bytes.
    EXPECT_EQ(str(OI::encodeUtf<qz::IOm>(U"caf\u00e9")()), "caf\xc3\xa9");
    // With MaybeM the result is an optional, so a failure leaves no reason behind. The IOm form
    // gives an action that the trailing call runs.
    EXPECT_EQ(str(*OI::encodeUtf<qz::MaybeM>(U"a/b")), "a/b");
    // A lone surrogate has no UTF-8 form. Messages show the character in decimal, so 0xD800
    // appears as 55296.
    const std::u32string bad{U'a', 0xD800};
    EXPECT_FALSE(OI::encodeUtf<qz::MaybeM>(bad).has_value());
    auto e = OI::encodeUtf<EitherM>(bad);
    ASSERT_TRUE(e.isLeft());
    // The left side holds a type-erased exception. fromException gives a null pointer if the
    // stored type differs, hence the assertion before it is dereferenced.
    const auto* ex = e.left().fromException<OI::EncodingException>();
    ASSERT_NE(ex, nullptr);
    EXPECT_EQ(ex->description(), "cannot encode character '\\55296'");
    EXPECT_EQ(std::string(ex->what()), "cannot encode character '\\55296'");
    try {
        OI::encodeUtf<qz::IOm>(bad)();
        ADD_FAILURE() << "no exception";
    } catch (const OI::EncodingException& x) {
        // An encoding failure concerns a character, so it carries no byte. Decoding failures,
        // checked below, name one.
        EXPECT_FALSE(x.byte().has_value());
    }

    EXPECT_EQ(OI::decodeUtf<qz::IOm>(os("caf\xc3\xa9"))(), U"caf\u00e9");
    // 0xC3 opens a two-byte sequence, but "(" is not a continuation byte. The error names the lead
    // byte 0xC3, not the byte after it.
    auto d = OI::decodeUtf<EitherM>(os("a\xc3("));
    ASSERT_TRUE(d.isLeft());
    EXPECT_EQ(d.left().show(), "invalid byte sequence at byte 0xc3");
    // In order: a byte that UTF-8 does not use, an overlong "/", an encoded surrogate, a value
    // above 0x10FFFF and a truncated three-byte sequence.
    for (const char* b : {"\xff", "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe2\x82"})
        EXPECT_FALSE(OI::decodeUtf<qz::MaybeM>(os(b)).has_value()) << b;
}

TEST(OsPathFront, EncodeWithAndDecodeWithTakeTheCallersEncodings) {
    namespace E = qz::System::OsString::Encoding;
    // UTF-16 in a byte path puts a NUL after each of these characters, so the expected string
    // needs its explicit length of 4.
    auto r = OI::encodeWith(E::utf16le(), E::utf16le(), U"a\u00e9");
    ASSERT_TRUE(r.isRight());
    EXPECT_EQ(str(r.right()), std::string("a\0\xe9\0", 4));
    // 0x100 is one past the end of Latin-1 but valid in UTF-16. The failure therefore shows that
    // the first encoding is the one used for the native path here.
    auto l = OI::encodeWith(E::latin1(), E::utf16le(), U"\u0100");
    ASSERT_TRUE(l.isLeft());
    EXPECT_EQ(E::showEncodingException(l.left()), "cannot encode character '\\256'");
    // The same check for decoding: Latin-1 turns the two bytes into two characters, where UTF-16
    // would read them as the single unit 0xFFE9.
    EXPECT_EQ(OI::decodeWith(E::latin1(), E::utf16le(), os("\xe9\xff")).right(), U"\u00e9\u00ff");
    auto odd = OI::decodeWith(E::utf16le(), E::utf16le(), os("abc"));
    ASSERT_TRUE(odd.isLeft());
    EXPECT_EQ(odd.left().description(), "odd byte length 3 in UTF-16 input");
    // The units are 0xD801 and 0x0061, a high surrogate with no low one after it. The byte
    // reported is the first of the bad unit, 0x01. The literal is split so that the "a" is not
    // taken as another hex digit.
    auto lone = OI::decodeWith(E::utf16le(), E::utf16le(), os(std::string("\x01\xd8" "a\0", 4)));
    ASSERT_TRUE(lone.isLeft());
    EXPECT_EQ(E::showEncodingException(lone.left()), "lone surrogate in UTF-16 input at byte 0x01");
}

TEST(OsPathFront, FileSystemEncodingRoundTripsEveryByteString) {
    // Valid UTF-8 decodes normally, and a byte that does not decode becomes 0xDC00 plus its value.
    // 0xFF gives 0xDCFF, the pair C3 A9 gives 0xE9, and the unfinished 0xC3 at the end gives
    // 0xDCC3.
    const std::string raw = "\xff\xfe/a\xc3\xa9\xc3";
    const qz::String chars = OP::decodeFS(os(raw));
    EXPECT_EQ(chars, (qz::String{0xDCFF, 0xDCFE, U'/', U'a', 0xE9, 0xDCC3}));
    EXPECT_EQ(str(OP::encodeFS(chars)), raw);
    EXPECT_EQ(str(PX::encodeFS(U"a\u00e9")), "a\xc3\xa9");
    EXPECT_EQ(PX::decodeFS(os(raw)), chars);
    EXPECT_EQ(PX::decodeFS(os("")), U"");
    // The escape works in reverse as well: 0xDC80 - 0xDC00 is the single byte 0x80.
    EXPECT_EQ(str(OP::encodeFS(qz::String(1, 0xDC80))), "\x80");
    // Escapes run from 0xDC80 to 0xDCFF. These values are a surrogate outside that block, its
    // neighbours on either side, and one past the last code point.
    for (char32_t c : {char32_t(0xD800), char32_t(0xDC7F), char32_t(0xDD00), char32_t(0x110000)}) {
        try {
            OP::encodeFS(qz::String(1, c));
            ADD_FAILURE() << "accepted " << static_cast<unsigned>(c);
        } catch (const qz::IOException& e) {
            EXPECT_EQ(e.type(), qz::IOErrorType::InvalidArgument);
            EXPECT_EQ(e.location(), "encodeFS");
        }
    }
    // The loop above already requires 0xD800 to throw, so this block pins just the rendered text,
    // with the location in front and the reason in parentheses.
    try {
        OP::encodeFS(qz::String(1, 0xD800));
    } catch (const qz::IOException& e) {
        EXPECT_STREQ(e.what(), "encodeFS: invalid argument (cannot encode character '\\55296')");
    }
}

TEST(OsPathFront, UnsafeEncodeUtfPushesItsEntry) {
    EXPECT_EQ(str(OI::unsafeEncodeUtf(U"x/y")), "x/y");
    const qz::String bad(1, 0xDFFF);
    try {
        // The function adds its own frame to the stack it is given. Frames are listed innermost
        // first, so its entry comes before "caller".
        OI::unsafeEncodeUtf(bad, qz::CallStack::at("caller"));
        ADD_FAILURE();
    } catch (const qz::ErrorCall& e) {
        EXPECT_EQ(e.message(), "cannot encode character '\\57343'");
        auto frames = e.callStack().getCallStack();
        ASSERT_EQ(frames.size(), 2u);
        EXPECT_EQ(frames[0].first, "unsafeEncodeUtf");
        EXPECT_EQ(frames[0].second.srcLocModule, "System.OsPath.Internal");
        EXPECT_EQ(frames[1].first, "caller");
    }
    try {
        // A frozen stack takes no further frames, so the function's own entry is missing and
        // "caller" is the only one left.
        OI::unsafeEncodeUtf(bad, qz::CallStack::at("caller").freeze());
        ADD_FAILURE();
    } catch (const qz::ErrorCall& e) {
        auto frames = e.callStack().getCallStack();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].first, "caller");
    }
}

TEST(OsPathFront, BytesPackAndUnpack) {
    // The explicit length keeps the embedded NUL and the 0xFF after it. These conversions move
    // bytes and must neither stop at a NUL nor reject invalid UTF-8.
    const std::string raw("a\0\xff", 3);
    EXPECT_EQ(str(OI::fromBytes(qz::Data::ByteString::ByteString(raw))), raw);
    EXPECT_EQ(OI::unpack(os(raw)), (std::vector<qz::Word8>{0x61, 0x00, 0xFF}));
    EXPECT_EQ(str(OI::pack({0x2F, 0x80})), "/\x80");
}

// Builds the syntax tree a quoter should produce: the packing function applied to a length and a
// byte list, wrapped in constructors. The length counts bytes, not characters, so "caf" plus an
// accented e gives 5.
Z::Exp expectedLiteral(std::string_view b, std::vector<const char*> cons) {
    Z::Exp e = Z::AppE{Z::AppE{Z::VarE{Z::mkNameG_v(U"bytestring", U"Data.ByteString.Short.Internal", U"unsafePackLenLiteral")},
                               Z::LitE{Z::IntegerL{qz::Orvik::Num::Integer::Integer(static_cast<qz::Int>(b.size()))}}},
                       Z::LitE{Z::StringPrimL{std::vector<qz::Word8>(b.begin(), b.end())}}};
    // Constructors are listed outermost first, so they are applied from the back. {"OsString",
    // "PosixString"} becomes OsString around PosixString around the literal.
    for (auto it = cons.rbegin(); it != cons.rend(); ++it)
        e = Z::AppE{Z::ConE{Z::mkNameG_d(U"osstring", U"System.OsString.Internal.Types", qz::fromUtf8(*it))}, e};
    return e;
}

TEST(OsPathFront, PosixQuotersBuildLiteralsAndPatterns) {
    const auto& osp = OI::osp();
    // osp wraps the bytes in two constructors, while pstr stops at PosixString.
    EXPECT_EQ(Z::runQ(osp.quoteExp(U"caf\u00e9")), expectedLiteral("caf\xc3\xa9", {"OsString", "PosixString"}));
    EXPECT_EQ(Z::runQ(PX::pstr().quoteExp(U"/etc")), expectedLiteral("/etc", {"PosixString"}));
    Z::Pat pat = Z::runQ(osp.quotePat(U"a"));
    // A quoted pattern is a view pattern: it applies equality with the literal to the matched
    // value and expects True.
    Z::Pat want = Z::ViewP{Z::AppE{Z::VarE{Z::mkNameG_v(U"orvik-prim", U"Orvik.Classes", U"==")},
                                   expectedLiteral("a", {"OsString", "PosixString"})},
                           Z::ConP{Z::mkNameG_d(U"orvik-prim", U"Orvik.Types", U"True"), {}, {}}};
    EXPECT_EQ(pat, want);

    // Invalid text is quoted back in the message with escapes, so a NUL shows as \NUL.
    struct Case {
        std::u32string text;
        std::string message;
    } cases[] = {
        {U"", "pathwen not valid: \"\""},
        {std::u32string(U"a\0b", 3), "pathwen not valid: \"a\\NULb\""},
        // The encoding fails before validity is looked at.
        {std::u32string{0xD800}, "cannot encode character '\\55296'"},
        {std::u32string{U'\0', 0xD800}, "cannot encode character '\\55296'"},
    };
    // Expression and pattern quoters must fail with the same message, in both the general and the
    // POSIX quoter.
    for (const Case& c : cases)
        for (const auto* q : {&osp, &PX::pstr()}) {
            EXPECT_EQ(quoteFailure([&] { Z::runQ(q->quoteExp(c.text)); }), c.message);
            EXPECT_EQ(quoteFailure([&] { Z::runQ(q->quotePat(c.text)); }), c.message);
        }
    // Types and declarations are refused whatever the text. "fine" would be a valid path, and the
    // empty text gives this message rather than the validity one.
    for (const auto* q : {&osp, &PX::pstr(), &W::pstr()}) {
        EXPECT_EQ(quoteFailure([&] { Z::runQ(q->quoteType(U"fine")); }),
                  "illegal QuasiQuote (allowed as expression or pattern only, used as a type)");
        EXPECT_EQ(quoteFailure([&] { Z::runQ(q->quoteDec(U"")); }),
                  "illegal QuasiQuote (allowed as expression or pattern only, used as a declaration)");
    }
}

TEST(OsPathFront, WindowsQuoterEncodesUtf16AndChecksValidity) {
    const auto& q = W::pstr();
    EXPECT_EQ(Z::runQ(q.quoteExp(U"C:\\foo")),
              expectedLiteral(std::string("C\0:\0\\\0f\0o\0o\0", 12), {"WindowsString"}));
    // This character lies above 0xFFFF and becomes the surrogate pair D83D DE00, stored low byte
    // first. It is one character but the literal's length is 4.
    EXPECT_EQ(Z::runQ(q.quoteExp(U"\U0001F600")), expectedLiteral(std::string("\x3d\xd8\x00\xde", 4), {"WindowsString"}));
    EXPECT_EQ(quoteFailure([&] { Z::runQ(q.quoteExp(std::u32string{0xD800})); }), "cannot encode character '\\55296'");
    EXPECT_EQ(quoteFailure([&] { Z::runQ(q.quoteExp(U"")); }), "pathwen not valid: \"\"");
    // The first colon belongs to the drive and the second makes the path invalid. Backslashes are
    // doubled in the message because the text is shown escaped.
    EXPECT_EQ(quoteFailure([&] { Z::runQ(q.quoteExp(U"c:\\test:of_test")); }), "pathwen not valid: \"c:\\\\test:of_test\"");
    // A reserved device name is refused in lower case too, and the next check shows the same for
    // one that follows a directory. Characters beyond ASCII appear in decimal, so 0xE9 becomes
    // \233.
    EXPECT_EQ(quoteFailure([&] { Z::runQ(q.quotePat(U"nul")); }), "pathwen not valid: \"nul\"");
    EXPECT_EQ(quoteFailure([&] { Z::runQ(q.quoteExp(U"\u00e9\\con")); }), "pathwen not valid: \"\\233\\\\con\"");
    Z::Pat want = Z::ViewP{Z::AppE{Z::VarE{Z::mkNameG_v(U"orvik-prim", U"Orvik.Classes", U"==")},
                                   expectedLiteral(std::string("C\0:\0\\\0f\0o\0o\0", 12), {"WindowsString"})},
                           Z::ConP{Z::mkNameG_d(U"orvik-prim", U"Orvik.Types", U"True"), {}, {}}};
    EXPECT_EQ(Z::runQ(q.quotePat(U"C:\\foo")), want);
}

// A literal is accepted exactly when its text converts while compiling.
template <Lit::Utf8Text T>
constexpr std::size_t literalSize() {
    return T.size;
}
// Carries a literal as a template argument without checking it. Validation is thereby left to the
// concept below, which can then answer false for a bad literal.
template <std::size_t N>
struct Text {
    char s[N];
    constexpr Text(const char (&x)[N]) {
        // The terminating NUL is copied as well, so sizeof(s) equals the literal's array size,
        // which Utf8Text takes as its parameter.
        for (std::size_t i = 0; i < N; ++i) s[i] = x[i];
    }
};
// Using the size as a template argument forces the Utf8Text constructor to run while compiling. If
// it cannot finish as a constant expression, the requirement is unmet and the concept is false,
// instead of the build stopping.
template <Text T>
concept AcceptedLiteral = requires { typename std::integral_constant<std::size_t, Lit::Utf8Text<sizeof(T.s)>(T.s).size>; };

TEST(OsPathFront, CheckedLiterals) {
    EXPECT_EQ(str("dir/file.txt"_osp), "dir/file.txt");
    EXPECT_EQ(str(u8"caf\u00e9"_pstr), "caf\xc3\xa9");
    // Compares addresses, not contents: two uses of the same literal must share one buffer.
    EXPECT_EQ("x"_osp.getPosixString.data(), "x"_osp.getPosixString.data()) << "built once";
    EXPECT_EQ(bytes("C:\\foo"_wpstr), std::string("C\0:\0\\\0f\0o\0o\0", 12));
    EXPECT_EQ(bytes(u8"\U0001F600"_wpstr), std::string("\x3d\xd8\x00\xde", 4));
    // These run in the compiler, so a wrong answer breaks the build instead of failing at run
    // time. Empty text and an embedded NUL are refused even though both are well-formed UTF-8.
    static_assert(AcceptedLiteral<"a/b">);
    static_assert(!AcceptedLiteral<"">);
    static_assert(!AcceptedLiteral<"a\0b">);
    static_assert(!AcceptedLiteral<"\xed\xa0\x80">); // a surrogate
    static_assert(!AcceptedLiteral<"\xc0\xaf">);     // overlong
    static_assert(!AcceptedLiteral<"\xe2\x82">);     // truncated
}

TEST(OsPathWindows, UnitLayerChecksEvennessAndMapsUnits) {
    // Three bytes cannot be split into 16-bit units. The value can still be constructed, and the
    // error comes when an operation reads it as units.
    const WindowsString odd{qz::Data::ByteString::Short::ShortByteString("abc")};
    try {
        WI::takeFileName(odd);
        ADD_FAILURE();
    } catch (const qz::ErrorCall& e) {
        EXPECT_EQ(e.message(), "System.OsString.Windows: odd byte length 3 is not a sequence of 16-bit units");
    }
    // joinDrive passes a side through unread when the other is empty.
    EXPECT_EQ(WI::joinDrive(odd, WindowsString{}), odd);
    EXPECT_EQ(WI::joinDrive(WindowsString{}, odd), odd);
    EXPECT_THROW(WI::joinDrive(odd, ws(u"x")), qz::ErrorCall);
    // So do the operations that return a value before their rule reads it: adding or stripping
    // the empty extension, and joining onto a rooted, drive-carrying or empty second path. Where
    // the rule reads the odd value, it raises.
    EXPECT_EQ(WI::addExtension(odd, WindowsString{}), odd);
    EXPECT_EQ(WI::stripExtension(WindowsString{}, odd), std::optional<WindowsString>(odd));
    // A rooted right side replaces the left one, so the odd value is not read. "D:x" below is not
    // rooted, but its drive has the same effect.
    EXPECT_EQ(WI::combine(odd, ws(u"\\x")), ws(u"\\x"));
    EXPECT_EQ(WI::combine(odd, ws(u"D:x")), ws(u"D:x"));
    EXPECT_EQ(WI::combine(odd, WindowsString{}), odd);
    EXPECT_EQ(WI::combine(WindowsString{}, ws(u"x")), ws(u"x"));
    EXPECT_EQ(odd / ws(u"/x"), ws(u"/x"));
    EXPECT_THROW(WI::addExtension(odd, ws(u"x")), qz::ErrorCall);
    EXPECT_THROW(WI::addExtension(ws(u"x"), odd), qz::ErrorCall);
    EXPECT_THROW(WI::stripExtension(ws(u"x"), odd), qz::ErrorCall);
    EXPECT_THROW(WI::stripExtension(odd, ws(u"x")), qz::ErrorCall);
    EXPECT_THROW(WI::combine(odd, ws(u"x")), qz::ErrorCall);
    EXPECT_THROW(WI::combine(ws(u"x"), odd), qz::ErrorCall);
    // The left side is empty, yet this raises where joinDrive returned its odd right side, because
    // combine has to read the second path before it can choose.
    EXPECT_THROW(WI::combine(WindowsString{}, odd), qz::ErrorCall);

    // Mapping is unit to unit, so a letter without a single-unit counterpart stays as it is, as
    // 0x00DF does in upper case and the surrogate 0xD801 in both. Lowering can leave the block:
    // the Kelvin sign 0x212A becomes a plain "k".
    struct Unit {
        qz::Word16 in, lower, upper;
    } units[] = {{0x0130, 0x0069, 0x0130}, {0x212A, 0x006B, 0x212A}, {0xD801, 0xD801, 0xD801},
                 {0x00DF, 0x00DF, 0x00DF}, {0x0061, 0x0061, 0x0041}, {0x00E9, 0x00E9, 0x00C9}};
    for (const Unit& u : units) {
        EXPECT_EQ(WI::toLower(u.in), u.lower) << u.in;
        EXPECT_EQ(WI::toUpper(u.in), u.upper) << u.in;
    }
    // The whole run of leading separators moves to the drive, whatever their mix, and "x\y"
    // remains.
    auto [a, b] = WI::addSlash(ws(u"C:"), ws(u"\\/\\x\\y"));
    EXPECT_EQ(a, ws(u"C:\\/\\"));
    EXPECT_EQ(b, ws(u"x\\y"));
    // The backslash comes first as the preferred separator, although the forward slash is accepted
    // too.
    EXPECT_EQ(W::pathSeparators(), (std::vector<qz::Word16>{0x5C, 0x2F}));
    EXPECT_EQ(WI::_slash, 0x2F);
    EXPECT_EQ(WI::_colon, 0x3A);
    EXPECT_EQ(W::searchPathSeparator, 0x3B);
}

// The 16-bit unit layer gives, unit for unit, what the rules give (whose tables run in
// windows_test.cpp) on a corpus of drives, shares, dots, lone surrogates and case-folding letters.
TEST(OsPathWindows, UnitLayerMatchesTheRulesOnEveryOperation) {
    using R = qz::System::Pathwen::Internal::WindowsRules<char16_t>;
    // Each entry is tested alone and paired with every entry, itself included, so 25 entries make
    // 625 pairs. The entry with a lone surrogate is built from units because a character escape
    // cannot name one.
    const std::vector<std::u16string> cs{u"", u"\\", u"C:", u"c:foo", u"C:\\x.y", u"\\server\\share\\f.txt",
                                         u"\\\\?\\UNC\\srv\\shr\\a", u"\\\\?\\c:\\x", u"//srv/shr", u"a/b\\c/",
                                         u"archive.tar.gz", u".profile", u"dir.d\\name", u"name.", u"1:x", std::u16string{0x212A, u'.', 0xD800},
                                         u"x\\..\\.\\y\\\\", u"\\\\server", u"\\\\server.x", u"C:.x", u"..", u"/",
                                         u"\\\\?\\C:file", u"a\\nul.txt", u"c:/"};
    auto uns = [](const WindowsString& w) { return w.units(); };
    // Results are flattened to text for comparison. No corpus entry contains a bar, so the split
    // position stays visible: ("a", "b") gives "a|b" and ("ab", "") gives "ab|".
    auto pair = [&](const auto& p) { return uns(p.first) + u"|" + uns(p.second); };
    auto rpair = [](const auto& p) { return p.first + u"|" + p.second; };
    // Each element ends with a bar, so an empty list and a list holding one empty string differ.
    auto list = [&](const std::vector<WindowsString>& v) {
        std::u16string r;
        for (const auto& x : v) r += uns(x) + u"|";
        return r;
    };
    auto rlist = [](const std::vector<std::u16string>& v) {
        std::u16string r;
        for (const auto& x : v) r += x + u"|";
        return r;
    };
    // The prefix keeps a present pair of empty strings, "just |", apart from a missing result.
    auto opt = [&](const std::optional<WI::Pair>& o) { return o ? u"just " + pair(*o) : u"absent"; };
    auto ropt = [&](const auto& o) { return o ? u"just " + rpair(*o) : u"absent"; };
    // Going past 0xFF catches a unit cut down to one byte: 0x12F would then look like "/", which
    // is 0x2F.
    for (qz::Word16 c = 0; c < 0x200; ++c) {
        EXPECT_EQ(WI::isPathSeparator(c), R::isPathSeparator(c)) << c;
        EXPECT_EQ(WI::isSearchPathSeparator(c), c == 0x3B) << c;
        EXPECT_EQ(WI::isExtSeparator(c), c == 0x2E) << c;
    }
    EXPECT_TRUE(WI::isPathSeparator(0x5C));
    EXPECT_TRUE(WI::isPathSeparator(0x2F));
    for (const std::u16string& a : cs) {
        const WindowsString wa = ws(a);
        SCOPED_TRACE(qz::toUtf8(std::u32string(a.begin(), a.end())));
        EXPECT_EQ(opt(WI::readDriveLetter(wa)), ropt(R::readDriveLetter(a)));
        EXPECT_EQ(opt(WI::readDriveShare(wa)), ropt(R::readDriveShare(a)));
        EXPECT_EQ(opt(WI::readDriveUNC(wa)), ropt(R::readDriveUNC(a)));
        EXPECT_EQ(pair(WI::readDriveShareName(wa)), rpair(R::readDriveShareName(a)));
        EXPECT_EQ(pair(WI::splitExtension(wa)), rpair(R::splitExtension(a)));
        EXPECT_EQ(pair(WI::splitExtensions(wa)), rpair(R::splitExtensions(a)));
        EXPECT_EQ(pair(WI::splitFileName_(wa)), rpair(R::splitFileName_(a)));
        EXPECT_EQ(pair(WI::splitFileName(wa)), rpair(R::splitFileName(a)));
        EXPECT_EQ(pair(WI::splitDrive(wa)), rpair(R::splitDrive(a)));
        // Each row pairs an operation with its rule. The pointer types are written out because
        // nested braces give the compiler nothing to deduce them from, and they hold every row to
        // the same signature.
        for (auto [n, r] : std::vector<std::pair<WindowsString (*)(const WindowsString&), std::u16string (*)(std::u16string_view)>>{
                 {WI::takeDrive, R::takeDrive}, {WI::dropDrive, R::dropDrive}, {WI::takeExtension, R::takeExtension},
                 {WI::dropExtension, R::dropExtension}, {WI::takeExtensions, R::takeExtensions},
                 {WI::dropExtensions, R::dropExtensions}, {WI::dropFileName, R::dropFileName},
                 {WI::takeBaseName, R::takeBaseName}, {WI::takeDirectory, R::takeDirectory},
                 {WI::addTrailingPathSeparator, R::addTrailingPathSeparator},
                 {WI::dropTrailingPathSeparator, R::dropTrailingPathSeparator}, {WI::takeFileName, R::takeFileName},
                 {WI::normalise, R::normalise}, {WI::makeValid, R::makeValid}})
            EXPECT_EQ(uns(n(wa)), r(a));
        for (auto [n, r] : std::vector<std::pair<bool (*)(const WindowsString&), bool (*)(std::u16string_view)>>{
                 {WI::hasDrive, R::hasDrive}, {WI::isDrive, R::isDrive}, {WI::isRelative, R::isRelative},
                 {WI::isAbsolute, R::isAbsolute}, {WI::hasExtension, R::hasExtension},
                 {WI::hasTrailingPathSeparator, R::hasTrailingPathSeparator}})
            EXPECT_EQ(n(wa), r(a));
        EXPECT_EQ(list(WI::splitPath(wa)), rlist(R::splitPath(a)));
        EXPECT_EQ(list(WI::splitDirectories(wa)), rlist(R::splitDirectories(a)));
        for (const std::u16string& b : cs) {
            const WindowsString wb = ws(b);
            // Both loops cover the full corpus, so each two-argument operation also sees its
            // arguments in swapped order.
            for (auto [n, r] : std::vector<std::pair<WindowsString (*)(const WindowsString&, const WindowsString&),
                                                     std::u16string (*)(std::u16string_view, std::u16string_view)>>{
                     {WI::addExtension, R::addExtension}, {WI::replaceExtension, R::replaceExtension},
                     {WI::replaceExtensions, R::replaceExtensions}, {WI::replaceFileName, R::replaceFileName},
                     {WI::replaceBaseName, R::replaceBaseName}, {WI::replaceDirectory, R::replaceDirectory},
                     {WI::joinDrive, R::joinDrive}, {WI::combine, R::combine}, {WI::makeRelative, R::makeRelative}})
                EXPECT_EQ(uns(n(wa, wb)), r(a, b));
            EXPECT_EQ(uns(WI::joinPath({wa, wb, wa})), R::joinPath({a, b, a}));
            EXPECT_EQ(WI::equalPathwen(wa, wb), R::equalPathwen(a, b));
            EXPECT_EQ(WI::isExtensionOf(wa, wb), R::isExtensionOf(a, b));
            // Compared through text so that a missing result on one side cannot match an empty
            // string on the other.
            const auto st = WI::stripExtension(wa, wb);
            const auto rt = R::stripExtension(a, b);
            EXPECT_EQ(st ? u"just " + uns(*st) : u"absent", rt ? u"just " + *rt : u"absent");
        }
    }
    // A few results spelled out, so that the layer and the rules cannot agree on a wrong answer.
    EXPECT_EQ(WI::takeDrive(ws(u"\\\\?\\UNC\\srv\\shr")), ws(u"\\\\?\\UNC\\srv\\"));
    EXPECT_EQ(WI::dropDrive(ws(u"C:\\x")), ws(u"x"));
    // A drive without a root still depends on that drive's current directory, so "C:x" counts as
    // relative and "C:\x" as absolute.
    EXPECT_TRUE(WI::isRelative(ws(u"C:x")));
    EXPECT_TRUE(WI::isAbsolute(ws(u"C:\\x")));
    EXPECT_EQ(WI::replaceExtension(ws(u"dir\\f.txt"), ws(u".bak")), ws(u"dir\\f.bak"));
    EXPECT_EQ(WI::stripExtension(ws(u"gz"), ws(u"a.tar.gz")), ws(u"a.tar"));
    // Only the last extension goes, so "x.tar.gz" keeps its ".tar".
    EXPECT_EQ(WI::takeBaseName(ws(u"C:\\d\\x.tar.gz")), ws(u"x.tar"));
    EXPECT_EQ(WI::splitDirectories(ws(u"C:\\a/b")), (std::vector<WindowsString>{ws(u"C:\\"), ws(u"a"), ws(u"b")}));
    // The separator after a drive is part of the drive, so it is not dropped as a trailing one.
    EXPECT_EQ(WI::dropTrailingPathSeparator(ws(u"C:\\")), ws(u"C:\\"));
}

TEST(OsPathWindows, FrontEndForwardsEveryRule) {
    // Joining drive and rest gives the input back in each row. All the separators after "C:" go to
    // the drive, while "\\?\UNC" with no server after it is split as the prefix "\\?\" and an
    // ordinary name.
    struct Split {
        std::u16string in, drive, rest;
    } splits[] = {{u"", u"", u""},           {u"C:\\\\\\foo", u"C:\\\\\\", u"foo"}, {u"\\\\?\\UNC\\srv\\sh", u"\\\\?\\UNC\\srv\\", u"sh"},
                  {u"\\\\?\\UNC", u"\\\\?\\", u"UNC"}, {u"//server/share", u"//server/", u"share"}, {u"\\foo", u"", u"\\foo"}};
    for (const Split& s : splits) {
        auto [d, r] = W::splitDrive(ws(s.in));
        EXPECT_EQ(d, ws(s.drive));
        EXPECT_EQ(r, ws(s.rest));
    }
    EXPECT_EQ(W::normalise(ws(u"c:\\")), ws(u"C:\\"));
    // Separators are rewritten, but ".." is kept and not resolved against the "a" before it.
    EXPECT_EQ(W::normalise(ws(u"a/../b")), ws(u"a\\..\\b"));
    // Comparison ignores case by folding, so the Kelvin sign equals "K". makeRelative below
    // ignores case and separator style in the same way.
    EXPECT_TRUE(W::equalPathwen(ws(u"K"), ws(u"\u212A")));
    EXPECT_EQ(W::makeRelative(ws(u"C:\\Home"), ws(u"c:/home/bob")), ws(u"bob"));
    EXPECT_EQ(W::makeValid(ws(u"\\\\?\\UNC\\server")), ws(u"\\\\?\\UNC\\server\\"));
    // COM9 is a reserved device name, but the name is compared whole, so COM10 is an ordinary
    // file.
    EXPECT_FALSE(W::isValid(ws(u"COM9")));
    EXPECT_TRUE(W::isValid(ws(u"COM10")));
    // No separator is put after a bare drive, since "C:\foo" would be a different, absolute path.
    EXPECT_EQ(ws(u"C:") / ws(u"foo"), ws(u"C:foo"));
    EXPECT_EQ(W::combine(ws(u"a"), ws(u"b")), ws(u"a\\b"));
    auto [dir, file] = W::splitFileName(ws(u"file"));
    // The supplied directory uses a forward slash even under the Windows rules.
    EXPECT_EQ(dir, ws(u"./"));
    EXPECT_EQ(file, ws(u"file"));
    std::vector<WindowsString> entries{ws(u"a"), ws(u"b")};
    // Empty entries are dropped and the quotes around an entry are removed, so only "a" and "b"
    // remain.
    EXPECT_EQ(W::splitSearchPath(ws(u"a;;\"b\";")), entries);
}

TEST(OsPathWindows, FileSystemEncodingCarriesLoneSurrogates) {
    // The units are 0061 D800 D83D DE00 DC00, which makes 10 bytes. Neither lone surrogate stands
    // where it could pair with a neighbour, so decoding gives back the same four characters.
    const std::u32string s{U'a', 0xD800, 0x1F600, 0xDC00};
    WindowsString w = W::encodeFS(s);
    EXPECT_EQ(bytes(w), std::string("a\0\x00\xd8\x3d\xd8\x00\xde\x00\xdc", 10));
    EXPECT_EQ(W::decodeFS(w), s);
    // The two failures differ in type: a character beyond the code space raises an IOException, an
    // odd byte length an ErrorCall.
    EXPECT_THROW(W::encodeFS(std::u32string{0x110000}), qz::IOException);
    EXPECT_THROW(W::decodeFS(WindowsString{qz::Data::ByteString::Short::ShortByteString("abc")}), qz::ErrorCall);
}

TEST(OsPathFront, SearchPathIsDecodedWithTheFileSystemEncoding) {
    const char* old = std::getenv("PATH");
    // The value is copied before setenv runs, because changing the environment can invalidate the
    // pointer from getenv. After this, the pointer serves just to tell an unset PATH from an empty
    // one.
    const std::string saved = old ? old : "";
    ::setenv("PATH", "/caf\xc3\xa9:/\xff", 1);
    // The colon separates the entries. The byte 0xFF is not valid UTF-8 and arrives as the escape
    // 0xDCFF, so the entry is kept.
    EXPECT_EQ(qz::System::Pathwen::Posix::getSearchPath(), (std::vector<std::u32string>{U"/caf\u00e9", U"/\xdcff"}));
    ::unsetenv("PATH");
    // getEnv throws for a missing variable, whereas lookupEnv below returns an empty optional.
    try {
        qz::System::Environment::getEnv("PATH");
        ADD_FAILURE();
    } catch (const qz::IOException& e) {
        EXPECT_STREQ(e.what(), "PATH: getEnv: does not exist (no environment variable)");
    }
    EXPECT_FALSE(qz::System::Environment::lookupEnv("PATH").has_value());
    // Later tests in the process share this environment. If PATH was unset at the start, the
    // unsetenv above has already restored that state.
    if (old) ::setenv("PATH", saved.c_str(), 1);
    EXPECT_EQ(qz::System::Environment::lookupEnv("PATH"), old ? std::optional<std::string>(saved) : std::nullopt);
}

} // namespace ospath_front_test_cpp
