#include "settings/keychain_secret_store.h"

#include "platform/keychain/simulated_keychain.h"
#include "settings/keychain_store.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <utility>
#include <string>
#include <vector>

namespace qor {
namespace {

class KeychainSecretStoreTest : public testing::PlatformTest {
protected:
    void SetUp() override {
        platform::Keychain::install(&keychain);
        KeychainSecretStore::resetViolationCount();
        KeychainSecretStore::setViolationSink(
            [this](std::string_view line) { refusals.emplace_back(line); });
    }
    void TearDown() override {
        KeychainSecretStore::setForbidden(false);
        KeychainSecretStore::resetViolationCount();
        KeychainSecretStore::setViolationSink(nullptr);
        platform::Keychain::install(nullptr);
    }

    platform::SimulatedKeychain keychain;
    KeychainSecretStore store;
    std::vector<std::string> refusals;
};

TEST_F(KeychainSecretStoreTest, ForbiddenGuardRefusesEveryOperationBeforeTheKeychain) {
    ASSERT_EQ(keychain.addItem("svc", "acct", "stored", platform::KeychainAccessibility::whenUnlocked), 0);
    const std::size_t callsBefore = keychain.callCount();
    KeychainSecretStore::setForbidden(true);

    EXPECT_EQ(store.set("svc", "acct", "new"), platform::errSecNotAvailable);
    EXPECT_EQ(store.set("svc", "acct", "new", platform::KeychainAccessibility::whenUnlocked),
              platform::errSecNotAvailable);
    EXPECT_EQ(store.read("svc", "acct"), KeychainReadResult::failed(platform::errSecNotAvailable));
    store.remove("svc", "acct");

    EXPECT_EQ(keychain.callCount(), callsBefore);
    EXPECT_EQ(keychain.item("svc", "acct")->data, "stored");
    EXPECT_EQ(KeychainSecretStore::violationCount(), 4u);
    const std::vector<std::string> expected = {
        "  ⚠️ 시험 중 실 키체인 접근 차단: set account=acct",
        "  ⚠️ 시험 중 실 키체인 접근 차단: set account=acct",
        "  ⚠️ 시험 중 실 키체인 접근 차단: read account=acct",
        "  ⚠️ 시험 중 실 키체인 접근 차단: delete account=acct",
    };
    EXPECT_EQ(refusals, expected);

    KeychainSecretStore::setForbidden(false);
    EXPECT_EQ(store.read("svc", "acct"), KeychainReadResult::found("stored"));
    EXPECT_EQ(KeychainSecretStore::violationCount(), 4u);
}

TEST_F(KeychainSecretStoreTest, ForbiddenGuardWritesToStandardOutputWithoutASink) {
    KeychainSecretStore::setViolationSink(nullptr);
    KeychainSecretStore::setForbidden(true);
    ::testing::internal::CaptureStdout();
    (void)store.read("svc", "secret-account");
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "  ⚠️ 시험 중 실 키체인 접근 차단: read account=secret-account\n");
}

TEST_F(KeychainSecretStoreTest, FailedReplaceKeepsTheOldSecretAndLogsNoValue) {
    ASSERT_EQ(store.set("svc", "acct", "old-secret"), 0);
    keychain.failNextUpdate(-25293);

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(store.set("svc", "acct", "new-secret"), -25293);
    const std::string log = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(store.read("svc", "acct"), KeychainReadResult::found("old-secret"));
    EXPECT_EQ(keychain.itemCount(), 1u);
    EXPECT_NE(log.find("키체인 저장 실패(service=svc, account=acct): -25293"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("secret"), std::string::npos) << log;
}

TEST_F(KeychainSecretStoreTest, FailedAddOfANewItemStoresNothing) {
    keychain.failNextAdd(platform::errSecNotAvailable);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(store.set("svc", "acct", "value"), platform::errSecNotAvailable);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("키체인 저장 실패(service=svc, account=acct): -25291"), std::string::npos);
    EXPECT_EQ(store.read("svc", "acct"), KeychainReadResult::notFound());
}

TEST_F(KeychainSecretStoreTest, ReplaceUpdatesInPlaceWithTheNewAccessibility) {
    ASSERT_EQ(store.set("svc", "acct", "one"), 0);
    EXPECT_EQ(keychain.item("svc", "acct")->accessible,
              platform::KeychainAccessibility::afterFirstUnlock);
    ASSERT_EQ(store.set("svc", "acct", "two", platform::KeychainAccessibility::whenUnlocked), 0);
    EXPECT_EQ(keychain.itemCount(), 1u);
    EXPECT_EQ(keychain.item("svc", "acct")->data, "two");
    EXPECT_EQ(keychain.item("svc", "acct")->accessible,
              platform::KeychainAccessibility::whenUnlocked);
}

TEST_F(KeychainSecretStoreTest, ReadReportsFailuresAsStatuses) {
    struct Case {
        const char* name;
        std::function<void(platform::SimulatedKeychain&)> prepare;
        KeychainReadResult expected;
    };
    const Case cases[] = {
        {"a keychain failure gives its status",
         [](platform::SimulatedKeychain& k) { k.failNextCopy(platform::errSecInteractionNotAllowed); },
         KeychainReadResult::failed(platform::errSecInteractionNotAllowed)},
        {"bytes that are not UTF-8 give failed(0)",
         [](platform::SimulatedKeychain& k) {
             (void)k.addItem("svc", "acct", "\xff\xfe", platform::KeychainAccessibility::whenUnlocked);
         },
         KeychainReadResult::failed(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(keychain);
        EXPECT_EQ(store.read("svc", "acct"), c.expected);
        store.remove("svc", "acct");
    }
}

TEST_F(KeychainSecretStoreTest, DisableInteractivePromptsSwitchesTheKeychainAndLogsAFailure) {
    KeychainStore::disableInteractivePrompts();
    EXPECT_FALSE(keychain.userInteractionAllowed());

    keychain.failNextInteractionSwitch(-25291);
    ::testing::internal::CaptureStderr();
    KeychainStore::disableInteractivePrompts();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("[VelmoraQor] 키체인 대화형 UI 비활성화 실패: -25291"), std::string::npos)
        << log;
}

/// A keychain that notes the order of the calls it gets, from any thread.
class CallOrderKeychain final : public platform::Keychain {
public:
    platform::KeychainStatus addItem(std::string_view, std::string_view, std::string_view,
                                     platform::KeychainAccessibility) override {
        return note("add");
    }
    platform::KeychainStatus updateItem(std::string_view, std::string_view, std::string_view,
                                        platform::KeychainAccessibility) override {
        return note("update", platform::errSecItemNotFound);
    }
    platform::KeychainStatus copyItemData(std::string_view, std::string_view, std::string&) override {
        return note("read", platform::errSecItemNotFound);
    }
    platform::KeychainStatus deleteItem(std::string_view, std::string_view) override { return note("delete"); }
    platform::KeychainStatus setUserInteractionAllowed(bool allowed) override {
        return note(allowed ? "prompts on" : "prompts off");
    }
    std::vector<std::string> calls() {
        std::lock_guard guard(lock);
        return noted;
    }

private:
    platform::KeychainStatus note(const char* call, platform::KeychainStatus status = platform::errSecSuccess) {
        std::lock_guard guard(lock);
        noted.emplace_back(call);
        return status;
    }
    std::mutex lock;
    std::vector<std::string> noted;
};

// The start switches prompts off on a thread of its own: a key read, written or deleted at once
// after it must still come after the switch, never before it (where it could ask the user).
TEST(KeychainStorePromptsBesideTest, EveryCallWaitsUntilPromptsAreOff) {
    using Call = std::function<void()>;
    const std::vector<std::pair<std::string, Call>> cases = {
        {"read", [] { (void)KeychainStore::read("svc", "acct"); }},
        {"update", [] { (void)KeychainStore::set("svc", "acct", "v", platform::KeychainAccessibility::whenUnlocked); }},
        {"delete", [] { (void)KeychainStore::remove("svc", "acct"); }},
    };
    for (const auto& [first, call] : cases) {
        SCOPED_TRACE(first);
        CallOrderKeychain keychain;
        platform::Keychain::install(&keychain);
        KeychainStore::disableInteractivePromptsBeside();
        call();
        const std::vector<std::string> calls = keychain.calls();
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[0], "prompts off");
        EXPECT_EQ(calls[1], first);
        platform::Keychain::install(nullptr);
    }
}

}  // namespace
}  // namespace qor

