/*
 * Checks which API key a polish request gets: the polish key if one is stored, otherwise the cloud
 * key, and that one just for a polish URL on the cloud URL's host. Both key stores are static, so
 * the fixture points them at one in-memory store before a test and detaches them afterwards. The
 * tests write keys through the stores, then read them back through the stores and from the memory
 * behind them.
 */
#include "dictation/polish_key_store.h"

#include "dictation/cloud_key_store.h"
#include "settings/memory_secret_store.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

class PolishKeyStoreTest : public testing::PlatformTest {
protected:
    // Setting the cloud store is enough: without a store of its own, PolishKeyStore writes to this
    // one too.
    void SetUp() override { CloudKeyStore::setStore(memory); }
    void TearDown() override {
        // The stores outlive the fixture, so both are reset; AHarnessStoreReplacesOnlyThePolishKey
        // sets the polish one as well.
        PolishKeyStore::setStore(nullptr);
        CloudKeyStore::setStore(nullptr);
    }

    std::shared_ptr<MemorySecretStore> memory = std::make_shared<MemorySecretStore>();
};

TEST_F(PolishKeyStoreTest, KeepsItsOwnKeyBesideTheCloudKey) {
    EXPECT_FALSE(PolishKeyStore::hasUsableKey());
    ASSERT_TRUE(CloudKeyStore::setKey("sk-cloud"));
    EXPECT_TRUE(PolishKeyStore::hasUsableKey());
    EXPECT_FALSE(PolishKeyStore::ownKey());

    // A blank key is refused, while blanks around a real key are trimmed before it is stored.
    EXPECT_FALSE(PolishKeyStore::setKey("   "));
    ASSERT_TRUE(PolishKeyStore::setKey(" sk-polish "));
    EXPECT_EQ(PolishKeyStore::ownKey(), "sk-polish");
    EXPECT_EQ(memory->read("com.velmora.qor.cloud", "polish_api_key"),
              KeychainReadResult::found("sk-polish"));
    EXPECT_EQ(CloudKeyStore::key(), "sk-cloud");

    PolishKeyStore::deleteKey();
    EXPECT_FALSE(PolishKeyStore::ownKey());
    EXPECT_EQ(CloudKeyStore::key(), "sk-cloud");
}

TEST_F(PolishKeyStoreTest, SendsTheCloudKeyOnlyToTheCloudHost) {
    struct Case {
        const char* name;
        const char* ownKey;  // nullptr: none stored
        const char* cloudKey;
        const char* polishURL;
        const char* cloudURL;
        std::optional<std::string> key;
        PolishKeySource source;
        bool logsWithheld;
    };
    // LocalHost:1234 matches localhost:11434 because just the host name counts, without case. The
    // look-alike starts with the whole cloud host, so a prefix comparison would let the key
    // through.
    const Case cases[] = {
        {"its own key wins anywhere", "sk-polish", "sk-cloud", "https://other.example.com",
         "https://api.openai.com", "sk-polish", PolishKeySource::own, false},
        {"the cloud key on the same host", nullptr, "sk-cloud", "https://api.openai.com/v1",
         "https://api.openai.com", "sk-cloud", PolishKeySource::cloud, false},
        {"host case and port do not matter", nullptr, "sk-cloud", "http://LocalHost:1234/v1",
         "http://localhost:11434", "sk-cloud", PolishKeySource::cloud, false},
        {"another host gets no key", nullptr, "sk-cloud", "https://chat.example.net/v1",
         "https://api.openai.com", std::nullopt, PolishKeySource::cloudWithheld, true},
        {"a look-alike host gets no key", nullptr, "sk-cloud", "https://api.openai.com.evil.example",
         "https://api.openai.com", std::nullopt, PolishKeySource::cloudWithheld, true},
        {"an unreadable polish URL gets no key", nullptr, "sk-cloud", "not a url",
         "https://api.openai.com", std::nullopt, PolishKeySource::cloudWithheld, true},
        {"no key at all", nullptr, nullptr, "https://api.openai.com", "https://api.openai.com",
         std::nullopt, PolishKeySource::none, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one memory store; the first row's own key would otherwise win in the
        // later ones.
        PolishKeyStore::deleteKey();
        CloudKeyStore::deleteKey();
        if (c.ownKey) {
            ASSERT_TRUE(PolishKeyStore::setKey(c.ownKey));
        }
        if (c.cloudKey) {
            ASSERT_TRUE(CloudKeyStore::setKey(c.cloudKey));
        }

        ::testing::internal::CaptureStderr();
        const PolishKey resolved = PolishKeyStore::resolveKey(c.polishURL, c.cloudURL);
        const std::string log = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(resolved.key, c.key);
        EXPECT_EQ(resolved.source, c.source);
        // Compared as a bool, so the rows that withhold nothing must not log the message either.
        EXPECT_EQ(log.find("AI 다듬기 스킵: 클라우드 키는 다른 서버로 보내지 않음") != std::string::npos,
                  c.logsWithheld)
            << log;
        EXPECT_EQ(log.find("sk-"), std::string::npos) << "no key in the log: " << log;
        // With URLs given, a withheld cloud key counts as unusable.
        EXPECT_EQ(PolishKeyStore::hasUsableKey(c.polishURL, c.cloudURL), c.key.has_value());
    }
}

TEST_F(PolishKeyStoreTest, AHarnessStoreReplacesOnlyThePolishKey) {
    auto polishOnly = std::make_shared<MemorySecretStore>();
    PolishKeyStore::setStore(polishOnly);
    ASSERT_TRUE(PolishKeyStore::setKey("sk-p"));
    EXPECT_EQ(polishOnly->read("com.velmora.qor.cloud", "polish_api_key"),
              KeychainReadResult::found("sk-p"));
    EXPECT_EQ(memory->read("com.velmora.qor.cloud", "polish_api_key"), KeychainReadResult::notFound());
}

}  // namespace
}  // namespace qor
