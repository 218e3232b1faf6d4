// brawlmix-bench: runs the benchmarks, then gives each one's ratio against its baselines measured in
// the same run (absolute times drift between runs; ratios within one run do not). Google Benchmark's
// flags keep their meaning: the console shows the ratios after its table; any other format
// (--benchmark_format, or the file of --benchmark_out) carries them as counters of the benchmark.
//
// Index of this file:
// [SECTION] The ratios: the figures of a run and what they are measured against
// [SECTION] The reporter that adds the ratios to Google Benchmark's output
// [SECTION] The command line: Google Benchmark's flags checked before anything runs
// [SECTION] main

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sandbox/app/format.hpp"

namespace {

using sandbox::Format;

//-------------------------------------------------------------------------------------------------
// [SECTION] The ratios: the figures of a run and what they are measured against
//-------------------------------------------------------------------------------------------------

using Run = benchmark::BenchmarkReporter::Run;

double SecondsPer(benchmark::TimeUnit unit) {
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

// A benchmark by its function and arguments: a fixed iteration count does not rename it.
std::string NameOf(const Run& run) {
    const benchmark::BenchmarkName& name = run.run_name;
    return name.args.empty() ? name.function_name : name.function_name + "/" + name.args;
}

// One ratio of the run: a counter of the benchmark `name`, and a console line.
struct Ratio {
    std::string name;
    std::string counter;
    double value;
    std::string line;
};

// The figures the ratios are made of, per benchmark: with --benchmark_repetitions the median stands
// for the benchmark, else its one run.
class Figures {
public:
    // True when `run` now stands for its benchmark.
    bool take(const Run& run) {
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        if (run.error_occurred || !(median || run.run_type == Run::RT_Iteration) || run.iterations <= 0) {
            return false;
        }
        const std::string name = NameOf(run);
        Figure& figure = figures_[name];
        if (!median && figure.fromMedian) {
            return false;
        }
        figure.fromMedian = median;
        figure.secondsPerIteration = run.GetAdjustedRealTime() * SecondsPer(run.time_unit);
        const auto bytes = run.counters.find("bytes_per_second");
        figure.bytesPerSecond = bytes != run.counters.end() ? bytes->second.value : 0;
        return true;
    }

    std::vector<Ratio> ratios() const {
        std::vector<Ratio> all;
        rate(all, "BM_ScanImage/64", "BM_ScanByteByByte/64");
        rate(all, "BM_ScanByteByByte/64", "BM_Memchr/64");
        for (const std::string size : {"/64", "/4"}) {
            for (const std::string scan : {"BM_ScanImage", "BM_ScanAvx2", "BM_ScanSse2"}) {
                rate(all, scan + size, "BM_Memchr" + size);
            }
        }
        timeRatio(all, "BM_LocateTables/64", "BM_Memchr/64", Times::OfBaseline);
        timeRatio(all, "BM_LocateTablesByShape", "BM_Memchr/64", Times::OfBaseline);
        timeRatio(all, "BM_ShapedHeadersPass", "BM_Memchr/64", Times::OfBaseline);
        timeRatio(all, "BM_FirstLookup", "BM_FirstLookupStraightforward", Times::Faster);
        timeRatio(all, "BM_FirstLookup", "BM_TableWalkFloor", Times::OfBaseline);
        timeRatio(all, "BM_FirstGrantAfterLoad", "BM_SecondGrantAfterLoad", Times::OfBaseline);
        timeRatio(all, "BM_LoadVerified", "BM_MemchrImage", Times::OfBaseline);
        frameShare(all, "BM_Grant");
        frameShare(all, "BM_FirstGrantAfterLoad");
        return all;
    }

private:
    struct Figure {
        bool fromMedian = false;
        double secondsPerIteration = 0;
        double bytesPerSecond = 0;
    };

    const Figure* find(const std::string& name) const {
        const auto figure = figures_.find(name);
        return figure == figures_.end() ? nullptr : &figure->second;
    }

    void rate(std::vector<Ratio>& all, const std::string& name, const std::string& baseline) const {
        const Figure* a = find(name);
        const Figure* b = find(baseline);
        if (a != nullptr && b != nullptr && a->bytesPerSecond > 0 && b->bytesPerSecond > 0) {
            const double ratio = a->bytesPerSecond / b->bytesPerSecond;
            all.push_back(
                {name, "rate_vs_" + baseline, ratio,
                 Format("  %-20s %7.2f GB/s = %8.3fx %s (%.2f GB/s)\n", name.c_str(), a->bytesPerSecond / 1e9,
                        ratio, baseline.c_str(), b->bytesPerSecond / 1e9)});
        }
    }

    // How many times faster `name` runs than `baseline`; or, for a baseline that is a floor or a
    // ceiling, how many times its time `name` takes.
    enum class Times { Faster, OfBaseline };
    void timeRatio(std::vector<Ratio>& all, const std::string& name, const std::string& baseline,
                   Times times) const {
        const Figure* a = find(name);
        const Figure* b = find(baseline);
        if (a == nullptr || b == nullptr) {
            return;
        }
        const bool faster = times == Times::Faster;
        const double ratio = faster ? b->secondsPerIteration / a->secondsPerIteration
                                    : a->secondsPerIteration / b->secondsPerIteration;
        all.push_back({name, (faster ? "speedup_vs_" : "time_vs_") + baseline, ratio,
                       Format("  %-22s %9.1f us = %8.3fx %s %s (%.1f us)\n", name.c_str(),
                              a->secondsPerIteration * 1e6, ratio, faster ? "faster than" : "the time of",
                              baseline.c_str(), b->secondsPerIteration * 1e6)});
    }

    // Grants run inside the game's frame.
    void frameShare(std::vector<Ratio>& all, const std::string& name) const {
        constexpr double FrameSeconds = 1.0 / 60;
        if (const Figure* a = find(name)) {
            const double percent = 100 * a->secondsPerIteration / FrameSeconds;
            all.push_back({name, "percent_of_60hz_frame", percent,
                           Format("  %-22s %9.1f us = %8.3f%% of a frame at 60 Hz\n", name.c_str(),
                                  a->secondsPerIteration * 1e6, percent)});
        }
    }

    std::map<std::string, Figure> figures_;
};

//-------------------------------------------------------------------------------------------------
// [SECTION] The reporter that adds the ratios to Google Benchmark's output
//-------------------------------------------------------------------------------------------------

// Wraps the reporter Google Benchmark's flags choose. Console output streams as it comes and prints
// the ratios at the end; other formats are held back until the ratios are known, to carry them.
class RatioReporter : public benchmark::BenchmarkReporter {
public:
    RatioReporter(benchmark::BenchmarkReporter& inner, bool console) : inner_(&inner), console_(console) {}

    bool ReportContext(const Context& context) override {
        // Google Benchmark hands the file reporter its stream after construction: pass it on.
        inner_->SetOutputStream(&GetOutputStream());
        inner_->SetErrorStream(&GetErrorStream());
        return inner_->ReportContext(context);
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        batches_.push_back(runs);
        for (std::size_t i = 0; i < runs.size(); ++i) {
            if (figures_.take(runs[i])) {
                standing_[NameOf(runs[i])] = {batches_.size() - 1, i};
            }
            // The table in decimal GB/s, as the ratios give them; the library counts bytes in 1024s.
            if (const auto bytes = batches_.back()[i].counters.find("bytes_per_second");
                bytes != batches_.back()[i].counters.end()) {
                bytes->second.oneK = benchmark::Counter::kIs1000;
            }
        }
        if (console_) {
            inner_->ReportRuns(batches_.back());
        }
    }

    void Finalize() override {
        const std::vector<Ratio> ratios = figures_.ratios();
        if (console_) {
            inner_->Finalize();
            GetOutputStream() << "\nRatios in this run:\n";
            for (const Ratio& ratio : ratios) {
                GetOutputStream() << ratio.line;
            }
            return;
        }
        for (const Ratio& ratio : ratios) {
            const auto [batch, index] = standing_.at(ratio.name);
            batches_[batch][index].counters[ratio.counter] = benchmark::Counter(ratio.value);
        }
        for (const auto& batch : batches_) {
            inner_->ReportRuns(batch);
        }
        inner_->Finalize();
    }

private:
    benchmark::BenchmarkReporter* inner_;
    bool console_;
    Figures figures_;
    std::vector<std::vector<Run>> batches_;
    std::map<std::string, std::pair<std::size_t, std::size_t>> standing_;
};

//-------------------------------------------------------------------------------------------------
// [SECTION] The command line: Google Benchmark's flags checked before anything runs
//-------------------------------------------------------------------------------------------------

// The value of `--flag=value` among the arguments, or `fallback`; Google Benchmark parses its own
// flags the same way.
std::string FlagValue(const std::vector<char*>& arguments, std::string_view flag, std::string fallback) {
    const std::string prefix = "--" + std::string(flag) + "=";
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument.substr(0, prefix.size()) == prefix) {
            fallback = std::string(argument.substr(prefix.size()));
        }
    }
    return fallback;
}

