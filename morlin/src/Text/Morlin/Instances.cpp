#include "Text/Morlin/Instances.hpp"

namespace qz::Text::Morlin::Prim {

void stimesEmptyError() { error("NonEmpty.fromList: empty list", CallStack::at("fromList")); }
void stimesRangeError() { error("Text.Morlin.Prim.stimes: count out of range"); }

} // namespace qz::Text::Morlin::Prim
