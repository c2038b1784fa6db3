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

// One benchmark per transcript, so a slow kind of input cannot hide behind fast ones: plain
// dictation (the commonest input: no rule may match), and commands of each kind.
struct Transcript {
    const char* language;
    const char* label;
    const char* text;
};

constexpr Transcript kTranscripts[] = {
    {"en", "dictation", "this is just a sentence nobody meant as a command"},
    {"en", "dictation_long", "so I think we should move the meeting to Thursday afternoon and ask Sam to bring the numbers"},
    {"en", "app", "open Safari please"},
    {"en", "volume", "turn the volume up a bit"},
    {"en", "nav_with_rest", "switch to budget sheet and type hello"},
    {"en", "dictionary", "replace teh with the"},
    {"ko", "dictation", "오늘 회의는 세 시에 시작합니다"},
    {"ko", "app", "크롬 열어줘"},
    {"ko", "volume", "볼륨 30으로 해줘"},
    {"ko", "nav_with_rest", "회의록으로 가서 안녕하세요 입력해줘"},
    {"ko", "shortcut", "단축어 퇴근 실행해줘"},
};

void parseOne(benchmark::State& state, const Transcript& transcript) {
    World& w = world();
    CommandParser parser(transcript.language, CommandParserServices{&w.apps, &w.shortcuts, &w.nav, {}});
    const std::string text = transcript.text;
    for (auto _ : state) benchmark::DoNotOptimize(parser.peek(text));
    state.SetItemsProcessed(state.iterations());
}

const bool registered = [] {
    for (const Transcript& t : kTranscripts) {
        benchmark::RegisterBenchmark((std::string("BM_Parse/") + t.language + "/" + t.label).c_str(),
                                     [&t](benchmark::State& state) { parseOne(state, t); })
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

}  // namespace
