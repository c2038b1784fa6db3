// One live-preview update: a new streaming hypothesis through the controller (committed head
// stripped, metric counted) to a laid-out capsule on the main queue (tail fitted to two lines
// through Qt's text layout, sized, placed, label and chip laid out), then the capsule painted
// through its real widgets into an image, as the window system would have it drawn.
// "us_per_update" is the whole cost of a change with the paint: its median over repetitions
// must stay at 300 or less and no repetition over 500 (--benchmark_repetitions=6); "us_layout"
// is the part before the paint. The words grow one at a time, wrap, overflow two lines and
// start again, as a hypothesis does; callgrind's instruction count is the steady figure on a
// busy machine.
#include "platform/dispatch/dispatch_queue.h"
#include "preview/live_preview.h"
#include "preview_ui/preview_overlay.h"
#include "preview_ui/preview_services.h"
#include "ui/ui_application.h"
#include "ui/window.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

using namespace qor;

const char* const kWords[] = {"오늘", "날씨가", "꽤", "좋네요", "그래서", "점심", "먹고", "잠깐", "산책이라도",
                              "다녀올까", "하는데", "혹시", "같이", "가실", "생각", "있으시면", "이따", "두",
                              "시쯤", "로비에서", "만나요"};

/// The shown capsule drawn as one frame: the panel and its children rendered into `canvas`.
void paint(PreviewOverlay& overlay, QImage& canvas) {
    ui::Panel* panel = overlay.debugWindow();
    if (!panel) return;
    if (canvas.size() != panel->size()) canvas = QImage(panel->size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    panel->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
}

void BM_PreviewUpdate(benchmark::State& state) {
    ui::UIApplication::ensureForTests();
    platform::DispatchRuntime::setMode(platform::DispatchRuntime::Mode::manual);
    auto owned = PreviewServices::makeOverlay();  // the application's capsule
    PreviewOverlay* overlay = owned.get();
    auto preview = LivePreview::create(true, PreviewDisplayConfig{}, std::move(owned));
    preview->begin(1, "ko", std::string("→ velmora"));
    platform::DispatchRuntime::pumpUntilIdle();
    std::vector<std::string> hypotheses;
    std::string text;
    for (const char* word : kWords) {
        text += text.empty() ? word : std::string(" ") + word;
        hypotheses.push_back(text);
    }
    std::size_t at = 0;
    double totalUs = 0;
    double updateUs = 0;
    QImage canvas;
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        preview->pushHypothesis(hypotheses[at], at > 4 ? "오늘 날씨가" : "");
        platform::DispatchRuntime::pumpUntilIdle();
        const auto mid = std::chrono::steady_clock::now();
        updateUs += std::chrono::duration<double, std::micro>(mid - began).count();
        paint(*overlay, canvas);
        totalUs += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - began).count();
        at = (at + 1) % hypotheses.size();
    }
    state.counters["us_per_update"] = totalUs / static_cast<double>(state.iterations());
    state.counters["us_layout"] = updateUs / static_cast<double>(state.iterations());
    preview->finish();
    platform::DispatchRuntime::pumpUntilIdle();
}
BENCHMARK(BM_PreviewUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
