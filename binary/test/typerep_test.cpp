/*
 * Pins the byte form of runtime representations, kinds, type constructors and type
 * representations, and the ways their readers fail. Expected bytes are put together by hand: str
 * and count make the fields, tyConBytes joins them into a constructor, conRep turns that into a
 * representation and app applies one representation to another. The tests climb the same ladder,
 * since a type representation contains constructors, which contain kinds, which contain runtime
 * representations. Offsets in the failure tests count the bytes consumed: a tag is consumed before
 * it is judged, while an eight-byte count is taken whole or not at all.
 */
#include "helpers.hpp"

#include "qz/Exception.hpp"
#include "qz/Utf8.hpp"
#include "qz_test/Support.hpp"

#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace typerep_test_cpp {

using namespace binary_test;
using qz::Bool;
using qz::Char;
using qz::Int;
using qz::Int64;
using qz::Word8;
namespace Ty = qz::Data::Typeable;
using Ty::KindRep;
using Ty::RuntimeRep;
using Ty::SomeTypeRep;
using Ty::TyCon;

namespace {

// A string: its character count, then its UTF-8 bytes.
Bytes str(const std::string& utf8) {
    // The count is of characters, not bytes: "c\xC3\xA9" has two characters in three bytes, so it
    // becomes count(2) and three bytes, eleven in all. Using utf8.size() here would agree only for
    // ASCII names.
    Bytes out = count(static_cast<Int64>(qz::fromUtf8(utf8).size()));
    out.insert(out.end(), utf8.begin(), utf8.end());
    return out;
}
// A constructor's five parts.
Bytes tyConBytes(const std::string& p, const std::string& m, const std::string& n, Int64 kindArgs, const Bytes& kind) {
    // The order is package, module, name, number of kind variables, kind. There are no separators,
    // so the reader finds each part only by having read the one before it.
    return cat({str(p), str(m), str(n), count(kindArgs), kind});
}
// The first byte is the tag of the kind, the second the tag of the runtime representation inside
// it. The constants below are built from the ones above them when the program starts, so their
// order of definition matters.
const Bytes liftedKind{4, 3}; // KindRepTYPE ('BoxedRep 'Lifted)
// Type -> Type: KindRepFun of two lifted kinds.
const Bytes arrowKind = cat({{3}, liftedKind, liftedKind});
// Tag 1 marks a bare constructor. The closing count is the number of kind arguments it is given,
// here none; where there are some, each follows as a full type representation.
Bytes conRep(const Bytes& tyCon) { return cat({{1}, tyCon, count(0)}); }
// This comes to 67 bytes: the tag, strings of 18, 19 and 11 bytes, eight for the number of kind
// variables, two for the kind and eight for the empty list of kind arguments. Tests below cut it
// short and rely on that list being last.
const Bytes intRep = conRep(tyConBytes("orvik-prim", "Orvik.Types", "Int", 0, liftedKind));
const Bytes boolRep = conRep(tyConBytes("orvik-prim", "Orvik.Types", "Bool", 0, liftedKind));
const Bytes maybeRep = conRep(tyConBytes("base", "Orvik.Maybe", "Maybe", 0, arrowKind));
// Tag 2, then the function part, then the argument. A type with two arguments nests on the left,
// so Either Int Bool is app(app(either, int), bool).
Bytes app(const Bytes& f, const Bytes& x) { return cat({{2}, f, x}); }

std::string shown(const SomeTypeRep& r) { return qz::toUtf8(Ty::showTypeRep(r)); }
// Gives no kind arguments, so it suits only constructors that declare no kind variables; the
// others call mkTrCon directly.
SomeTypeRep con(const TyCon& c) { return Ty::mkTrCon(c, {}); }

using qz_test::errorOf;

// ---- runtime representations and literal sorts ------------------------------------------------

TEST(TypeRepRuntimeRep, TagsOfEveryConstructor) {
    using RC = RuntimeRep::Con;
    // A value beside the exact bytes it is stored as.
    struct Case {
        RuntimeRep rep;
        Bytes bytes;
    };
    // Tags 0, 1 and 2 are the forms that carry data: vector, tuple and sum. Levity has no byte of
    // its own, since lifted and unlifted boxed values take tags 3 and 4, and the plain
    // constructors run on from 5. A vector adds two enumeration positions, so Vec8 of
    // DoubleElemRep is 0, 2, 9. The nested sum takes 20 bytes: 1 + 8 for the sum, 1 + 8 + 1 for
    // the tuple holding FloatRep, and 1 for LiftedRep.
    const Case cases[] = {
        {RuntimeRep::BoxedRep(Ty::Levity::Lifted), {0x03}},
        {RuntimeRep::BoxedRep(Ty::Levity::Unlifted), {0x04}},
        {RuntimeRep::nullary(RC::IntRep), {0x05}},
        {RuntimeRep::nullary(RC::WordRep), {0x06}},
        {RuntimeRep::nullary(RC::Int64Rep), {0x07}},
        {RuntimeRep::nullary(RC::Word64Rep), {0x08}},
        {RuntimeRep::nullary(RC::AddrRep), {0x09}},
        {RuntimeRep::nullary(RC::FloatRep), {0x0A}},
        {RuntimeRep::nullary(RC::DoubleRep), {0x0B}},
        {RuntimeRep::nullary(RC::Int8Rep), {0x0C}},
        {RuntimeRep::nullary(RC::Word8Rep), {0x0D}},
        {RuntimeRep::nullary(RC::Int16Rep), {0x0E}},
        {RuntimeRep::nullary(RC::Word16Rep), {0x0F}},
        {RuntimeRep::nullary(RC::Int32Rep), {0x10}},
        {RuntimeRep::nullary(RC::Word32Rep), {0x11}},
        {RuntimeRep::VecRep(Ty::VecCount::Vec8, Ty::VecElem::DoubleElemRep), {0x00, 0x02, 0x09}},
        {RuntimeRep::VecRep(Ty::VecCount::Vec64, Ty::VecElem::Int8ElemRep), {0x00, 0x05, 0x00}},
        {RuntimeRep::TupleRep({}), cat({{0x01}, count(0)})},
        {RuntimeRep::TupleRep({RuntimeRep::IntRep(), RuntimeRep::WordRep()}), cat({{0x01}, count(2), {0x05, 0x06}})},
        {RuntimeRep::SumRep({RuntimeRep::TupleRep({RuntimeRep::FloatRep()}), RuntimeRep::LiftedRep()}),
         cat({{0x02}, count(2), {0x01}, count(1), {0x0A}, {0x03}})},
    };
    for (const Case& c : cases) expectCodec(c.rep, c.bytes);
    std::vector<RuntimeRep> list{RuntimeRep::IntRep(), RuntimeRep::TupleRep({})};
    // A type's own list writer has to produce what the default one does, a count and then the
    // elements.
    EXPECT_EQ(run(C::putList(list)), run(C::defaultPutList(list)));
    // IntRep is the byte 5; the empty tuple is its tag 1 and a count of zero, so the list takes 18
    // bytes.
    EXPECT_EQ(run(C::putList(list)), cat({count(2), {0x05, 0x01}, count(0)}));
}

TEST(TypeRepRuntimeRep, ReaderFailures) {
    // 0x12 is the first byte past the last tag, 0x11. The message names the put function although
    // it is the reader that reports it, and it is compared as it stands.
    expectFail<RuntimeRep>({0x12}, 1, "Orviki.Zyntax.Binary.putRuntimeRep: invalid tag");
    expectFail<RuntimeRep>({0xFF, 0x00}, 1, "Orviki.Zyntax.Binary.putRuntimeRep: invalid tag");
    // A bad tag at depth fails just after itself.
    expectFail<RuntimeRep>(cat({{0x02}, count(1), {0x12}}), 10, "Orviki.Zyntax.Binary.putRuntimeRep: invalid tag");
    // The missing byte is the vector's element, so the tag and the vector count are already
    // consumed. In the next case only three of the count's eight bytes are there, and the offset
    // stays at 1, just after the tag.
    expectFail<RuntimeRep>({0x00, 0x02}, 2, "not enough bytes");
    expectFail<RuntimeRep>({0x01, 0, 0, 0}, 1, "not enough bytes");
    expectFail<RuntimeRep>({}, 0, "not enough bytes");
}

TEST(TypeRepRuntimeRep, VectorPositionsOutOfRange) {
    // Inside a representation the byte is accepted and the decoder succeeds after three bytes;
    // asking for the field raises the range error.
    for (auto [input, field, message] : std::vector<std::tuple<Bytes, int, std::string>>{
             {{0x00, 0x06, 0x00}, 0, "toEnum{VecCount}: tag (6) is outside of enumeration's range (0,5)"},
             {{0x00, 0x00, 0x0A}, 1, "toEnum{VecElem}: tag (10) is outside of enumeration's range (0,9)"}}) {
        // Both inputs have one byte out of range and the other zero, so exactly one field can be
        // read.
        Outcome<RuntimeRep> o = decodeAs<RuntimeRep>(input);
        // The outcome holds no value after a failure, so the test has to stop here before
        // dereferencing it.
        ASSERT_TRUE(o.ok) << message;
        EXPECT_EQ(o.offset, 3);
        const RuntimeRep r = *o.value;
        EXPECT_EQ(r.con(), RuntimeRep::Con::VecRep);
        // The two accessors return different enumerations; casting both to void gives the
        // conditional a single type.
        EXPECT_EQ(errorOf([&] { field == 0 ? (void)r.vecCount() : (void)r.vecElem(); }), message);
        // The other field reads as it was written.
        if (field == 0)
            EXPECT_EQ(r.vecElem(), Ty::VecElem::Int8ElemRep);
        else
            EXPECT_EQ(r.vecCount(), Ty::VecCount::Vec2);
    }
    // On its own the position is the value, so the range error comes with it.
    EXPECT_EQ(errorOf([] { decodeAs<Ty::VecCount>({0x06}); }),
              "toEnum{VecCount}: tag (6) is outside of enumeration's range (0,5)");
    // An enumeration is stored as its position with no tag in front: Vec16 comes after Vec2, Vec4
    // and Vec8, so it is 3.
    expectCodec(Ty::VecCount::Vec16, {0x03});
    expectCodec(Ty::VecElem::Word64ElemRep, {0x07});
    std::vector<Ty::VecCount> vs{Ty::VecCount::Vec2, Ty::VecCount::Vec64};
    EXPECT_EQ(run(C::putList(vs)), cat({count(2), {0x00, 0x05}}));
    EXPECT_EQ(run(C::putList(vs)), run(C::defaultPutList(vs)));
}

TEST(TypeRepRuntimeRep, LiteralSorts) {
    expectCodec(Ty::TypeLitSort::TypeLitSymbol, {0x00});
    expectCodec(Ty::TypeLitSort::TypeLitNat, {0x01});
    expectCodec(Ty::TypeLitSort::TypeLitChar, {0x02});
    // Unlike a vector position, a byte outside 0 to 2 fails the decoder, with an offset and a
    // message, instead of raising an error.
    expectFail<Ty::TypeLitSort>({0x03}, 1, "Orviki.Zyntax.Binary.putTypeLitSort: invalid tag");
    std::vector<Ty::TypeLitSort> ss{Ty::TypeLitSort::TypeLitChar, Ty::TypeLitSort::TypeLitSymbol};
    EXPECT_EQ(run(C::putList(ss)), cat({count(2), {0x02, 0x00}}));
}

// ---- kinds and constructors ---------------------------------------------------------------------

TEST(TypeRepKindRep, Encodings) {
    expectCodec(KindRep(Ty::KindRepVar{3}), cat({{0x01}, count(3)}));
    // The variable's index is stored as a plain signed number and is not range checked on reading,
    // so a negative one survives the trip.
    expectCodec(KindRep(Ty::KindRepVar{-1}), cat({{0x01}, count(-1)}));
    expectCodec(KindRep(), {0x04, 0x03});
    expectCodec(KindRep(Ty::KindRepTYPE{RuntimeRep::IntRep()}), {0x04, 0x05});
    // A default KindRep is the lifted kind, bytes 4 and 3. The function tag 3 is followed by
    // argument and then result, here 4, 3 and then 1 with an index of zero.
    expectCodec(KindRep(Ty::KindRepFun{KindRep(), Ty::KindRepVar{0}}), cat({{0x03, 0x04, 0x03, 0x01}, count(0)}));
    expectCodec(KindRep(Ty::KindRepApp{Ty::KindRepVar{1}, KindRep()}), cat({{0x02, 0x01}, count(1), {0x04, 0x03}}));
    // Tag 5, the sort byte 1 for a number, a count of two, then the digits as text: the literal 10
    // is stored as the characters 1 and 0, not as a binary number.
    Bytes lit = cat({{0x05, 0x01}, count(2), {0x31, 0x30}});
    expectCodec(KindRep(Ty::KindRepTypeLitD{Ty::TypeLitSort::TypeLitNat, U"10"}), lit);
    // The static form writes the same bytes and reads back as the other literal form.
    KindRep stat = Ty::KindRepTypeLitS{Ty::TypeLitSort::TypeLitNat, "10"};
    EXPECT_EQ(enc(stat), lit);
    auto o = decodeAs<KindRep>(lit);
    ASSERT_TRUE(o.ok);
    EXPECT_TRUE(std::holds_alternative<Ty::KindRepTypeLitD>(o.value->node().v));
    // Non-ASCII literal text: characters counted, bytes in UTF-8.
    EXPECT_EQ(enc(KindRep(Ty::KindRepTypeLitS{Ty::TypeLitSort::TypeLitSymbol, "\xC3\xA9"})),
              cat({{0x05, 0x00}, count(1), {0xC3, 0xA9}}));

    Bytes maybeCon = tyConBytes("base", "Orvik.Maybe", "Maybe", 0, arrowKind);
    KindRep app = Ty::KindRepTyConApp{Ty::TyCons::Maybe(), {KindRep()}};
    // Tag 0, the constructor's five parts, then a count and the arguments. The arguments are kinds
    // here, not type representations as in conRep, so the lifted kind takes two bytes.
    expectCodec(app, cat({{0x00}, maybeCon, count(1), liftedKind}));
    std::vector<KindRep> ks{KindRep(), Ty::KindRepVar{2}};
    EXPECT_EQ(run(C::putList(ks)), run(C::defaultPutList(ks)));
}

TEST(TypeRepKindRep, ReaderFailures) {
    expectFail<KindRep>({0x06}, 1, "Orviki.Zyntax.Binary.putKindRep: invalid tag");
    // A nested reader's failure comes out with its own message and the offset within the whole
    // input, so the message tells which level refused the byte.
    expectFail<KindRep>({0x05, 0x03}, 2, "Orviki.Zyntax.Binary.putTypeLitSort: invalid tag");
    expectFail<KindRep>({0x04, 0x12}, 2, "Orviki.Zyntax.Binary.putRuntimeRep: invalid tag");
    // The function's argument, 4 and 3, reads well; the fourth byte is the tag of its result.
    expectFail<KindRep>({0x03, 0x04, 0x03, 0x09}, 4, "Orviki.Zyntax.Binary.putKindRep: invalid tag");
    expectFail<KindRep>({0x01, 0, 0}, 1, "not enough bytes");
    // The text is consumed one character at a time: two tag bytes, eight of count and the single
    // character present make 11.
    expectFail<KindRep>(cat({{0x05, 0x00}, count(3), {0x61}}), 11, "not enough bytes");
}

TEST(TypeRepTyCon, FiveParts) {
    TyCon c = Ty::mkTyCon(U"p", U"M", U"T", 0, KindRep());
    Bytes b = cat({count(1), {0x70}, count(1), {0x4D}, count(1), {0x54}, count(0), {0x04, 0x03}});
    EXPECT_EQ(enc(c), b);
    auto o = decodeAs<TyCon>(b);
    ASSERT_TRUE(o.ok) << o.message;
    EXPECT_EQ(o.offset, static_cast<Int64>(b.size()));
    EXPECT_EQ(Ty::tyConPackage(*o.value), U"p");
    EXPECT_EQ(Ty::tyConModule(*o.value), U"M");
    EXPECT_EQ(Ty::tyConName(*o.value), U"T");
    EXPECT_EQ(Ty::tyConKindArgs(*o.value), 0);
    EXPECT_TRUE(Ty::tyConKindRep(*o.value) == KindRep());
    // The bytes hold no fingerprint, so equality here shows that it is worked out again from the
    // parts that were read.
    EXPECT_TRUE(o.value->fingerprint() == c.fingerprint());

    // One kind variable, used as the kind of the argument: k -> Type. The number of variables is
    // stored apart from the kind, so both are checked after reading.
    TyCon poly = Ty::mkTyCon(U"pkg", U"Data.Proxy", U"Proxy", 1, Ty::KindRepFun{Ty::KindRepVar{0}, KindRep()});
    auto p = decodeAs<TyCon>(enc(poly));
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(Ty::tyConKindArgs(*p.value), 1);
    EXPECT_TRUE(Ty::tyConKindRep(*p.value) == Ty::tyConKindRep(poly));

    std::vector<TyCon> cs{c, poly};
    EXPECT_EQ(run(C::putList(cs)), cat({count(2), b, enc(poly)}));
    // The names are read first, and the constructor is made from the rest.
    auto names = decodeAllWays(G::fmapG<C::TyConMaker>([](C::TyConMaker mk) { return mk(2, Ty::KindRepVar{1}); },
                                                       C::getTyConNames()),
                               cat({str("a"), str("B"), str("c\xC3\xA9")}));
    // The input ends after the three names. The 2 and the kind variable come from the function
    // mapped over the reader, which shows that the names alone are enough to get a maker.
    ASSERT_TRUE(names.ok);
    const TyCon& made = *names.value;
    EXPECT_EQ(Ty::tyConName(made), U"c\u00E9");
    EXPECT_EQ(Ty::tyConKindArgs(made), 2);
    // Three strings of nine bytes and the eight-byte number make 35, and the bad kind tag is byte
    // 36. The next case ends after two strings, so it stops at 18, where the third count would
    // begin.
    expectFail<TyCon>(cat({str("p"), str("M"), str("T"), count(0), {0x07}}), 36, "Orviki.Zyntax.Binary.putKindRep: invalid tag");
    expectFail<TyCon>(cat({str("p"), str("M")}), 18, "not enough bytes");
}

// ---- type representations -------------------------------------------------------------------

TEST(TypeRepEncoding, KindOfOrdinaryTypesIsOneByte) {
    // Type is really TYPE applied to 'BoxedRep applied to 'Lifted. Tag 0 stands for that whole
    // application, so it need not be spelled out wherever Type occurs.
    EXPECT_EQ(run(C::putTypeRep(Ty::typeRepOfType())), Bytes{0x00});
    // The same type made afresh is still written as the single byte.
    SomeTypeRep fresh = Ty::mkTrApp(con(Ty::tyConTYPE()), Ty::mkTrApp(con(Ty::tyConBoxedRepPromoted()), con(Ty::tyConLiftedPromoted())));
    // The short form depends on which type it is, not on its being the object that typeRepOfType
    // returns.
    EXPECT_EQ(run(C::putTypeRep(fresh)), Bytes{0x00});
    auto o = decodeAs<SomeTypeRep>({0x00, 0x42});
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(o.offset, 1);
    EXPECT_EQ(o.rest, Bytes{0x42});
    EXPECT_TRUE(*o.value == Ty::typeRepOfType());
}

TEST(TypeRepEncoding, ExactBytesOfSimpleTypes) {
    EXPECT_EQ(enc(Ty::typeRep<Int>()), intRep);
    EXPECT_EQ(enc(Ty::typeRep<std::optional<Int>>()), app(maybeRep, intRep));
    Bytes eitherRep = conRep(tyConBytes("base", "Data.Either", "Either", 0, cat({{3}, liftedKind, arrowKind})));
    // The kind in eitherRep nests to the right, Type -> (Type -> Type), while the applications
    // nest to the left.
    EXPECT_EQ(enc(Ty::typeRep<qz::Either<Int, Bool>>()), app(app(eitherRep, intRep), boolRep));
    EXPECT_EQ(enc(Ty::someTypeRep<Bool>()), boolRep);
}

TEST(TypeRepEncoding, NestedTypesRoundTrip) {
    using Nested = std::vector<std::optional<std::function<Bool(Int)>>>;
    using Big = qz::Either<std::pair<Int, std::u32string>, std::function<Int(Bool, Char)>>;
    // A failed ASSERT inside the lambda leaves only the lambda, so the remaining types are still
    // tried. Writing the decoded value again catches a representation that compares equal but is
    // stored differently.
    auto roundTrip = [](const SomeTypeRep& r) {
        Bytes b = run(C::putTypeRep(r));
        auto o = decodeAs<SomeTypeRep>(b);
        ASSERT_TRUE(o.ok) << shown(r) << ": " << o.message;
        EXPECT_TRUE(*o.value == r) << shown(r) << " read as " << shown(*o.value);
        EXPECT_EQ(o.offset, static_cast<Int64>(b.size()));
        EXPECT_EQ(run(C::putTypeRep(*o.value)), b) << shown(r);
        EXPECT_EQ(shown(*o.value), shown(r));
    };
    roundTrip(Ty::someTypeRep<Nested>());
    roundTrip(Ty::someTypeRep<Big>());
    roundTrip(Ty::someTypeRep<std::tuple<Int, Bool, Char>>());
    roundTrip(Ty::someTypeRep<std::function<Bool(std::function<Int(Int)>)>>());
    roundTrip(Ty::someTypeRep<qz::MaybeF>());
    roundTrip(Ty::typeRepOfType());
    roundTrip(con(Ty::tyConTYPE()));
    // TYPE applied to something other than the lifted representation must be written out as an
    // application, not as the single byte for Type.
    roundTrip(Ty::mkTrApp(con(Ty::tyConTYPE()), Ty::runtimeRepTypeRep(RuntimeRep::TupleRep({RuntimeRep::IntRep(), RuntimeRep::LiftedRep()}))));
    // A linear function differs from an ordinary one only in its multiplicity, which therefore has
    // to survive the trip.
    roundTrip(Ty::mkTrFun(con(Ty::tyConOnePromoted()), Ty::someTypeRep<Int>(), Ty::someTypeRep<Bool>()));
    // Either with one of its two arguments: a representation need not be of kind Type.
    roundTrip(Ty::mkTrApp(con(Ty::TyCons::Either()), Ty::someTypeRep<Char>()));
    EXPECT_EQ(shown(Ty::someTypeRep<Nested>()), "[Maybe (Int -> Bool)]");

    // The statically typed instance: written as the representation, read back checked.
    expectCodec(Ty::typeRep<Nested>(), enc(Ty::someTypeRep<Nested>()));
    expectCodec(Ty::typeRep<Int>(), intRep);
    std::vector<Ty::TypeRep<Int>> reps{Ty::typeRep<Int>(), Ty::typeRep<Int>()};
    EXPECT_EQ(run(C::putList(reps)), cat({count(2), intRep, intRep}));
    EXPECT_EQ(run(C::putList(reps)), run(C::defaultPutList(reps)));
    std::vector<SomeTypeRep> some{Ty::someTypeRep<Bool>(), Ty::typeRepOfType()};
    // The short form is used inside lists as well, so the second element is one byte.
    EXPECT_EQ(run(C::putList(some)), cat({count(2), boolRep, {0x00}}));
}

TEST(TypeRepEncoding, TypeMismatch) {
    Bytes b = cat({intRep, {0x99}});
    // The representation is read to its end before it is compared with Bool. The failure is
    // therefore placed after all of intRep, with the following byte left unread.
    Outcome<Ty::TypeRep<Bool>> o = decodeAs<Ty::TypeRep<Bool>>(b);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.offset, static_cast<Int64>(intRep.size()));
    EXPECT_EQ(o.rest, Bytes{0x99});
    EXPECT_EQ(o.message,
              "Orviki.Zyntax.Binary: Type mismatch\n"
              "    Deserialized type: Int\n"
              "    Expected type:     Bool\n");
    // The type read is the element type of the one expected, and the comparison is of whole types.
    auto m = decodeAs<Ty::TypeRep<std::vector<std::optional<Int>>>>(app(maybeRep, intRep));
    EXPECT_EQ(m.message,
              "Orviki.Zyntax.Binary: Type mismatch\n"
              "    Deserialized type: Maybe Int\n"
              "    Expected type:     [Maybe Int]\n");
    // Failures of the representation reader pass through unchanged.
    expectFail<Ty::TypeRep<Int>>({0x03}, 1, "Orviki.Zyntax.Binary.getSomeTypeRep: Invalid SomeTypeRep\n");
    // Dropping three bytes leaves five of the closing eight-byte count, which cannot be taken in
    // part, so the offset is where that count begins.
    expectFail<Ty::TypeRep<Int>>(Bytes(intRep.begin(), intRep.end() - 3), static_cast<Int64>(intRep.size()) - 8, "not enough bytes");
}

