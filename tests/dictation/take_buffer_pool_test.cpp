#include "dictation/take_buffer_pool.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace qor
