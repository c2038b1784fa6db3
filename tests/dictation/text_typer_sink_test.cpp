/*
 * Sends typing and backspaces through a TextTyperSink and a real TextTyper into a simulated
 * desktop, then reads the editor's text.
 */
#include "dictation/text_typer_sink.h"

#include "output/text_typer.h"
#include "platform/desktop/simulated_desktop.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>

namespace qor {
namespace {

constexpr const char* kEditor = "com.apple.TextEdit";

class TextTyperSinkTest : public testing::PlatformTest {
protected:
    TextTyperSinkTest() {
        platform::Desktop::install(&desktop);
        desktop.setTrusted(true);
        desktop.activateBundle(kEditor);
        pump();
    }
    ~TextTyperSinkTest() override {
        // Finishes queued work while the desktop is still installed; it is a member, so the global
        // pointer must be cleared before it is destroyed.
        pump();
        platform::Desktop::install(nullptr);
    }

    platform::SimulatedDesktop desktop;
    std::shared_ptr<TextTyper> typer = TextTyper::create();
};

TEST_F(TextTyperSinkTest, IncrementsAndCorrectionsReachTheCaretInOrder) {
    TextTyperSink sink(typer);
    sink.typeText("오늘 날씨가 ");
    sink.typeText("좋네");
    // Counts characters, not bytes: 2 removes the whole of "좋네".
    sink.backspace(2);
    sink.typeText("맑아요");
    sink.backspace(0);  // nothing
    sink.typeText("");  // nothing
    // Typing is delivered later, so the loop and the clock must run before the text is read.
    pump();
    advance(1.0);
    EXPECT_EQ(desktop.text(kEditor), "오늘 날씨가 맑아요");
}

TEST_F(TextTyperSinkTest, WithoutATyperNothingHappens) {
    TextTyperSink sink(nullptr);
    sink.typeText("x");
    sink.backspace(1);
    advance(1.0);
    EXPECT_EQ(desktop.text(kEditor), "");
}

}  // namespace
}  // namespace qor