TEST(TypeRepEncoding, InvalidTagsAndTruncation) {
    expectFail<SomeTypeRep>({0x03}, 1, "Orviki.Zyntax.Binary.getSomeTypeRep: Invalid SomeTypeRep\n");
    // The function part is the single byte for Type; 0xFF is the argument's tag, the third byte,
    // and the last byte is never reached.
    expectFail<SomeTypeRep>({0x02, 0x00, 0xFF, 0x00}, 3, "Orviki.Zyntax.Binary.getSomeTypeRep: Invalid SomeTypeRep\n");
    expectFail<SomeTypeRep>({}, 0, "not enough bytes");
    expectFail<SomeTypeRep>({0x02, 0x00}, 2, "not enough bytes");
    // A kind inside a constructor with a bad tag.
    Bytes bad = cat({{0x01}, tyConBytes("p", "M", "T", 0, {0x08})});
    // The kind's tag is the last byte of the input. It is refused before the count of kind
    // arguments is looked for, so the missing count does not change the message.
    expectFail<SomeTypeRep>(bad, static_cast<Int64>(bad.size()), "Orviki.Zyntax.Binary.putKindRep: invalid tag");
    // Every proper prefix of a representation runs out of input.
    Bytes full = enc(Ty::typeRep<std::optional<Int>>());
    // The lengths tried are 0, 7, 14 and so on up to 133. The whole is 134 bytes, so the last
    // prefix lacks only the final byte.
    for (std::size_t n = 0; n < full.size(); n += 7) {
        auto o = whole(C::getSomeTypeRep(), Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n)));
        EXPECT_FALSE(o.ok) << n;
        EXPECT_EQ(o.message, "not enough bytes") << n;
    }
}

