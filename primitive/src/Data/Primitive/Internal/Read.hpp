#pragma once
// The tag of the two textual forms of an array: "fromList" followed by a list, or
// "fromListN" followed by a count and a list.
#include "Data/Typeable.hpp"
#include "qz/Types.hpp"

#include <string_view>
#include <utility>
#include <vector>

namespace qz::Data::Primitive::Internal::Read {

enum class Tag { FromListTag, FromListNTag };
inline constexpr Tag FromListTag = Tag::FromListTag;
inline constexpr Tag FromListNTag = Tag::FromListNTag;

// Consumes "fromList", and "N" after it unless a digit follows the N (then it fails: the
// input is a longer word). An N at the very end of the input is left unconsumed. No white
// space is skipped. The result has at most one parse.
std::vector<std::pair<Tag, std::u32string_view>> lexTag(std::u32string_view s);

// The type constructor Tag and its two constructors promoted to types ('FromListTag,
// 'FromListNTag), each of kind Tag.
const Typeable::TyCon& tagTyCon();
const Typeable::TyCon& fromListTagTyCon();
const Typeable::TyCon& fromListNTagTyCon();

} // namespace qz::Data::Primitive::Internal::Read

template <>
struct qz::Data::Typeable::TypeableInstance<qz::Data::Primitive::Internal::Read::Tag> {
    static SomeTypeRep typeRep() { return mkTrCon(qz::Data::Primitive::Internal::Read::tagTyCon(), {}); }
};
