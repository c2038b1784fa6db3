/*
 * Checks how CloudKeyStore trims, refuses, reads back and masks an API key. Its backing store is
 * static: the fixture puts a memory store there, and setting null selects the default keychain
 * store, which writes to the simulated keychain. Tests that need the keychain path switch stores
 * themselves, and TearDown undoes both installations.
 */
#include "dictation/cloud_key_store.h"

#include "platform/keychain/simulated_keychain.h"
#include "settings/keychain_secret_store.h"
#include "settings/memory_secret_store.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

class CloudKeyStoreTest : public testing::PlatformTest {
protected:
    void SetUp() override {
        platform::Keychain::install(&keychain);
        CloudKeyStore::setStore(memory);
    }
    // The keychain is installed by address, so it has to be uninstalled before the fixture's
    // member is destroyed.
    void TearDown() override {
        CloudKeyStore::setStore(nullptr);
        platform::Keychain::install(nullptr);
    }

    platform::SimulatedKeychain keychain;
    std::shared_ptr<MemorySecretStore> memory = std::make_shared<MemorySecretStore>();
};

TEST_F(CloudKeyStoreTest, StoresTheTrimmedKeyAndRefusesBlanks) {
    EXPECT_FALSE(CloudKeyStore::key());
    EXPECT_TRUE(CloudKeyStore::setKey("  sk-live-1234 \n"));
    EXPECT_EQ(CloudKeyStore::key(), "sk-live-1234");
    // Reading the store directly shows that the key is trimmed before it is written, not just when
    // it is read.
    EXPECT_EQ(memory->read("com.velmora.qor.cloud", "openai_api_key"),
              KeychainReadResult::found("sk-live-1234"));

    EXPECT_FALSE(CloudKeyStore::setKey(" \t\n "));
    EXPECT_EQ(CloudKeyStore::key(), "sk-live-1234") << "a blank key leaves the stored one";
    // Trimming only reaches the ends, so control characters inside the key have to be refused
    // separately.
    EXPECT_FALSE(CloudKeyStore::setKey("sk-a\r\nX-Injected: 1"));
    EXPECT_FALSE(CloudKeyStore::setKey("sk-a\tb"));
    EXPECT_EQ(CloudKeyStore::key(), "sk-live-1234") << "a key with control characters is refused";

    CloudKeyStore::deleteKey();
    EXPECT_FALSE(CloudKeyStore::key());
}

TEST_F(CloudKeyStoreTest, AnEmptyOrUnreadableValueIsNoKey) {
    // Written straight to the store, since setKey would refuse a blank value.
    ASSERT_EQ(memory->set("com.velmora.qor.cloud", "openai_api_key", ""), 0);
    EXPECT_FALSE(CloudKeyStore::key());

    CloudKeyStore::setStore(nullptr);  // the keychain store
    ASSERT_TRUE(CloudKeyStore::setKey("sk-abc"));
    // Only the next read fails. The one after it finds the key again, so a failed read must not be
    // remembered as a missing key.
    keychain.failNextCopy(platform::errSecInteractionNotAllowed);
    EXPECT_FALSE(CloudKeyStore::key());
    EXPECT_EQ(CloudKeyStore::key(), "sk-abc");
}

TEST_F(CloudKeyStoreTest, TheDefaultStoreIsTheKeychainWrittenWhenUnlocked) {
    CloudKeyStore::setStore(nullptr);
    ASSERT_TRUE(CloudKeyStore::setKey("sk-abcdef"));
    const auto item = keychain.item("com.velmora.qor.cloud", "openai_api_key");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->data, "sk-abcdef");
    EXPECT_EQ(item->accessible, platform::KeychainAccessibility::whenUnlocked);
}

TEST_F(CloudKeyStoreTest, ARefusedWriteIsFalse) {
    CloudKeyStore::setStore(std::make_shared<KeychainSecretStore>());
    KeychainSecretStore::setViolationSink([](std::string_view) {});
    KeychainSecretStore::setForbidden(true);
    const bool stored = CloudKeyStore::setKey("sk-abc");
    // These settings are static, so they are put back before the result is checked and do not
    // carry over into other tests.
    KeychainSecretStore::setForbidden(false);
    KeychainSecretStore::setViolationSink(nullptr);
    KeychainSecretStore::resetViolationCount();
    EXPECT_FALSE(stored);
    EXPECT_EQ(keychain.itemCount(), 0u);
}

TEST(CloudKeyStoreMaskTest, ShowsThePrefixAndTheLastFourCharacters) {
    struct Case {
        const char* name;
        const char* key;
        const char* expected;
    };
    // Seven Hangul syllables are cut to the last four, where counting bytes would split one. A key
    // shorter than four is shown whole.
    const Case cases[] = {
        {"a long key", "sk-proj-abcdefgh1234", "sk-…1234"},
        {"a two-character key", "ab", "sk-…ab"},
        {"exactly four", "wxyz", "sk-…wxyz"},
        {"another prefix is not looked at", "gsk_live_9876", "sk-…9876"},
        {"characters, not bytes", "키값한국어열쇠", "sk-…국어열쇠"},
        {"empty", "", "sk-…"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CloudKeyStore::masked(c.key), c.expected);
    }
}

}  // namespace
}  // namespace qor
