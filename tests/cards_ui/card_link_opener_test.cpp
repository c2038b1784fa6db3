/*
 * Runs addresses one by one through the card link opener and checks where each ends up: at the
 * recording URL opener, at the recording file browser, or nowhere but in the log. The path rows
 * depend on what stands on disk, so the temporary directory is filled before the table is walked.
 * Recorders and log capture are made anew for each row, so a row sees only its own effects. A
 * second test pins down how a path is percent-encoded as a file address.
 */
#include "cards_ui/card_link_opener.h"

#include "cards/card_links.h"
#include "platform/desktop/file_browser.h"
#include "platform/desktop/url_opener.h"
#include "platform/sound/simulated_sound_system.h"
#include "support/log_capture.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace qor {
namespace {

using Request = platform::RecordingFileBrowser::Request;

TEST(CardLinkOpenerTest, AddressesOpenLocalPathsAreShownAndNothingElseHappens) {
    testing::TestPlatform testPlatform;
    testing::TempDir dir;
    const std::string folder = dir.path().string();
    // The stream is a temporary, so the file is closed and complete when this statement ends.
    std::ofstream(dir / "run.sh") << "#!/bin/sh\n";
    // On disk the bundle is a plain directory, so its row proves that the name decides between
    // showing it selected and opening it as a folder.
    std::filesystem::create_directories(dir / "Tool.app" / "Contents");
    std::filesystem::create_directories(dir / "빌드");
    struct Case {
        const char* name;
        std::string href;
        bool performed;
        std::string opened;  // the address handed to the browser ("" for none)
        std::vector<Request> shown;
        int beeps;
        std::string logged;  // the one line logged ("" for none)
    };
    const Case cases[] = {
        {"web", "https://example.com/a?b=1", true, "https://example.com/a?b=1", {}, 0, ""},
        {"mail", "mailto:dev@example.com", true, "mailto:dev@example.com", {}, 0, ""},
        {"a file is shown selected, never run", CardLinks::pathHref(folder + "/run.sh"), true, "",
         {{Request::Kind::showSelected, folder + "/run.sh"}}, 0, ""},
        {"a folder opens", CardLinks::pathHref(folder), true, "", {{Request::Kind::openFolder, folder}}, 0, ""},
        {"an application bundle is shown, not launched", CardLinks::pathHref(folder + "/Tool.app"), true, "",
         {{Request::Kind::showSelected, folder + "/Tool.app"}}, 0, ""},
        {"a Korean particle after an existing folder is dropped", CardLinks::pathHref(folder + "/빌드에서"), true, "",
         {{Request::Kind::openFolder, folder + "/빌드"}}, 0, ""},
        {"a missing file logs and beeps", CardLinks::pathHref(folder + "/gone.txt를"), false, "", {}, 1,
         "카드 경로 링크: 없음 → 무시(" + folder + "/gone.txt)"},
        {"javascript is blocked, logged to 40 characters",
         "javascript:alert(document.cookie);void(0);more-than-forty-characters", false, "", {}, 0, "카드 링크 차단(허용 안 한 스킴): javascript:alert(document.cookie);void(0"},
        {"a relative path is blocked", "velmora-path:run.sh", false, "", {}, 0, "카드 링크 차단(허용 안 한 스킴): velmora-path:run.sh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::LogCapture log;
        platform::RecordingURLOpener opener;
        platform::RecordingFileBrowser browser;
        platform::SimulatedSoundSystem sound;
        EXPECT_EQ(CardLinkOpener::perform(c.href, opener, browser, sound), c.performed);
        // No address must mean no call at all: comparing with a vector holding c.opened would ask
        // for one call with an empty address.
        if (c.opened.empty()) {
            EXPECT_TRUE(opener.opened().empty());
        } else {
            EXPECT_EQ(opener.opened(), std::vector<std::string>{c.opened});
        }
        EXPECT_EQ(browser.requests(), c.shown);
        EXPECT_EQ(sound.beeps(), c.beeps);
        if (!c.logged.empty()) {
            EXPECT_EQ(log.lines(), std::vector<std::string>{c.logged});
        } else {
            EXPECT_TRUE(log.lines().empty()) << log.text();
        }
    }
}

TEST(CardLinkOpenerTest, FileAddressesAreEncodedForTheFileManager) {
    // The space becomes %20 and the comma %2C, while the slashes and ~ _ . - stay as they are. A
    // Hangul syllable is three bytes in UTF-8, so 빌 gives %EB%B9%8C.
    EXPECT_EQ(platform::FileBrowser::fileURI("/tmp/a b,c/빌드~_.-"), "file:///tmp/a%20b%2Cc/%EB%B9%8C%EB%93%9C~_.-");
}

}  // namespace
}  // namespace qor