bool OneOf(const std::string& value, std::initializer_list<std::string_view> words) {
    return std::find(words.begin(), words.end(), value) != words.end();
}

// The truth values the library reads, in any letter case.
bool Truth(const std::string& value) {
    return OneOf(sandbox::Lower(value), {"true", "false", "yes", "no", "on", "off", "1", "0"});
}

bool WholeNumber(const std::string& value, long long least) {
    long long number = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    return !value.empty() && error == std::errc() && end == value.data() + value.size() && number >= least &&
           number <= std::numeric_limits<std::int32_t>::max();
}

bool Seconds(const std::string& value) {
    char* end = nullptr;
    const double seconds = std::strtod(value.c_str(), &end);
    return !value.empty() && end == value.c_str() + value.size() && std::isfinite(seconds) && seconds >= 0;
}

// What each of Google Benchmark's flags takes; the library itself takes a bad value as another one,
// aborts on it or prints its usage and runs nothing.
struct FlagRule {
    const char* name;
    const char* takes;
    bool (*accepts)(const std::string& value);
    // A flag that stands alone means true.
    bool alone = false;
};

const FlagRule FlagRules[] = {
    {"benchmark_list_tests", "true or false", Truth, true},
    {"benchmark_filter", "a regular expression", [](const std::string&) { return true; }},
    {"benchmark_min_time", "a number of seconds from 0 up", Seconds},
    {"benchmark_min_warmup_time", "a number of seconds from 0 up", Seconds},
    {"benchmark_repetitions", "a whole number from 1 to 2147483647",
     [](const std::string& v) { return WholeNumber(v, 1); }},
    {"benchmark_enable_random_interleaving", "true or false", Truth, true},
    {"benchmark_report_aggregates_only", "true or false", Truth, true},
    {"benchmark_display_aggregates_only", "true or false", Truth, true},
    {"benchmark_format", "console, json or csv",
     [](const std::string& v) {
         return OneOf(v, {"console", "json", "csv"});
     }},
    {"benchmark_out", "a file name", [](const std::string& v) { return !v.empty(); }},
    {"benchmark_out_format", "json, console or csv",
     [](const std::string& v) {
         return OneOf(v, {"json", "console", "csv"});
     }},
    {"benchmark_color", "auto, true or false", [](const std::string& v) { return v == "auto" || Truth(v); },
     true},
    {"benchmark_counters_tabular", "true or false", Truth, true},
    {"benchmark_context", "key=value pairs separated by commas",
     [](const std::string& v) {
         std::size_t start = 0;
         for (std::size_t comma = 0; comma != std::string::npos; start = comma + 1) {
             comma = v.find(',', start);
             const std::string pair = v.substr(start, comma - start);
             if (pair.find('=') == std::string::npos || pair.front() == '=') {
                 return false;
             }
         }
         return true;
     }},
    {"benchmark_time_unit", "ns, us, ms or s",
     [](const std::string& v) {
         return OneOf(v, {"ns", "us", "ms", "s"});
     }},
    {"v", "a whole number from 0 to 2147483647", [](const std::string& v) { return WholeNumber(v, 0); }},
};

