/*
 * Encodes and decodes runtime type representations as tagged bytes, and builds the type
 * constructors that describe the Binary classes themselves. The writers append recursively to one
 * Builder, which build turns into a Put; the readers bind on a tag byte and pick the decoder for
 * the fields that follow. Types contain type constructors, whose kinds contain further
 * constructors and runtime representations, so both sides are mutually recursive and must agree on
 * tags and field order. The readers pass a nesting depth down through all these levels, and a
 * decoded application is kind-checked before it is built.
 */
#include "Data/Binary/Class/TypeRep.hpp"

#include "qz/Utf8.hpp"

namespace qz::Data::Binary::Class {

namespace BB = qz::Data::ByteString::Builder;
using Ty::KindRep;
using Ty::RuntimeRep;
using Ty::SomeTypeRep;
using Ty::TyCon;

namespace {
// Leaving args out gives the bare constructor, as constraint() does.
KindRep con(const TyCon& c, std::vector<KindRep> args = {}) { return Ty::KindRepTyConApp{c, std::move(args)}; }
KindRep fun(KindRep a, KindRep b) { return Ty::KindRepFun{std::move(a), std::move(b)}; }
KindRep constraint() { return con(Ty::TyCons::Constraint()); }
// The decoder's and the encoder's type constructors, which the dictionary constructor's kind
// names (Put is PutM ()).
const TyCon& getTyCon() {
    // Built on first use and kept for the rest of the program, so the returned reference stays
    // valid.
    static const TyCon c = Ty::mkTyCon(U"binary", U"Data.Binary.Get.Internal", U"Get", 0, Ty::typeArrowsKindRep(1));
    return c;
}
const TyCon& putMTyCon() {
    static const TyCon c = Ty::mkTyCon(U"binary", U"Data.Binary.Put", U"PutM", 0, Ty::typeArrowsKindRep(1));
    return c;
}
} // namespace

const TyCon& binaryTyCon() {
    static const TyCon c = Ty::mkTyCon(U"binary", U"Data.Binary.Class", U"Binary", 0, fun(KindRep(), constraint()));
    return c;
}
const TyCon& binaryConTyCon() {
    // Spells the kind (t -> PutM ()) -> Get t -> ([t] -> PutM ()) -> Binary t. Variable 0 stands
    // for t, which is why this constructor is made with a count of 1 where the others here pass 0.
    // The fun calls nest to the right because each takes one argument and one result.
    static const TyCon c = [] {
        KindRep t = Ty::KindRepVar{0};
        KindRep put = con(putMTyCon(), {con(Ty::TyCons::Unit())});
        KindRep kind = fun(fun(t, put), fun(con(getTyCon(), {t}), fun(fun(con(Ty::TyCons::List(), {t}), put), con(binaryTyCon(), {t}))));
        return Ty::mkTyCon(U"binary", U"Data.Binary.Class", U"'C:Binary", 1, std::move(kind));
    }();
    return c;
}
const TyCon& gBinaryPutTyCon() {
    static const TyCon c =
        Ty::mkTyCon(U"binary", U"Data.Binary.Class", U"GBinaryPut", 0, fun(Ty::typeArrowsKindRep(1), constraint()));
    return c;
}
const TyCon& gBinaryGetTyCon() {
    static const TyCon c =
        Ty::mkTyCon(U"binary", U"Data.Binary.Class", U"GBinaryGet", 0, fun(Ty::typeArrowsKindRep(1), constraint()));
    return c;
}

// Shared by the four recursive readers through tooDeep, so the text does not tell which of them
// hit the limit.
std::string typeRepNestingMessage() { return "Orviki.Zyntax.Binary: type representation nested too deeply"; }

namespace {

// The three tag messages from here on are raised by the readers on an unknown tag byte, whatever
// function their text names.
const char* const runtimeRepTagMessage = "Orviki.Zyntax.Binary.putRuntimeRep: invalid tag";
const char* const typeLitSortTagMessage = "Orviki.Zyntax.Binary.putTypeLitSort: invalid tag";
const char* const kindRepTagMessage = "Orviki.Zyntax.Binary.putKindRep: invalid tag";
const char* const someTypeRepTagMessage = "Orviki.Zyntax.Binary.getSomeTypeRep: Invalid SomeTypeRep\n";
// Used where there is no pair of kinds to print: the argument's kind cannot be computed, or the
// result's kind is not itself of kind Type.
const char* const resultKindMessage = "Orviki.Zyntax.Binary.getSomeTypeRep: Kind mismatch\n";

// Failure messages are byte strings, so the shown type is converted to UTF-8 first.
std::string rendered(const SomeTypeRep& r) { return qz::toUtf8(Ty::showTypeRep(r)); }

// ---- writers ------------------------------------------------------------------------------------

// The stored tag of each RuntimeRep constructor, indexed by its position in the runtime's
// declaration; BoxedRep's tag is 3 plus its levity.
constexpr Word8 runtimeRepTag[] = {0, 1, 2, 3, 5, 12, 14, 16, 7, 6, 13, 15, 17, 8, 9, 10, 11};

// Mirrors getRuntimeRepAt: a tag or field changed here must change there too. Constructors with
// fields have their own cases; the rest write a single byte.
void putRuntimeRepInto(Builder& b, const RuntimeRep& r) {
    using C = RuntimeRep::Con;
    switch (r.con()) {
    case C::VecRep: {
        // The tag and the count's position are one 2-byte store; the element's position follows
        // on its own.
        Word8 count = static_cast<Word8>(r.vecCount());
        b += Builder::encoded(2, [count](Word8* p) {
            p[0] = 0;
            p[1] = count;
        });
        b += BB::word8(static_cast<Word8>(r.vecElem()));
        return;
    }
    case C::TupleRep:
    case C::SumRep:
        b += BB::word8(r.con() == C::TupleRep ? 1 : 2);
        b += countBuilder(r.reps().size());
        for (const RuntimeRep& x : r.reps()) putRuntimeRepInto(b, x);
        return;
    case C::BoxedRep:
        b += BB::word8(r.levity() == Ty::Levity::Lifted ? 3 : 4);
        return;
    default:
        // The table is indexed by the enumerator's numeric value, so reordering RuntimeRep::Con
        // without reordering the table would change the stored bytes.
        b += BB::word8(runtimeRepTag[static_cast<std::size_t>(r.con())]);
        return;
    }
}

// Declared ahead because a kind names type constructors and a type constructor carries a kind.
void putTyConInto(Builder& b, const TyCon& c);

// Both literal forms of a kind go through here, so they share tag 5 and one layout: the sort byte,
// then the text.
void putTypeLit(Builder& b, Ty::TypeLitSort s, const std::u32string& text) {
    b += BB::word8(5);
    b += BB::word8(static_cast<Word8>(s));
    Class::putInto(b, text);
}

// Writes the tag of the kind's alternative, then its parts in the order getKindRepAt reads them.
// Kinds nested inside follow directly, without a length or end mark, so the reader depends on the
// tags and counts alone to find where each part ends.
void putKindRepInto(Builder& b, const KindRep& k) {
    const auto& v = k.node().v;
    if (const auto* x = std::get_if<Ty::KindRepTyConApp>(&v)) {
        b += BB::word8(0);
        putTyConInto(b, x->tyCon);
        b += countBuilder(x->args.size());
        for (const KindRep& a : x->args) putKindRepInto(b, a);
    } else if (const auto* x = std::get_if<Ty::KindRepVar>(&v)) {
        // The tag and the variable are one 9-byte store.
        Int var = x->var;
        // One tag byte plus the 8-byte variable makes 9; writeFixed starts at p + 1 to leave the
        // tag in place.
        b += Builder::encoded(9, [var](Word8* p) {
            p[0] = 1;
            BinaryInstance<Int64>::writeFixed(var, p + 1);
        });
    } else if (const auto* x = std::get_if<Ty::KindRepApp>(&v)) {
        b += BB::word8(2);
        putKindRepInto(b, x->fun);
        putKindRepInto(b, x->arg);
    } else if (const auto* x = std::get_if<Ty::KindRepFun>(&v)) {
        b += BB::word8(3);
        putKindRepInto(b, x->arg);
        putKindRepInto(b, x->res);
    } else if (const auto* x = std::get_if<Ty::KindRepTYPE>(&v)) {
        b += BB::word8(4);
        putRuntimeRepInto(b, x->rep);
    } else if (const auto* x = std::get_if<Ty::KindRepTypeLitS>(&v)) {
        putTypeLit(b, x->sort, Ty::typeLitText(*x));
    } else {
        const auto& d = std::get<Ty::KindRepTypeLitD>(v);
        putTypeLit(b, d.sort, d.text);
    }
}

// Field order is package, module, name, kind argument count, kind. getTyConNames reads the first
// three and getTyConAt the last two.
void putTyConInto(Builder& b, const TyCon& c) {
    Class::putInto(b, Ty::tyConPackage(c));
    Class::putInto(b, Ty::tyConModule(c));
    Class::putInto(b, Ty::tyConName(c));
    b += BB::int64BE(Ty::tyConKindArgs(c));
    putKindRepInto(b, Ty::tyConKindRep(c));
}

// Tag 0 is Type itself, 1 a constructor with its kind arguments, 2 an application. The test for
// Type has to come before splitApp, or Type would be taken apart and written under one of the
// other tags.
void putTypeRepInto(Builder& b, const SomeTypeRep& r) {
    // TYPE ('BoxedRep 'Lifted) is always the single byte 0, never its application form.
    if (Ty::sameTypeRep(r, Ty::typeRepOfType())) {
        b += BB::word8(0);
        return;
    }
    Ty::AppOrCon s = Ty::splitApp(r);
    if (const auto* c = std::get_if<Ty::TrTyCon>(&s)) {
        b += BB::word8(1);
        putTyConInto(b, c->tyCon);
        b += countBuilder(c->kindVars.size());
        for (const SomeTypeRep& k : c->kindVars) putTypeRepInto(b, k);
        return;
    }
    const auto& a = std::get<Ty::TrApp>(s);
    b += BB::word8(2);
    // Function before argument: the reader needs the function's kind to check the argument. A
    // constructor T applied to a and b is written as 2, 2, T, a, b, the outer application first.
    putTypeRepInto(b, a.fun);
    putTypeRepInto(b, a.arg);
}

// Runs f on a fresh Builder before returning, so the callers' lambdas can capture their argument
// by reference.
template <class F>
Put build(F f) {
    Builder b;
    f(b);
    return P::tell(std::move(b));
}

// ---- readers -------------------------------------------------------------------------------------

template <class A>
Get<A> tooDeep() {
    // Reads no input: the decoder fails as soon as it is run.
    return G::fail<A>(typeRepNestingMessage());
}

// The deeper reader is requested inside the continuation, after a tag has been read. Calling it
// outside would build a decoder for every level up to the limit at once.
Get<RuntimeRep> getRuntimeRepAt(int depth) {
    if (depth > maxTypeRepNesting) return tooDeep<RuntimeRep>();
    return G::bindG(G::getWord8(), [depth](Word8 tag) -> Get<RuntimeRep> {
        using C = RuntimeRep::Con;
        switch (tag) {
        case 0:
            // The two positions as they are: one outside its enumeration raises only when the
            // field is asked for, so the decoder never fails on them.
            return G::liftA2<Word8, Word8>(
                [](Word8 c, Word8 e) { return RuntimeRep::VecRep(static_cast<Ty::VecCount>(c), static_cast<Ty::VecElem>(e)); },
                G::getWord8(), G::getWord8());
        case 1:
        case 2:
            // Tags 1 and 2 differ in the constructor alone. A tag 1, a count of 2 and the bytes 5
            // and 6 give TupleRep of IntRep and WordRep.
            return G::fmapG<std::vector<RuntimeRep>>(
                [tag](std::vector<RuntimeRep> rs) {
                    return tag == 1 ? RuntimeRep::TupleRep(std::move(rs)) : RuntimeRep::SumRep(std::move(rs));
                },
                getCountedElements<RuntimeRep>(getRuntimeRepAt(depth + 1)));
        default:
            break;
        }
        // Guards the table lookup below. Tags 0 to 2 have already returned, so what passes is 3 to
        // 17, or index 0 to 14 of the 15 decoders.
        if (tag >= 18) return G::fail<RuntimeRep>(runtimeRepTagMessage);
        // Tags 3 to 17 carry no fields: one shared decoder each.
        static const std::vector<Get<RuntimeRep>> fieldless = [] {
            static constexpr C byTag[] = {C::BoxedRep, C::BoxedRep, C::IntRep, C::WordRep, C::Int64Rep,
                                          C::Word64Rep, C::AddrRep, C::FloatRep, C::DoubleRep, C::Int8Rep,
                                          C::Word8Rep, C::Int16Rep, C::Word16Rep, C::Int32Rep, C::Word32Rep};
            std::vector<Get<RuntimeRep>> v;
            v.push_back(G::pure(RuntimeRep::BoxedRep(Ty::Levity::Lifted)));
            v.push_back(G::pure(RuntimeRep::BoxedRep(Ty::Levity::Unlifted)));
            // Starts at 2 because the two BoxedRep entries were pushed above with their levity.
            // Tag 5, for example, becomes index 2, IntRep.
            for (std::size_t j = 2; j < std::size(byTag); ++j) v.push_back(G::pure(RuntimeRep::nullary(byTag[j])));
            return v;
        }();
        return fieldless[tag - 3];
    });
}

Get<KindRep> getKindRepAt(int depth);

// Reads the three names first, which yields a maker holding them, then the count and the kind that
// complete the constructor. The names do not nest, so just the kind is read one level deeper.
Get<TyCon> getTyConAt(int depth) {
    if (depth > maxTypeRepNesting) return tooDeep<TyCon>();
    return G::bindG(getTyConNames(), [depth](TyConMaker mk) {
        return G::liftA2<Int, KindRep>([mk](Int n, KindRep k) { return mk(n, std::move(k)); }, getCount(),
                                       getKindRepAt(depth + 1));
    });
}

// A depth equal to maxTypeRepNesting is still accepted; the next level fails. The same counter
// continues through getTyConAt and getRuntimeRepAt, so alternating between kinds and constructors
// does not restart it.
Get<KindRep> getKindRepAt(int depth) {
    if (depth > maxTypeRepNesting) return tooDeep<KindRep>();
    return G::bindG(G::getWord8(), [depth](Word8 tag) -> Get<KindRep> {
        switch (tag) {
        case 0:
            return G::liftA2<TyCon, std::vector<KindRep>>(
                [](TyCon c, std::vector<KindRep> args) { return KindRep(Ty::KindRepTyConApp{std::move(c), std::move(args)}); },
                getTyConAt(depth + 1), getCountedElements<KindRep>(getKindRepAt(depth + 1)));
        case 1:
            return G::fmapG<Int>([](Int v) { return KindRep(Ty::KindRepVar{v}); }, getCount());
        case 2:
            return G::liftA2<KindRep, KindRep>(
                [](KindRep f, KindRep x) { return KindRep(Ty::KindRepApp{std::move(f), std::move(x)}); },
                getKindRepAt(depth + 1), getKindRepAt(depth + 1));
        case 3:
            return G::liftA2<KindRep, KindRep>(
                [](KindRep a, KindRep r) { return KindRep(Ty::KindRepFun{std::move(a), std::move(r)}); },
                getKindRepAt(depth + 1), getKindRepAt(depth + 1));
        case 4:
            return G::fmapG<RuntimeRep>([](RuntimeRep r) { return KindRep(Ty::KindRepTYPE{std::move(r)}); },
                                        getRuntimeRepAt(depth + 1));
        case 5:
            // The text is stored whatever the literal's sort, so decoding yields the
            // KindRepTypeLitD form even when the writer was given a KindRepTypeLitS.
            return G::liftA2<Ty::TypeLitSort, std::u32string>(
                [](Ty::TypeLitSort s, std::u32string t) { return KindRep(Ty::KindRepTypeLitD{s, std::move(t)}); },
                Class::get<Ty::TypeLitSort>(), Class::get<std::u32string>());
        default:
            return G::fail<KindRep>(kindRepTagMessage);
        }
    });
}

// The application of f to x, after the kind checks.
Get<SomeTypeRep> checkedApplication(const SomeTypeRep& f, const SomeTypeRep& x) {
    // A kind that cannot be computed (a kind variable the constructor was not given) fits nothing.
    std::optional<SomeTypeRep> k = Ty::typeRepKindMaybe(f);
    std::optional<Ty::TrFun> fn;
    if (k) fn = Ty::asFunction(*k);
    // Three cases end here: f's kind is unknown, it is not a function kind, or its multiplicity is
    // not Many. The test of fn comes first because the later ones dereference it.
    if (!fn || !Ty::sameTypeRep(fn->mult, Ty::trMany()))
        return G::fail<SomeTypeRep>("Orviki.Zyntax.Binary.getSomeTypeRep: Applied non-arrow type\n"
                                    "    Applied type: " + rendered(f) + "\n"
                                    "    To argument:  " + rendered(x) + "\n");
    std::optional<SomeTypeRep> kx = Ty::typeRepKindMaybe(x);
    if (!kx) return G::fail<SomeTypeRep>(resultKindMessage);
    // Both kinds are known by now, so the message can print the one found beside the one expected.
    if (!Ty::sameTypeRep(*kx, fn->arg))
        return G::fail<SomeTypeRep>("Orviki.Zyntax.Binary.getSomeTypeRep: Kind mismatch\n"
                                    "    Found argument of kind:      " + rendered(*kx) + "\n"
                                    "    Where the constructor:       " + rendered(f) + "\n"
                                    "    Expects an argument of kind: " + rendered(fn->arg) + "\n");
    // Tests the kind of the result kind, not the result kind itself. A partial application whose
    // kind is Type -> Type therefore passes, since that kind has kind Type.
    std::optional<SomeTypeRep> kr = Ty::typeRepKindMaybe(fn->res);
    if (!kr || !Ty::sameTypeRep(*kr, Ty::typeRepOfType())) return G::fail<SomeTypeRep>(resultKindMessage);
    return G::pure(Ty::mkTrAppChecked(f, x));
}

// Applications nest through their function side: a constructor applied to three arguments has its
// tag read at depth 3, its TyCon at depth 4 and that TyCon's kind at depth 5. The limit thus
// bounds argument lists as well as nested types.
Get<SomeTypeRep> getSomeTypeRepAt(int depth) {
    if (depth > maxTypeRepNesting) return tooDeep<SomeTypeRep>();
    return G::bindG(G::getWord8(), [depth](Word8 tag) -> Get<SomeTypeRep> {
        switch (tag) {
        case 0: {
            static const Get<SomeTypeRep> type = G::pure(Ty::typeRepOfType());
            return type;
        }
        case 1:
            return G::liftA2<TyCon, std::vector<SomeTypeRep>>(
                [](TyCon c, std::vector<SomeTypeRep> ks) { return Ty::mkTrCon(c, std::move(ks)); },
                getTyConAt(depth + 1), getCountedElements<SomeTypeRep>(getSomeTypeRepAt(depth + 1)));
        case 2: {
            // One decoder serves both halves, since each is a type one level down. Binding in
            // sequence, rather than combining with liftA2, lets the check itself return a failing
            // decoder.
            Get<SomeTypeRep> part = getSomeTypeRepAt(depth + 1);
            return G::bindG(part, [part](SomeTypeRep f) {
                return G::bindG(part, [f](SomeTypeRep x) { return checkedApplication(f, x); });
            });
        }
        default:
            return G::fail<SomeTypeRep>(someTypeRepTagMessage);
        }
    });
}

} // namespace

// ---- instances ------------------------------------------------------------------------------------

Put BinaryInstance<Ty::VecCount>::put(Ty::VecCount c) { return P::putWord8(static_cast<Word8>(c)); }
Get<Ty::VecCount> BinaryInstance<Ty::VecCount>::get() {
    // Converts through toEnumVecCount, whereas the VecRep case of getRuntimeRepAt casts its bytes
    // directly.
    static const Get<Ty::VecCount> g =
        G::fmapG<Word8>([](Word8 w) { return Ty::toEnumVecCount(w); }, G::getWord8());
    return g;
}

Put BinaryInstance<Ty::VecElem>::put(Ty::VecElem e) { return P::putWord8(static_cast<Word8>(e)); }
Get<Ty::VecElem> BinaryInstance<Ty::VecElem>::get() {
    static const Get<Ty::VecElem> g = G::fmapG<Word8>([](Word8 w) { return Ty::toEnumVecElem(w); }, G::getWord8());
    return g;
}

Put BinaryInstance<Ty::TypeLitSort>::put(Ty::TypeLitSort s) { return P::putWord8(static_cast<Word8>(s)); }
Get<Ty::TypeLitSort> BinaryInstance<Ty::TypeLitSort>::get() {
    static const Get<Ty::TypeLitSort> g = G::bindG(G::getWord8(), [](Word8 w) -> Get<Ty::TypeLitSort> {
        // Ordered by the enumerators' numeric values, because put stores that value as the byte.
        static const Get<Ty::TypeLitSort> sorts[] = {G::pure(Ty::TypeLitSort::TypeLitSymbol),
                                                     G::pure(Ty::TypeLitSort::TypeLitNat),
                                                     G::pure(Ty::TypeLitSort::TypeLitChar)};
        // Has to precede the lookup, as sorts holds entries for 0 to 2.
        if (w > 2) return G::fail<Ty::TypeLitSort>(typeLitSortTagMessage);
        return sorts[w];
    });
    return g;
}

Put BinaryInstance<RuntimeRep>::put(const RuntimeRep& r) {
    return build([&r](Builder& b) { putRuntimeRepInto(b, r); });
}
Get<RuntimeRep> BinaryInstance<RuntimeRep>::get() {
    // Nesting is counted from 0 at the value being decoded; the same representation inside a kind
    // starts at the depth reached there.
    static const Get<RuntimeRep> g = getRuntimeRepAt(0);
    return g;
}

Put BinaryInstance<KindRep>::put(const KindRep& k) {
    return build([&k](Builder& b) { putKindRepInto(b, k); });
}
Get<KindRep> BinaryInstance<KindRep>::get() {
    static const Get<KindRep> g = getKindRepAt(0);
    return g;
}

Put BinaryInstance<TyCon>::put(const TyCon& c) {
    return build([&c](Builder& b) { putTyConInto(b, c); });
}
Get<TyCon> BinaryInstance<TyCon>::get() {
    static const Get<TyCon> g = getTyConAt(0);
    return g;
}

// Returns a maker instead of a constructor, because the count and kind that mkTyCon also needs
// come later in the input. The decoder does not depend on the depth, so one shared copy serves
// every level.
Get<TyConMaker> getTyConNames() {
    static const Get<TyConMaker> g = [] {
        Get<std::u32string> str = Class::get<std::u32string>();
        return G::bindG(str, [str](std::u32string p) {
            // The package is already bound as p; the two uses of str read the module and then the
            // name.
            return G::liftA2<std::u32string, std::u32string>(
                [p](std::u32string m, std::u32string n) -> TyConMaker {
                    return [p, m = std::move(m), n = std::move(n)](Int count, KindRep k) {
                        return Ty::mkTyCon(p, m, n, count, std::move(k));
                    };
                },
                str, str);
        });
    }();
    return g;
}

Put putTypeRep(const SomeTypeRep& r) {
    return build([&r](Builder& b) { putTypeRepInto(b, r); });
}

Get<SomeTypeRep> getSomeTypeRep() {
    static const Get<SomeTypeRep> g = getSomeTypeRepAt(0);
    return g;
}

// The decoded type comes first in both the arguments and the text; swapping them would compile,
// since both have the same type.
std::string typeMismatchMessage(const SomeTypeRep& decoded, const SomeTypeRep& expected) {
    return "Orviki.Zyntax.Binary: Type mismatch\n"
           "    Deserialized type: " + rendered(decoded) + "\n"
           "    Expected type:     " + rendered(expected) + "\n";
}

// Reads a whole representation and succeeds if it equals the expected one, so the input has moved
// past it before a mismatch is reported. The expected type is captured by value because the
// decoder can run after this call has returned.
Get<SomeTypeRep> getExpectedTypeRep(SomeTypeRep expected) {
    return G::bindG(getSomeTypeRep(), [expected](SomeTypeRep r) -> Get<SomeTypeRep> {
        if (Ty::sameTypeRep(r, expected)) return G::pure(std::move(r));
        return G::fail<SomeTypeRep>(typeMismatchMessage(r, expected));
    });
}

} // namespace qz::Data::Binary::Class
