/*
 * Lets operator tables be written with types fixed to token lists and the identity monad, and
 * turns them into the current module's tables. buildExpressionParser passes the table to
 * convertTable, which calls convert on each operator, and the current builder does the parsing
 * work. Rows and the operators within them keep their order throughout.
 */
#pragma once
// The older interface's expression module: its own operator type over token lists, converted
// to the current one.
#include "Text/Morlin/Expr.hpp"

#include <variant>
#include <vector>

namespace qz::Text::ParserCombinators::Morlin::Expr {

using qz::Text::Morlin::Expr::Assoc;
using qz::Text::Morlin::Expr::AssocLeft;
using qz::Text::Morlin::Expr::AssocNone;
using qz::Text::Morlin::Expr::AssocRight;
using qz::Text::Morlin::Expr::BinaryFn;
using qz::Text::Morlin::Expr::UnaryFn;
using qz::Text::Morlin::Prim::MorlinT;

// Parsing op yields the function that joins two operands of type A; assoc travels with it into the
// converted operator.
template <class T, class C, class U, class A>
struct Infix {
    MorlinT<qz::Text::Morlin::Prim::ListView<T, C>, U, IdentityM, BinaryFn<A>> op;
    Assoc assoc;
};
// Same field as Postfix, but a type of its own: the type held in the variant is what tells the two
// apart.
template <class T, class C, class U, class A>
struct Prefix {
    MorlinT<qz::Text::Morlin::Prim::ListView<T, C>, U, IdentityM, UnaryFn<A>> op;
};
template <class T, class C, class U, class A>
struct Postfix {
    MorlinT<qz::Text::Morlin::Prim::ListView<T, C>, U, IdentityM, UnaryFn<A>> op;
};
// Over a token list of T (held in C) with user state U.
template <class T, class C, class U, class A>
using Operator = std::variant<Infix<T, C, U, A>, Prefix<T, C, U, A>, Postfix<T, C, U, A>>;

// Picks the current operator by the alternative held. Each branch wraps its result in R, because
// an auto return type needs the same type from every return.
template <class T, class C, class U, class A>
auto convert(const Operator<T, C, U, A>& op) {
    namespace N = qz::Text::Morlin::Expr;
    using S = qz::Text::Morlin::Prim::ListView<T, C>;
    using R = N::Operator<S, U, IdentityM, A>;
    if (auto* i = std::get_if<Infix<T, C, U, A>>(&op)) return R(N::Infix<S, U, IdentityM, A>{i->op, i->assoc});
    if (auto* p = std::get_if<Prefix<T, C, U, A>>(&op)) return R(N::Prefix<S, U, IdentityM, A>{p->op});
    // Reached once the other two are ruled out. A fourth alternative added to Operator without a
    // branch above would make this std::get throw std::bad_variant_access.
    return R(N::Postfix<S, U, IdentityM, A>{std::get<Postfix<T, C, U, A>>(op).op});
}

template <class T, class C, class U, class A>
auto convertTable(const std::vector<std::vector<Operator<T, C, U, A>>>& table) {
    using S = qz::Text::Morlin::Prim::ListView<T, C>;
    qz::Text::Morlin::Expr::OperatorTable<S, U, IdentityM, A> out;
    for (const auto& row : table) {
        // The row is added before its operators are, so an empty row survives: rows of 2, 0 and 1
        // operators come out as 2, 0 and 1.
        out.emplace_back();
        for (const auto& op : row) out.back().push_back(convert(op));
    }
    return out;
}

template <class T, class C, class U, class A>
MorlinT<qz::Text::Morlin::Prim::ListView<T, C>, U, IdentityM, A> buildExpressionParser(
    const std::vector<std::vector<Operator<T, C, U, A>>>& table, MorlinT<qz::Text::Morlin::Prim::ListView<T, C>, U, IdentityM, A> term) {
    // Converts the table anew on each call; the overload taking only a table converts once.
    return qz::Text::Morlin::Expr::buildExpressionParser(convertTable(table), std::move(term));
}
// Applied to a table alone: a function of the term parser sharing one converted table.
template <class T, class C, class U, class A>
auto buildExpressionParser(const std::vector<std::vector<Operator<T, C, U, A>>>& table) {
    using S = qz::Text::Morlin::Prim::ListView<T, C>;
    // The returned function owns the converted table through the shared pointer, so it stays
    // usable after the caller's table is gone, and copies of it share one table.
    auto converted = std::make_shared<const qz::Text::Morlin::Expr::OperatorTable<S, U, IdentityM, A>>(convertTable(table));
    return [converted](MorlinT<S, U, IdentityM, A> term) { return qz::Text::Morlin::Expr::buildExpressionParser(*converted, std::move(term)); };
}

} // namespace qz::Text::ParserCombinators::Morlin::Expr