TEST(TypeRepEncoding, KindChecksOfApplications) {
    const std::string nonArrowHeader = "Orviki.Zyntax.Binary.getSomeTypeRep: Applied non-arrow type\n";
    // TYPE ('BoxedRep 'Lifted) applied to itself.
    expectFail<SomeTypeRep>({0x02, 0x00, 0x00}, 3,
                            nonArrowHeader + "    Applied type: Type\n    To argument:  Type\n");
    // A function type is never a function part.
    Bytes fn = enc(Ty::someTypeRep<Bool(Int)>());
    Bytes fnApplied = app(fn, intRep);
    // The extra byte 0x07 shows that the failure comes before anything past the application is
    // read.
    expectFail<SomeTypeRep>(cat({fnApplied, {0x07}}), static_cast<Int64>(fnApplied.size()),
                            nonArrowHeader + "    Applied type: Int -> Bool\n    To argument:  Int\n");
    // An argument of another kind than the constructor expects.
    Bytes maybeMaybe = app(maybeRep, maybeRep);
    expectFail<SomeTypeRep>(maybeMaybe, static_cast<Int64>(maybeMaybe.size()),
                            "Orviki.Zyntax.Binary.getSomeTypeRep: Kind mismatch\n"
                            "    Found argument of kind:      Type -> Type\n"
                            "    Where the constructor:       Maybe\n"
                            "    Expects an argument of kind: Type\n");
    // The right kind: the application, written back to the same bytes.
    Bytes maybeInt = app(maybeRep, intRep);
    auto o = decodeAs<SomeTypeRep>(maybeInt);
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(shown(*o.value), "Maybe Int");
    EXPECT_EQ(run(C::putTypeRep(*o.value)), maybeInt);
    // A result whose kind is not Type: a constructor of kind Type -> 'Lifted.
    TyCon odd = Ty::mkTyCon(U"p", U"M", U"Odd", 0, Ty::KindRepFun{KindRep(), Ty::KindRepTyConApp{Ty::tyConLiftedPromoted(), {}}});
    Bytes oddInt = app(enc(con(odd)), intRep);
    // Int is an argument of the right kind here; what is refused is the result, since an
    // application has to have kind Type or a function kind to be written this way and 'Lifted is
    // neither.
    expectFail<SomeTypeRep>(oddInt, static_cast<Int64>(oddInt.size()), "Orviki.Zyntax.Binary.getSomeTypeRep: Kind mismatch\n");
}

