/*
 * Turns a fixed table of type and constructor names into the library's description objects. The
 * first lookup builds all entries in one pass; later lookups only index the finished vector. Both
 * accessors return references into that static vector, which is not changed after it is built, so
 * callers may keep them.
 */
#include "Numeric/Numbrel/Internal/Described.hpp"

#include <array>
#include <string>
#include <vector>

namespace qz::Numeric::Numbrel::Internal {

namespace {
using namespace Data::Data_;

struct ConstrShape {
    const char32_t* name;
    // Field names only: RiddersStep holds two doubles but has an empty list here.
    std::vector<String> fields;
};
struct TypeShape {
    const char32_t* name;
    std::vector<ConstrShape> constrs;
};

// The enumerator's value is the index, so the rows must follow the order of Described. A new
// enumerator needs a row at its own position and a higher count here and in entry's loop.
const TypeShape& shapeOf(Described t) {
    static const std::array<TypeShape, 9> shapes{{
        {U"Numeric.RootFinding.Root", {{U"NotBracketed", {}}, {U"SearchFailed", {}}, {U"Root", {}}}},
        {U"Numeric.RootFinding.Tolerance", {{U"RelTol", {}}, {U"AbsTol", {}}}},
        {U"Numeric.RootFinding.RiddersParam", {{U"RiddersParam", {U"riddersMaxIter", U"riddersTol"}}}},
        {U"Numeric.RootFinding.NewtonParam", {{U"NewtonParam", {U"newtonMaxIter", U"newtonTol"}}}},
        {U"Numeric.RootFinding.RiddersStep",
         {{U"RiddersStep", {}}, {U"RiddersBisect", {}}, {U"RiddersRoot", {}}, {U"RiddersNoBracket", {}}}},
        {U"Numeric.RootFinding.NewtonStep",
         {{U"NewtonStep", {}}, {U"NewtonBisection", {}}, {U"NewtonRoot", {}}, {U"NewtonNoBracket", {}}}},
        {U"Numeric.Sum.KahanSum", {{U"KahanSum", {}}}},
        {U"Numeric.Sum.KBNSum", {{U"KBNSum", {}}}},
        {U"Numeric.Sum.KB2Sum", {{U"KB2Sum", {}}}},
    }};
    return shapes[static_cast<std::size_t>(t)];
}

struct Entry {
    DataType type;
    std::vector<Constr> constrs;
};

// A type's constructor list is demanded only after every entry exists, so the type can name
// its constructors through the same table.
const Entry& entry(Described t) {
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> all;
        for (std::size_t i = 0; i < 9; ++i) {
            const auto which = static_cast<Described>(i);
            // The callback must not run inside this loop: it calls entry again, and re-entering
            // the initialisation of the same static is undefined behaviour.
            DataType type = mkDataType(shapeOf(which).name, [which] { return entry(which).constrs; });
            std::vector<Constr> cs;
            for (const ConstrShape& c : shapeOf(which).constrs) cs.push_back(mkConstr(type, c.name, c.fields, Fixity::Prefix));
            all.push_back(Entry{std::move(type), std::move(cs)});
        }
        return all;
    }();
    return entries[static_cast<std::size_t>(t)];
}
} // namespace

const Data::Data_::DataType& dataTypeOf(Described t) { return entry(t).type; }
// No range check: i must be below the type's constructor count, so KahanSum accepts only 0.
const Data::Data_::Constr& constrOf(Described t, std::size_t i) { return entry(t).constrs[i]; }

} // namespace qz::Numeric::Numbrel::Internal
