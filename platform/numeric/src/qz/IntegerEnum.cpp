#include "qz/IntegerEnum.hpp"

#include "qz/Exception.hpp"

namespace qz {

namespace EnumDetail {
void naturalToEnumError() { errorWithoutStackTrace("toEnum: unexpected negative Int"); }
void naturalFromEnumError() { errorWithoutStackTrace("fromEnum: out of Int range"); }
} // namespace EnumDetail

// A one-word value above Int's range is refused; a longer one keeps its low 64 bits, as Integer's
// does.
Int EnumInstance<Orvik::Num::Natural::Natural>::fromEnum(const Natural& n) {
    if (n.isNS()) {
        if (n.word() > static_cast<Word>(std::numeric_limits<Int>::max()))
            EnumDetail::naturalFromEnumError();
        return static_cast<Int>(n.word());
    }
    return Orvik::Num::Integer::integerToInt(Orvik::Num::Integer::integerFromNatural(n));
}

} // namespace qz
