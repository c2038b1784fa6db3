/*
 * Checks two platform helpers against fixed tables: how a model name and an optional repository
 * become a repository and file name, and how SHA-256 digests come out as hexadecimal text. Each
 * test walks its own table, and SCOPED_TRACE adds the row's name to a failure. The EXPECT macros
 * do not stop at a mismatch, so the remaining rows still run.
 */
#include "platform/asr_runtime/whisper_model_files.h"

#include "platform/hash/sha256.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace qor {
namespace {

using platform::WhisperModelFile;
using platform::WhisperModelFiles::file;

TEST(WhisperModelFilesTest, AModelNameStandsForItsWhisperCppFile) {
    struct Case {
        const char* name;
        const char* model;
        // An empty repo asks for the default repository; an empty expected means the name must be
        // refused.
        std::optional<std::string> repo;
        std::optional<WhisperModelFile> expected;
    };
    const std::string hub = platform::WhisperModelFiles::kDefaultRepo;
    // The suffix -q5_0 depends on the repository as well as the model: medium gets it in the
    // default repository, but is plain ggml-medium.bin when a repository is given.
    const Case cases[] = {
        {"the default model, five-bit on a CPU", "large-v3_turbo", std::nullopt, WhisperModelFile{hub, "ggml-large-v3-turbo-q5_0.bin"}},
        {"the same written with a hyphen", "large-v3-turbo", std::nullopt, WhisperModelFile{hub, "ggml-large-v3-turbo-q5_0.bin"}},
        {"large-v3", "large-v3", std::nullopt, WhisperModelFile{hub, "ggml-large-v3-q5_0.bin"}},
        {"medium", "medium", std::nullopt, WhisperModelFile{hub, "ggml-medium-q5_0.bin"}},
        {"a small model as it is", "base", std::nullopt, WhisperModelFile{hub, "ggml-base.bin"}},
        {"an explicit quantisation keeps its underscore", "large-v3_turbo-q8_0", std::nullopt,
         WhisperModelFile{hub, "ggml-large-v3-turbo-q8_0.bin"}},
        {"a full file name", "ggml-large-v3-turbo.bin", std::nullopt, WhisperModelFile{hub, "ggml-large-v3-turbo.bin"}},
        {"a language's own repository", "medium", std::string("Velmora/whisper-hi"),
         WhisperModelFile{"Velmora/whisper-hi", "ggml-medium.bin"}},
        {"a path is no model name", "../../etc/passwd", std::nullopt, std::nullopt},
        {"nor a hidden name", ".hidden", std::nullopt, std::nullopt},
        {"nor nothing", "", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(file(c.model, c.repo), c.expected);
    }
    EXPECT_EQ(platform::WhisperModelFiles::approximateBytes("ggml-large-v3-turbo-q5_0.bin"), 574'000'000u);
}

TEST(Sha256Test, DigestsAreTheStandardOnes) {
    struct Case {
        const char* name;
        std::string input;
        const char* digest;
    };
    // The 56-byte input needs two 64-byte blocks because padding adds at least 9 bytes: 56 + 9 =
    // 65.
    const Case cases[] = {
        {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"two blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"a million a", std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Sha256 whole;
        whole.update(c.input.data(), c.input.size());
        EXPECT_EQ(whole.finishHex(), c.digest);
        // Fed in uneven pieces, the same.
        platform::Sha256 pieces;
        // Seven does not divide 64, so a block boundary falls inside a piece: the tenth covers
        // bytes 63 to 69. The million bytes end with a piece of one, and the empty input makes no
        // update call at all.
        for (std::size_t at = 0; at < c.input.size(); at += 7) pieces.update(c.input.data() + at, std::min<std::size_t>(7, c.input.size() - at));
        EXPECT_EQ(pieces.finishHex(), c.digest);
    }
    EXPECT_TRUE(platform::Sha256::isHexDigest("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    EXPECT_FALSE(platform::Sha256::isHexDigest("e3b0"));
}

}  // namespace
}  // namespace qor
