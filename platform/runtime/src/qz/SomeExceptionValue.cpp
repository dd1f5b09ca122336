/*
 * Classifies a caught exception once, at construction, so its text can be read without another
 * throw, and keeps each thread's last recorded call stack.
 */
#include "qz/SomeExceptionValue.hpp"

namespace qz {

SomeExceptionValue::SomeExceptionValue(std::exception_ptr p) : p_(std::move(p)) {
    // One rethrow finds the object's static view; every later query is a dynamic_cast.
    try {
        std::rethrow_exception(p_);
    } catch (const SomeException& e) {
        // Both pointers aim into the object p_ keeps alive, so copies may share them.
        some_ = &e;
        std_ = &e;
    } catch (const std::exception& e) {
        std_ = &e;
    } catch (...) {
    }
}

SomeExceptionValue SomeExceptionValue::current() { return SomeExceptionValue(std::current_exception()); }

std::string SomeExceptionValue::displayException() const {
    if (some_) return some_->displayException();
    if (std_) return std_->what();
    return "unknown exception";
}

namespace {
thread_local CallStack lastStack;
}
void recordThrowCallStack(CallStack stack) { lastStack = std::move(stack); }
// The next recordThrowCallStack on this thread overwrites what this reference shows; copy it to
// keep it.
const CallStack& lastThrowCallStack() { return lastStack; }

} // namespace qz
