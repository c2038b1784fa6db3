/*
 * Compares the list of acknowledged components with the libraries the built programs use, in both
 * directions: every library needs a component, and every component that names libraries needs one
 * in use. The libraries come from readelf's output, joined by those that are loaded by name at run
 * time. The other tests check that the application is not linked directly with the latter, and use
 * a table to pin down how a library name finds its component.
 */
#include "app/open_source_components.h"

#include "cards_ui/answer_card_module.h"

#include "platform/http/curl_library.h"
#include "platform/keychain/secret_library.h"
#include "platform/process/process_runner.h"
#include "platform/speech/espeak_library.h"
#include "platform/speech/pocketsphinx_library.h"
#include "support/sanitizer_build.h"
#include "support/test_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

namespace qor {
namespace {

/// The shared libraries `executable` was linked with: the NEEDED entries of its dynamic section.
std::set<std::string> linkedLibraries(const std::string& executable) {
    platform::ProcessRequest request;
    // A bare name, so the tool must be found through the search path. It lists direct
    // dependencies; what those libraries need in turn does not appear.
    request.executable = "readelf";
    request.arguments = {"--dynamic", "--wide", executable};
    platform::PosixProcessRunner runner;
    const platform::ProcessResult result = runner.run(request);
    // EXPECT and not ASSERT, since a fatal assertion needs a function returning void. After a
    // failure the set may be empty, which the callers check for themselves.
    EXPECT_TRUE(result.succeeded()) << executable << ": " << result.error << result.standardError;
    std::set<std::string> libraries;
    std::istringstream lines(result.standardOutput);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("(NEEDED)") == std::string::npos) continue;
        const auto open = line.find('[');
        const auto close = line.find(']', open);
        // Takes the text between the brackets: with "[" at 10 and "]" at 20, nine characters from
        // position 11, as in "libz.so.1". A line without both brackets is passed over.
        if (open != std::string::npos && close != std::string::npos) libraries.insert(line.substr(open + 1, close - open - 1));
    }
    return libraries;
}

TEST(OpenSourceComponentsTest, TheListIsWhatTheExecutablesAreLinkedWith) {
    std::set<std::string> linked;
    // The card windows' module is loaded by the application with its first card.
    const std::string module =
        (std::filesystem::path(testing::qtAppExecutable()).parent_path() / kAnswerCardModuleFile).string();
    for (const std::string& executable : {std::string(testing::appExecutable()), std::string(testing::qtAppExecutable()), module}) {
        const std::set<std::string> own = linkedLibraries(executable);
        EXPECT_FALSE(own.empty()) << executable;
        linked.insert(own.begin(), own.end());
    }
    // Loaded when first needed rather than linked: used all the same.
    linked.insert(platform::CurlLibrary::kSoname);
    linked.insert(platform::PocketSphinxLibrary::kSoname);
    linked.insert(platform::PocketSphinxLibrary::kBaseSoname);
    linked.insert(platform::EspeakLibrary::kSoname);
    linked.insert(platform::SecretLibrary::kSoname);
    for (const std::string& library : linked) {
        // Sanitizer builds link runtime libraries of their own, which the list does not cover.
        if (testing::isSanitizerRuntime(library)) continue;
        EXPECT_NE(OpenSourceComponents::forLibrary(library), nullptr)
            << library << " is linked but the About box does not acknowledge it";
    }
    for (const OpenSourceComponent& component : OpenSourceComponents::all()) {
        if (component.libraries.empty()) continue;  // compiled in from its headers
        const bool used = std::any_of(linked.begin(), linked.end(), [&](const std::string& library) {
            // Compares addresses, so forLibrary must return a pointer into the very list that
            // all() gives out. A component whose libraries are all claimed by an earlier one
            // counts as unused.
            return OpenSourceComponents::forLibrary(library) == &component;
        });
        EXPECT_TRUE(used) << component.name << " is acknowledged but no executable links it";
    }
}

// What only some runs use is loaded on its first use (HTTP, the system voice, the live-preview
// recogniser, the keyring): the application is not linked with it, so no start loads it.
TEST(OpenSourceComponentsTest, TheApplicationIsNotLinkedWithWhatItLoadsOnFirstUse) {
    const std::set<std::string> linked = linkedLibraries(testing::qtAppExecutable());
    // With an empty set every check below would pass, so a failed readelf has to stop the test
    // here.
    ASSERT_FALSE(linked.empty());
    for (const char* library : {platform::CurlLibrary::kSoname, platform::EspeakLibrary::kSoname,
                                platform::PocketSphinxLibrary::kSoname, platform::PocketSphinxLibrary::kBaseSoname,
                                platform::SecretLibrary::kSoname}) {
        EXPECT_FALSE(linked.contains(library)) << library;
    }
}

TEST(OpenSourceComponentsTest, ALibraryBelongsToTheFirstComponentItsNameStartsWith) {
    struct Case {
        const char* library;
        const char* component;  // nullptr: none
    };
    // Some names share their beginning. "libQt6WebEngineCore" and "libQt6Widgets" must reach
    // different components, so a narrower prefix has to stand before a wider one in the list.
    // "libzstd" also starts with "libz" but must find nothing, so zlib's prefix cannot be those
    // four letters alone.
    const Case cases[] = {
        {"libQt6WebEngineCore.so.6", "Qt WebEngine with Chromium"},
        {"libQt6Widgets.so.6", "Qt 6"},
        {"libogg.so.0", "libvorbis and libogg"},
        {"libz.so.1", "zlib"},
        {"libzstd.so.1", nullptr},
        {"libc.so.6", "GNU C Library"},
        {"libcurl.so.4", "libcurl"},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        const OpenSourceComponent* found = OpenSourceComponents::forLibrary(c.library);
        // No component becomes an empty string on both sides, so an expected nullptr and a missing
        // match compare equal.
        EXPECT_EQ(found ? std::string(found->name) : std::string(), c.component ? c.component : "");
    }
}

}  // namespace
}  // namespace qor