TEST(TypeRepEncoding, KindVariablesAndMultiplicities) {
    // Proxy @k :: k -> Type, instantiated by its kind argument.
    TyCon proxy = Ty::mkTyCon(U"base", U"Data.Proxy", U"Proxy", 1, Ty::KindRepFun{Ty::KindRepVar{0}, KindRep()});
    // Proxy's kind argument is the kind of the type it will be applied to. For Maybe that is Type
    // -> Type, which turns the expected argument kind k into just that.
    SomeTypeRep proxyOfMaybe = Ty::mkTrCon(proxy, {Ty::typeRepKind(Ty::someTypeRep<qz::MaybeF>())});
    SomeTypeRep applied = Ty::mkTrApp(proxyOfMaybe, Ty::someTypeRep<qz::MaybeF>());
    Bytes b = run(C::putTypeRep(applied));
    auto o = decodeAs<SomeTypeRep>(b);
    ASSERT_TRUE(o.ok) << o.message;
    EXPECT_TRUE(*o.value == applied);
    EXPECT_EQ(shown(*o.value), "Proxy (Type -> Type) Maybe");
    // The same constructor at kind Type refuses Maybe.
    Bytes wrong = run(C::putTypeRep(Ty::mkTrApp(Ty::mkTrCon(proxy, {Ty::typeRepOfType()}), Ty::someTypeRep<qz::MaybeF>())));
    // mkTrApp builds the ill-kinded application and putTypeRep writes it; the reader is what
    // refuses it.
    expectFail<SomeTypeRep>(wrong, static_cast<Int64>(wrong.size()),
                            "Orviki.Zyntax.Binary.getSomeTypeRep: Kind mismatch\n"
                            "    Found argument of kind:      Type -> Type\n"
                            "    Where the constructor:       Proxy Type\n"
                            "    Expects an argument of kind: Type\n");
    // A kind that is a linear function is not the ordinary arrow.
    TyCon lin = Ty::mkTyCon(U"p", U"M", U"Lin", 1, Ty::KindRepVar{0});
    // Lin's kind is its kind variable, so this argument becomes the kind of Lin itself: Type %1 ->
    // Type.
    SomeTypeRep linKind = Ty::mkTrFun(con(Ty::tyConOnePromoted()), Ty::typeRepOfType(), Ty::typeRepOfType());
    Bytes linApp = run(C::putTypeRep(Ty::mkTrApp(Ty::mkTrCon(lin, {linKind}), Ty::someTypeRep<Int>())));
    expectFail<SomeTypeRep>(linApp, static_cast<Int64>(linApp.size()),
                            "Orviki.Zyntax.Binary.getSomeTypeRep: Applied non-arrow type\n"
                            "    Applied type: Lin (Type %1 -> Type)\n"
                            "    To argument:  Int\n");
    // A kind variable the constructor was not given makes no function kind: a failure, not a crash.
    TyCon stray = Ty::mkTyCon(U"p", U"M", U"Stray", 0, Ty::KindRepVar{5});
    Bytes strayApp = app(enc(con(stray)), intRep);
    // The kind refers to variable 5 while the constructor has no kind arguments at all, so the
    // lookup has nothing to find.
    expectFail<SomeTypeRep>(strayApp, static_cast<Int64>(strayApp.size()),
                            "Orviki.Zyntax.Binary.getSomeTypeRep: Applied non-arrow type\n"
                            "    Applied type: Stray\n"
                            "    To argument:  Int\n");
    // Constructors read with tag 1 keep their kind arguments unchecked.
    Bytes withArgs = cat({{0x01}, tyConBytes("p", "M", "K", 2, liftedKind), count(2), intRep, {0x00}});
    // K declares two kind variables that its kind never mentions, and is given Int and Type. Int
    // is not a kind, yet it is kept and shown.
    auto k = decodeAs<SomeTypeRep>(withArgs);
    ASSERT_TRUE(k.ok);
    EXPECT_EQ(shown(*k.value), "K Int Type");
}

