#include "qz/Lazy.hpp"
#include "qz/Spark.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

namespace spark_test_cpp {

using namespace qz;
using namespace std::chrono_literals;

TEST(Spark, PoolEvaluatesSparkedValuesOnAnotherThread) {
    EXPECT_GE(sparkWorkers(), 1u);
    std::atomic<std::thread::id> by{};
    Lazy<int> v([&] {
        by = std::this_thread::get_id();
        return 42;
    });
    spark(v);
    // The pool picks it up; only a hang would make this loop run out.
    for (int i = 0; i < 120000 && !v.isEvaluated(); ++i) std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(v.isEvaluated());
    EXPECT_NE(by.load(), std::this_thread::get_id());
    EXPECT_EQ(v.force(), 42);
}

TEST(Spark, FailureInASparkIsSeenByTheConsumer) {
    std::atomic<int> runs{0};
    Lazy<int> v([&]() -> int {
        runs.fetch_add(1);
        throw std::runtime_error("spark failed");
    });
    {
        SparkCapture cap;
        spark(v);
        ASSERT_EQ(cap.size(), 1u);
        cap.runAll(); // the failure stays with the value
    }
    try {
        v.force();
        FAIL() << "expected the spark's failure";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "spark failed");
    }
    EXPECT_EQ(runs.load(), 1); // computed once, by the spark
}

TEST(Spark, CaptureRecordsSparksInOrderAndSkipsEvaluatedValues) {
    std::vector<int> order;
    Lazy<int> a([&] { order.push_back(1); return 1; });
    Lazy<int> b([&] { order.push_back(2); return 2; });
    Lazy<int> done = Lazy<int>::ready(3);
    SparkCapture cap;
    spark(a);
    spark(done); // nothing left to compute: no spark
    spark(b);
    ASSERT_EQ(cap.size(), 2u);
    EXPECT_TRUE(order.empty()); // recorded, not run
    cap.run(1);
    cap.run(0);
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    cap.runAll(); // already computed: nothing runs twice
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
    EXPECT_THROW(cap.run(2), std::out_of_range);
}

}  // namespace spark_test_cpp
