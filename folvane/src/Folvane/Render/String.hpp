#pragma once
// Rendering a laid-out stream as a String: the characters in stream order, each line break a
// line feed and the indentation's spaces, annotations dropped; SFail raises panicUncaughtFail.
#include "Folvane/Internal/Layout.hpp"

namespace qz::Folvane::Render::String {
using Internal::renderString;
} // namespace qz::Folvane::Render::String
