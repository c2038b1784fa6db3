#include "platform/keychain/secret_service_keychain.h"

#include "platform/keychain/secret_library.h"
#include "support/desktop_session.h"
#include "support/real_servers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace qor::platform {
namespace {

/// Whether this process has mapped the shared library named `soname`.
bool isMapped(const std::string& soname) {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find("/" + soname) != std::string::npos) return true;
    }
    return false;
}

// libsecret is loaded with the first connection, not linked: the keys the application keeps on a
// real Secret Service (gnome-keyring) are read, written and deleted through it, and a key that
// another client stored under the application's schema is found as the application stores it.
TEST(SecretServiceKeychainTest, KeysOnARealSecretServiceGoThroughTheLibraryLoadedWithTheFirstConnection) {
    testing::PrivateAccessibilityBus bus;
    QOR_REQUIRE_SERVER(bus);
    testing::PrivateSecretService secrets(bus.sessionAddress());
    QOR_REQUIRE_SERVER(secrets);
    ASSERT_TRUE(secrets.store({{"xdg:schema", "com.velmora.qor.GenericPassword"},
                               {"service", "com.velmora.qor.test"},
                               {"account", "stored-elsewhere"}},
                              "sk-from-another-client"));

    const std::unique_ptr<SecretServiceKeychain> keychain = SecretServiceKeychain::connect();
    ASSERT_NE(keychain, nullptr) << "the Secret Service answers on the session bus";
    EXPECT_TRUE(isMapped(SecretLibrary::kSoname));
    ASSERT_EQ(keychain->setUserInteractionAllowed(false), errSecSuccess);

    std::string data;
    ASSERT_EQ(keychain->copyItemData("com.velmora.qor.test", "stored-elsewhere", data), errSecSuccess);
    EXPECT_EQ(data, "sk-from-another-client");

    const auto accessible = KeychainAccessibility::afterFirstUnlock;
    struct Step {
        const char* name;
        KeychainStatus status;
        std::optional<std::string> readBack;  // what a read gives afterwards; nullopt: not found
    };
    const auto run = [&](const Step& step, KeychainStatus status) {
        SCOPED_TRACE(step.name);
        EXPECT_EQ(status, step.status);
        std::string read;
        const KeychainStatus found = keychain->copyItemData("com.velmora.qor.test", "own", read);
        if (step.readBack) {
            EXPECT_EQ(found, errSecSuccess);
            EXPECT_EQ(read, *step.readBack);
        } else {
            EXPECT_EQ(found, errSecItemNotFound);
        }
    };
    run({"an update of a key not there", errSecItemNotFound, std::nullopt},
        keychain->updateItem("com.velmora.qor.test", "own", "first", accessible));
    run({"a new key", errSecSuccess, "first"}, keychain->addItem("com.velmora.qor.test", "own", "first", accessible));
    run({"the same key again", errSecDuplicateItem, "first"},
        keychain->addItem("com.velmora.qor.test", "own", "other", accessible));
    run({"an update in place", errSecSuccess, "second é 한"},
        keychain->updateItem("com.velmora.qor.test", "own", "second é 한", accessible));
    run({"a deletion", errSecSuccess, std::nullopt}, keychain->deleteItem("com.velmora.qor.test", "own"));
    run({"a deletion of a key not there", errSecItemNotFound, std::nullopt},
        keychain->deleteItem("com.velmora.qor.test", "own"));
    ASSERT_EQ(keychain->copyItemData("com.velmora.qor.test", "stored-elsewhere", data), errSecSuccess)
        << "the other key is left alone";
}

}  // namespace
}  // namespace qor::platform
