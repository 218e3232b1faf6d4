#pragma once
// Lets a number of threads start their work at the same moment, as std::latch does; its wait can miss
// the wake-up and hang in MinGW's GCC 12 runtime, this one spins.

#include <atomic>
#include <thread>

namespace testing_support {

class StartGate {
public:
    explicit StartGate(int threads) : waiting_(threads) {}

    void arriveAndWait() {
        --waiting_;
        while (waiting_.load() > 0) {
            std::this_thread::yield();
        }
    }

private:
    std::atomic<int> waiting_;
};

}  // namespace testing_support
