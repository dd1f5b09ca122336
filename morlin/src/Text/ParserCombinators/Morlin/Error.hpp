/*
 * Republishes the current error module's types and functions under the older namespace and adds
 * two named comparison functions that rest on Message's own operators. The names come in by
 * using-declaration, so a Message or ParseError reached through either namespace is one and the
 * same type and passes between old and new code without conversion.
 */
#pragma once
// The older interface's error module: the current one, and message comparison by kind.
#include "Text/Morlin/Error.hpp"

namespace qz::Text::ParserCombinators::Morlin::Error {

using qz::Text::Morlin::Error::Char, qz::Text::Morlin::Error::ErrorShapesOnly,
      qz::Text::Morlin::Error::Expect, qz::Text::Morlin::Error::Message,
      qz::Text::Morlin::Error::MessageKind, qz::Text::Morlin::Error::Message_,
      qz::Text::Morlin::Error::ParseError, qz::Text::Morlin::Error::ParseErrorException,
      qz::Text::Morlin::Error::PendingText, qz::Text::Morlin::Error::SourcePos,
      qz::Text::Morlin::Error::String, qz::Text::Morlin::Error::SysUnExpect,
      qz::Text::Morlin::Error::UnExpect, qz::Text::Morlin::Error::addErrorMessage,
      qz::Text::Morlin::Error::errorIsUnknown, qz::Text::Morlin::Error::errorMessages,
      qz::Text::Morlin::Error::errorPos, qz::Text::Morlin::Error::errorShapesOnly,
      qz::Text::Morlin::Error::fromEnum, qz::Text::Morlin::Error::keepErrorShapesOnly,
      qz::Text::Morlin::Error::max, qz::Text::Morlin::Error::mergeError,
      qz::Text::Morlin::Error::messageString, qz::Text::Morlin::Error::min,
      qz::Text::Morlin::Error::newErrorMessage, qz::Text::Morlin::Error::newErrorUnknown,
      qz::Text::Morlin::Error::operator==, qz::Text::Morlin::Error::predMessage,
      qz::Text::Morlin::Error::setErrorMessage, qz::Text::Morlin::Error::setErrorPos,
      qz::Text::Morlin::Error::setExpectErrors, qz::Text::Morlin::Error::showErrorMessages,
      qz::Text::Morlin::Error::showParseError, qz::Text::Morlin::Error::succMessage,
      qz::Text::Morlin::Error::toEnumMessage;

// Builds the three-way result from operator< alone by trying it both ways round. EQ therefore
// means only that neither message sorts before the other, and does not by itself promise equal
// texts.
inline Ordering messageCompare(const Message& a, const Message& b) noexcept {
    return a < b ? Ordering::LT : b < a ? Ordering::GT : Ordering::EQ;
}
// Goes through operator==, not messageCompare, so the two agree only as long as == and < treat
// messages alike.
inline bool messageEq(const Message& a, const Message& b) noexcept { return a == b; }

} // namespace qz::Text::ParserCombinators::Morlin::Error
