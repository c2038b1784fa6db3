/*
 * Checks the speech engines one layer below the model store: the WAV bytes their audio turns into,
 * their error texts, and how they load and speak. The audio tests decode the header and samples by
 * hand with two small byte readers. The model engines run against scripted runtimes that record
 * each request, so the tests write model folders, load an engine, let it speak and then inspect
 * what reached the runtime. Without a load, synthesis can only end in an error, and the order of
 * the checks decides which one.
 */
#include "tts/qwen3_tts_engine.h"
#include "tts/supertonic_engine.h"
#include "tts/system_tts_engine.h"
#include "tts/tts_engine.h"

#include "platform/speech/speech_synthesizer.h"
#include "platform/tts_runtime/qwen3_tts_runtime.h"
#include "tts_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace qor {
namespace {

using testing::TTSFixtures::writeQwen3Repo;
using testing::TTSFixtures::writeSupertonic;

// Reads four bytes from the highest down, so C0 5D 00 00 becomes 0x5DC0 = 24000 on a host of any
// byte order. The cast to unsigned char is needed because a signed char above 0x7F would spread
// ones over the upper bits. The caller must make sure that at + 3 is inside the string.
std::uint32_t le32(const std::string& data, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(data[at + i]);
    return value;
}

// Both bytes are widened to int before they are joined, hence the cast back: FF 7F gives 0x7FFF =
// 32767.
std::uint16_t le16(const std::string& data, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(data[at]) | (static_cast<unsigned char>(data[at + 1]) << 8));
}

