// Time to parse one transcript against the shipped English and Korean rule sets, with the
// application, shortcut and navigation indexes already built.
#include "output/command_parser.h"
#include "output/installed_apps.h"
#include "output/nav_registry.h"
#include "output/shortcuts.h"
#include "platform/process/process_runner.h"
#include "platform/workspace/simulated_app_source.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace qor;

class ListingRunner final : public platform::ProcessRunner {
public:
    platform::ProcessResult run(const platform::ProcessRequest&) override {
        platform::ProcessResult r;
        r.launched = true;
        r.exitStatus = 0;
        r.standardOutput = "Morning Routine\n퇴근\nFocus Mode\n";
        return r;
    }
};

struct World {
    platform::SimulatedAppSource source;
    InstalledApps apps{&source};
    ListingRunner runner;
    Shortcuts shortcuts;
    NavRegistry nav;

    World() {
        const char* names[] = {"Safari", "Google Chrome", "KakaoTalk", "Visual Studio Code", "Slack", "Notion",
                               "Microsoft Edge", "Spotify", "Figma", "Zoom", "Discord", "Telegram"};
        for (const char* n : names) source.addApplication(std::string("/Applications/") + n + ".app");
        platform::ProcessRunner::install(&runner);
        NavTarget a;
        a.name = "budget sheet";
        NavTarget b;
        b.name = "회의록";
        nav.setTargets({a, b});
        apps.ensureLoaded();
        shortcuts.ensureLoaded();
    }
    ~World() { platform::ProcessRunner::install(nullptr); }
};

World& world() {
    static World* const instance = new World();
    return *instance;
}

void parseTranscripts(benchmark::State& state, const char* language, std::vector<std::string> transcripts) {
    World& w = world();
    CommandParser parser(language, CommandParserServices{&w.apps, &w.shortcuts, &w.nav, {}});
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parser.peek(transcripts[i++ % transcripts.size()]));
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ParseEnglish(benchmark::State& state) {
    parseTranscripts(state, "en", {"open Safari please", "turn the volume up a bit", "switch to budget sheet and type hello",
                                   "replace teh with the", "this is just a sentence nobody meant as a command"});
}
BENCHMARK(BM_ParseEnglish)->Unit(benchmark::kMicrosecond);

void BM_ParseKorean(benchmark::State& state) {
    parseTranscripts(state, "ko", {"크롬 열어줘", "볼륨 30으로 해줘", "회의록으로 가서 안녕하세요 입력해줘",
                                   "단축어 퇴근 실행해줘", "오늘 회의는 세 시에 시작합니다"});
}
BENCHMARK(BM_ParseKorean)->Unit(benchmark::kMicrosecond);

}  // namespace