TEST(TypeRepEncoding, NestingIsBounded) {
    const std::string tooDeep = "Orviki.Zyntax.Binary: type representation nested too deeply";
    // Applications nested deeper than the limit fail where the limit is crossed.
    Bytes deep(100000, 0x02);
    auto o = whole(C::getSomeTypeRep(), deep);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.message, tooDeep);
    // Each level costs one tag byte here. The levels within the limit consume one byte each, and
    // the next tag is consumed before its level is refused.
    EXPECT_EQ(o.offset, C::maxTypeRepNesting + 1);
    Bytes kinds(100000, 0x03);
    expectFail<KindRep>(kinds, C::maxTypeRepNesting + 1, tooDeep);
    Bytes tuples;
    // Each level is a tuple of one element, a tag and a count, nine bytes in all. For the depth
    // message to come first, the limit has to be below 2000.
    for (int j = 0; j < 2000; ++j) {
        Bytes level = cat({{0x01}, count(1)});
        tuples.insert(tuples.end(), level.begin(), level.end());
    }
    auto t = whole(C::get<RuntimeRep>(), tuples);
    EXPECT_FALSE(t.ok);
    EXPECT_EQ(t.message, tooDeep);
    // Just inside the limit, reading goes on until the input ends.
    EXPECT_EQ(decodeAs<KindRep>(Bytes(C::maxTypeRepNesting, 0x03)).message, "not enough bytes");
}