// Why the arguments are refused, naming the flag and its value; none when every known flag's value
// is one the library takes. Unknown flags are left to the library, which names them.
std::optional<std::string> RefusedFlag(const std::vector<char*>& arguments) {
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string argument = arguments[i];
        if (argument.rfind("--", 0) != 0) {
            continue;
        }
        const std::size_t equals = argument.find('=');
        const std::string name =
            argument.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
        for (const FlagRule& rule : FlagRules) {
            if (name != rule.name) {
                continue;
            }
            if (equals == std::string::npos) {
                if (!rule.alone) {
                    return Format("--%s needs a value: --%s=VALUE, VALUE %s", rule.name, rule.name,
                                  rule.takes);
                }
            } else if (const std::string value = argument.substr(equals + 1); !rule.accepts(value)) {
                return Format("--%s=%s: the flag takes %s", rule.name, value.c_str(), rule.takes);
            }
        }
    }
    return std::nullopt;
}

// The arguments in the forms Google Benchmark reads: -h is --help, as in every other program of the
// project, and `--flag value` is `--flag=value` for each flag that takes a value. A value that looks
// like an option stays apart, to be refused as missing.
std::vector<std::string> CommonForms(const std::vector<std::string>& arguments) {
    std::vector<std::string> forms;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const auto takesValue = [&](const FlagRule& rule) {
            return !rule.alone && argument == "--" + std::string(rule.name);
        };
        if (argument == "-h") {
            forms.emplace_back("--help");
        } else if (i > 0 && i + 1 < arguments.size() && arguments[i + 1].rfind('-', 0) != 0 &&
                   std::any_of(std::begin(FlagRules), std::end(FlagRules), takesValue)) {
            forms.push_back(argument + "=" + arguments[++i]);
        } else {
            forms.push_back(argument);
        }
    }
    return forms;
}

