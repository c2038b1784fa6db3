#pragma once

#include "cards_ui/answer_card.h"
#include "cards_ui/answer_card_panel.h"
#include "platform/dispatch/dispatch_queue.h"
#include "support/test_teardown.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QVariant>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qor::testing {

/// The one application object of the card window tests, made offscreen with the web engine's
/// sandbox and GPU off (the tests may run as root on a machine without a display).
inline QApplication& cardsApplication() {
    static QApplication* const app = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu", 0);
        ::setenv("QT_QUICK_BACKEND", "software", 0);
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        static int argc = 1;
        static char name[] = "qor_cards_ui_tests";
        static char* argv[] = {name, nullptr};
        auto* made = new QApplication(argc, argv);
        // The web engine's threads must stop before the process's static destructors run:
        // leaving them to exit() corrupts the heap now and then under load.
        atTestsEnd([made] { delete made; });
        return made;
    }();
    return *app;
}

/// Runs the web engine's events and the main queue until `done` holds. The engine works in
/// other processes, so only its own replies end the wait; the bound only keeps a broken engine
/// from hanging the run. It is long: on a loaded machine the engine's processes get a small
/// share of it, and a page of two megabytes then takes more than half a minute to load (at
/// load 40 on eight cores, beside other engines, well over a minute).
inline bool runUntil(const std::function<bool()>& done, int boundMs = 300000) {
    QElapsedTimer bound;
    bound.start();
    // The loop sleeps until an event or this tick: with a time limit, processing events never
    // waits for one, and the spin took the few cores of a busy machine from the page's renderer.
    QTimer tick;
    tick.start(20);
    while (!done()) {
        if (bound.elapsed() > boundMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        platform::DispatchRuntime::pumpUntilIdle();
    }
    return true;
}

/// Whether the web view shows a frame of its page: a row of its picture holds more than one
/// colour. Until the engine's compositor delivers its first frame the view is one flat colour.
bool pageDrawn(AnswerCard& card);

/// Runs the engine until the card's page is drawn (see `pageDrawn`): the wait before a test
/// looks at the card's picture or sends the page input.
bool runUntilPageDrawn(AnswerCard& card);

/// Runs the engine until the page answers a script sent now. The engine answers a page's
/// scripts in order, so the replies to every script sent before (a live section's update and
/// its measurement) have been handled then.
bool runUntilPageAnswers(AnswerCard& card);

/// The entry of session "session-1" with the answer markup `html`.
inline AnswerEntry entryWithHTML(std::string html, std::string project = "velmora") {
    AnswerEntry entry;
    entry.id = "e1";
    entry.key = "session-1";
    entry.project = std::move(project);
    entry.markdown = "answer";
    entry.html = std::move(html);
    return entry;
}

/// A card shown at `topLeft` (screen points, y up) whose page has loaded and been measured,
/// laid out again at its measured height; Reduce Motion on unless `reduceMotion` is false.
inline std::unique_ptr<AnswerCard> loadedCard(AnswerEntry entry, double width = 400,
                                              platform::Point topLeft = {100, 800}, bool reduceMotion = true,
                                              AnswerCardStyle style = {}) {
    auto card = std::make_unique<AnswerCard>(std::move(entry), width, style);
    card->reduceMotion = reduceMotion;
    card->applyFrame(topLeft);
    card->panel().show();
    EXPECT_TRUE(runUntil([&] { return card->pageLoaded(); }));
    card->applyFrame(topLeft);  // the measured page gives the card its height
    return card;
}

/// Evaluates a script in the application's world of `evaluate`'s page and waits for its value
/// (an invalid value when the engine never answers).
template <typename View>
QVariant evaluatedIn(View& view, const std::string& script) {
    std::optional<QVariant> result;
    view.evaluate(script, [&](const QVariant& v) { result = v; });
    runUntil([&] { return result.has_value(); });
    return result.value_or(QVariant());
}

}  // namespace qor::testing
