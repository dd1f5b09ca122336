/*
 * Raises the error that the channel templates report for an unusable read end.
 */
#include "Control/Concurrent/STM/TChan.hpp"

#include "qz/CallStack.hpp"
#include "qz/Exception.hpp"

namespace qz::Control::Concurrent::STM::TChan::detail {

// ReadPos keeps the bare pointer, so the text needs static lifetime.
const char* const broadcastMessage = "reading from a TChan created by newBroadcastTChan; use dupTChan first";
const char* const broadcastMessageIO = "reading from a TChan created by newBroadcastTChanIO; use dupTChan first";

// Must not return: ReadPos::demand would then dereference its empty link.
void broadcastRead(const char* message) { qz::error(message, CallStack::at("error")); }

} // namespace qz::Control::Concurrent::STM::TChan::detail
