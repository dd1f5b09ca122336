#pragma once
// The fixed errors every renderer raises when a stream breaks the rules the layouts keep.
namespace qz::Folvane::Render::Util::Panic {

[[noreturn]] void panicUncaughtFail();
[[noreturn]] void panicUnpairedPop();
[[noreturn]] void panicSimpleDocTreeConversionFailed();
[[noreturn]] void panicInputNotFullyConsumed();
[[noreturn]] void panicPeekedEmpty();
[[noreturn]] void panicPoppedEmpty();

} // namespace qz::Folvane::Render::Util::Panic