// Whether `path` can be opened for writing, as the file reporter will open it; a file this makes is
// taken away again, so a refusal leaves nothing behind.
bool CanWrite(const std::string& path) {
    const bool existed = std::filesystem::exists(path);
    std::FILE* const file = std::fopen(path.c_str(), "a");
    if (file == nullptr) {
        return false;
    }
    std::fclose(file);
    if (!existed) {
        std::remove(path.c_str());
    }
    return true;
}

std::unique_ptr<benchmark::BenchmarkReporter> ReporterFor(const std::string& format) {
    if (format == "json") {
        return std::make_unique<benchmark::JSONReporter>();
    }
    return std::make_unique<benchmark::ConsoleReporter>(benchmark::ConsoleReporter::OO_None);
}

}  // namespace

//-------------------------------------------------------------------------------------------------
// [SECTION] main
//-------------------------------------------------------------------------------------------------

int main(int argc, char** argv) {
    std::vector<std::string> texts = CommonForms(std::vector<std::string>(argv, argv + argc));
    std::vector<char*> arguments;
    for (std::string& text : texts) {
        arguments.push_back(text.data());
    }
    if (const auto refused = RefusedFlag(arguments)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], refused->c_str());
        return 2;
    }
    // Read before Initialize, which takes Google Benchmark's flags out of the arguments.
    const std::string outFile = FlagValue(arguments, "benchmark_out", "");
    const std::string outFormat = FlagValue(arguments, "benchmark_out_format", "json");
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) {
        return 2;
    }
    const bool outExisted = !outFile.empty() && std::filesystem::exists(outFile);
    if (!outFile.empty() && !CanWrite(outFile)) {
        std::fprintf(stderr, "%s: cannot write --benchmark_out=%s: %s\n", argv[0], outFile.c_str(),
                     std::strerror(errno));
        return 2;
    }
    // The display reporter as the flags make it (--benchmark_format, colour, tabular counters); the
    // library keeps it for the whole program.
    benchmark::BenchmarkReporter* display = benchmark::CreateDefaultDisplayReporter();
    RatioReporter displayReporter(*display, dynamic_cast<benchmark::ConsoleReporter*>(display) != nullptr);
    // Google Benchmark refuses a file reporter without --benchmark_out. Its CSV reporter, deprecated,
    // writes its own file without the ratios.
    const bool toFile = !outFile.empty() && outFormat != "csv";
    const auto file = ReporterFor(outFormat);
    RatioReporter fileReporter(*file, dynamic_cast<benchmark::ConsoleReporter*>(file.get()) != nullptr);
    const std::size_t matched =
        benchmark::RunSpecifiedBenchmarks(&displayReporter, toFile ? &fileReporter : nullptr);
    benchmark::Shutdown();
    // A filter that matches nothing, or is no regular expression: the library has said so and run
    // nothing, but has made the output file (one that was there it has emptied).
    if (matched == 0) {
        if (!outFile.empty() && !outExisted) {
            std::remove(outFile.c_str());
        }
        return 2;
    }
    std::cout.flush();
    if (!std::cout || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "%s: cannot write the results to standard output: %s\n", argv[0],
                     std::strerror(errno));
        return 1;
    }
    return 0;
}