// The class and its dictionary constructor carry their type constructors, named in the class's
// module.
TEST(TypeRepClass, TheClassesOwnTypeConstructors) {
    struct Case {
        const TyCon& con;
        const char* name;
        const char* kind; // the kind variable, where there is one, at Int
    } cases[] = {
        {C::binaryTyCon(), "Binary", "Type -> Constraint"},
        {C::binaryConTyCon(), "'C:Binary", "(Int -> PutM ()) -> Get Int -> ([Int] -> PutM ()) -> Binary Int"},
        {C::gBinaryPutTyCon(), "GBinaryPut", "(Type -> Type) -> Constraint"},
        {C::gBinaryGetTyCon(), "GBinaryGet", "(Type -> Type) -> Constraint"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qz::toUtf8(Ty::tyConPackage(c.con)), "binary");
        EXPECT_EQ(qz::toUtf8(Ty::tyConModule(c.con)), "Data.Binary.Class");
        EXPECT_EQ(qz::toUtf8(Ty::tyConName(c.con)), c.name);
        std::vector<SomeTypeRep> kindArgs;
        // A constructor with one kind variable needs one argument before its kind can be worked
        // out. That is how Int gets into the kind expected of 'C:Binary.
        if (Ty::tyConKindArgs(c.con) == 1) kindArgs.push_back(con(Ty::TyCons::Int()));
        EXPECT_EQ(shown(Ty::typeRepKind(Ty::mkTrCon(c.con, kindArgs))), c.kind);
    }
}

} // namespace

}  // namespace typerep_test_cpp
