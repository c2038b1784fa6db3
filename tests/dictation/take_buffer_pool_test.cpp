#include "dictation/take_buffer_pool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace qor {
namespace {

TEST(TakeBufferPoolTest, KeepsUpToTwoBuffersOfATakesSizeForTheNextTakes) {
    TakeBufferPool pool(4096);
    ASSERT_EQ(pool.keptCount(), 1u);

    std::vector<float> first = pool.take();
    EXPECT_TRUE(first.empty());
    EXPECT_GE(first.capacity(), 4096u);
    EXPECT_EQ(pool.keptCount(), 0u);
    const float* storage = first.data();
    first.assign(4000, 0.5f);

    // None kept: a take that starts while the last one's final holds its buffer gets a new one.
    std::vector<float> second = pool.take();
    EXPECT_TRUE(second.empty());
    EXPECT_GE(second.capacity(), 4096u);

    pool.giveBack(std::move(first));
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(first.capacity(), 0u) << "the caller holds nothing of it any more";
    pool.giveBack(std::move(second));
    EXPECT_EQ(pool.keptCount(), 2u);
    std::vector<float> third(4096);
    pool.giveBack(std::move(third));
    EXPECT_EQ(pool.keptCount(), 2u) << "no more than two are kept";

    std::vector<float> small;
    small.reserve(100);
    TakeBufferPool other(4096);
    (void)other.take();
    other.giveBack(std::move(small));
    EXPECT_EQ(other.keptCount(), 0u) << "a buffer smaller than a take is not kept";

    // The buffers come back empty, with their storage.
    bool reused = false;
    for (int i = 0; i < 2; ++i) {
        std::vector<float> again = pool.take();
        EXPECT_TRUE(again.empty());
        reused = reused || again.data() == storage;
    }
    EXPECT_TRUE(reused);
}

/// How [begin, end) of this process stands with huge pages, from /proc/self/smaps: whether the
/// mappings over it may have them (its whole pages asked for them and are large and aligned
/// enough; the bytes before its first whole page are a mapping of their own), and the kilobytes
/// of them that back it now.
struct HugePageUse {
    bool eligible = false;
    long kilobytes = 0;
};
HugePageUse hugePageUseOf(std::uintptr_t begin, std::uintptr_t end) {
    std::ifstream smaps("/proc/self/smaps");
    HugePageUse use;
    bool overlaps = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> from >> dash >> to && dash == '-') {
            overlaps = from < end && to > begin;
            continue;
        }
        if (!overlaps) continue;
        if (line.rfind("AnonHugePages:", 0) == 0) use.kilobytes += std::stol(line.substr(14));
        if (line.rfind("THPeligible:", 0) == 0) use.eligible = use.eligible || std::stol(line.substr(12)) == 1;
    }
    return use;
}

std::string transparentHugePages() {
    std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string mode;
    std::getline(file, mode);
    return mode;
}

// The buffer a two-minute take needs stays resident while the application idles; in huge pages
// it is four page-table entries instead of two thousand. Whether the kernel has a free huge page
// at that moment is the machine's (on a busy one its memory is fragmented and it gives small
// pages); that the buffer asks for them, aligned, is ours.
TEST(TakeBufferPoolTest, ATakesBufferLivesInHugePagesWhereTheKernelOffersThem) {
    const std::string mode = transparentHugePages();
    if (mode.empty() || mode.find("[never]") != std::string::npos) GTEST_SKIP() << "no transparent huge pages here";
    constexpr std::size_t kTwoMinutes = 120 * 16000;
    TakeBufferPool pool(kTwoMinutes);
    std::vector<float> buffer = pool.take();
    const auto begin = reinterpret_cast<std::uintptr_t>(buffer.data());
    const HugePageUse use = hugePageUseOf(begin, begin + kTwoMinutes * sizeof(float));
    EXPECT_TRUE(use.eligible) << "the take's buffer does not ask for huge pages (" << mode << ")";
    RecordProperty("hugePageKilobytes", std::to_string(use.kilobytes));
}

}  // namespace
}  // namespace qor
