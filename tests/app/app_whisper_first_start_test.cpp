// A first start of the application itself on the on-device Whisper engine, run as a child on a
// private X server with a private sound server: the model comes from a stand-in of the model
// hub on loopback (a model file the tests' generator writes, of the smallest dimensions, whose
// decoder says " dictation" whatever it hears: a word too long for the filter of short repeated
// phrases), its download shows on the menu's status line and
// resumes after the connection drops, and spoken takes (the first said while the model is still
// downloading) are decoded by whisper.cpp and typed into a real xterm. The words mean nothing; the path from the microphone to the terminal is real.
#include "app_process.h"

#include "support/model_hub_stand_in.h"
#include "support/real_servers.h"
#include "support/test_platform.h"
#include "support/whisper_model_writer.h"
#include "support/x11_real_clients.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace qor {
namespace {

using testing::AppProcess;

constexpr const char* kModelFile = "ggml-large-v3-turbo-q5_0.bin";

class AppWhisperFirstStartTest : public testing::PlatformTest {
protected:
    void TearDown() override {
        pulse.stop();
        if (player.joinable()) player.join();
        hub.release();
    }
    /// Plays `words` (synthesised) into the sound server, with silence around them.
    void speak(const std::string& words) {
        if (player.joinable()) player.join();
        int rate = 0;
        std::vector<float> speech = testing::synthesizeSpeech(words, &rate);
        ASSERT_FALSE(speech.empty());
        speech.insert(speech.begin(), static_cast<std::size_t>(rate) * 2, 0.0f);
        speech.resize(speech.size() + static_cast<std::size_t>(rate) * 2, 0.0f);
        const auto wav = home() / ("speech-" + std::to_string(++spoken) + ".wav");
        testing::writeWav(wav, speech, rate);
        player = pulse.playInBackground(wav, &played);
    }
    static std::string lowered(std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        return text;
    }
    static std::size_t occurrences(const std::string& text, const std::string& word) {
        std::size_t n = 0;
        for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++n;
        return n;
    }

