// brawlmix-bench: runs the benchmarks, then prints each one's ratio against its baselines measured in
// the same run (absolute times drift between runs; ratios within one run do not).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // With --benchmark_repetitions the median stands for the benchmark, else its one run.
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.error_occurred || !(median || run.run_type == Run::RT_Iteration) || run.iterations <= 0) {
                continue;
            }
            const std::string name = run.run_name.function_name;
            if (!median && medians_.count(name) != 0) {
                continue;
            }
            if (median) {
                medians_.insert(name);
            }
            secondsPerIteration_[name] = run.GetAdjustedRealTime() * SecondsPer(run.time_unit);
            const auto bytes = run.counters.find("bytes_per_second");
            if (bytes != run.counters.end()) {
                bytesPerSecond_[name] = bytes->second.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nRatios in this run:\n");
        rate("BM_ScanImage", "BM_ScanByteByByte");
        rate("BM_ScanImage", "BM_Memchr");
        rate("BM_ScanByteByByte", "BM_Memchr");
        speedup("BM_FirstLookup", "BM_FirstLookupStraightforward");
        frameShare("BM_Grant");
        frameShare("BM_FirstGrantAfterLoad");
    }

private:
    static double SecondsPer(benchmark::TimeUnit unit) {
        switch (unit) {
            case benchmark::kNanosecond:
                return 1e-9;
            case benchmark::kMicrosecond:
                return 1e-6;
            case benchmark::kMillisecond:
                return 1e-3;
            default:
                return 1.0;
        }
    }

    void rate(const std::string& name, const std::string& baseline) const {
        const auto a = bytesPerSecond_.find(name);
        const auto b = bytesPerSecond_.find(baseline);
        if (a != bytesPerSecond_.end() && b != bytesPerSecond_.end()) {
            std::printf("  %-18s %7.2f GB/s = %8.3fx %s (%.2f GB/s)\n", name.c_str(), a->second / 1e9,
                        a->second / b->second, baseline.c_str(), b->second / 1e9);
        }
    }

    void speedup(const std::string& name, const std::string& baseline) const {
        const auto a = secondsPerIteration_.find(name);
        const auto b = secondsPerIteration_.find(baseline);
        if (a != secondsPerIteration_.end() && b != secondsPerIteration_.end()) {
            std::printf("  %-18s %7.2f ms   = %8.1fx faster than %s (%.1f ms)\n", name.c_str(),
                        a->second * 1e3, b->second / a->second, baseline.c_str(), b->second * 1e3);
        }
    }

    // Grants run inside the game's frame.
    void frameShare(const std::string& name) const {
        constexpr double FrameSeconds = 1.0 / 60;
        const auto a = secondsPerIteration_.find(name);
        if (a != secondsPerIteration_.end()) {
            std::printf("  %-22s %9.1f us = %8.3f%% of a frame at 60 Hz\n", name.c_str(), a->second * 1e6,
                        100 * a->second / FrameSeconds);
        }
    }

    std::map<std::string, double> secondsPerIteration_;
    std::map<std::string, double> bytesPerSecond_;
    std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
