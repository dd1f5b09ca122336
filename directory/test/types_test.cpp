// The shared vocabulary types: renderings, parsings, enumerations, bounds, order, predicates.
#include "System/Directory/Internal/Common.hpp"
#include "qz/Exception.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace types_test_cpp {

using namespace qz::System::Directory::Internal::Common;
using qz::ErrorCall;
using qz::String;
using qz::enumFrom;
using qz::enumFromThen;
using qz::enumFromThenTo;
using qz::enumFromTo;
using qz::fromEnum;
using qz::maxBound;
using qz::minBound;
using qz::pred;
using qz::succ;
using qz::toEnum;

// Narrows each character to one byte, so it suits only text known to be ASCII, as the renderings
// and inputs here are.
std::string ascii(const String& s) { return std::string(s.begin(), s.end()); }

// Renders x as it would appear in a context of precedence d. showsPrec appends to the string it is
// given, so out starts empty.
template <class T>
std::string rendered(qz::Int d, const T& x) {
    String out;
    qz::showsPrec(d, x, out);
    return ascii(out);
}

template <class T>
std::optional<T> parsed(const std::u32string& s) {
    return qz::readMaybe<T>(s);
}

// Returns the message of a raised ErrorCall. The fixed text for a normal return makes a missing
// error show up as a plain mismatch, and exceptions of other types pass through.
template <class F>
std::string errorCallOf(F&& f) {
    try {
        f();
    } catch (const ErrorCall& e) {
        return e.what();
    }
    return "no error";
}

TEST(Permissions, RendersAsARecordAndParensAtConstructorPrecedence) {
    Permissions p{true, false, true, false};
    EXPECT_EQ(rendered(0, p),
              "Permissions {readable = True, writable = False, executable = True, searchable = False}");
    // Constructor application has precedence 10, and an argument of it is shown at 11. Parentheses
    // therefore appear from 11 on and not yet at 10.
    EXPECT_EQ(rendered(10, p), rendered(0, p));
    EXPECT_EQ(rendered(11, p),
              "(Permissions {readable = True, writable = False, executable = True, searchable = False})");
    // List elements are rendered at precedence 0, hence without parentheses, and are joined by a
    // bare comma, while the fields inside a record are separated by a comma and a space.
    std::vector<Permissions> xs{p, Permissions{}};
    String out;
    qz::showList<Permissions>(xs, out);
    EXPECT_EQ(ascii(out), "[" + rendered(0, p) + "," + rendered(0, Permissions{}) + "]");
}

TEST(Permissions, ParsesItsRenderingBackAndNothingElse) {
    // The four low bits of the counter stand for the four fields, so the loop covers all 16
    // values. For example, 5 sets readable and executable and clears the other two.
    for (int bits = 0; bits < 16; ++bits) {
        Permissions p{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0, (bits & 8) != 0};
        String text = qz::show(p);
        SCOPED_TRACE(ascii(text));
        EXPECT_EQ(parsed<Permissions>(text), p);
        EXPECT_EQ(parsed<Permissions>(U"(" + text + U")"), p);
    }
    struct Case {
        std::u32string text;
        bool ok;
    };
    // Spacing is free, and parentheses may surround a field's value or the whole record, even
    // doubled. The fields themselves are strict: swapped order, a missing or repeated field, or a
    // lower-case "true" all make the parse fail.
    const Case cases[] = {
        {U" Permissions{readable=True,writable=(False),executable = True , searchable=False} ", true},
        {U"((Permissions {readable = True, writable = True, executable = True, searchable = True}))", true},
        {U"Permissions {writable = True, readable = True, executable = True, searchable = True}", false},
        {U"Permissions {readable = True, executable = True, searchable = True}", false},
        {U"Permissions {readable = true, writable = True, executable = True, searchable = True}", false},
        {U"Permissions {readable = True, writable = True, executable = True, searchable = True, searchable = True}",
         false},
        {U"Permissions", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ascii(c.text));
        EXPECT_EQ(parsed<Permissions>(c.text).has_value(), c.ok);
    }
    // A record needs no parentheses as a constructor argument.
    EXPECT_EQ(qz::readsPrec<Permissions>(11, U"Permissions {readable = True, writable = True, executable = True, "
                                             U"searchable = True}")
                  .size(),
              1u);
}

TEST(Permissions, OrderLexicographicallyByFieldWithFalseFirst) {
    // The first field that differs decides. a has three fields set against one in b, yet it is
    // smaller because its readable is false.
    Permissions a{false, true, true, true}, b{true, false, false, false};
    EXPECT_LT(a, b);
    EXPECT_GT(b, a);
    EXPECT_EQ(std::max(a, b), b);
    EXPECT_EQ(Permissions{}, (Permissions{false, false, false, false}));
    // The first two fields tie, so executable decides, and the opposite order of searchable has no
    // influence.
    EXPECT_LT((Permissions{true, true, false, true}), (Permissions{true, true, true, false}));
}

