// The parameter types and records: named values, checked constructors, renderings, reading,
// enumerations, ordering, the dictionary hash and the decompression errors' texts.
#include "Codec/Compression/Zlib/Internal.hpp"
#include "fixtures.hpp"
#include "qz/Enum.hpp"
#include "qz/Read.hpp"
#include "qz/Show.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

#include <type_traits>

namespace params_test_cpp {

using namespace deflux_test;
using namespace qz::Codec::Compression::Zlib::Stream;
using namespace qz::Codec::Compression::Zlib::Internal;

// Renders x with showsPrec at precedence d and turns the result into UTF-8, so tests can compare
// it with plain string literals. The precedence stands for the place the text would appear in: 0
// is a top-level value, 11 is the argument of a constructor, where a constructor that takes
// arguments has to be wrapped in parentheses.
template <class T>
std::string shown(const T& x, Int d = 0) {
    qz::String out;
    qz::showsPrec(d, x, out);
    return qz::toUtf8(out);
}

// Probes each range at both ends and one step outside: windowBits takes 9 and 15 and refuses 8 and
// 16. A change of a bound by one in either direction makes a line here fail.
TEST(Params, CheckedConstructors) {
    EXPECT_EQ(compressionLevel(0), CompressionLevel{0});
    EXPECT_EQ(compressionLevel(9), CompressionLevel{9});
    EXPECT_EQ(windowBits(9), WindowBits{9});
    EXPECT_EQ(windowBits(15), WindowBits{15});
    EXPECT_EQ(memoryLevel(1), MemoryLevel{1});
    EXPECT_EQ(memoryLevel(9), MemoryLevel{9});
    // The calls are stored as functions and not made while the table is built, so that each
    // exception is thrown inside raised, which can then hand it back for its text and frame to be
    // compared.
    struct Case {
        std::function<void()> f;
        std::string text;
    } cases[] = {
        {[] { compressionLevel(-1); }, "CompressionLevel must be in the range 0..9"},
        {[] { compressionLevel(10); }, "CompressionLevel must be in the range 0..9"},
        {[] { windowBits(8); }, "WindowBits must be in the range 9..15"},
        {[] { windowBits(16); }, "WindowBits must be in the range 9..15"},
        {[] { memoryLevel(0); }, "MemoryLevel must be in the range 1..9"},
        {[] { memoryLevel(10); }, "MemoryLevel must be in the range 1..9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A call that raises no ErrorCall leaves e empty, and the assertion then ends the test
        // before e is dereferenced below.
        auto e = raised<qz::ErrorCall>(c.f);
        ASSERT_TRUE(e);
        EXPECT_EQ(e->message(), c.text);
        expectStreamModuleFrame(*e);
    }
    // All four formats are listed, so the split is complete: the two that can meet a gzip stream
    // say no, the other two say yes.
    EXPECT_FALSE(formatSupportsDictionary(Format::GZip));
    EXPECT_FALSE(formatSupportsDictionary(Format::GZipOrZlib));
    EXPECT_TRUE(formatSupportsDictionary(Format::Raw));
    EXPECT_TRUE(formatSupportsDictionary(Format::Zlib));
}

// The same value is shown at precedence 0 and 11 to pin where parentheses appear. A negative
// argument gets its own even at 0, as in "CompressionLevel (-1)"; that value is built with braces
// because compressionLevel(-1) would raise. The largest hash, 2^64 - 1, must come out as an
// unsigned number and not as -1.
TEST(Params, Renderings) {
    struct Case {
        std::string got, want;
    } cases[] = {
        {shown(defaultCompression), "CompressionLevel 6"},
        {shown(defaultCompression, 11), "(CompressionLevel 6)"},
        {shown(CompressionLevel{-1}), "CompressionLevel (-1)"},
        {shown(defaultWindowBits), "WindowBits 15"},
        {shown(defaultWindowBits, 11), "(WindowBits 15)"},
        {shown(defaultMemoryLevel), "MemoryLevel 8"},
        {shown(defaultMemoryLevel, 11), "(MemoryLevel 8)"},
        {shown(zeroDictionaryHash), "DictHash 0"},
        {shown(DictHash(18446744073709551615ull)), "DictHash 18446744073709551615"},
        {shown(Format::GZipOrZlib), "GZipOrZlib"},
        {shown(Method::Deflated), "Deflated"},
        {shown(CompressionStrategy::HuffmanOnly), "HuffmanOnly"},
        {shown(std::vector<Format>{Format::Raw, Format::Zlib}), "[Raw,Zlib]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(c.got, c.want);
    }
}

// Reading is the inverse of the rendering and accepts a little more: spaces around the value and
// extra parentheses do no harm.
TEST(Params, ReadingADictionaryHash) {
    EXPECT_EQ(qz::read<DictionaryHash>(U"DictHash 0"), zeroDictionaryHash);
    EXPECT_EQ(qz::read<DictionaryHash>(U" (DictHash 42) "), DictHash(42));
    EXPECT_EQ(qz::read<DictionaryHash>(U"DictHash 18446744073709551616"), DictHash(0)); // wraps as Word64 does
    // At precedence 11 the bare application has no parse, which gives an empty list and no
    // exception. The parenthesised form has exactly one parse, so reading stays unambiguous.
    EXPECT_TRUE(qz::readsPrec<DictionaryHash>(11, U"DictHash 1").empty());
    EXPECT_EQ(qz::readsPrec<DictionaryHash>(11, U"(DictHash 1)").size(), 1u);
    // A constructor name without its number is no value; readMaybe reports that as an empty
    // result.
    EXPECT_FALSE(qz::readMaybe<DictionaryHash>(U"DictHash"));
}

// The tags follow the order of declaration, counted from 0: DefaultStrategy 0, Filtered 1,
// HuffmanOnly 2, RLE 3, Fixed 4. Reordering an enumeration would change its ranges, its bounds and
// the tags quoted in the error texts.
TEST(Params, Enumerations) {
    using CS = CompressionStrategy;
    std::vector<CS> from;
    for (CS x : qz::enumFrom(CS::Filtered)) from.push_back(x);
    EXPECT_EQ(from, (std::vector<CS>{CS::Filtered, CS::HuffmanOnly, CS::RLE, CS::Fixed}));
    std::vector<CS> down;
    // The first two values set the step: RLE is 3 and HuffmanOnly 2, so the range goes down by 1
    // through 1 and 0 and stops at the lowest constructor.
    for (CS x : qz::enumFromThen(CS::RLE, CS::HuffmanOnly)) down.push_back(x);
    EXPECT_EQ(down, (std::vector<CS>{CS::RLE, CS::HuffmanOnly, CS::Filtered, CS::DefaultStrategy}));
    EXPECT_EQ(qz::fromEnum(Format::GZipOrZlib), 3);
    EXPECT_EQ(qz::toEnum<Format>(2), Format::Raw);
    EXPECT_EQ(qz::minBound<CS>(), CS::DefaultStrategy);
    EXPECT_EQ(qz::maxBound<Format>(), Format::GZipOrZlib);
    EXPECT_EQ(qz::maxBound<Method>(), Method::Deflated);
    // Stepping past either end raises and does not wrap round to the other end.
    EXPECT_EQ(thrownText([] { qz::succ(CS::Fixed); }), "Enum.succ{CompressionStrategy}: tried to take `succ' of maxBound");
    EXPECT_EQ(thrownText([] { qz::pred(CS::DefaultStrategy); }),
              "Enum.pred{CompressionStrategy}: tried to take `pred' of minBound");
    EXPECT_EQ(thrownText([] { qz::toEnum<CS>(5); }), "Enum.toEnum{CompressionStrategy}: tag (5) is outside of bounds (0,4)");
    // Method has a single constructor, so its bounds are (0,0) and tag 1 is already outside.
    EXPECT_EQ(thrownText([] { qz::toEnum<Method>(1); }), "Enum.toEnum{Method}: tag (1) is outside of bounds (0,0)");
}

TEST(Params, DictionaryHashIsARunningAdler32) {
    // An Adler-32 keeps two sums, the bytes in the low 16 bits and the running totals in the high
    // 16. From a start of 0, "abc" (97, 98, 99) gives byte sums 97, 195, 294 and totals 97, 292,
    // 586.
    DictionaryHash z = dictionaryHash(zeroDictionaryHash, bs("abc"));
    EXPECT_EQ(z.hash, 586u * 65536u + 294u);
    // The standard checksum starts at 1, not 0. That raises each byte sum by one, to 98, 196, 295,
    // and the totals to 98, 294, 589.
    DictionaryHash s = dictionaryHash(DictHash(1), bs("abc"));
    EXPECT_EQ(s.hash, 589u * 65536u + 295u);
    EXPECT_EQ(s.hash, 0x024d0127u); // the Adler-32 of "abc"
    // Continuing over two halves is the hash of the whole; only the low 32 bits of the start count.
    EXPECT_EQ(dictionaryHash(dictionaryHash(DictHash(1), bs("Wiki")), bs("pedia")).hash, 0x11E60398u);
    EXPECT_EQ(dictionaryHash(DictHash(0xFFFFFFFF00000001ull), bs("abc")), s);
    // An empty string must return its start value unchanged, here 7, although zlib's adler32
    // answers 1 when it is given a null buffer.
    EXPECT_EQ(dictionaryHash(DictHash(7), BS()), DictHash(7));
}

TEST(Params, DefaultRecordsAndTheirRenderings) {
    const CompressParams& c = defaultCompressParams();
    EXPECT_EQ(c.compressBufferSize, 16368);
    EXPECT_EQ(shown(c), "CompressParams {compressLevel = CompressionLevel 6, compressMethod = Deflated, "
                        "compressWindowBits = WindowBits 15, compressMemoryLevel = MemoryLevel 8, compressStrategy = "
                        "DefaultStrategy, compressBufferSize = 16368, compressDictionary = Nothing}");
    const DecompressParams& d = defaultDecompressParams();
    std::string want = "DecompressParams {decompressWindowBits = WindowBits 15, decompressBufferSize = 32752, "
                       "decompressDictionary = Nothing, decompressAllMembers = True}";
    EXPECT_EQ(shown(d), want);
    // A record in braces is still wrapped in parentheses at precedence 11, like any other
    // constructor with arguments.
    EXPECT_EQ(shown(d, 11), "(" + want + ")");
    // A copy is changed, so d keeps the defaults for the list at the end of the test.
    DecompressParams e = d;
    // A record field is shown at precedence 0, so -5 stands bare here, unlike the argument in
    // "CompressionLevel (-1)".
    e.decompressBufferSize = -5;
    e.decompressDictionary = bs("ab\x7f");
    e.decompressAllMembers = false;
    EXPECT_EQ(shown(e), "DecompressParams {decompressWindowBits = WindowBits 15, decompressBufferSize = -5, "
                        "decompressDictionary = Just \"ab\\DEL\", decompressAllMembers = False}");
    EXPECT_EQ(shown(std::vector<DecompressParams>{d, d}), "[" + want + "," + want + "]");
}

// Records compare field by field in order of declaration, and the first difference decides. Each
// step below changes just what it needs to isolate one rule.
TEST(Params, RecordOrdering) {
    CompressParams a = defaultCompressParams(), b = a;
    EXPECT_EQ(a, b);
    // This is a dictionary that is present but empty, which differs from having none.
    b.compressDictionary = BS();
    EXPECT_LT(a, b); // absent before present
    a.compressDictionary = bs("ab");
    b.compressDictionary = bs("abc");
    EXPECT_LT(a, b); // a proper prefix first
    // As signed chars 0xff would be -1 and sort before 0x01; as unsigned bytes 255 sorts after 1.
    b.compressDictionary = bs("a\x01");
    a.compressDictionary = bs("a\xff");
    EXPECT_GT(a, b); // bytes compare unsigned
    b = a;
    // The two fields now pull in opposite directions: level 7 puts b after a, the missing
    // dictionary would put it before. The level is compared first and wins.
    b.compressLevel = CompressionLevel{7};
    b.compressDictionary.reset();
    EXPECT_LT(a, b); // an earlier field decides
    b = a;
    b.compressStrategy = CompressionStrategy::Filtered;
    EXPECT_LT(a, b);
    DecompressParams x = defaultDecompressParams(), y = x;
    // False sorts before True, and all other fields are equal.
    x.decompressAllMembers = false;
    EXPECT_LT(x, y);
}

TEST(Params, DecompressErrorsTextsAndOrder) {
    using namespace DecompressErrors;
    struct Case {
        DecompressError e;
        std::string text;
    } cases[] = {
        {TruncatedInput{}, "Codec.Compression.Zlib: premature end of compressed data stream"},
        {DictionaryRequired{}, "Codec.Compression.Zlib: compressed data stream requires custom dictionary"},
        {DictionaryMismatch{}, "Codec.Compression.Zlib: given dictionary does not match the expected one"},
        {DataFormatError{U"incorrect header check"},
         "Codec.Compression.Zlib: compressed data stream format error (incorrect header check)"},
        {DataFormatError{U""}, "Codec.Compression.Zlib: compressed data stream format error ()"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.e.what(), c.text);
        EXPECT_EQ(shown(c.e), c.text);
        EXPECT_EQ(shown(c.e, 11), c.text); // never parenthesised
    }
    // Different alternatives compare by their position, whatever they carry. Only two errors of
    // the same alternative, such as cases 4 and 3, go on to compare their texts.
    EXPECT_LT(cases[0].e, cases[1].e);
    EXPECT_LT(cases[1].e, cases[2].e);
    EXPECT_LT(cases[2].e, cases[4].e);
    EXPECT_LT(cases[4].e, cases[3].e); // a proper prefix first
    EXPECT_EQ(DecompressError(DataFormatError{U"x"}), DecompressError(DataFormatError{U"x"}));
    EXPECT_NE(DecompressError(DataFormatError{U"x"}), DecompressError(DataFormatError{U"y"}));
    EXPECT_EQ(shown(std::vector<DecompressError>{TruncatedInput{}, DictionaryMismatch{}}),
              "[" + cases[0].text + "," + cases[2].text + "]");
    // Raised and caught by its type, and as the root exception type.
    try {
        throw DecompressError(DictionaryRequired{});
    } catch (const qz::SomeException& e) {
        // The handler catches by reference, so the object keeps its dynamic type and the cast can
        // recover DecompressError together with its alternative.
        auto* d = dynamic_cast<const DecompressError*>(&e);
        ASSERT_TRUE(d);
        EXPECT_TRUE(std::holds_alternative<DictionaryRequired>(d->alternative()));
    }
    namespace Ty = qz::Data::Typeable;
    const Ty::TyCon k = Ty::typeRepTyCon(Ty::someTypeRep<DecompressError>());
    EXPECT_EQ(qz::toUtf8(Ty::tyConPackage(k)), "deflux");
    EXPECT_EQ(qz::toUtf8(Ty::tyConModule(k)), "Codec.Compression.Zlib.Internal");
    EXPECT_EQ(qz::toUtf8(Ty::tyConName(k)), "DecompressError");
    qz::ErrorCall other("boom");
    // The counter-example: an unrelated exception seen through the same root type must give a null
    // pointer.
    EXPECT_EQ(dynamic_cast<const DecompressError*>(static_cast<const qz::SomeException*>(&other)), nullptr);
}

// from turns a value into a generic sum or product and to turns it back, so the pair must give the
// value it started with. The index of a sum counts constructors from 0 in order of declaration,
// and the constructors table uses the same positions.
TEST(Params, GenericDescriptions) {
    using qz::GenericInstance;
    EXPECT_EQ(GenericInstance<CompressionStrategy>::from(CompressionStrategy::RLE).index(), 3u);
    EXPECT_EQ(GenericInstance<Format>::to(GenericInstance<Format>::from(Format::Raw)), Format::Raw);
    EXPECT_EQ(GenericInstance<Format>::constructors[3].name, "GZipOrZlib");
    // A type with one constructor has no sum around it: from gives the tuple of its fields
    // directly, here a single Int.
    EXPECT_EQ(std::get<0>(GenericInstance<WindowBits>::from(defaultWindowBits)), 15);
    EXPECT_EQ(GenericInstance<MemoryLevel>::to(std::tuple<Int>{3}), MemoryLevel{3});
    // One constructor: its empty product alone, no choice around it.
    static_assert(std::is_same_v<GenericInstance<Method>::Rep, std::tuple<>>);
    EXPECT_EQ(GenericInstance<Method>::to(GenericInstance<Method>::from(Method::Deflated)), Method::Deflated);
    EXPECT_EQ(GenericInstance<Method>::constructors[0].name, "Deflated");
    CompressParams p = defaultCompressParams();
    // With a dictionary set, the round trip also has to carry an optional field that holds
    // something.
    p.compressDictionary = bs("d");
    EXPECT_EQ(GenericInstance<CompressParams>::to(GenericInstance<CompressParams>::from(p)), p);
    EXPECT_EQ(GenericInstance<CompressParams>::constructors[0].fields[6].name, "compressDictionary");
    EXPECT_EQ(GenericInstance<DecompressParams>::to(GenericInstance<DecompressParams>::from(defaultDecompressParams())),
              defaultDecompressParams());
    DecompressError e = DecompressErrors::DataFormatError{U"bad"};
    EXPECT_EQ(GenericInstance<DecompressError>::from(e).index(), 3u);
    EXPECT_EQ(GenericInstance<DecompressError>::to(GenericInstance<DecompressError>::from(e)), e);
}

} // namespace params_test_cpp
