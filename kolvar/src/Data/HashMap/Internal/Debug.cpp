/*
 * Builds the run-time type constructors of the checker's types and of their promoted data
 * constructors. Each accessor keeps its value in a function-local static, built once on the first
 * call and handed out by reference after that. The constructor entries call the type accessors for
 * their result kinds, so the types are built first whatever order callers use. The error for a bad
 * stimes count is raised here too, outside the templates.
 */
#include "Data/HashMap/Internal/Debug.hpp"

namespace qz::Data::HashMap::Internal::Debug {

namespace detail {
void stimesNotPositive() { errorWithoutStackTrace("stimes: positive multiplier expected"); }
} // namespace detail

namespace {
namespace T = Data::Typeable;
constexpr const char32_t* debugModule = U"Data.HashMap.Internal.Debug";

// kindArgs counts the kind variables that occur in kind: 0 for the types, 1 where kind uses
// KindRepVar{0}.
T::TyCon tyCon(const char32_t* name, Int kindArgs, T::KindRep kind) {
    return T::mkTyCon(Internal::packageId, debugModule, name, kindArgs, std::move(kind));
}
T::KindRep con(const T::TyCon& c, std::vector<T::KindRep> args = {}) { return T::KindRepTyConApp{c, std::move(args)}; }
// fields -> result, the first field outermost.
T::KindRep arrows(std::initializer_list<T::KindRep> fields, T::KindRep result) {
    std::vector<T::KindRep> fs(fields);
    // Wraps from the innermost arrow outwards: {k, w} into e gives w -> e first, then k -> (w ->
    // e). An empty list would leave result unchanged.
    for (auto it = fs.rbegin(); it != fs.rend(); ++it) result = T::KindRepFun{*it, result};
    return result;
}
} // namespace

const T::TyCon& subHashPathTyCon() {
    static const T::TyCon c = tyCon(U"SubHashPath", 0, T::KindRep());
    return c;
}
const T::TyCon& errorTyCon() {
    static const T::TyCon c = tyCon(U"Error", 0, T::typeArrowsKindRep(1));
    return c;
}
const T::TyCon& validityTyCon() {
    static const T::TyCon c = tyCon(U"Validity", 0, T::typeArrowsKindRep(1));
    return c;
}
const T::TyCon& subHashPathConTyCon() {
    static const T::TyCon c =
        tyCon(U"'SubHashPath", 0, arrows({con(T::TyCons::Word()), con(T::TyCons::Int())}, con(subHashPathTyCon())));
    return c;
}
const std::array<T::TyCon, 10>& errorConTyCons() {
    // Entries stand in the order of Error's alternatives and must move with them. Bitmap and hash
    // fields both appear as Word.
    static const std::array<T::TyCon, 10> cs = [] {
        const T::KindRep k = T::KindRepVar{0}, w = con(T::TyCons::Word()), i = con(T::TyCons::Int());
        const T::KindRep e = con(errorTyCon(), {k});
        return std::array<T::TyCon, 10>{
            tyCon(U"'INV1_internal_Empty", 1, e),
            tyCon(U"'INV2_Bitmap_unexpected_1_bits", 1, arrows({w}, e)),
            tyCon(U"'INV3_bad_BitmapIndexed_size", 1, arrows({i}, e)),
            tyCon(U"'INV4_bitmap_array_size_mismatch", 1, arrows({w, i}, e)),
            tyCon(U"'INV5_BitmapIndexed_invalid_single_subtree", 1, e),
            tyCon(U"'INV6_misplaced_hash", 1, arrows({w}, e)),
            tyCon(U"'INV7_key_hash_mismatch", 1, arrows({k, w}, e)),
            tyCon(U"'INV8_bad_Full_size", 1, arrows({i}, e)),
            tyCon(U"'INV9_Collision_size", 1, arrows({i}, e)),
            tyCon(U"'INV10_Collision_duplicate_key", 1, arrows({k, w}, e)),
        };
    }();
    return cs;
}
const std::array<T::TyCon, 2>& validityConTyCons() {
    static const std::array<T::TyCon, 2> cs = [] {
        const T::KindRep k = T::KindRepVar{0};
        const T::KindRep v = con(validityTyCon(), {k});
        return std::array<T::TyCon, 2>{
            tyCon(U"'Invalid", 1, arrows({con(errorTyCon(), {k}), con(subHashPathTyCon())}, v)),
            tyCon(U"'Valid", 1, v),
        };
    }();
    return cs;
}

} // namespace qz::Data::HashMap::Internal::Debug
