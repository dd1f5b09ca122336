#pragma once
// Thread-local settings that the thread of a fresh stack (qz/Stack.hpp) takes over from the
// thread that waits for it, as it takes over that thread's record: which transaction a thread
// is in, above all, so that a transaction whose binds go deep goes on in the same transaction.
namespace qz::Stack {

// One such setting: `take` reads it on the waiting thread; `put` sets it on the fresh thread
// before the work and clears it (put(nullptr)) after.
struct Carried {
    void* (*take)() noexcept;
    void (*put)(void*) noexcept;
};

// Registers one, from a static initialiser (before any thread goes deep); at most eight.
void carry(Carried c) noexcept;

} // namespace qz::Stack
