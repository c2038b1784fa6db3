#include "cards/card_drop_payload.h"

#include "cards/card_attach_cache.h"
#include "fake_card_pasteboard.h"
#include "support/log_capture.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <regex>

namespace qor {
namespace {

using testing::FakeCardPasteboard;
using testing::FakeFilePromise;
namespace Type = CardPasteboardType;

unsigned modeOf(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return 0;
    return info.st_mode & 0777;
}

bool mentions(const std::vector<std::string>& lines, const std::string& part) {
    for (const auto& line : lines) {
        if (line.find(part) != std::string::npos) return true;
    }
    return false;
}

class CardDropPayloadTest : public testing::PlatformTest {
protected:
    std::filesystem::path cache() const { return home() / "cache" / "attachments"; }
    std::filesystem::path file(const std::string& name, const std::string& content = "x") const {
        const auto path = home() / "docs" / name;
        testing::writeText(path, content);
        return path;
    }
    /// A file that reports 1 GB without taking the space (sparse).
    std::filesystem::path hugeFile() const {
        const auto path = file("huge.mov");
        std::filesystem::resize_file(path, 1ull << 30);
        return path;
    }
    std::vector<std::filesystem::path> cached() const {
        std::vector<std::filesystem::path> out;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(cache(), ignored)) out.push_back(entry.path());
        return out;
    }
};

TEST_F(CardDropPayloadTest, StateFollowsTheFieldAndWhatIsDragged) {
    struct Case {
        const char* name;
        bool fieldShown;
        bool sendable;
        std::vector<std::string> types;
        CardDropState expected;
    };
    const std::string file(Type::fileURL), url(Type::url), text(Type::plainText), jpeg(Type::jpeg),
        promise(Type::filePromise);
    const Case cases[] = {
        {"a file over a sendable field", true, true, {file, url}, CardDropState::ready},
        {"a picture", true, true, {jpeg}, CardDropState::ready},
        {"a promised file", true, true, {promise}, CardDropState::ready},
        {"text only", true, true, {text}, CardDropState::readyText},
        {"a web address is text", true, true, {url}, CardDropState::readyText},
        {"anything over a resting card", true, false, {file}, CardDropState::blocked},
        {"text over a resting card", true, false, {text}, CardDropState::blocked},
        {"collapsed card or hidden field", false, true, {file, text}, CardDropState::hidden},
        {"nothing usable", true, true, {"public.rtf"}, CardDropState::hidden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CardDropPayload::state(c.fieldShown, c.sendable, c.types), c.expected);
    }
}

TEST_F(CardDropPayloadTest, DropsAttachFilesFoldersAndPictures) {
    const auto notes = file("notes.txt", "keep me");
    const auto folder = home() / "docs" / "project";
    std::filesystem::create_directories(folder);
    struct Case {
        const char* name;
        std::function<void(FakeCardPasteboard&)> fill;
        std::optional<std::size_t> attached;  // none: nothing to attach
        std::string cachedContent;            // of the one stored picture
    };
    const Case cases[] = {
        {"files by their own paths", [&](auto& p) { p.files = {notes, folder}; }, 2, ""},
        {"a PNG stored byte for byte", [](auto& p) { p.typed[std::string(Type::png)] = "\x89PNG raw"; }, 1, "\x89PNG raw"},
        {"a JPEG converted to PNG", [](auto& p) { p.typed[std::string(Type::jpeg)] = "img:photo"; }, 1, "png:photo"},
        {"a TIFF with a URL, also with text", [](auto& p) {
             p.typed[std::string(Type::tiff)] = "img:web";
             p.urls = {"https://example.com/a.tiff"};
             p.plain = "caption";
         }, 1, "png:web"},
        {"a picture that does not decode", [](auto& p) { p.typed[std::string(Type::heic)] = "garbage"; }, std::nullopt, ""},
        {"text only", [](auto& p) { p.plain = "hello"; }, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(cache());
        FakeCardPasteboard pasteboard;
        c.fill(pasteboard);
        const auto got = CardDropPayload::attachments(pasteboard, cache());
        ASSERT_EQ(got.has_value(), c.attached.has_value());
        if (!got) {
            EXPECT_TRUE(cached().empty());
            continue;
        }
        ASSERT_EQ(got->size(), *c.attached);
        if (!c.cachedContent.empty()) {
            EXPECT_EQ(got->front().parent_path(), cache());
            EXPECT_EQ(testing::readText(got->front()), c.cachedContent);
            EXPECT_EQ(modeOf(cache()), 0700u);
            EXPECT_EQ(modeOf(got->front()), 0600u);
        } else {
            EXPECT_EQ(*got, (std::vector<std::filesystem::path>{notes, folder}));
            EXPECT_TRUE(cached().empty());  // nothing copied
        }
    }
    EXPECT_EQ(testing::readText(notes), "keep me");
}

TEST_F(CardDropPayloadTest, AFileOfOneGigabyteIsRefusedWithAMessage) {
    const auto huge = hugeFile();
    const auto small = file("small.txt");
    testing::LogCapture log;
    std::vector<CardAttachRefusal> refused;
    FakeCardPasteboard pasteboard;
    pasteboard.files = {huge, small};
    const auto dropped = CardDropPayload::attachments(pasteboard, cache(), &refused);
    ASSERT_TRUE(dropped.has_value());
    EXPECT_EQ(*dropped, std::vector<std::filesystem::path>{small});
    ASSERT_EQ(refused.size(), 1u);
    EXPECT_EQ(refused[0].path, huge);
    EXPECT_EQ(refused[0].bytes, 1ull << 30);
    EXPECT_TRUE(mentions(log.lines(), "카드 첨부 거부(너무 큼): " + huge.string()));

    // A paste of the huge file alone attaches nothing and is not taken as text either.
    refused.clear();
    pasteboard.files = {huge};
    const auto pasted = CardAttachPasteboard::attachments(pasteboard, cache(), &refused);
    ASSERT_TRUE(pasted.has_value());
    EXPECT_TRUE(pasted->empty());
    EXPECT_EQ(refused.size(), 1u);
}

TEST_F(CardDropPayloadTest, PastesAttachFilesAndClipboardPicturesButNotText) {
    const auto a = file("a.png"), b = file("b.txt");
    struct Case {
        const char* name;
        std::function<void(FakeCardPasteboard&)> fill;
        std::optional<std::size_t> attached;
    };
    const Case cases[] = {
        {"two copied files", [&](auto& p) { p.files = {a, b}; }, 2},
        {"copied text that also carries a picture", [](auto& p) {
             p.plain = "words";
             p.typed[std::string(Type::png)] = "\x89PNG";
         }, std::nullopt},
        {"a copied PNG picture", [](auto& p) { p.typed[std::string(Type::png)] = "\x89PNG"; }, 1},
        {"a copied TIFF picture", [](auto& p) { p.typed[std::string(Type::tiff)] = "img:t"; }, 1},
        {"a JPEG alone is not a clipboard picture", [](auto& p) { p.typed[std::string(Type::jpeg)] = "img:j"; }, std::nullopt},
        {"plain text", [](auto& p) { p.plain = "words"; }, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCardPasteboard pasteboard;
        c.fill(pasteboard);
        const auto got = CardAttachPasteboard::attachments(pasteboard, cache());
        ASSERT_EQ(got.has_value(), c.attached.has_value());
        if (got) {
            EXPECT_EQ(got->size(), *c.attached);
        }
    }
}

TEST_F(CardDropPayloadTest, PromisedFilesLandSafelyInAFreshDropFolder) {
    testing::LogCapture log;
    FakeCardPasteboard pasteboard;
    pasteboard.promises = {
        std::make_shared<FakeFilePromise>("../../.bashrc", "one"),
        std::make_shared<FakeFilePromise>("report.pdf", "two"),
        std::make_shared<FakeFilePromise>("x", "", "disk full"),
        std::make_shared<FakeFilePromise>("report.pdf", "three"),
        std::make_shared<FakeFilePromise>(std::string(".hid\x01" "den\xE2\x80\xAE" "txt.exe"), "four"),
    };
    std::optional<std::vector<std::filesystem::path>> arrived;
    ASSERT_TRUE(CardDropPayload::receivePromises(pasteboard, cache(), [&](auto files) { arrived = files; }));
    EXPECT_FALSE(arrived.has_value());  // the files arrive later, on the main queue
    pump();
    ASSERT_TRUE(arrived.has_value());
    ASSERT_EQ(arrived->size(), 4u);
    const auto folder = arrived->front().parent_path();
    EXPECT_EQ(folder.parent_path(), cache());
    EXPECT_TRUE(std::regex_match(folder.filename().string(), std::regex("drop-[0-9]{9,}-[0-9A-F]{6}")));
    EXPECT_EQ(modeOf(folder), 0700u);
    std::vector<std::string> names;
    for (const auto& path : *arrived) {
        names.push_back(path.filename().string());
        EXPECT_EQ(path.parent_path(), folder);
        EXPECT_EQ(modeOf(path), 0600u);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"_.._.bashrc", "report.pdf", "report-1.pdf", "hiddentxt.exe"}));
    EXPECT_EQ(testing::readText(folder / "report-1.pdf"), "three");
    EXPECT_TRUE(mentions(log.lines(), "드롭 약속 파일 실패: disk full"));
}

TEST_F(CardDropPayloadTest, PromisesThatAllFailOrDoNotExistAttachNothing) {
    FakeCardPasteboard none;
    EXPECT_FALSE(CardDropPayload::receivePromises(none, cache(), [](auto) { FAIL(); }));
    FakeCardPasteboard failing;
    failing.promises = {std::make_shared<FakeFilePromise>("a", "", "gone")};
    bool called = false;
    ASSERT_TRUE(CardDropPayload::receivePromises(failing, cache(), [&](auto) { called = true; }));
    pump();
    EXPECT_FALSE(called);
}

TEST_F(CardDropPayloadTest, DroppedTextAndItsJoin) {
    FakeCardPasteboard plain;
    plain.plain = "  hello \n";
    EXPECT_EQ(CardDropPayload::text(plain), "hello");
    FakeCardPasteboard link;
    link.urls = {"https://example.com/x"};
    EXPECT_EQ(CardDropPayload::text(link), "https://example.com/x");
    FakeCardPasteboard blank;
    blank.plain = "  ";
    blank.urls = {"https://example.com/x"};
    EXPECT_EQ(CardDropPayload::text(blank), std::nullopt);

    struct Case {
        const char* before;
        const char* expected;
    };
    const Case cases[] = {{"", "t"}, {"word", " t"}, {"word ", "t"}, {"line\n", "t"}, {"한글", " t"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        EXPECT_EQ(CardDropPayload::joined(c.before, "t"), c.expected);
    }
}

}  // namespace
}  // namespace qor
