// The PrintfArg instance of strict text.
#include "Data/Text.hpp"

namespace qz::Text::Printf {

void PrintfArgInstance<Data::Text::Internal::Text>::formatArg(const Data::Text::Internal::Text& t,
                                                              const FieldFormat& f, String& out) {
    formatString(Data::Text::Show::detail::unpackString(t), f, out);
}

FormatParse PrintfArgInstance<Data::Text::Internal::Text>::parseFormat(const Data::Text::Internal::Text&,
                                                                       std::u32string_view cs) {
    // The class's standard parser: no modifiers, the first character is the conversion.
    return parseFormatDefault(cs);
}

} // namespace qz::Text::Printf