TEST(Enumerations, RenderTheirNamesAtEveryPrecedence) {
    // A constructor without fields is a single word, so even precedence 11 adds no parentheses.
    EXPECT_EQ(rendered(11, XdgDirectory::XdgCache), "XdgCache");
    EXPECT_EQ(rendered(0, XdgDirectoryList::XdgConfigDirs), "XdgConfigDirs");
    EXPECT_EQ(rendered(11, FileType::DirectoryLink), "DirectoryLink");
    EXPECT_EQ(rendered(11, WhetherFollow::NoFollow), "NoFollow");
    EXPECT_EQ(rendered(0, WhetherFollow::FollowLinks), "FollowLinks");
    // enumFrom runs from the given value to the last one, so starting at the first constructor
    // gives all of them in declaration order.
    std::vector<FileType> all = enumFrom(FileType::File).toVector();
    String out;
    qz::showList<FileType>(all, out);
    EXPECT_EQ(ascii(out), "[File,SymbolicLink,Directory,DirectoryLink]");
}

TEST(Enumerations, ParseOneExactIdentifier) {
    struct Case {
        std::u32string text;
        std::optional<XdgDirectory> value;
    };
    // The whole word has to match, including its case. "XdgCache1" is one longer identifier and
    // not XdgCache followed by a digit. A second word left over or an unclosed parenthesis also
    // gives no value.
    const Case cases[] = {
        {U"  ( XdgCache )  ", XdgDirectory::XdgCache},
        {U"((XdgState))", XdgDirectory::XdgState},
        {U"XdgData", XdgDirectory::XdgData},
        {U"xdgCache", std::nullopt},
        {U"XdgCache1", std::nullopt},
        {U"XdgCache XdgData", std::nullopt},
        {U"(XdgCache", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ascii(c.text));
        EXPECT_EQ(parsed<XdgDirectory>(c.text), c.value);
    }
    EXPECT_EQ(qz::readsPrec<FileType>(11, U"Directory").size(), 1u);
    // Element parsing is reused inside lists, so spaces and parentheses around single elements are
    // accepted there as well.
    EXPECT_EQ(parsed<std::vector<FileType>>(U" [File, (Directory)] "),
              (std::vector<FileType>{FileType::File, FileType::Directory}));
    EXPECT_EQ(parsed<XdgDirectoryList>(U"XdgDataDirs"), XdgDirectoryList::XdgDataDirs);
}

TEST(Enumerations, EnumerateByDeclarationIndex) {
    using F = FileType;
    // The indices start at 0: File 0, SymbolicLink 1, Directory 2, DirectoryLink 3. The sequences
    // below are arithmetic on these numbers.
    EXPECT_EQ(enumFromTo(minBound<F>(), maxBound<F>()).toVector(),
              (std::vector<F>{F::File, F::SymbolicLink, F::Directory, F::DirectoryLink}));
    // The first two values set the step and its direction. From 3 to 2 the step is -1, so the
    // sequence runs down to the first constructor.
    EXPECT_EQ(enumFromThen(F::DirectoryLink, F::Directory).toVector(),
              (std::vector<F>{F::DirectoryLink, F::Directory, F::SymbolicLink, F::File}));
    // The step is 2: after 0 and 2 the next index would be 4, past the last one, so the sequence
    // ends quietly instead of raising.
    EXPECT_EQ(enumFromThen(F::File, F::Directory).toVector(), (std::vector<F>{F::File, F::Directory}));
    EXPECT_EQ(enumFromThenTo(F::File, F::SymbolicLink, F::Directory).toVector(), (std::vector<F>{F::File, F::SymbolicLink, F::Directory}));
    // The limit need not be hit. From 3 the step of -2 reaches 1, and the next index, -1, lies
    // beyond the limit 0, so File is left out.
    EXPECT_EQ(enumFromThenTo(F::DirectoryLink, F::SymbolicLink, F::File).toVector(), (std::vector<F>{F::DirectoryLink, F::SymbolicLink}));
    // Without a second value the step is +1, so a start above the end gives an empty list.
    EXPECT_EQ(enumFromTo(F::Directory, F::SymbolicLink).toVector(), std::vector<F>{});
    EXPECT_EQ(enumFrom(XdgDirectory::XdgCache).toVector(), (std::vector<XdgDirectory>{XdgDirectory::XdgCache, XdgDirectory::XdgState}));
    EXPECT_EQ(fromEnum(XdgDirectory::XdgState), 3);
    EXPECT_EQ(toEnum<XdgDirectoryList>(1), XdgDirectoryList::XdgConfigDirs);
    EXPECT_EQ(succ(F::File), F::SymbolicLink);
    EXPECT_EQ(pred(F::DirectoryLink), F::Directory);
    EXPECT_EQ(maxBound<XdgDirectory>(), XdgDirectory::XdgState);
    EXPECT_EQ(minBound<XdgDirectoryList>(), XdgDirectoryList::XdgDataDirs);
}

