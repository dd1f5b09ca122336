#pragma once
// The enumeration of messages: fromEnum gives the kind number; the way back is undefined, so
// toEnum, succ and pred raise "toEnum is undefined for Message", and the list enumerations
// (the defaults, over the kind numbers mapped back through toEnum) have the right length with
// every element raising when read.
#include "Text/Morlin/Error.hpp"
#include "qz/Enum.hpp"

template <>
struct qz::EnumInstance<qz::Text::Morlin::Error::Message> : qz::EnumDefaults<qz::Text::Morlin::Error::Message> {
    using Message = qz::Text::Morlin::Error::Message;
    static Message toEnum(Int n) { qz::Text::Morlin::Error::toEnumMessage(n); }
    static Int fromEnum(const Message& m) { return qz::Text::Morlin::Error::fromEnum(m); }
    static Message succ(const Message& m) { qz::Text::Morlin::Error::succMessage(m); }
    static Message pred(const Message& m) { qz::Text::Morlin::Error::predMessage(m); }
};