namespace qor {
namespace {

/// Every file below `root` whose bytes contain `needle`.
std::vector<std::filesystem::path> filesContaining(const std::filesystem::path& root,
                                                   const std::string& needle) {
    std::vector<std::filesystem::path> found;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file() && testing::readText(it->path()).find(needle) != std::string::npos) {
            found.push_back(it->path());
        }
    }
    return found;
}

TEST(KeychainFallbackTest, WithoutASecretServiceSecretsStayInMemoryForTheRun) {
    testing::TestPlatform platform;
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string savedBus = bus ? bus : "";
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    platform::Keychain::install(nullptr);

    ::testing::internal::CaptureStderr();
    platform::Keychain& first = platform::Keychain::current();
    platform::Keychain& second = platform::Keychain::current();
    KeychainSecretStore store;
    ASSERT_EQ(store.set("com.velmora.qor.cloud", "openai_api_key", "sk-plain-text-never"), 0);
    EXPECT_EQ(store.read("com.velmora.qor.cloud", "openai_api_key"),
              KeychainReadResult::found("sk-plain-text-never"));
    store.remove("com.velmora.qor.cloud", "openai_api_key");
    const std::string log = ::testing::internal::GetCapturedStderr();
    if (bus) ::setenv("DBUS_SESSION_BUS_ADDRESS", savedBus.c_str(), 1);

    EXPECT_EQ(&first, &second);
    EXPECT_NE(dynamic_cast<platform::SimulatedKeychain*>(&first), nullptr);
    // The keychain is chosen once per process, so only the first round of a repeated run
    // (--gtest_repeat) sees the line; no round may see it twice.
    static int roundsBefore = 0;
    const std::string line = "키체인: Secret Service 응답 없음 — 이번 실행 동안만 메모리에 보관";
    const std::size_t at = log.find(line);
    if (roundsBefore++ == 0) {
        ASSERT_NE(at, std::string::npos) << log;
    } else {
        EXPECT_EQ(at, std::string::npos) << "logged once per process: " << log;
    }
    if (at != std::string::npos) {
        EXPECT_EQ(log.find(line, at + 1), std::string::npos) << "logged once";
    }
    EXPECT_EQ(log.find("sk-plain-text-never"), std::string::npos);
    EXPECT_TRUE(filesContaining(platform.home(), "sk-plain-text-never").empty());
}

}  // namespace
}  // namespace qor
