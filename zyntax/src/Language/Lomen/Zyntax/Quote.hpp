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
using Syntax::QM;
using qz::Unit;
using Syntax::Type;

struct QuasiQuoter {
    std::function<Q<Exp>(const String&)> quoteExp;
    std::function<Q<Pat>(const String&)> quotePat;
    std::function<Q<Type>(const String&)> quoteType;
    std::function<Q<std::vector<Dec>>(const String&)> quoteDec;
};

// quoteFile q: the quoter whose text is a file name. Each of its four functions reads the
// whole file, registers it as a dependent file, then runs q's function on the contents. A file
// that cannot be read raises the read's I/O error; nothing is registered and q does not run.
QuasiQuoter quoteFile(QuasiQuoter q);

} // namespace qz::Language::Lomen::Zyntax::Quote