TEST(TTSAudioTest, WavHeaderFollowsTheFixedLayout) {
    const TTSAudio audio{{0.0f, 0.5f, -0.5f}, 24000};
    const std::string wav = audio.wavData();
    // The header takes 44 bytes and the three samples two bytes each. The size is asserted first
    // because the reads below index into the string.
    ASSERT_EQ(wav.size(), 44u + 6u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    // The RIFF size leaves out the first eight bytes of the file: 50 - 8 = 42.
    EXPECT_EQ(le32(wav, 4), 6u + 36u);
    EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(le32(wav, 16), 16u);
    EXPECT_EQ(le16(wav, 20), 1u);  // PCM
    EXPECT_EQ(le16(wav, 22), 1u);  // one channel
    EXPECT_EQ(le32(wav, 24), 24000u);
    // Bytes per second: 24000 samples of one channel at two bytes each. The next field is the size
    // of one such frame.
    EXPECT_EQ(le32(wav, 28), 48000u);
    EXPECT_EQ(le16(wav, 32), 2u);
    EXPECT_EQ(le16(wav, 34), 16u);
    EXPECT_EQ(wav.substr(36, 4), "data");
    EXPECT_EQ(le32(wav, 40), 6u);
}

TEST(TTSAudioTest, EmptyAudioIsAHeaderOnly) {
    const std::string wav = TTSAudio{{}, 44100}.wavData();
    // No samples still make a well-formed file: the RIFF size is 44 - 8 = 36 and the data size is
    // zero.
    ASSERT_EQ(wav.size(), 44u);
    EXPECT_EQ(le32(wav, 4), 36u);
    EXPECT_EQ(le32(wav, 40), 0u);
}

TEST(TTSAudioTest, SamplesAreClippedAndTruncatedTowardZero) {
    struct Case {
        const char* name;
        float sample;
        std::int16_t expected;
    };
    // Samples are limited to -1..1 and scaled by 32767, and the fraction is dropped: 0.5 gives
    // 16383.5 and so 16383, and -0.00001 gives about -0.33 and so 0. The negative limit is -32767,
    // which keeps the range symmetric. NaN has no place in an ordered comparison and needs its own
    // rule.
    const Case cases[] = {
        {"above full scale", 1.5f, 32767},
        {"full scale", 1.0f, 32767},
        {"half", 0.5f, 16383},
        {"negative full scale is -32767, never -32768", -1.0f, -32767},
        {"below negative full scale", -2.0f, -32767},
        {"tiny negative truncates to zero", -0.00001f, 0},
        {"infinity", std::numeric_limits<float>::infinity(), 32767},
        {"negative infinity", -std::numeric_limits<float>::infinity(), -32767},
        {"NaN is silence", std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string wav = TTSAudio{{c.sample}, 24000}.wavData();
        ASSERT_EQ(wav.size(), 46u);
        // The sample starts right after the header, and the cast restores its sign: 0x8001 reads
        // as -32767.
        EXPECT_EQ(static_cast<std::int16_t>(le16(wav, 44)), c.expected);
    }
}

TEST(TTSEngineErrorTest, DescriptionsAreTheEnginesOwnTexts) {
    EXPECT_EQ(TTSEngineError::unsupportedLanguage("zh").description(), "지원하지 않는 언어: zh");
    EXPECT_EQ(TTSEngineError::notLoaded().description(), "모델이 아직 올라오지 않음");
    EXPECT_EQ(TTSEngineError::liveOnly().description(), "시스템 음성은 바로 읽기 경로를 쓴다");
    // A component's message is passed on with nothing added before or after it.
    EXPECT_EQ(TTSEngineError::component("unknown voice style: Z9").description(), "unknown voice style: Z9");
}

TEST(TTSEngineKindTest, RawValuesRoundTrip) {
    for (TTSEngineKind kind : kAllTTSEngineKinds) EXPECT_EQ(ttsEngineKind(rawValue(kind)), kind);
    EXPECT_EQ(rawValue(TTSEngineKind::qwen3tts), "qwen3tts");
    // The lookup is case-sensitive: the stored form is lower case, so a capital letter gives no
    // kind.
    EXPECT_FALSE(ttsEngineKind("Supertonic").has_value());
}

TEST(SystemTTSEngineTest, IsAlwaysLoadedAndNeverSynthesises) {
    SystemTTSEngine engine;
    EXPECT_TRUE(engine.isLoaded());
    std::vector<double> reported;
    // load returns an error or nothing, so an empty result means success. The progress callback
    // still runs once with 1.0, which lets a caller treat this engine like one that had work to
    // do.
    EXPECT_FALSE(engine.load([&](double f) { reported.push_back(f); }, nullptr).has_value());
    EXPECT_EQ(reported, std::vector<double>{1.0});
    const auto result = engine.synthesize("안녕", "", "ko");
    ASSERT_TRUE(std::holds_alternative<TTSEngineError>(result));
    EXPECT_EQ(std::get<TTSEngineError>(result), TTSEngineError::liveOnly());
}

// The base fixture supplies the model folders and the scripted runtimes, which keep the requests
// of every engine made within one test.
class ModelEngineTest : public testing::TTSTest {};

TEST_F(ModelEngineTest, LanguageIsCheckedBeforeTheModel) {
    struct Case {
        const char* name;
        std::shared_ptr<TTSEngine> engine;
        const char* lang;
        TTSEngineError expected;
    };
    // None of these engines is ever loaded. If the model were checked first, the "zh" and "vi"
    // cases would report notLoaded instead of the language.
    const Case cases[] = {
        {"Supertonic cannot speak Chinese", std::make_shared<SupertonicEngine>(), "zh",
         TTSEngineError::unsupportedLanguage("zh")},
        {"Qwen3-TTS cannot speak Vietnamese", std::make_shared<Qwen3TTSEngine>(), "vi",
         TTSEngineError::unsupportedLanguage("vi")},
        {"a supported language reaches the model check", std::make_shared<SupertonicEngine>(), "ko",
         TTSEngineError::notLoaded()},
        {"Qwen3-TTS in Korean while unloaded", std::make_shared<Qwen3TTSEngine>(), "ko", TTSEngineError::notLoaded()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = c.engine->synthesize("hello", "F1", c.lang);
        ASSERT_TRUE(std::holds_alternative<TTSEngineError>(result));
        EXPECT_EQ(std::get<TTSEngineError>(result), c.expected);
    }
}

TEST_F(ModelEngineTest, SupertonicLoadsFromTheCacheFolderWhenComplete) {
    writeSupertonic(supertonicDir());
    SupertonicEngine engine;
    std::vector<double> reported;
    ASSERT_FALSE(engine.load([&](double f) { reported.push_back(f); }, nullptr).has_value());
    EXPECT_TRUE(engine.isLoaded());
    ASSERT_EQ(supertonicRuntime->loadCalls().size(), 1u);
    const auto call = supertonicRuntime->loadCalls().front();
    EXPECT_EQ(call.repoId, "brennholt/Supertonic-3-CoreML");
    // With a complete folder the engine passes its path along, so the runtime has no need to
    // download. The repository id is sent all the same.
    EXPECT_EQ(call.localPath, supertonicDir());
    EXPECT_FALSE(call.cacheDir.has_value());
    EXPECT_FALSE(call.offline);
    EXPECT_EQ(call.computeUnits, platform::ComputeUnits::all);
    EXPECT_EQ(reported.back(), 1.0);

    const auto spoken = engine.synthesize("안녕하세요", "F2", "ko");
    ASSERT_TRUE(std::holds_alternative<TTSAudio>(spoken));
    const TTSAudio& audio = std::get<TTSAudio>(spoken);
    EXPECT_EQ(audio.sampleRate, 44100);
    // The text has five characters but fifteen UTF-8 bytes, so the length must follow characters.
    // The tolerance leaves room for rounding to whole samples.
    EXPECT_NEAR(audio.durationSec(), 5 * platform::ScriptedSupertonicRuntime::kSecondsPerChar, 1e-3);

    // Loading again only reports completion.
    reported.clear();
    ASSERT_FALSE(engine.load([&](double f) { reported.push_back(f); }, nullptr).has_value());
    EXPECT_EQ(reported, std::vector<double>{1.0});
    // The count is still one: the second load did not reach the runtime.
    EXPECT_EQ(supertonicRuntime->loadCalls().size(), 1u);
}

TEST_F(ModelEngineTest, SupertonicComponentErrorsPassThroughUnchanged) {
    writeSupertonic(supertonicDir());
    SupertonicEngine engine;
    // Both callbacks may be null; loading then runs without progress reports and cannot be
    // cancelled.
    ASSERT_FALSE(engine.load(nullptr, nullptr).has_value());
    const auto result = engine.synthesize("hi", "Z9", "en");
    ASSERT_TRUE(std::holds_alternative<TTSEngineError>(result));
    EXPECT_EQ(std::get<TTSEngineError>(result).description(), "unknown voice style: Z9");
}

TEST_F(ModelEngineTest, SupertonicWithoutLocalModelAndNoHubFailsWithTheComponentsText) {
    SupertonicEngine engine;
    const auto failure = engine.load(nullptr, nullptr);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->description(), "model download is not available on this host");
    EXPECT_FALSE(engine.isLoaded());
    // The runtime was asked even though no model was there, but without a local path. The failure
    // text above is therefore its own answer and not an earlier check by the engine.
    EXPECT_FALSE(supertonicRuntime->loadCalls().front().localPath.has_value());
}

TEST_F(ModelEngineTest, CancelledLoadKeepsNothingEvenWhenTheComponentFinished) {
    writeSupertonic(supertonicDir());
    SupertonicEngine engine;
    auto cancellation = std::make_shared<TTSLoadCancellation>();
    // The hook cancels while the runtime is at work, after the engine has already started the
    // load. The engine must look at the flag again once the runtime returns, or it would keep a
    // model nobody wants. The shared pointer is captured by value, so the flag lives as long as
    // the hook.
    supertonicRuntime->setLoadHook([cancellation](const platform::SupertonicLoadRequest&) { cancellation->cancel(); });
    const auto failure = engine.load(nullptr, cancellation);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->kind, TTSEngineError::Kind::cancelled);
    EXPECT_FALSE(engine.isLoaded());
}

TEST_F(ModelEngineTest, Qwen3LoadsOfflineOnlyWhenBothRepositoriesAreComplete) {
    // Only one of the two repositories exists at first. Loading offline now would rule out
    // fetching the tokenizer, so the request must leave offline false.
    writeQwen3Repo(qwen3Dir());
    {
        Qwen3TTSEngine engine;
        EXPECT_TRUE(engine.load(nullptr, nullptr).has_value());  // tokenizer missing, no hub
        EXPECT_FALSE(qwen3Runtime->loadCalls().back().offline);
    }
    writeQwen3Repo(tokenizerDir());
    // A new engine is used, but the runtime is shared with the block above, so the latest request
    // is at the back of the list.
    Qwen3TTSEngine engine;
    ASSERT_FALSE(engine.load(nullptr, nullptr).has_value());
    const auto call = qwen3Runtime->loadCalls().back();
    EXPECT_TRUE(call.offline);
    EXPECT_EQ(call.modelRepoId, "brennholt/Qwen3-TTS-12Hz-0.6B-CustomVoice-MLX-bf16");
    EXPECT_EQ(call.tokenizerRepoId, "Qwen/Qwen3-TTS-Tokenizer-12Hz");
    EXPECT_FALSE(call.cacheDir.has_value());
}

TEST_F(ModelEngineTest, Qwen3EmptyVoiceSpeaksWithTheLanguagesSpeaker) {
    writeQwen3Repo(qwen3Dir());
    writeQwen3Repo(tokenizerDir());
    Qwen3TTSEngine engine;
    ASSERT_FALSE(engine.load(nullptr, nullptr).has_value());
    struct Case {
        const char* lang;
        const char* voice;
        const char* speaker;
    };
    // An empty voice picks a speaker by language. In the last case "vivian" is named outright and
    // wins over "sohee", the speaker Korean would otherwise get.
    const Case cases[] = {{"ko", "", "sohee"}, {"ja", "", "ono_anna"}, {"zh", "", "vivian"},
                          {"en", "", "ryan"},  {"ko", "vivian", "vivian"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lang);
        const auto result = engine.synthesize("Hello there", c.voice, c.lang);
        ASSERT_TRUE(std::holds_alternative<TTSAudio>(result));
        EXPECT_EQ(std::get<TTSAudio>(result).sampleRate, 24000);
        // The runtime keeps all requests, so the last one belongs to the current case.
        const platform::Qwen3TTSRequest request = qwen3Runtime->generateCalls().back();
        EXPECT_EQ(request.speaker, c.speaker);
        EXPECT_EQ(request.language, c.lang);
        EXPECT_TRUE(request.languageExplicit);
        EXPECT_FALSE(request.instruction.has_value());
        const platform::Qwen3TTSSampling sampling = request.sampling;
        // The sampling values are pinned one by one because a changed default would alter the
        // sound without failing any other check here.
        EXPECT_DOUBLE_EQ(sampling.temperature, 0.9);
        EXPECT_EQ(sampling.topK, 50);
        EXPECT_DOUBLE_EQ(sampling.topP, 1.0);
        EXPECT_DOUBLE_EQ(sampling.minP, 0.0);
        EXPECT_DOUBLE_EQ(sampling.repetitionPenalty, 1.05);
        EXPECT_EQ(sampling.maxNewTokens, 4096);
        EXPECT_DOUBLE_EQ(sampling.endOfSpeechLogitBias, 0.0);
    }
}

TEST_F(ModelEngineTest, ControlCharactersAndHugeTextNeverReachTheComponentRaw) {
    writeSupertonic(supertonicDir());
    SupertonicEngine engine;
    ASSERT_FALSE(engine.load(nullptr, nullptr).has_value());
    // The string is joined from pieces because a hexadecimal escape runs on as long as hex digits
    // follow: "\x07c" would be read as one character.
    const std::string bell = std::string("ab") + '\x07' + "c" + '\x1b' + "[2J";
    ASSERT_TRUE(std::holds_alternative<TTSAudio>(engine.synthesize(bell, "F1", "en")));
    // Each control character turns into a space, so the words around it stay apart. The printable
    // rest of the escape sequence, "[2J", is kept.
    EXPECT_EQ(supertonicRuntime->synthesisCalls().back().text, "ab c [2J");

    const std::string huge(1024 * 1024, 'a');
    const auto result = engine.synthesize(huge, "F1", "en");
    ASSERT_TRUE(std::holds_alternative<TTSAudio>(result));
    // Overlong text is cut, not refused. It is plain ASCII, so the byte count equals the character
    // count here.
    EXPECT_EQ(supertonicRuntime->synthesisCalls().back().text.size(), platform::SpeechText::kMaxChars);
}

}  // namespace
}  // namespace qor
