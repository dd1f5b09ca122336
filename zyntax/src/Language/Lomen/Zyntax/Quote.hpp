#pragma once
// Literal quoters: a QuasiQuoter turns the text between its brackets into an expression, a
// pattern, a type or declarations, each in the quotation monad (whose `fail` is how a quoter
// rejects its text).
#include "Language/Lomen/Zyntax/Syntax.hpp"

#include <functional>
#include <vector>

namespace qz::Language::Lomen::Zyntax::Quote {

using Syntax::Dec;
using Syntax::Exp;
using Syntax::Pat;
using Syntax::Q;
using Syntax::Type;

struct QuasiQuoter {
    std::function<Q<Exp>(const String&)> quoteExp;
    std::function<Q<Pat>(const String&)> quotePat;
    std::function<Q<Type>(const String&)> quoteType;
    std::function<Q<std::vector<Dec>>(const String&)> quoteDec;
};

} // namespace qz::Language::Lomen::Zyntax::Quote
