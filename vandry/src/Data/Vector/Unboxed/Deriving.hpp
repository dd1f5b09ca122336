#pragma once
// derivingUnbox: the declarations that store a user's type in unboxed vectors as a
// representation type that already is unboxable, converting each element on its way in and out.
#include "Data/Typeable.hpp"
#include "Language/Lomen/Zyntax/Quasi.hpp"

#include <utility>
#include <vector>

namespace qz::Data::Vector::Unboxed::Deriving {

using Language::Lomen::Zyntax::Syntax::Dec;
using Language::Lomen::Zyntax::Syntax::Exp;
using Language::Lomen::Zyntax::Syntax::Name;
using Language::Lomen::Zyntax::Syntax::Pat;
using Language::Lomen::Zyntax::Syntax::Q;
using Language::Lomen::Zyntax::Syntax::Type;

// The names and bindings every generated method shares: the two newtype constructors, then
// (pattern, expression) pairs for an index, a length, two mutable vectors and an immutable one;
// the vector patterns match through their newtype constructor.
struct Common {
    Name mvName;
    Name vName;
    std::pair<Pat, Exp> i;
    std::pair<Pat, Exp> n;
    std::pair<Pat, Exp> mv;
    std::pair<Pat, Exp> mv_;
    std::pair<Pat, Exp> v;
};

// The record's constructor promoted to a type, 'Common, with the kind of its seven fields.
const ::qz::Data::Typeable::TyCon& commonConTyCon();

// Underscore, apostrophe, number sign, or a Unicode letter or number.
bool validSuffixChar(qz::Char c) noexcept;

// derivingUnbox suffix signature toRep fromRep: the Unbox instance, the two newtype instances
// (constructors MV_<suffix> and V_<suffix>) and the two vector-class instances. The signature
// is `cxts => typ -> rep`. Fails when a suffix character is not valid (before anything else
// runs) or when the signature has another shape.
Q<std::vector<Dec>> derivingUnbox(const qz::String& suffix, Q<Type> signature, Q<Exp> toRep, Q<Exp> fromRep);

} // namespace qz::Data::Vector::Unboxed::Deriving

QZ_TYPEABLE(qz::Data::Vector::Unboxed::Deriving::Common, "vandry", "Data.Vector.Unboxed.Deriving", "Common")
