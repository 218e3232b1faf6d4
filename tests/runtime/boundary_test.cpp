// Our static runtime under the MSVC-ABI build, tested where a program and a DLL meet as the host and
// the module do: start-up, new and delete, thread-safe statics, thread_local, exceptions and
// type information across the boundary.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <typeinfo>

#include "tests/runtime/boundary.hpp"

namespace {

using namespace boundary;

// Each value is made on one side and used or released on the other, so both sides must agree on
// layout and on the heap.
TEST(Boundary, StandardTypesCrossBothWays) {
    EXPECT_EQ(Split("a,bb,,ccc", ','), (std::vector<std::string>{"a", "bb", "", "ccc"}));
    const auto addFive = MakeAdder(5);
    EXPECT_EQ(addFive(10), 15);
    // "from the library" has 16 characters, and the lambda's result comes back through the DLL.
    EXPECT_EQ(CallBack([](const std::string& text) { return static_cast<int>(text.size()); }), 16);
    std::shared_ptr<Shape> square = MakeShape(false);
    // The weak handle outlives the reset, so it shows that the program's release brought the DLL's
    // count to zero.
    std::weak_ptr<Shape> watch = square;
    square.reset();
    EXPECT_TRUE(watch.expired());
    const auto aligned = MakeAligned();
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(aligned.get()) % 64, 0u);
    EXPECT_EQ(GlobalText(), "made at load");
}

TEST(Boundary, TypeInformationCrosses) {
    const auto circle = MakeShape(true);
    const auto square = MakeShape(false);
    EXPECT_NE(dynamic_cast<Circle*>(circle.get()), nullptr);
    EXPECT_EQ(dynamic_cast<Circle*>(square.get()), nullptr);
    // typeid gives the object's dynamic type only through a reference or a dereferenced pointer to
    // a polymorphic class.
    const Shape& shape = *circle;
    EXPECT_EQ(typeid(shape), typeid(Circle));
    // The "struct " prefix is MSVC's spelling; g++ returns a mangled name here.
    EXPECT_STREQ(typeid(shape).name(), "struct boundary::Circle");
    // rfind from position 0 can match only at the start, so the remaining decimals of the radius
    // are not compared.
    EXPECT_EQ(circle->name().rfind("circle r=1.5", 0), 0u);
    EXPECT_EQ(square->name(), "square");
}

TEST(Boundary, ExceptionsCrossAndAreCaughtByTheirBases) {
    try {
        ThrowLibraryError(42);
        ADD_FAILURE() << "nothing thrown";
    } catch (const LibraryError& error) {
        EXPECT_EQ(error.code, 42);
        EXPECT_STREQ(error.what(), "library failed with code 42");
    }
    EXPECT_THROW(ThrowLibraryError(7), std::runtime_error);
    try {
        ThrowOutOfRange();
        ADD_FAILURE() << "nothing thrown";
    } catch (const std::out_of_range& error) {
        // The wording is that of Microsoft's vector::at, so it also shows whose library code
        // threw.
        EXPECT_STREQ(error.what(), "invalid vector subscript");
    }
    // Wine has this one only as a stub that aborts; our runtime throws it.
    EXPECT_THROW(CallEmptyFunction(), std::bad_function_call);
}

TEST(Boundary, AStaticIsMadeOnceWhileThreadsWaitForIt) {
    int constructions = 0;
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        // The comparison binds before +=, so each wrong result adds 1. The threads share this
        // counter, hence the atomic; constructions is written only inside the guarded initialiser.
        threads.emplace_back([&] { wrong += SlowStatic(&constructions) != 42; });
    }
    // Joining comes before the checks: it makes the threads' writes visible here, and destroying a
    // joinable std::thread would end the program.
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(constructions, 1);
    EXPECT_EQ(wrong, 0);
}

TEST(Boundary, EachThreadHasItsOwnThreadLocalAndAMutexCounts) {
    // The first value is kept rather than taken to be 11, since this thread may have called the
    // function before, for example when the tests are repeated.
    const int first = ThreadLocalBump();
    int other = 0;
    std::thread([&] { other = ThreadLocalBump(); }).join();
    EXPECT_EQ(other, 11);
    // One more than before: the other thread's bump did not reach this thread's copy.
    EXPECT_EQ(ThreadLocalBump(), first + 1);

    std::mutex mutex;
    long total = 0;
    std::vector<std::thread> threads;
    // Eight threads add 20000 each, 160000 in all. An increment lost through a lock that does not
    // exclude would leave the total short.
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                std::lock_guard<std::mutex> lock(mutex);
                ++total;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(total, 160000);
}

TEST(Boundary, NumbersFormatThroughTheStlsDll) {
    // Two fixed decimals cut 3.14159 to 3.14, and hex turns 255 into ff.
    EXPECT_EQ(FormatNumbers(3.14159, 255), "3.14 ff");
    EXPECT_EQ(std::to_string(2.5), "2.500000");
}

}  // namespace
