/*
 * Builds run-time descriptions of types and kinds, compares them, derives a type's kind and prints
 * it. A constructor carries its kind as a KindRep with numbered variables; instantiating that
 * gives a SomeTypeRep, so kinds and types share one representation. The mkTr functions hash the
 * fingerprints of the parts into that of the whole, and equality consults fingerprints before it
 * walks the structure. The runtime's own constructors are local statics, built on first use in
 * whatever order their kinds call for. Function types have their own node, which splitApp and
 * mkTrAppChecked convert to and from applications of FUN.
 */
#include "Data/Typeable.hpp"

#include "qz/Exception.hpp"
#include "qz/Stack.hpp"
#include "qz/Utf8.hpp"

#include <cstring>
#include <string>

namespace qz::Data::Typeable {

namespace {

// ---- fingerprints ---------------------------------------------------------------------------
//
// 128-bit FNV-1a over a canonical byte form: stable across runs and builds, so that equal
// names always give equal fingerprints.

using U128 = unsigned __int128;

// The arithmetic on U128 is unsigned, so each multiplication wraps modulo 2^128, which is the
// reduction the hash is defined with.
constexpr U128 fnvOffset() { return (U128(0x6c62272e07bb0142ULL) << 64) | U128(0x62b821756295c58dULL); }
constexpr U128 fnvPrime() { return (U128(1) << 88) | U128(0x13b); }

// A running hash. The order of the calls is part of the result, so a change to the order or number
// of fields fed in changes the fingerprints of everything built on them.
struct Fnv {
    U128 h = fnvOffset();
    // The xor comes before the multiplication; that order is what makes this the 1a variant.
    void byte(Word8 b) {
        h ^= b;
        h *= fnvPrime();
    }
    // Feeds the low byte first by shifting, not by reading memory, so the byte order of the
    // machine has no effect on the fingerprint.
    void word(Word64 w) {
        for (int j = 0; j < 8; ++j) byte(static_cast<Word8>(w >> (8 * j)));
    }
    // The length goes in before the characters, so neighbouring strings can't run together:
    // "ab","c" starts with length 2 and "a","bc" with length 1, though the joined characters are
    // the same.
    void text(const String& s) {
        word(s.size());
        for (Char c : s) word(static_cast<Word64>(c));
    }
    void fingerprint(const Fingerprint& f) {
        word(f.first);
        word(f.second);
    }
    Fingerprint result() const { return Fingerprint{static_cast<Word64>(h >> 64), static_cast<Word64>(h)}; }
};

// The leading 'C' marks a constructor name. The mkTr functions below start with 'K', 'A' and 'F',
// so input of one sort never equals input of another byte for byte.
Fingerprint nameFingerprint(const String& p, const String& m, const String& n) {
    Fnv f;
    f.byte('C');
    f.text(p);
    f.text(m);
    f.text(n);
    return f.result();
}

} // namespace

// ---- enumerations ----------------------------------------------------------------------------

namespace {
// The range in the message is inclusive: position 6 in an enumeration of size 6 gives "tag (6) is
// outside of enumeration's range (0,5)".
[[noreturn]] void toEnumError(const char* type, Int position, Int size) {
    error(std::string("toEnum{") + type + "}: tag (" + std::to_string(position) +
          ") is outside of enumeration's range (0," + std::to_string(size - 1) + ")");
}
} // namespace

// The range is tested before the cast because tcVecCountPromoted later uses the value as an index
// with no check of its own.
VecCount toEnumVecCount(Int position) {
    if (position < 0 || position >= vecCountSize) toEnumError("VecCount", position, vecCountSize);
    return static_cast<VecCount>(position);
}
VecElem toEnumVecElem(Int position) {
    if (position < 0 || position >= vecElemSize) toEnumError("VecElem", position, vecElemSize);
    return static_cast<VecElem>(position);
}

// ---- RuntimeRep ---------------------------------------------------------------------------------

namespace {
// One empty vector with static lifetime, so that reps() can return a reference even when a value
// holds no component list.
const std::vector<RuntimeRep>& noReps() {
    static const std::vector<RuntimeRep> none;
    return none;
}
} // namespace

RuntimeRep RuntimeRep::VecRep(VecCount c, VecElem e) {
    RuntimeRep r;
    r.con_ = Con::VecRep;
    r.vc_ = c;
    r.ve_ = e;
    return r;
}
// The components are held as a vector made non-const, so that the destructor, alone in
// holding it, may empty it.
RuntimeRep RuntimeRep::TupleRep(std::vector<RuntimeRep> reps) {
    RuntimeRep r;
    r.con_ = Con::TupleRep;
    r.reps_ = std::make_shared<std::vector<RuntimeRep>>(std::move(reps));
    return r;
}
RuntimeRep RuntimeRep::SumRep(std::vector<RuntimeRep> reps) {
    RuntimeRep r;
    r.con_ = Con::SumRep;
    r.reps_ = std::make_shared<std::vector<RuntimeRep>>(std::move(reps));
    return r;
}
RuntimeRep RuntimeRep::BoxedRep(Levity l) {
    RuntimeRep r;
    r.con_ = Con::BoxedRep;
    r.lev_ = l;
    return r;
}
// Refuses the constructors that carry fields, since their fields would be left at defaults nobody
// chose. An empty tuple is still made with TupleRep({}), not here.
RuntimeRep RuntimeRep::nullary(Con c) {
    if (c == Con::VecRep || c == Con::TupleRep || c == Con::SumRep || c == Con::BoxedRep)
        error("Data.Typeable.RuntimeRep.nullary: constructor with fields");
    RuntimeRep r;
    r.con_ = c;
    return r;
}
// A null list and an empty one look alike to callers. A reference into a held list is good no
// longer than some value holds that list.
const std::vector<RuntimeRep>& RuntimeRep::reps() const noexcept { return reps_ ? *reps_ : noReps(); }

RuntimeRep::~RuntimeRep() {
    // When other values share the list, dropping one reference destroys no component, so the
    // member's own destructor is enough.
    if (!reps_ || reps_.use_count() != 1) return;
    // Components held by this value alone are emptied into a work list before they go, so no
    // destructor below runs another one's.
    std::vector<std::shared_ptr<const std::vector<RuntimeRep>>> pending;
    // The move leaves reps_ null, so nothing remains for the member's destructor to do after this
    // body.
    pending.push_back(std::move(reps_));
    while (!pending.empty()) {
        std::shared_ptr<const std::vector<RuntimeRep>> v = std::move(pending.back());
        pending.pop_back();
        // Someone else still holds this list; its components must stay intact, and v merely gives
        // up its reference.
        if (v.use_count() != 1) continue;
        // Takes the child lists out before v dies at the end of the iteration. The components then
        // have null reps_ and their destructors return at once, so a tuple nested 100000 deep
        // costs that many turns of the loop and not that many nested calls.
        for (RuntimeRep& r : const_cast<std::vector<RuntimeRep>&>(*v))
            if (r.reps_) pending.push_back(std::move(r.reps_));
    }
}

// Constructors are compared first, so each case below may read the fields of its constructor on
// both sides. The default case is for fieldless constructors, where equal tags settle it.
bool operator==(const RuntimeRep& a, const RuntimeRep& b) {
    if (a.con_ != b.con_) return false;
    switch (a.con_) {
    case RuntimeRep::Con::VecRep:
        return a.vc_ == b.vc_ && a.ve_ == b.ve_;
    case RuntimeRep::Con::TupleRep:
    case RuntimeRep::Con::SumRep:
        // Comparing the vectors calls this operator again for each component, so the recursion
        // goes as deep as the representations nest.
        return qz::Stack::deep([&] { return a.reps() == b.reps(); });
    case RuntimeRep::Con::BoxedRep:
        return a.lev_ == b.lev_;
    default:
        return true;
    }
}

// ---- KindRep -------------------------------------------------------------------------------------

namespace {
template <class X>
std::shared_ptr<const KindRepNode> kindNode(X x) {
    return std::make_shared<const KindRepNode>(KindRepNode{std::move(x)});
}
} // namespace

// The default kind is Type, written as TYPE of the lifted representation. Its node is made once
// and shared, so default construction allocates only the first time, and kindEq can settle two
// such kinds by address. KindRepTYPE holds no KindRep, so building the static doesn't re-enter
// this constructor.
KindRep::KindRep() {
    static const std::shared_ptr<const KindRepNode> lifted = kindNode(KindRepTYPE{RuntimeRep::LiftedRep()});
    n_ = lifted;
}
KindRep::KindRep(KindRepTyConApp x) : n_(kindNode(std::move(x))) {}
KindRep::KindRep(KindRepVar x) : n_(kindNode(x)) {}
KindRep::KindRep(KindRepApp x) : n_(kindNode(std::move(x))) {}
KindRep::KindRep(KindRepFun x) : n_(kindNode(std::move(x))) {}
KindRep::KindRep(KindRepTYPE x) : n_(kindNode(std::move(x))) {}
KindRep::KindRep(KindRepTypeLitS x) : n_(kindNode(x)) {}
KindRep::KindRep(KindRepTypeLitD x) : n_(kindNode(std::move(x))) {}

// A null text reads as the empty literal.
String typeLitText(const KindRepTypeLitS& s) { return fromUtf8(s.text ? s.text : ""); }

namespace {
bool kindEq(const KindRep& a, const KindRep& b);

// Visits the left node while `other` holds the right one. get_if gives null when the right node is
// of another form, and that makes the answer false.
struct KindEq {
    const KindRepNode& other;
    bool operator()(const KindRepTyConApp& x) const {
        const auto* y = std::get_if<KindRepTyConApp>(&other.v);
        // The argument counts must agree before the loop, which indexes both lists with one
        // counter.
        if (!y || !(x.tyCon == y->tyCon) || x.args.size() != y->args.size()) return false;
        for (std::size_t j = 0; j < x.args.size(); ++j)
            if (!kindEq(x.args[j], y->args[j])) return false;
        return true;
    }
    bool operator()(const KindRepVar& x) const {
        const auto* y = std::get_if<KindRepVar>(&other.v);
        return y && x.var == y->var;
    }
    bool operator()(const KindRepApp& x) const {
        const auto* y = std::get_if<KindRepApp>(&other.v);
        return y && kindEq(x.fun, y->fun) && kindEq(x.arg, y->arg);
    }
    bool operator()(const KindRepFun& x) const {
        const auto* y = std::get_if<KindRepFun>(&other.v);
        return y && kindEq(x.arg, y->arg) && kindEq(x.res, y->res);
    }
    bool operator()(const KindRepTYPE& x) const {
        const auto* y = std::get_if<KindRepTYPE>(&other.v);
        return y && x.rep == y->rep;
    }
    // The two literal forms stand for the same literal when sort and text agree.
    bool lit(TypeLitSort s, const String& t) const {
        if (const auto* y = std::get_if<KindRepTypeLitD>(&other.v)) return s == y->sort && t == y->text;
        if (const auto* y = std::get_if<KindRepTypeLitS>(&other.v)) return s == y->sort && t == typeLitText(*y);
        return false;
    }
    bool operator()(const KindRepTypeLitS& x) const { return lit(x.sort, typeLitText(x)); }
    bool operator()(const KindRepTypeLitD& x) const { return lit(x.sort, x.text); }
};

// Shared nodes are equal by address and need no walk. Otherwise this and KindEq call each other
// down the tree, which is why it is declared ahead of the visitor.
bool kindEq(const KindRep& a, const KindRep& b) {
    if (&a.node() == &b.node()) return true;
    return std::visit(KindEq{b.node()}, a.node().v);
}
} // namespace

bool operator==(const KindRep& a, const KindRep& b) { return kindEq(a, b); }

// Wraps from the right: arity 2 starts with Type, then makes Type -> Type, then Type -> Type ->
// Type. An arity of zero or less gives plain Type.
KindRep typeArrowsKindRep(Int arity) {
    KindRep k;
    for (Int j = 0; j < arity; ++j) k = KindRepFun{KindRep(), k};
    return k;
}

// ---- TyCon --------------------------------------------------------------------------------------

struct TyCon::Data {
    String package;
    String module;
    String name;
    // How many kind variables the constructor takes. KindRepVar numbers in `kind` count from 0, so
    // they are expected to stay below this.
    Int kindArgs;
    KindRep kind;
    // Derived from the three names alone; kindArgs and kind have no part in it.
    Fingerprint fingerprint;
};

TyCon mkTyCon(String package, String module, String name, Int kindArgs, KindRep kind) {
    // Has to be computed before the next statement, which moves the three strings away.
    Fingerprint fp = nameFingerprint(package, module, name);
    return TyCon(std::make_shared<const TyCon::Data>(
        TyCon::Data{std::move(package), std::move(module), std::move(name), kindArgs, std::move(kind), fp}));
}

// A default constructor handle is the unit type's, so d_ is set and the accessors can dereference
// it without a test. Unit itself is made by mkTyCon and doesn't come back through here.
TyCon::TyCon() : TyCon(TyCons::Unit()) {}
const String& TyCon::package() const noexcept { return d_->package; }
const String& TyCon::module() const noexcept { return d_->module; }
const String& TyCon::name() const noexcept { return d_->name; }
Int TyCon::kindArgs() const noexcept { return d_->kindArgs; }
const KindRep& TyCon::kind() const noexcept { return d_->kind; }
const Fingerprint& TyCon::fingerprint() const noexcept { return d_->fingerprint; }

// Identity is package, module and name. Two constructors with the same names but different kinds
// count as equal, so a name must not be registered with two kinds. The fingerprint test rejects
// most unequal pairs before any string is compared.
bool operator==(const TyCon& a, const TyCon& b) {
    if (a.d_ == b.d_) return true;
    return a.d_->fingerprint == b.d_->fingerprint && a.d_->name == b.d_->name && a.d_->module == b.d_->module &&
           a.d_->package == b.d_->package;
}

// ---- the runtime's constructors ----------------------------------------------------------------
//
// The names under which this runtime registers its own types.

namespace {
// These spellings go into the fingerprints, so changing one changes the fingerprint of each
// constructor registered under it and of all types built from those.
constexpr const char32_t* pkgPrim = U"orvik-prim";
constexpr const char32_t* pkgBase = U"base";
constexpr const char32_t* modTypes = U"Orvik.Types";
constexpr const char32_t* modPrim = U"Orvik.Prim";
constexpr const char32_t* modTuple = U"Orvik.Tuple";

KindRep conKind(const TyCon& c) { return KindRepTyConApp{c, {}}; }
KindRep arrow(KindRep a, KindRep b) { return KindRepFun{std::move(a), std::move(b)}; }

// Defines an accessor whose constructor is built on the first call, so a KIND expression may call
// other accessors regardless of their order in the source. Those calls must not form a cycle,
// since a local static can't be re-entered during its own initialization. A KIND with commas
// inside braces needs parentheses round it, as for tcNilPromoted, because the preprocessor splits
// arguments at commas that only braces enclose.
#define QZ_TYCON(FN, PKG, MOD, NAME, NKV, KIND)                                                    \
    const TyCon& FN() {                                                                            \
        static const TyCon c = mkTyCon(PKG, MOD, NAME, NKV, KIND);                                 \
        return c;                                                                                  \
    }

// KindRep() as the last argument means the kind Type, so these constructors take no arguments.
QZ_TYCON(tcRuntimeRep, pkgPrim, modTypes, U"RuntimeRep", 0, KindRep())
QZ_TYCON(tcLevity, pkgPrim, modTypes, U"Levity", 0, KindRep())
QZ_TYCON(tcVecCount, pkgPrim, modTypes, U"VecCount", 0, KindRep())
QZ_TYCON(tcVecElem, pkgPrim, modTypes, U"VecElem", 0, KindRep())
QZ_TYCON(tcMultiplicity, pkgPrim, modTypes, U"Multiplicity", 0, KindRep())
QZ_TYCON(tcSymbol, pkgPrim, modTypes, U"Symbol", 0, KindRep())
QZ_TYCON(tcUnlifted, pkgPrim, modTypes, U"'Unlifted", 0, conKind(tcLevity()))
QZ_TYCON(tcVecRep, pkgPrim, modTypes, U"'VecRep", 0,
         arrow(conKind(tcVecCount()), arrow(conKind(tcVecElem()), conKind(tcRuntimeRep()))))
// The promoted list constructors, polymorphic in the element kind (kind variable 0).
QZ_TYCON(tcNilPromoted, pkgPrim, modTypes, U"'[]", 1, (KindRepTyConApp{TyCons::List(), {KindRepVar{0}}}))
QZ_TYCON(tcConsPromoted, pkgPrim, modTypes, U"':", 1,
         arrow(KindRepVar{0}, arrow(KindRepTyConApp{TyCons::List(), {KindRepVar{0}}},
                                    KindRepTyConApp{TyCons::List(), {KindRepVar{0}}})))
QZ_TYCON(tcTupleRep, pkgPrim, modTypes, U"'TupleRep", 0,
         arrow(KindRepTyConApp{TyCons::List(), {conKind(tcRuntimeRep())}}, conKind(tcRuntimeRep())))
QZ_TYCON(tcSumRep, pkgPrim, modTypes, U"'SumRep", 0,
         arrow(KindRepTyConApp{TyCons::List(), {conKind(tcRuntimeRep())}}, conKind(tcRuntimeRep())))

// The fieldless RuntimeRep constructors, promoted, indexed by Con.
const TyCon& tcRepPromoted(RuntimeRep::Con c) {
    static const std::vector<TyCon> cons = [] {
        // The order must follow the enumerators of Con, as the value of c is the index and
        // operator[] checks nothing. The first four have fields and runtimeRepTypeRep deals with
        // them before it would come here; their entries keep the later ones in position.
        static const char32_t* const names[] = {
            U"'VecRep", U"'TupleRep", U"'SumRep", U"'BoxedRep", U"'IntRep", U"'Int8Rep", U"'Int16Rep",
            U"'Int32Rep", U"'Int64Rep", U"'WordRep", U"'Word8Rep", U"'Word16Rep", U"'Word32Rep",
            U"'Word64Rep", U"'AddrRep", U"'FloatRep", U"'DoubleRep"};
        std::vector<TyCon> v;
        for (const char32_t* n : names) v.push_back(mkTyCon(pkgPrim, modTypes, n, 0, conKind(tcRuntimeRep())));
        return v;
    }();
    return cons[static_cast<std::size_t>(c)];
}
const TyCon& tcVecCountPromoted(VecCount c) {
    static const std::vector<TyCon> cons = [] {
        // The names stand in enumerator order, since the cast of c picks the entry.
        static const char32_t* const names[] = {U"'Vec2", U"'Vec4", U"'Vec8", U"'Vec16", U"'Vec32", U"'Vec64"};
        std::vector<TyCon> v;
        for (const char32_t* n : names) v.push_back(mkTyCon(pkgPrim, modTypes, n, 0, conKind(tcVecCount())));
        return v;
    }();
    return cons[static_cast<std::size_t>(c)];
}
const TyCon& tcVecElemPromoted(VecElem e) {
    static const std::vector<TyCon> cons = [] {
        // In enumerator order as well; an entry put in the wrong place would describe one element
        // type under another's name.
        static const char32_t* const names[] = {
            U"'Int8ElemRep", U"'Int16ElemRep", U"'Int32ElemRep", U"'Int64ElemRep", U"'Word8ElemRep",
            U"'Word16ElemRep", U"'Word32ElemRep", U"'Word64ElemRep", U"'FloatElemRep", U"'DoubleElemRep"};
        std::vector<TyCon> v;
        for (const char32_t* n : names) v.push_back(mkTyCon(pkgPrim, modTypes, n, 0, conKind(tcVecElem())));
        return v;
    }();
    return cons[static_cast<std::size_t>(e)];
}
} // namespace

// TYPE takes a runtime representation and gives a kind: RuntimeRep -> Type. Type itself is this
// constructor applied to 'BoxedRep 'Lifted.
QZ_TYCON(tyConTYPE, pkgPrim, modPrim, U"TYPE", 0, arrow(conKind(tcRuntimeRep()), KindRep()))
QZ_TYCON(tyConBoxedRepPromoted, pkgPrim, modTypes, U"'BoxedRep", 0, arrow(conKind(tcLevity()), conKind(tcRuntimeRep())))
QZ_TYCON(tyConLiftedPromoted, pkgPrim, modTypes, U"'Lifted", 0, conKind(tcLevity()))
QZ_TYCON(tyConManyPromoted, pkgPrim, modTypes, U"'Many", 0, conKind(tcMultiplicity()))
QZ_TYCON(tyConOnePromoted, pkgPrim, modTypes, U"'One", 0, conKind(tcMultiplicity()))
// FUN @m @r1 @r2 :: TYPE r1 -> TYPE r2 -> Type; the multiplicity is kind variable 0.
QZ_TYCON(tyConFUN, pkgPrim, modPrim, U"FUN", 3,
         arrow(KindRepApp{conKind(tyConTYPE()), KindRepVar{1}}, arrow(KindRepApp{conKind(tyConTYPE()), KindRepVar{2}}, KindRep())))

namespace TyCons {
// Within this namespace Int, Word, Char and the like name functions and hide the types of the same
// name, so the macro's text must not mention those types. typeArrowsKindRep(n) is the kind of a
// constructor with n ordinary arguments; the primitives whose values aren't lifted spell out their
// result kind with KindRepTYPE.
QZ_TYCON(Int, pkgPrim, modTypes, U"Int", 0, KindRep())
QZ_TYCON(Word, pkgPrim, modTypes, U"Word", 0, KindRep())
QZ_TYCON(Int8, pkgBase, U"Orvik.Int", U"Int8", 0, KindRep())
QZ_TYCON(Int16, pkgBase, U"Orvik.Int", U"Int16", 0, KindRep())
QZ_TYCON(Int32, pkgBase, U"Orvik.Int", U"Int32", 0, KindRep())
QZ_TYCON(Word8, pkgBase, U"Orvik.Word", U"Word8", 0, KindRep())
QZ_TYCON(Word16, pkgBase, U"Orvik.Word", U"Word16", 0, KindRep())
QZ_TYCON(Word32, pkgBase, U"Orvik.Word", U"Word32", 0, KindRep())
QZ_TYCON(Char, pkgPrim, modTypes, U"Char", 0, KindRep())
QZ_TYCON(Bool, pkgPrim, modTypes, U"Bool", 0, KindRep())
QZ_TYCON(Double, pkgPrim, modTypes, U"Double", 0, KindRep())
QZ_TYCON(Float, pkgPrim, modTypes, U"Float", 0, KindRep())
QZ_TYCON(Unit, pkgPrim, modTuple, U"()", 0, KindRep())
QZ_TYCON(Ordering, pkgPrim, modTypes, U"Ordering", 0, KindRep())
QZ_TYCON(List, pkgPrim, modTypes, U"[]", 0, typeArrowsKindRep(1))
QZ_TYCON(Maybe, pkgBase, U"Orvik.Maybe", U"Maybe", 0, typeArrowsKindRep(1))
QZ_TYCON(Either, pkgBase, U"Data.Either", U"Either", 0, typeArrowsKindRep(2))
QZ_TYCON(Tuple2, pkgPrim, modTuple, U"(,)", 0, typeArrowsKindRep(2))
QZ_TYCON(Tuple3, pkgPrim, modTuple, U"(,,)", 0, typeArrowsKindRep(3))
QZ_TYCON(Identity, pkgBase, U"Data.Functor.Identity", U"Identity", 0, typeArrowsKindRep(1))
QZ_TYCON(Constraint, pkgPrim, modTypes, U"Constraint", 0, KindRep())
QZ_TYCON(RealWorld, pkgPrim, modPrim, U"RealWorld", 0, KindRep())
QZ_TYCON(StatePrim, pkgPrim, modPrim, U"State#", 0, arrow(KindRep(), KindRepTYPE{RuntimeRep::TupleRep({})}))
QZ_TYCON(ByteArrayPrim, pkgPrim, modPrim, U"ByteArray#", 0, KindRepTYPE{RuntimeRep::BoxedRep(Levity::Unlifted)})
QZ_TYCON(WordPrim, pkgPrim, modPrim, U"Word#", 0, KindRepTYPE{RuntimeRep::WordRep()})
QZ_TYCON(Natural, U"orvik-bignum", U"Orvik.Num.Natural", U"Natural", 0, KindRep())
QZ_TYCON(MutableByteArrayPrim, pkgPrim, modPrim, U"MutableByteArray#", 0,
         arrow(KindRep(), KindRepTYPE{RuntimeRep::BoxedRep(Levity::Unlifted)}))
QZ_TYCON(ForeignPtr, pkgBase, U"Orvik.ForeignPtr", U"ForeignPtr", 0, typeArrowsKindRep(1))
QZ_TYCON(TVar, pkgBase, U"Orvik.Conc.Sync", U"TVar", 0, typeArrowsKindRep(1))
QZ_TYCON(MVar, pkgBase, U"Orvik.MVar", U"MVar", 0, typeArrowsKindRep(1))
QZ_TYCON(Handle, pkgBase, U"Orvik.IO.Handle.Types", U"Handle", 0, KindRep())
QZ_TYCON(ExitCode, pkgBase, U"Orvik.IO.Exception", U"ExitCode", 0, KindRep())
QZ_TYCON(CPid, pkgBase, U"System.Posix.Types", U"CPid", 0, KindRep())
QZ_TYCON(CGid, pkgBase, U"System.Posix.Types", U"CGid", 0, KindRep())
QZ_TYCON(CUid, pkgBase, U"System.Posix.Types", U"CUid", 0, KindRep())
} // namespace TyCons

#undef QZ_TYCON

// ---- type representations ----------------------------------------------------------------------

namespace {
// Trusts the caller that fp was computed from the very parts in v; sameTypeRep answers false on
// differing fingerprints without looking further.
std::shared_ptr<const TypeRepNode> repNode(Fingerprint fp, std::variant<TrTyCon, TrApp, TrFun> v) {
    return std::make_shared<const TypeRepNode>(TypeRepNode{fp, std::move(v)});
}
} // namespace

// The default representation is Type, so n_ is set from the start and node() has something to
// refer to.
SomeTypeRep::SomeTypeRep() : SomeTypeRep(typeRepOfType()) {}
const Fingerprint& SomeTypeRep::fingerprint() const noexcept { return n_->fingerprint; }

// Shared nodes are equal at once and differing fingerprints end the comparison at the root. The
// full walk is left for equal trees that were built separately.
bool sameTypeRep(const SomeTypeRep& a, const SomeTypeRep& b) {
    const TypeRepNode& x = a.node();
    const TypeRepNode& y = b.node();
    if (&x == &y) return true;
    // The index test also guarantees that the std::get calls on y below find the same alternative
    // as in x.
    if (!(x.fingerprint == y.fingerprint) || x.v.index() != y.v.index()) return false;
    // Equal fingerprints: confirm the structure, so that equality never rests on the hash alone.
    if (const auto* c = std::get_if<TrTyCon>(&x.v)) {
        const auto& d = std::get<TrTyCon>(y.v);
        if (!(c->tyCon == d.tyCon) || c->kindVars.size() != d.kindVars.size()) return false;
        for (std::size_t j = 0; j < c->kindVars.size(); ++j)
            if (!sameTypeRep(c->kindVars[j], d.kindVars[j])) return false;
        return true;
    }
    if (const auto* p = std::get_if<TrApp>(&x.v)) {
        const auto& q = std::get<TrApp>(y.v);
        return sameTypeRep(p->fun, q.fun) && sameTypeRep(p->arg, q.arg);
    }
    const auto& f = std::get<TrFun>(x.v);
    const auto& g = std::get<TrFun>(y.v);
    return sameTypeRep(f.mult, g.mult) && sameTypeRep(f.arg, g.arg) && sameTypeRep(f.res, g.res);
}

bool operator==(const SomeTypeRep& a, const SomeTypeRep& b) { return sameTypeRep(a, b); }

// The number of kind arguments is hashed along with their fingerprints, so the same constructor at
// different kinds gives different representations.
SomeTypeRep mkTrCon(const TyCon& c, std::vector<SomeTypeRep> kindVars) {
    Fnv f;
    f.byte('K');
    f.fingerprint(c.fingerprint());
    f.word(kindVars.size());
    for (const SomeTypeRep& k : kindVars) f.fingerprint(k.fingerprint());
    return SomeTypeRep(repNode(f.result(), TrTyCon{c, std::move(kindVars)}));
}

// Applies without looking at what fn is. Completing FUN with its second argument here would give
// an application node, which is not equal to the TrFun for the same type; mkTrAppChecked avoids
// that.
SomeTypeRep mkTrApp(const SomeTypeRep& fn, const SomeTypeRep& x) {
    Fnv f;
    f.byte('A');
    f.fingerprint(fn.fingerprint());
    f.fingerprint(x.fingerprint());
    return SomeTypeRep(repNode(f.result(), TrApp{fn, x}));
}

// The order multiplicity, argument, result is significant: Int -> Bool and Bool -> Int must hash
// differently.
SomeTypeRep mkTrFun(const SomeTypeRep& mult, const SomeTypeRep& arg, const SomeTypeRep& res) {
    Fnv f;
    f.byte('F');
    f.fingerprint(mult.fingerprint());
    f.fingerprint(arg.fingerprint());
    f.fingerprint(res.fingerprint());
    return SomeTypeRep(repNode(f.result(), TrFun{mult, arg, res}));
}

SomeTypeRep mkTrAppChecked(const SomeTypeRep& fn, const SomeTypeRep& x) {
    // (FUN m r1 r2) a applied to b is the function type a -> b of multiplicity m.
    if (const auto* app = std::get_if<TrApp>(&fn.node().v)) {
        if (const auto* con = std::get_if<TrTyCon>(&app->fun.node().v)) {
            // For FUN with kind arguments m, r1, r2 applied to Int, then to Bool, this gives the
            // node for Int -> Bool with multiplicity m. The representations r1 and r2 are dropped,
            // as splitApp can work them out again from the kinds of argument and result. The size
            // test guards the index and lets a FUN without its three kind arguments stay an
            // ordinary application.
            if (con->tyCon == tyConFUN() && con->kindVars.size() == 3) return mkTrFun(con->kindVars[0], app->arg, x);
        }
    }
    return mkTrApp(fn, x);
}

// The one shared node for Type, that is TYPE ('BoxedRep 'Lifted). It is put together from
// constructors with explicit parts, so it never needs the default SomeTypeRep, which would call
// back here.
const SomeTypeRep& typeRepOfType() {
    static const SomeTypeRep t = mkTrApp(mkTrCon(tyConTYPE(), {}),
                                         mkTrApp(mkTrCon(tyConBoxedRepPromoted(), {}), mkTrCon(tyConLiftedPromoted(), {})));
    return t;
}

const SomeTypeRep& trMany() {
    static const SomeTypeRep m = mkTrCon(tyConManyPromoted(), {});
    return m;
}

namespace {
// r of a kind TYPE r; 'BoxedRep 'Lifted for anything else.
SomeTypeRep runtimeRepOfKind(const std::optional<SomeTypeRep>& kind) {
    // A type whose kind can't be worked out is treated as lifted, so splitting a function type
    // doesn't fail.
    if (!kind) return runtimeRepTypeRep(RuntimeRep::LiftedRep());
    if (const auto* app = std::get_if<TrApp>(&kind->node().v)) {
        if (const auto* con = std::get_if<TrTyCon>(&app->fun.node().v))
            if (con->tyCon == tyConTYPE()) return app->arg;
    }
    return runtimeRepTypeRep(RuntimeRep::LiftedRep());
}
} // namespace

AppOrCon splitApp(const SomeTypeRep& r) {
    const TypeRepNode& n = r.node();
    if (const auto* c = std::get_if<TrTyCon>(&n.v)) return *c;
    if (const auto* a = std::get_if<TrApp>(&n.v)) return *a;
    // A function type is shown to callers as an application: Int -> Bool splits into FUN 'Many r1
    // r2 applied to Int, and Bool, with both representations 'BoxedRep 'Lifted. This undoes
    // mkTrAppChecked, and code that takes types apart needs no separate case for functions.
    const auto& f = std::get<TrFun>(n.v);
    SomeTypeRep ra = runtimeRepOfKind(typeRepKindMaybe(f.arg));
    SomeTypeRep rb = runtimeRepOfKind(typeRepKindMaybe(f.res));
    SomeTypeRep bare = mkTrCon(tyConFUN(), {f.mult, ra, rb});
    return TrApp{mkTrApp(bare, f.arg), f.res};
}

// Peels arguments from the outside in, so they arrive last first and are reversed at the end:
// Either Int Bool collects Bool, Int and returns Int, Bool. For a function type the head is FUN
// with argument and result as the two arguments. Kind arguments of the head are not returned.
std::pair<TyCon, std::vector<SomeTypeRep>> splitApps(const SomeTypeRep& r) {
    std::vector<SomeTypeRep> args;
    SomeTypeRep cur = r;
    for (;;) {
        AppOrCon s = splitApp(cur);
        if (auto* a = std::get_if<TrApp>(&s)) {
            args.push_back(a->arg);
            cur = a->fun;
            continue;
        }
        std::vector<SomeTypeRep> inOrder(args.rbegin(), args.rend());
        return {std::get<TrTyCon>(s).tyCon, std::move(inOrder)};
    }
}

TyCon typeRepTyCon(const SomeTypeRep& r) { return splitApps(r).first; }

// Looks at the node form alone, so a FUN that still lacks an argument gives nullopt.
std::optional<TrFun> asFunction(const SomeTypeRep& r) {
    if (const auto* f = std::get_if<TrFun>(&r.node().v)) return *f;
    return std::nullopt;
}

std::optional<SomeTypeRep> typeRepKindMaybe(const SomeTypeRep& r) {
    // The spine is walked iteratively: the kind of f x is the result kind of f's kind.
    std::size_t apps = 0;
    // The raw pointer stays valid because r holds the whole tree during the walk.
    const TypeRepNode* n = &r.node();
    while (const auto* a = std::get_if<TrApp>(&n->v)) {
        ++apps;
        n = &a->fun.node();
    }
    // A complete function type has kind Type and takes no arguments, so one at the head of an
    // application is ill-kinded.
    if (std::get_if<TrFun>(&n->v)) {
        if (apps == 0) return typeRepOfType();
        return std::nullopt;
    }
    const auto& c = std::get<TrTyCon>(n->v);
    std::optional<SomeTypeRep> k = instantiateKindRepMaybe(c.kindVars, c.tyCon.kind());
    // Drops one arrow for each argument: Either has kind Type -> Type -> Type, so Either Int, with
    // apps 1, ends at Type -> Type. Running out of arrows gives nullopt. Argument kinds are not
    // compared with the parameter kinds.
    for (std::size_t j = 0; k && j < apps; ++j) {
        const auto* f = std::get_if<TrFun>(&k->node().v);
        if (!f) return std::nullopt;
        // f points into the node that k holds, so the result is copied out before k is replaced
        // and that node may be released.
        SomeTypeRep next = f->res;
        k = std::move(next);
    }
    return k;
}

// Turns a missing kind into an error. The message can be rendered because showTypeable uses
// typeRepKindMaybe, not this function, and so can't end up here again.
SomeTypeRep typeRepKind(const SomeTypeRep& r) {
    std::optional<SomeTypeRep> k = typeRepKindMaybe(r);
    if (!k) error("Data.Typeable.typeRepKind: ill-kinded representation " + toUtf8(showTypeRep(r)));
    return std::move(*k);
}

SomeTypeRep runtimeRepTypeRep(const RuntimeRep& r) {
    using C = RuntimeRep::Con;
    switch (r.con()) {
    case C::BoxedRep: {
        if (r.levity() == Levity::Lifted) {
            // The lifted representation is kept as one shared node, so repeated requests allocate
            // nothing and compare equal by address.
            static const SomeTypeRep lifted = mkTrApp(mkTrCon(tyConBoxedRepPromoted(), {}), mkTrCon(tyConLiftedPromoted(), {}));
            return lifted;
        }
        return mkTrApp(mkTrCon(tyConBoxedRepPromoted(), {}), mkTrCon(tcUnlifted(), {}));
    }
    case C::VecRep:
        return mkTrApp(mkTrApp(mkTrCon(tcVecRep(), {}), mkTrCon(tcVecCountPromoted(r.vecCount()), {})),
                       mkTrCon(tcVecElemPromoted(r.vecElem()), {}));
    case C::TupleRep:
    case C::SumRep: {
        SomeTypeRep elemKind = mkTrCon(tcRuntimeRep(), {});
        // The promoted list constructors are polymorphic, so both receive RuntimeRep as their kind
        // argument; without it typeRepKindMaybe couldn't resolve variable 0 in their kinds.
        SomeTypeRep list = mkTrCon(tcNilPromoted(), {elemKind});
        SomeTypeRep cons = mkTrCon(tcConsPromoted(), {elemKind});
        const auto& reps = r.reps();
        // Conses from the last component to the first, so the list comes out in order: IntRep and
        // WordRep give ': 'IntRep (': 'WordRep '[]). The test reads j before decrementing it,
        // which ends the loop at zero without wrapping the unsigned index; with no components the
        // list stays '[].
        for (std::size_t j = reps.size(); j-- > 0;) list = mkTrApp(mkTrApp(cons, runtimeRepTypeRep(reps[j])), list);
        return mkTrApp(mkTrCon(r.con() == C::TupleRep ? tcTupleRep() : tcSumRep(), {}), list);
    }
    default:
        return mkTrCon(tcRepPromoted(r.con()), {});
    }
}

namespace {
// A literal becomes a fresh constructor named by its text. The quotes keep the sorts apart: symbol
// "5", number 5 and character '5' have three different names, hence different fingerprints and no
// equality between them. Repeated calls make separate nodes that still compare equal, since
// equality goes by name.
SomeTypeRep typeLitRep(TypeLitSort sort, const String& text) {
    switch (sort) {
    case TypeLitSort::TypeLitSymbol:
        return mkTrCon(mkTyCon(pkgBase, U"Orvik.TypeLits", U"\"" + text + U"\"", 0, conKind(tcSymbol())), {});
    case TypeLitSort::TypeLitNat:
        return mkTrCon(mkTyCon(pkgBase, U"Orvik.TypeLits", text, 0, conKind(TyCons::Natural())), {});
    case TypeLitSort::TypeLitChar:
        break;
    }
    return mkTrCon(mkTyCon(pkgBase, U"Orvik.TypeLits", U"'" + text + U"'", 0, conKind(TyCons::Char())), {});
}

// Kind variables outside the given list make the instantiation fail (nullopt).
struct Instantiate {
    // A reference, so the visitor must not outlive the list; instantiateKindRepMaybe uses it
    // within a single expression.
    const std::vector<SomeTypeRep>& vars;
    using R = std::optional<SomeTypeRep>;
    R go(const KindRep& k) const { return std::visit(*this, k.node().v); }
    R operator()(const KindRepTyConApp& x) const {
        // The constructor gets no kind arguments of its own; those in x.args are added one by one
        // as applications, and the first that fails ends the work.
        SomeTypeRep r = mkTrCon(x.tyCon, {});
        for (const KindRep& a : x.args) {
            R y = go(a);
            if (!y) return y;
            r = mkTrApp(r, *y);
        }
        return r;
    }
    R operator()(const KindRepVar& x) const {
        // With one kind argument given, variable 0 is found and variable 1 fails. The sign is
        // tested before the cast to an unsigned index.
        if (x.var < 0 || static_cast<std::size_t>(x.var) >= vars.size()) return std::nullopt;
        return vars[static_cast<std::size_t>(x.var)];
    }
    R operator()(const KindRepApp& x) const {
        R f = go(x.fun);
        if (!f) return f;
        R a = go(x.arg);
        if (!a) return a;
        return mkTrApp(*f, *a);
    }
    R operator()(const KindRepFun& x) const {
        R a = go(x.arg);
        if (!a) return a;
        R b = go(x.res);
        if (!b) return b;
        // Arrows in kinds always get multiplicity 'Many, so they equal arrows built elsewhere with
        // trMany().
        return mkTrFun(trMany(), *a, *b);
    }
    R operator()(const KindRepTYPE& x) const {
        // Gives the shared Type node. The general path below would build an equal tree, but
        // sameTypeRep would then have to walk it each time.
        if (x.rep.con() == RuntimeRep::Con::BoxedRep && x.rep.levity() == Levity::Lifted) return typeRepOfType();
        return mkTrApp(mkTrCon(tyConTYPE(), {}), runtimeRepTypeRep(x.rep));
    }
    R operator()(const KindRepTypeLitS& x) const { return typeLitRep(x.sort, typeLitText(x)); }
    R operator()(const KindRepTypeLitD& x) const { return typeLitRep(x.sort, x.text); }
};
} // namespace

std::optional<SomeTypeRep> instantiateKindRepMaybe(const std::vector<SomeTypeRep>& vars, const KindRep& k) {
    return Instantiate{vars}.go(k);
}

// For callers that regard an out-of-range variable as an error; typeRepKindMaybe uses the optional
// form so that it can pass the failure on.
SomeTypeRep instantiateKindRep(const std::vector<SomeTypeRep>& vars, const KindRep& k) {
    std::optional<SomeTypeRep> r = instantiateKindRepMaybe(vars, k);
    if (!r) error("Data.Typeable.instantiateKindRep: a kind variable outside the " + std::to_string(vars.size()) +
                  " kind arguments given");
    return std::move(*r);
}

// ---- rendering ------------------------------------------------------------------------------------

namespace {
// Judges by the first character alone. "State#" starts with a letter and is no operator, and a
// promoted name such as "':" starts with a quote, so neither gets parentheses.
bool isOperatorName(const String& n) {
    static const std::u32string_view symbols = U"!#$%&*+./<=>?@\\^|-~:";
    return !n.empty() && symbols.find(n[0]) != std::u32string_view::npos;
}
// The shortest match is "(,)"; the unit name "()" is too short and prints as an ordinary name.
bool isTupleName(const String& n) { return n.size() >= 3 && n[0] == U'(' && n[1] == U','; }

void showArgs(Int d, std::u32string_view sep, const std::vector<SomeTypeRep>& args, String& out) {
    for (std::size_t j = 0; j < args.size(); ++j) {
        if (j > 0) out.append(sep);
        showTypeable(d, args[j], out);
    }
}
} // namespace

void showTyCon(const TyCon& c, String& out) {
    bool op = isOperatorName(c.name());
    if (op) out.push_back(U'(');
    out.append(c.name());
    if (op) out.push_back(U')');
}

// Appends to out; d is the precedence of the surroundings. Applications are parenthesized when d
// exceeds 9 and arrows when it exceeds 8, so 0 never adds parentheses and 10 adds them round both.
void showTypeable(Int d, const SomeTypeRep& r, String& out) {
    // Must come first, since Type is stored as an application and would otherwise print as TYPE
    // ('BoxedRep 'Lifted).
    if (sameTypeRep(r, typeRepOfType())) {
        out.append(U"Type");
        return;
    }
    const TypeRepNode& n = r.node();
    if (!std::holds_alternative<TrFun>(n.v)) {
        auto [tc, args] = splitApps(r);
        // Needs exactly one argument; the bare list constructor goes on to print by name as "[]".
        if (tc == TyCons::List() && args.size() == 1) {
            out.push_back(U'[');
            showTypeable(0, args[0], out);
            out.push_back(U']');
            return;
        }
        if (isTupleName(tc.name()) && !args.empty()) {
            // Brackets are for complete tuples, recognized by their kind being Type. (,) Int has
            // kind Type -> Type, so it falls through and prints as "(,) Int".
            std::optional<SomeTypeRep> k = typeRepKindMaybe(r);
            if (k && sameTypeRep(*k, typeRepOfType())) {
                out.push_back(U'(');
                // The commas delimit the components, as the brackets of a list do.
                showArgs(0, U",", args, out);
                out.push_back(U')');
                return;
            }
        }
    }
    if (const auto* c = std::get_if<TrTyCon>(&n.v)) {
        if (c->kindVars.empty()) {
            showTyCon(c->tyCon, out);
            return;
        }
        // Kind arguments are printed like ordinary ones, so a constructor that has them needs
        // parentheses wherever an application would.
        if (d > 9) out.push_back(U'(');
        showTyCon(c->tyCon, out);
        out.push_back(U' ');
        showArgs(10, U" ", c->kindVars, out);
        if (d > 9) out.push_back(U')');
        return;
    }
    if (const auto* f = std::get_if<TrFun>(&n.v)) {
        if (d > 8) out.push_back(U'(');
        // Arrows associate to the right: the argument is shown at 9, the result at 8. So (Int ->
        // Bool) -> Char keeps its parentheses while Int -> (Bool -> Char) prints as Int -> Bool ->
        // Char.
        showTypeable(9, f->arg, out);
        if (sameTypeRep(f->mult, trMany())) {
            out.append(U" -> ");
        } else if (f->mult.node().v.index() == 0 && std::get<TrTyCon>(f->mult.node().v).tyCon == tyConOnePromoted()) {
            out.append(U" %1 -> ");
        } else {
            out.append(U" %");
            // Any other multiplicity is shown at 10, so a compound one is parenthesized and can't
            // run into the arrow.
            showTypeable(10, f->mult, out);
            out.append(U" -> ");
        }
        showTypeable(8, f->res, out);
        if (d > 8) out.push_back(U')');
        return;
    }
    const auto& a = std::get<TrApp>(n.v);
    if (d > 9) out.push_back(U'(');
    // The function part is shown at 8 and the argument at 10, as application associates to the
    // left: Either Int Bool prints without parentheses, Maybe (Maybe Int) with them.
    showTypeable(8, a.fun, out);
    out.push_back(U' ');
    showTypeable(10, a.arg, out);
    if (d > 9) out.push_back(U')');
}

String showTypeRep(const SomeTypeRep& r) {
    String out;
    showTypeable(0, r, out);
    return out;
}

} // namespace qz::Data::Typeable
