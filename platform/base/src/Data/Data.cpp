/*
 * Builds run-time descriptions of data types and their constructors and answers questions about
 * them. A type handle wraps a shared node with a name, a representation and a lazy constructor
 * list; a constructor handle pairs its own node with its type. The list is lazy because the two
 * refer to each other: mkConstr needs the type first, and the list is made when something forces
 * it. Integer, floating-point and character types have an empty list, and their constructors carry
 * a value. An algebraic constructor stores no index: constrRep finds it by name in the list of its
 * type.
 */
#include "Data/Data.hpp"

#include "qz/Utf8.hpp"

#include <string>

namespace qz::Data::Data_ {

namespace {
std::shared_ptr<detail::DataTypeNode> newType(String name, DataRep rep,
                                              Lazy<std::vector<std::shared_ptr<const detail::ConstrNode>>> cs) {
    auto n = std::make_shared<detail::DataTypeNode>(detail::DataTypeNode{std::move(name), rep, std::move(cs)});
    return n;
}
// An already evaluated empty list, so that dataTypeConstrs can force any type and simply gives
// nothing for these.
Lazy<std::vector<std::shared_ptr<const detail::ConstrNode>>> noConstrs() {
    return Lazy<std::vector<std::shared_ptr<const detail::ConstrNode>>>::ready({});
}
std::string utf8(const String& s) { return toUtf8(s); }
} // namespace

DataType mkDataType(String name, std::function<std::vector<Constr>()> constrs) {
    // Only the constructors' payloads are kept: a Constr handle holds its type, and the type
    // holding the handles would never be freed.
    Lazy<std::vector<std::shared_ptr<const detail::ConstrNode>>> cs([f = std::move(constrs)] {
        std::vector<std::shared_ptr<const detail::ConstrNode>> out;
        for (const Constr& c : f()) {
            // Copies the node out of the handle. List entries are therefore different objects from
            // the nodes of the original handles, and constructors have to be matched by name, not
            // by address.
            auto n = std::make_shared<detail::ConstrNode>(c.node());
            out.push_back(std::move(n));
        }
        return out;
    });
    return DataType(newType(std::move(name), DataRep::AlgRep, std::move(cs)));
}

DataType mkDataType(String name, std::vector<Constr> constrs) {
    // Wraps the finished list in a function so that both forms share the copying above. The types
    // these handles were made with do not matter later: dataTypeConstrs and indexConstr pair the
    // nodes with the new type.
    return mkDataType(std::move(name), std::function<std::vector<Constr>()>([cs = std::move(constrs)] { return cs; }));
}

// Neither forces the type's list nor adds to it, so it can run before the list exists. A name that
// the list lacks is noticed later, in constrRep.
Constr mkConstr(const DataType& type, String name, std::vector<String> fields, Fixity fixity) {
    auto n = std::make_shared<detail::ConstrNode>();
    n->algebraic = true;
    n->name = std::move(name);
    n->fields = std::move(fields);
    n->fixity = fixity;
    return Constr(std::move(n), type);
}

DataType mkIntType(String name) { return DataType(newType(std::move(name), DataRep::IntRep, noConstrs())); }
DataType mkFloatType(String name) { return DataType(newType(std::move(name), DataRep::FloatRep, noConstrs())); }
DataType mkCharType(String name) { return DataType(newType(std::move(name), DataRep::CharRep, noConstrs())); }
DataType mkNoRepType(String name) { return DataType(newType(std::move(name), DataRep::NoRep, noConstrs())); }

namespace {
Constr primConstr(const DataType& type, DataRep want, ConstrRep rep, String shown, const char* what) {
    // The type must have the representation that the value needs, so mkIntegralConstr on a
    // character type ends in this error. The argument what puts the calling function's name into
    // the message.
    if (dataTypeRep(type) != want)
        error(std::string("Data.Data.") + what + " is not supported for " + utf8(dataTypeName(type)) +
              ", as it is not " +
              (want == DataRep::IntRep ? "an integral" : want == DataRep::FloatRep ? "a floating-point" : "an character") +
              " data type.");
    auto n = std::make_shared<detail::ConstrNode>();
    n->algebraic = false;
    n->rep = rep;
    n->name = std::move(shown);
    return Constr(std::move(n), type);
}
} // namespace

Constr mkIntegralConstr(const DataType& type, Int value) {
    std::string digits = std::to_string(value);
    return primConstr(type, DataRep::IntRep, IntConstr{value}, String(digits.begin(), digits.end()), "mkIntegralConstr");
}

Constr mkRealConstr(const DataType& type, Double value) {
    String shown;
    ShowInstance<Double>::showsPrec(0, value, shown);
    return primConstr(type, DataRep::FloatRep, FloatConstr{value}, std::move(shown), "mkRealConstr");
}

Constr mkRealConstr(const DataType& type, Float value) {
    String shown;
    // Renders with the Float instance before widening, since the digits depend on the type: 0.1 as
    // a Float would otherwise come out as 0.10000000149011612.
    ShowInstance<Float>::showsPrec(0, value, shown);
    return primConstr(type, DataRep::FloatRep, FloatConstr{value}, std::move(shown), "mkRealConstr");
}

Constr mkCharConstr(const DataType& type, Char value) {
    String shown;
    ShowInstance<Char>::showsPrec(0, value, shown);
    return primConstr(type, DataRep::CharRep, CharConstr{value}, std::move(shown), "mkCharConstr");
}

const String& dataTypeName(const DataType& t) { return t.node().name; }
DataRep dataTypeRep(const DataType& t) { return t.node().rep; }
bool isAlgType(const DataType& t) { return t.node().rep == DataRep::AlgRep; }

std::vector<Constr> dataTypeConstrs(const DataType& t) {
    std::vector<Constr> out;
    // Makes new handles on each call, which hold the type that the stored nodes leave out.
    for (const auto& n : t.node().constrs.force()) out.emplace_back(n, t);
    return out;
}

Int maxConstrIndex(const DataType& t) {
    if (!isAlgType(t))
        error("Data.Data.maxConstrIndex is not supported for " + utf8(dataTypeName(t)) +
              ", as it is not an algebraic data type.");
    return static_cast<Int>(t.node().constrs.force().size());
}

Constr indexConstr(const DataType& t, Int i) {
    Int n = maxConstrIndex(t);
    // Indices start at 1: for the list type 1 is [] and 2 is (:), while 0 and 3 are errors. A type
    // that is not algebraic has already failed in maxConstrIndex.
    if (i < 1 || i > n)
        error("Data.Data.indexConstr: no constructor " + std::to_string(i) + " in " + utf8(dataTypeName(t)));
    return Constr(t.node().constrs.force()[static_cast<std::size_t>(i - 1)], t);
}

ConstrRep constrRep(const Constr& c) {
    const detail::ConstrNode& n = c.node();
    if (!n.algebraic) return n.rep;
    const auto& cs = c.type().node().constrs.force();
    // The first entry with the same name wins, so names must be unique within a type. For (:) the
    // match is at i = 1, which gives index 2.
    for (std::size_t i = 0; i < cs.size(); ++i)
        if (cs[i]->name == n.name) return AlgConstr{static_cast<Int>(i + 1)};
    error("Data.Data.mkConstr: couldn't find constructor " + utf8(n.name) + " in " + utf8(dataTypeName(c.type())));
}

const DataType& constrType(const Constr& c) { return c.type(); }
const std::vector<String>& constrFields(const Constr& c) { return c.node().fields; }
Fixity constrFixity(const Constr& c) { return c.node().fixity; }

Int constrIndex(const Constr& c) {
    ConstrRep r = constrRep(c);
    if (const AlgConstr* a = std::get_if<AlgConstr>(&r)) return a->index;
    error("Data.Data.constrIndex is not supported for " + utf8(dataTypeName(c.type())) +
          ", as it is not an algebraic data type.");
}

String showConstr(const Constr& c) { return c.node().name; }

bool operator==(const Constr& a, const Constr& b) {
    // The type name is needed besides the representation: [] and (,) both have index 1 and differ
    // only in their types. For algebraic constructors this forces both lists, and it raises
    // constrRep's error if a name is not listed.
    return constrRep(a) == constrRep(b) && dataTypeName(a.type()) == dataTypeName(b.type());
}

namespace detail {
void gmapQiNoField() {
    static const CallStack site = CallStack().push(
        "fromJust", SrcLoc{"orvik-internal", "Orvik.Internal.Data.Data", "Orvik/Internal/Data/Data", 360, 51, 360, 59});
    error("Maybe.fromJust: Nothing", site);
}
void gunfoldMismatch(const char* type, const Constr& c) {
    error("Data.Data.gunfold: Constructor " + utf8(showConstr(c)) + " is not of type " + type + ".");
}
} // namespace detail

// ---- the descriptions of the instances here ---------------------------------------------------------

const DataType& intDataType() {
    // Made on the first call and kept, so code that runs during static initialisation elsewhere
    // can use it too. The same holds for the other descriptions below.
    static const DataType t = mkIntType(U"Prelude.Int");
    return t;
}
const DataType& doubleDataType() {
    static const DataType t = mkFloatType(U"Prelude.Double");
    return t;
}
const DataType& floatDataType() {
    static const DataType t = mkFloatType(U"Prelude.Float");
    return t;
}
const DataType& charDataType() {
    static const DataType t = mkCharType(U"Prelude.Char");
    return t;
}
const DataType& listDataType() {
    // The function must not run while t is being initialised: nilConstr and consConstr call
    // listDataType again, and re-entering a static's initialisation is undefined behaviour. Its
    // order also fixes the indices, [] before (:).
    static const DataType t =
        mkDataType(U"Prelude.[]", std::function<std::vector<Constr>()>([] { return std::vector{nilConstr(), consConstr()}; }));
    return t;
}
const Constr& nilConstr() {
    // Finishes the type first, then builds the constructor from it; this works because making the
    // type does not call back here.
    static const Constr c = mkConstr(listDataType(), U"[]", {}, Fixity::Prefix);
    return c;
}
const Constr& consConstr() {
    static const Constr c = mkConstr(listDataType(), U"(:)", {}, Fixity::Infix);
    return c;
}
const DataType& tuple2DataType() {
    static const DataType t =
        mkDataType(U"Prelude.(,)", std::function<std::vector<Constr>()>([] { return std::vector{tuple2Constr()}; }));
    return t;
}
const Constr& tuple2Constr() {
    static const Constr c = mkConstr(tuple2DataType(), U"(,)", {}, Fixity::Infix);
    return c;
}

} // namespace qz::Data::Data_
