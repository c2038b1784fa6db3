#include "settings/secret_store.h"

#include "platform/keychain/simulated_keychain.h"
#include "settings/keychain_secret_store.h"
#include "settings/memory_secret_store.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qor {
namespace {

struct StoreKind {
    const char* name;
    std::function<std::shared_ptr<SecretStore>()> make;
};

/// Runs the same behaviour table against the memory store and the keychain store (on a
/// simulated keychain), so the two cannot drift apart.
class SecretStoreTest : public testing::PlatformTest,
                        public ::testing::WithParamInterface<StoreKind> {
protected:
    void SetUp() override { platform::Keychain::install(&keychain); }
    void TearDown() override { platform::Keychain::install(nullptr); }

    platform::SimulatedKeychain keychain;
};

struct Op {
    enum Kind { set, setWhenUnlocked, remove } kind;
    const char* service;
    const char* account;
    const char* value;
};

struct Read {
    const char* service;
    const char* account;
    KeychainReadResult expected;
};

TEST_P(SecretStoreTest, StoresReadsAndDeletesByServiceAndAccount) {
    struct Case {
        const char* name;
        std::vector<Op> ops;
        std::vector<Read> reads;
    };
    const Case cases[] = {
        {"a pair never stored is not found", {}, {{"svc", "acct", KeychainReadResult::notFound()}}},
        {"a second set keeps only the second value",
         {{Op::set, "svc", "acct", "first"}, {Op::setWhenUnlocked, "svc", "acct", "second"}},
         {{"svc", "acct", KeychainReadResult::found("second")}}},
        {"the empty value is stored and found",
         {{Op::set, "svc", "acct", ""}},
         {{"svc", "acct", KeychainReadResult::found("")}}},
        {"delete makes the item not found",
         {{Op::set, "svc", "acct", "v"}, {Op::remove, "svc", "acct", nullptr}},
         {{"svc", "acct", KeychainReadResult::notFound()}}},
        {"deleting a missing item is harmless and touches no other item",
         {{Op::set, "svc", "kept", "v"}, {Op::remove, "svc", "missing", nullptr}},
         {{"svc", "missing", KeychainReadResult::notFound()},
          {"svc", "kept", KeychainReadResult::found("v")}}},
        {"a blank moved from service to account is another item",
         {{Op::set, "a ", "b", "one"}, {Op::set, "a", " b", "two"}},
         {{"a ", "b", KeychainReadResult::found("one")},
          {"a", " b", KeychainReadResult::found("two")},
          {"a b", "", KeychainReadResult::notFound()}}},
        {"same account under two services are two items",
         {{Op::set, "s1", "acct", "one"}, {Op::set, "s2", "acct", "two"}},
         {{"s1", "acct", KeychainReadResult::found("one")},
          {"s2", "acct", KeychainReadResult::found("two")}}},
        {"values keep non-ASCII text and blanks",
         {{Op::set, "svc", "acct", "  키 값 🔑 "}},
         {{"svc", "acct", KeychainReadResult::found("  키 값 🔑 ")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<SecretStore> store = GetParam().make();
        for (const Op& op : c.ops) {
            switch (op.kind) {
                case Op::set:
                    EXPECT_EQ(store->set(op.service, op.account, op.value), 0);
                    break;
                case Op::setWhenUnlocked:
                    EXPECT_EQ(store->set(op.service, op.account, op.value,
                                         platform::KeychainAccessibility::whenUnlocked),
                              0);
                    break;
                case Op::remove:
                    store->remove(op.service, op.account);
                    break;
            }
        }
        for (const Read& read : c.reads) {
            EXPECT_EQ(store->read(read.service, read.account), read.expected)
                << read.service << "/" << read.account;
        }
        // Start every case from an empty keychain.
        for (const Op& op : c.ops) store->remove(op.service, op.account);
    }
}

INSTANTIATE_TEST_SUITE_P(
    BothStores, SecretStoreTest,
    ::testing::Values(StoreKind{"memory", [] { return std::make_shared<MemorySecretStore>(); }},
                      StoreKind{"keychain", [] { return std::make_shared<KeychainSecretStore>(); }}),
    [](const ::testing::TestParamInfo<StoreKind>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace qor
