// The module header Language/Lomen/Zyntax/Syntax.hpp brings the whole module: the
// project-relative paths (over the system's strings), the byte-array copy with its name and the
// default fixity are used below before any other header is included.
#include "Language/Lomen/Zyntax/Syntax.hpp"

namespace syntax_module_test_cpp {
namespace Syn = qz::Language::Lomen::Zyntax::Syntax;

Syn::Q<qz::String> relativeData() { return Syn::makeRelativeToProject(qz::String(U"data/file")); }
Syn::Q<qz::String> absolute() { return Syn::makeRelativeToProject(qz::String(U"/abs/\u00e9")); }
qz::Int copiedSize(const void* p) { return Syn::addrToByteArray(3, p).size(); }
const Syn::Name& copyName() { return Syn::addrToByteArrayName(); }
const Syn::Fixity& undeclaredFixity() { return Syn::defaultFixity(); }
} // namespace syntax_module_test_cpp

#include "Language/Lomen/Zyntax/QuasiEnv.hpp"
#include "qz/Utf8.hpp"

#include <gtest/gtest.h>

namespace syntax_module_test_cpp {

TEST(SyntaxModule, BringsPathsAndByteArrays) {
    Syn::QuasiEnv env;
    env.setPackageRoot("/pk\xC3\xA9/");
    EXPECT_EQ(Syn::runQ(env, relativeData()), U"/pk\u00e9/data/file");
    EXPECT_EQ(Syn::runQ(env, absolute()), U"/abs/\u00e9");
    // An absolute path never asks for the root, even where none is set.
    Syn::QuasiEnv unset;
    EXPECT_EQ(Syn::runQ(unset, absolute()), U"/abs/\u00e9");
    EXPECT_EQ(Syn::runQ(env, Syn::makeRelativeToProject(qz::String())), U"/pk\u00e9/");
    const unsigned char bytes[] = {1, 2, 3};
    EXPECT_EQ(copiedSize(bytes), 3);
    EXPECT_EQ(qz::toUtf8(Syn::showName(copyName())), "Language.Lomen.Zyntax.Syntax.addrToByteArray");
}

TEST(SyntaxModule, BringsTheDefaultFixity) {
    EXPECT_EQ(undeclaredFixity(), (Syn::Fixity{9, Syn::FixityDirection::InfixL}));
    EXPECT_EQ(&undeclaredFixity(), &Syn::defaultFixity()); // one constant, made once
}

} // namespace syntax_module_test_cpp
