// Concurrent bank transfers with transactional memory: worker threads take transfer orders
// from a bounded transactional queue and move money between accounts atomically, while an
// auditor keeps checking, inside transactions of its own, that no money appears or vanishes.
#include "Control/Concurrent/STM/TBQueue.hpp"
#include "Control/Concurrent/STM/TVar.hpp"

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

using namespace qz;
using namespace qz::Control::Concurrent::STM::TBQueue;

namespace {

struct Transfer {
    int from = 0, to = 0;
    long amount = 0; // a negative amount tells a worker to stop
};

constexpr int kAccounts = 8;
constexpr long kOpening = 1000;
constexpr int kTransfers = 4000;
constexpr int kWorkers = 4;

} // namespace

int main() {
    std::vector<TVar<long>> accounts;
    for (int i = 0; i < kAccounts; ++i) accounts.push_back(newTVarIO(kOpening));
    TVar<long> declined = newTVarIO(0L);
    auto orders = newTBQueueIO<Transfer>(Orvik::Num::Natural::Natural(32));

    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w)
        workers.emplace_back([&] {
            for (;;) {
                Transfer t = atomically([&] { return readTBQueue(orders); });
                if (t.amount < 0) return;
                atomically([&] {
                    long balance = readTVar(accounts[static_cast<std::size_t>(t.from)]);
                    if (balance < t.amount) {
                        writeTVar(declined, readTVar(declined) + 1);
                        return;
                    }
                    writeTVar(accounts[static_cast<std::size_t>(t.from)], balance - t.amount);
                    const TVar<long>& to = accounts[static_cast<std::size_t>(t.to)];
                    writeTVar(to, readTVar(to) + t.amount);
                });
            }
        });

    std::atomic<bool> stop{false};
    std::atomic<long> audits{0}, bad{0};
    std::thread auditor([&] {
        while (!stop.load()) {
            long total = atomically([&] {
                long sum = 0;
                for (const auto& a : accounts) sum += readTVar(a);
                return sum;
            });
            if (total != kAccounts * kOpening) bad.fetch_add(1);
            audits.fetch_add(1);
        }
    });

    // Orders from a fixed pseudo-random sequence; the queue holds at most 32 of them, so the
    // producer waits whenever the workers fall behind.
    unsigned long long seed = 42;
    auto next = [&] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<long>(seed >> 33);
    };
    for (int i = 0; i < kTransfers; ++i) {
        Transfer t{static_cast<int>(next() % kAccounts), static_cast<int>(next() % kAccounts), next() % 400};
        atomically([&] { writeTBQueue(orders, t); });
    }
    for (int w = 0; w < kWorkers; ++w) atomically([&] { writeTBQueue(orders, Transfer{0, 0, -1}); });
    for (auto& t : workers) t.join();
    stop = true;
    auditor.join();

    long total = 0;
    for (const auto& a : accounts) total += readTVarIO(a);
    // Which orders are declined depends on the workers' interleaving; the totals never do.
    std::printf("orders handled: %d by %d workers\n", kTransfers, kWorkers);
    std::printf("total balance: %ld of %ld\n", total, kAccounts * kOpening);
    std::printf("every audit saw the full total: %s\n", bad.load() == 0 && audits.load() > 0 ? "yes" : "no");
    return total == kAccounts * kOpening && bad.load() == 0 ? 0 : 1;
}
