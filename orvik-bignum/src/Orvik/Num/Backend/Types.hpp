#pragma once
// Forward declarations of the number types that the back ends' integer operations take and
// return. Both are classes (`qz::Orvik::Num::Integer::Integer`,
// `qz::Orvik::Num::Natural::Natural`); the back-end headers only name them, so the number
// layers above can include the back end without a cycle.
namespace qz::Orvik::Num::Integer {
class Integer;
}
namespace qz::Orvik::Num::Natural {
class Natural;
}