TEST(Enumerations, OutOfRangeStepsRaiseTheStandardErrors) {
    // The bounds in the message are the first and last index. Four constructors give (0,3), so 4
    // is the first tag too large, while the two of XdgDirectoryList give (0,1). Negative tags are
    // refused in the same way.
    EXPECT_EQ(errorCallOf([] { toEnum<FileType>(4); }), "Enum.toEnum{FileType}: tag (4) is outside of bounds (0,3)");
    EXPECT_EQ(errorCallOf([] { toEnum<XdgDirectoryList>(2); }),
              "Enum.toEnum{XdgDirectoryList}: tag (2) is outside of bounds (0,1)");
    EXPECT_EQ(errorCallOf([] { toEnum<XdgDirectory>(-1); }),
              "Enum.toEnum{XdgDirectory}: tag (-1) is outside of bounds (0,3)");
    // Stepping past either end raises instead of wrapping round, and the message names the type
    // and the bound that was hit.
    EXPECT_EQ(errorCallOf([] { succ(XdgDirectory::XdgState); }),
              "Enum.succ{XdgDirectory}: tried to take `succ' of maxBound");
    EXPECT_EQ(errorCallOf([] { pred(XdgDirectoryList::XdgDataDirs); }),
              "Enum.pred{XdgDirectoryList}: tried to take `pred' of minBound");
}

// Each instance the types list is a table that generic code reaches; the ones they lack are absent.
static_assert(qz::Show<Permissions> && qz::Read<Permissions> && !qz::Enum<Permissions> && !qz::Bounded<Permissions>);
static_assert(qz::Show<XdgDirectory> && qz::Read<XdgDirectory> && qz::Enum<XdgDirectory> && qz::Bounded<XdgDirectory>);
static_assert(qz::Show<XdgDirectoryList> && qz::Read<XdgDirectoryList> && qz::Enum<XdgDirectoryList> &&
              qz::Bounded<XdgDirectoryList>);
static_assert(qz::Show<FileType> && qz::Read<FileType> && qz::Enum<FileType> && qz::Bounded<FileType>);
// WhetherFollow can be shown but neither read nor enumerated. These checks run at compile time, so
// adding such an instance stops the build until the line is changed.
static_assert(qz::Show<WhetherFollow> && !qz::Read<WhetherFollow> && !qz::Enum<WhetherFollow>);

TEST(Permissions, GenericCompareAgreesWithTheFieldOrder) {
    // The three-way comparison has to give the same order as the operators: readable alone decides
    // this pair, whatever the later fields hold.
    EXPECT_EQ(qz::compare(Permissions{false, true, true, true}, Permissions{true, false, false, false}), qz::Ordering::LT);
    EXPECT_EQ(qz::compare(Permissions{true, true, false, true}, Permissions{true, true, false, true}), qz::Ordering::EQ);
    EXPECT_EQ(qz::compare(FileType::DirectoryLink, FileType::Directory), qz::Ordering::GT);
}

TEST(Predicates, TestTheConstructors) {
    struct Case {
        FileType t;
        bool dir, link;
    };
    // The table has a row for each of the four file types. A link to a directory is the one that
    // satisfies both predicates, so the two do not exclude each other.
    const Case cases[] = {{FileType::File, false, false},
                          {FileType::SymbolicLink, false, true},
                          {FileType::Directory, true, false},
                          {FileType::DirectoryLink, true, true}};
    for (const Case& c : cases) {
        // The cast makes the trace show the declaration index of the failing row.
        SCOPED_TRACE(int(c.t));
        EXPECT_EQ(fileTypeIsDirectory(c.t), c.dir);
        EXPECT_EQ(fileTypeIsLink(c.t), c.link);
    }
    EXPECT_TRUE(isNoFollow(WhetherFollow::NoFollow));
    EXPECT_FALSE(isNoFollow(WhetherFollow::FollowLinks));
    EXPECT_LT(FileType::File, FileType::SymbolicLink);
    // Order follows declaration and not the alphabet: XdgData comes before XdgConfig.
    EXPECT_LT(XdgDirectory::XdgData, XdgDirectory::XdgConfig);
}

} // namespace types_test_cpp
