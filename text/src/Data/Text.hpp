#pragma once
// The strict text interface.
#include "Data/Text/Internal.hpp"
#include "Data/Text/Show.hpp"

#include <functional>
#include <vector>

namespace qz::Data::Text {

using Internal::Text;
using Internal::append;
using Internal::empty;
using Internal::pack;
using Show::singleton;
using Show::unpack;

// The texts' bytes in order, in one new array. The empty list gives `empty`, a one-element
// list that element itself; a total beyond the Int range raises
// "Data.Text.concat: size overflow".
Text concat(const std::vector<Text>& ts);
// concat of f applied to each character of t, in order.
Text concatMap(const std::function<Text(Char)>& f, const Text& t);
// The texts with the separator between every two adjacent ones.
Text intercalate(const Text& sep, const std::vector<Text>& ts);
// Each line followed by a newline.
Text unlines(const std::vector<Text>& ls);
// The words with one space between every two adjacent ones.
Text unwords(const std::vector<Text>& ws);

} // namespace qz::Data::Text
