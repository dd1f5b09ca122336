#pragma once
// Qualified do-notation over typed code: `>>=` and `>>` as bindCode and bindCode_.
#include "Language/Lomen/Zyntax/Quasi.hpp"

#include <utility>

namespace qz::Language::Lomen::Zyntax::CodeDo {

template <class A, class K>
auto bind(Syntax::Q<A> q, K k) {
    return Syntax::bindCode(std::move(q), std::move(k));
}
template <class A, class T>
Syntax::Code<T> then_(Syntax::Q<A> q, Syntax::Code<T> c) {
    return Syntax::bindCode_(std::move(q), std::move(c));
}

} // namespace qz::Language::Lomen::Zyntax::CodeDo
