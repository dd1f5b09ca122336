#pragma once
// Tasks, races, concurrent pairs, the Concurrently applicative, Conc trees, concurrent
// traversals and worker pools for code in any unliftable monad: the operations of
// Ravelo/Internals/Async.hpp under the name callers use, with no machinery of the runner.
//
//   auto [a, b] = qz::Ravelo::Async::concurrently(fetchA, fetchB);
//   auto squares = qz::Ravelo::Async::mapConcurrently([](int x) { return x * x; }, xs);
#include "Ravelo/Internals/Async.hpp"

namespace qz::Ravelo::Async {

namespace I = qz::Ravelo::Internals::Async;

// Tasks
using I::Async;
using I::AsyncCancelled;
using I::async;
using I::asyncBound;
using I::asyncOn;
using I::asyncOnWithUnmask;
using I::asyncWithUnmask;
using I::cancel;
using I::cancelWith;
using I::link;
using I::link2;
using I::poll;
using I::uninterruptibleCancel;
using I::wait;
using I::waitAny;
using I::waitAnyCancel;
using I::waitAnyCatch;
using I::waitAnyCatchCancel;
using I::waitBoth;
using I::waitCatch;
using I::waitEither;
using I::waitEither_;
using I::waitEitherCancel;
using I::waitEitherCatch;
using I::waitEitherCatchCancel;
using I::withAsync;
using I::withAsyncBound;
using I::withAsyncOn;
using I::withAsyncOnWithUnmask;
using I::withAsyncWithUnmask;
using qz::Control::Concurrent::Async::ExceptionInLinkedThread;

// Races, pairs and Concurrently
using I::concurrently;
using I::concurrently_;
using I::Concurrently;
using I::concurrentlyAlt;
using I::concurrentlyAp;
using I::concurrentlyAppend;
using I::concurrentlyBefore;
using I::concurrentlyEmpty;
using I::ConcurrentlyF;
using I::concurrentlyFmap;
using I::concurrentlyLiftA2;
using I::concurrentlyMany;
using I::concurrentlyMconcat;
using I::concurrentlyPure;
using I::concurrentlyReplace;
using I::concurrentlySconcat;
using I::concurrentlySome;
using I::concurrentlyStimes;
using I::concurrentlyThen;
using I::race;
using I::race_;

// Conc trees
using I::Conc;
using I::conc;
using I::concAlt;
using I::concAp;
using I::concAppend;
using I::concBefore;
using I::concEmpty;
using I::ConcException;
using I::ConcF;
using I::concFmap;
using I::concLiftA2;
using I::concMany;
using I::concMconcat;
using I::concPure;
using I::concReplace;
using I::concSconcat;
using I::concSome;
using I::concThen;
using I::runConc;

// Concurrent traversals and worker pools
using I::forConcurrently;
using I::forConcurrently_;
using I::mapConcurrently;
using I::mapConcurrently_;
using I::pooledForConcurrently;
using I::pooledForConcurrently_;
using I::pooledForConcurrentlyN;
using I::pooledForConcurrentlyN_;
using I::pooledMapConcurrently;
using I::pooledMapConcurrently_;
using I::pooledMapConcurrentlyN;
using I::pooledMapConcurrentlyN_;
using I::pooledReplicateConcurrently;
using I::pooledReplicateConcurrently_;
using I::pooledReplicateConcurrentlyN;
using I::pooledReplicateConcurrentlyN_;
using I::replicateConcurrently;
using I::replicateConcurrently_;

} // namespace qz::Ravelo::Async