    testing::PrivateXServer xserver;
    testing::PrivatePulseServer pulse;
    testing::ModelHubStandIn hub;
    std::thread player;
    std::atomic<bool> played{false};
    int spoken = 0;
};

TEST_F(AppWhisperFirstStartTest, DownloadsTheModelThenTypesWhatWhisperCppDecodesIntoXterm) {
    QOR_REQUIRE_SERVER(xserver);
    QOR_REQUIRE_SERVER(pulse);
    const char* pulseServer = std::getenv("PULSE_SERVER");
    ASSERT_NE(pulseServer, nullptr);

    // The hub stops sending halfway until the test lets it go on: the first start's notice and
    // the status line's progress are seen meanwhile, then the connection drops and the download
    // resumes where it stopped.
    testing::WhisperModelSpec spec;
    spec.answerToken = spec.tokenId(" dictation");
    const std::string model = testing::whisperModelBytes(spec);
    const std::string digest =
        hub.put("ggerganov/whisper.cpp", kModelFile, {model, std::string::npos, model.size() / 2});

    // xterm in front, its shell replaced by a program that writes every byte it gets to a file.
    const auto ready = home() / "ready";
    const auto received = home() / "received";
    testing::X11RealClient xterm({"xterm", "-e", "sh", "-c", "stty raw -echo && : > \"$1\" && exec cat > \"$2\"", "sh",
                                  ready.string(), received.string()},
                                 {"DISPLAY=" + xserver.displayName(), "LC_ALL=C.UTF-8"});
    ASSERT_TRUE(xterm.running());
    const unsigned long window = xterm.waitForWindow(xserver.displayName(), 120.0);
    ASSERT_NE(window, 0u) << "xterm showed no window";
    testing::focusClientWindow(xserver.displayName(), window);
    ASSERT_TRUE(testing::waitForFileText(ready.string(), "", 120.0, {}));

    const auto cache = home() / "hub-cache";
    AppProcess app(home(), "app", {},
                   {{"DISPLAY", xserver.displayName()},
                    {"PULSE_SERVER", pulseServer},
                    {"LANGUAGE", "en"},
                    {"HF_ENDPOINT", hub.endpoint()},
                    {"HF_HUB_CACHE", cache.string()},
                    {"HF_HUB_OFFLINE", std::nullopt}});
    auto logHas = [&](const std::string& line) { return app.logText().find(line) != std::string::npos; };
    ASSERT_TRUE(testing::waitFor([&] { return !app.isRunning() || logHas("첫 실행: 인식 언어 en"); }, &app)) << app.logText();
    EXPECT_TRUE(logHas("엔진 whisper")) << app.logText();
    const std::string folder = (cache / "models--ggerganov--whisper.cpp").string();
    EXPECT_TRUE(testing::waitFor([&] {
        return !app.isRunning() || logHas(std::string("첫 실행 안내: Whisper 모델 ") + kModelFile + " 다운로드 → " + folder);
    }, &app)) << app.logText();
    EXPECT_TRUE(testing::waitFor([&] { return !app.isRunning() || logHas("메뉴 상태: ⏳ Loading model 4"); }, &app))
        << "the status line shows the download's progress\n" << app.logText();
    // The microphone is open while the model downloads, and a take said meanwhile is kept: it
    // is decoded and typed once the model is in.
    ASSERT_TRUE(testing::waitFor([&] { return !app.isRunning() || logHas("마이크 초기화 시도"); }, &app)) << app.logText();
    speak("Open the terminal and list the files.");
    ASSERT_TRUE(testing::waitFor([&] { return !app.isRunning() || logHas("VAD 발화 종료"); }, &app)) << app.logText();
    EXPECT_FALSE(logHas("모델 로딩 완료")) << "the take ended while the model was still downloading";
    // Its final pass waits for the download, and its time limit counts only from the load's end.
    EXPECT_TRUE(testing::waitFor([&] {
        return !app.isRunning() || logHas("최종 전사: 모델 로딩이 끝나길 기다림 — 응답 제한(150s)은 로딩이 끝난 뒤부터");
    }, &app)) << app.logText();
    EXPECT_EQ(occurrences(lowered(testing::readText(received)), "dictation"), 0u);
    hub.change(digest, [](testing::ModelHubStandIn::File& file) { file.stallAfter = std::string::npos; });
    hub.release();
    ASSERT_TRUE(testing::waitFor([&] { return !app.isRunning() || logHas("모델 로딩 완료"); }, &app)) << app.logText();
    // The take waiting for the model keeps the status line on its own processing meanwhile.
    EXPECT_TRUE(logHas("메뉴 상태: Processing…")) << app.logText();
    bool resumed = false;
    for (const auto& request : hub.requests()) {
        resumed = resumed || (request.range.rfind("bytes=", 0) == 0 && request.range != "bytes=0-");
    }
    EXPECT_TRUE(resumed) << "the second request asks for the rest only";

    // Two takes, each decoded by whisper.cpp and typed into the terminal: the one said during
    // the download, and one after it.
    for (int take = 1; take <= 2; ++take) {
        SCOPED_TRACE(take);
        if (take == 2) speak("Then show me the last commit.");
        std::string got;
        EXPECT_TRUE(testing::waitFor([&] {
            got = lowered(testing::readText(received));
            return !app.isRunning() || occurrences(got, "dictation") >= static_cast<std::size_t>(take);
        }, &app)) << "terminal got: \"" << got << "\"\n" << app.logText();
    }
    player.join();
    EXPECT_TRUE(played.load());
    EXPECT_TRUE(logHas("METRIC utt")) << app.logText();
    EXPECT_TRUE(app.isRunning()) << app.logText();
}

}  // namespace
}  // namespace qor
