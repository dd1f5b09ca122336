// The text buffer's constructor Buf, with only its module's header: its five fields in order,
// a Buffer built from them and read back, and fields that lie outside their array.
#include "Data/Zephran/Text/Buffer.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace text_buffer_test_cpp {

using qz::Int;
namespace B = qz::Data::Zephran::Text::Buffer;
using Text = qz::Data::Text::Internal::Text;

auto fieldsOf(const B::Buf& f) {
    const auto& [array, offset, length, capacity, generation] = f;
    return std::tuple(array.data(), offset, length, capacity, generation);
}
std::string_view units(const Text& t) { return {reinterpret_cast<const char*>(t.bytes()), static_cast<std::size_t>(t.length)}; }
Text text(std::string_view s) { return Text(std::string(s)); }

TEST(TextBuffer, BufBuildsAndReadsBackTheFiveFields) {
    const Text whole = text("xy\u00e9llo");
    const Text t(whole.array, 2, whole.length - 2); // "éllo", one two-unit character
    // Over a text's own array, offset and length, as the runners build the first buffer.
    B::Buffer b = B::Buf{t.array, t.offset, t.length, t.length, 0};
    EXPECT_EQ(units(B::dropCodeUnits(0, b)), "\u00e9llo");
    EXPECT_EQ(B::dropCodeUnits(0, b).bytes(), t.bytes()); // shared, not copied
    EXPECT_EQ(fieldsOf(b), fieldsOf(B::Buf(B::buffer(t))));
    EXPECT_EQ(fieldsOf(b), std::tuple(whole.array.data(), Int{2}, Int{5}, Int{5}, Int{0}));
    EXPECT_EQ(units(B::dropCodeUnits(2, b)), "llo");

    // Capacity and generation as given; appending copies, since the fields promised no room.
    B::Buffer o = B::Buf{whole.array, 2, 2, 9, 3};
    B::Buffer o2 = B::pappend(o, text("!"));
    EXPECT_EQ(units(B::dropCodeUnits(0, o2)), "\u00e9!");
    EXPECT_EQ(B::Buf(o2).generation, 4);
    EXPECT_EQ(units(B::dropCodeUnits(0, o)), "\u00e9");
    EXPECT_EQ(units(whole), "xy\u00e9llo");

    // The empty constructor is an empty buffer that a piece replaces.
    B::Buffer e = B::Buf{};
    EXPECT_EQ(B::length(e), 0);
    EXPECT_EQ(units(B::dropCodeUnits(0, B::pappend(e, text("ab")))), "ab");
}

TEST(TextBuffer, FieldsOutsideTheirArrayAreRefused) {
    const Text whole = text("0123456789");
    const Int n = whole.array.size();
    const std::vector<std::pair<const char*, B::Buf>> refused = {
        {"negative offset", {whole.array, -1, 2, 2, 0}},
        {"negative length", {whole.array, 0, -1, 0, 0}},
        {"past the array's end", {whole.array, 0, n + 1, n + 1, 0}},
        {"offset past the end", {whole.array, n, 1, 1, 0}},
        {"offset that wraps", {whole.array, INT64_MAX, 1, 1, 0}},
    };
    for (const auto& [name, f] : refused) {
        try {
            const B::Buffer b = f;
            (void)b;
            ADD_FAILURE() << name << ": accepted";
        } catch (const std::out_of_range& e) {
            EXPECT_EQ(std::string(e.what()), "Data.Zephran buffer: fields outside their storage") << name;
        }
    }
    B::Buffer last = B::Buf{whole.array, n - 1, 1, 1, 0};
    EXPECT_EQ(B::dropCodeUnits(0, last).bytes(), whole.array.data() + n - 1);
    B::Buffer none = B::Buf{whole.array, n, 0, 0, 0};
    EXPECT_EQ(B::length(none), 0);
}

} // namespace text_buffer_test_cpp
