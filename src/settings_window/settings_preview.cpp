/*
 * Drives the settings window from the command line: a `Session` opens it, then may close it,
 * measure its forms or save a picture of each section. `start` builds the core and the window and
 * posts the chosen action to the main queue with a delay, so actions run only once the event loop
 * does. The actions and the window's close event all end in `finish`, which passes on the first
 * status only, and `runSettingsHarness` returns that status. Both `checkLayout` and `snapshotAll`
 * switch the controller from section to section and leave it on the last one.
 */
#include "settings_window/settings_preview.h"

#include "dictation/dictation_core.h"
#include "platform/dispatch/dispatch_queue.h"
#include "preview_ui/qt_screen_list.h"
#include "settings/keychain_store.h"
#include "settings/ui_strings.h"
#include "settings_window/app_activation.h"
#include "settings_window/qt_support.h"
#include "settings_window/settings_theme.h"
#include "ui/png_render.h"
#include "ui/ui_application.h"
#include "ui/window.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

#include <cstdio>
#include <system_error>

namespace qor {

namespace SettingsPreview {

namespace {

// Longer than the delay of the other actions: when options are combined, the layout check or
// snapshot due at 0.6 s starts first and its status counts, and the close test then finds
// `finished` set and does nothing.
constexpr double kCloseTestDelaySec = 1.0;
constexpr double kActionDelaySec = 0.6;
constexpr int kFormWidthLimit = 469;

// Truncates toward zero, so 469.9 becomes "469". Used for report text only, not for comparisons.
std::string whole(double value) { return std::to_string(static_cast<long long>(value)); }

// `qobject_cast` also matches subclasses, so a check box counts as a `QAbstractButton`. Plain
// containers do not match, but `walkForm` still descends into them.
bool isControl(const QWidget* view) {
    return qobject_cast<const QLabel*>(view) || qobject_cast<const QAbstractButton*>(view) ||
           qobject_cast<const QComboBox*>(view) || qobject_cast<const QLineEdit*>(view) ||
           qobject_cast<const QAbstractSpinBox*>(view) || qobject_cast<const QAbstractSlider*>(view);
}

// Spin boxes and sliders have no branch here and give an empty string, which `walkForm` replaces
// with the type name.
QString stringValue(const QWidget* view) {
    if (const auto* label = qobject_cast<const QLabel*>(view)) return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(view)) return button->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(view)) return combo->currentText();
    if (const auto* line = qobject_cast<const QLineEdit*>(view)) return line->text();
    return {};
}

struct FormWalk {
    int controls = 0;
    std::vector<std::string> outside;
};

// Walks the children of `view` depth first and adds to one shared `walk`. `form` stays the same
// through the recursion, so positions at any depth are in form coordinates; the first call passes
// the form as both arguments.
void walkForm(const QWidget* form, const QWidget* view, double limit, FormWalk& walk) {
    for (const QObject* child : view->children()) {
        const auto* sub = qobject_cast<const QWidget*>(child);
        // Layouts and other non-widget children have no geometry to measure. A child that is its
        // own window is skipped with its whole subtree, because its position is not relative to
        // the form.
        if (!sub || sub->isWindow()) continue;
        // `isHidden` tells whether the widget itself was hidden, not whether it is on screen, so a
        // control inside a hidden parent is still counted and measured.
        if (isControl(sub) && !sub->isHidden()) {
            ++walk.controls;
            const QWidget* parent = sub->parentWidget();
            // `geometry` is relative to the direct parent, so the parent does the mapping: a
            // control at x 20 in a box at x 300 of the form gives 320.
            const QPoint origin = parent ? parent->mapTo(form, sub->geometry().topLeft()) : sub->geometry().topLeft();
            const double minX = origin.x();
            const double maxX = origin.x() + sub->width();
            // With a limit of 469, a right edge at 469 passes and one at 470 is reported; on the
            // left, 0 passes and -1 is reported.
            if (maxX > limit + 0.5 || minX < -0.5) {
                QString label = stringValue(sub);
                if (label.isEmpty()) label = QString::fromStdString(unqualifiedTypeName(sub));
                // The label is cut while still a `QString`, so a Korean syllable is not split in
                // the middle of its UTF-8 bytes.
                walk.outside.push_back(label.left(24).toStdString() + " [x " + whole(minX) + "…" + whole(maxX) + "]");
            }
        }
        // Runs for controls as well, so the line edit inside a spin box is counted in addition to
        // the spin box.
        walkForm(form, sub, limit, walk);
    }
}

// Null or a container that is no scroll area gives false; `checkLayout` relies on this when a
// section has no container.
bool needsScrolling(const QWidget* container) {
    const auto* scroll = qobject_cast<const QScrollArea*>(container);
    if (!scroll) return false;
    const double document = scroll->widget() ? scroll->widget()->height() : 0;
    // The content must exceed the viewport by at least 2: 401 in 400 does not count as scrolling,
    // 402 does.
    return static_cast<long long>(document - scroll->viewport()->height()) > 1;
}

// Items past `count` are dropped without a mark, so the caller prints the full number beside the
// joined text.
std::string joinFirst(const std::vector<std::string>& items, std::size_t count, const std::string& separator) {
    std::string joined;
    for (std::size_t i = 0; i < items.size() && i < count; ++i) {
        if (i > 0) joined += separator;
        joined += items[i];
    }
    return joined;
}

std::string caseName(SettingsSection section) { return std::string(SettingsSections::caseName(section)); }

}  // namespace

void printToStandardOutput(const std::string& line) {
    // The harness reports on standard output by design; each line is flushed at once so a
    // run that ends abruptly keeps its report.
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// Chrome problems and controls outside the form's width decide the result. Notes and the need to
// scroll are printed but do not count.
bool checkLayout(SettingsWindowController& controller, const Printer& print) {
    ui::Window* window = controller.window();
    if (!window) {
        print("창 없음 ❌");
        return false;
    }
    print("=== 설정 창 골격·레이아웃 점검(창 " + whole(window->frameGeometry().width()) + "×" +
          whole(window->frameGeometry().height()) + ") ===");
    int total = 0;
    for (const SettingsSection section : kAllSettingsSections) {
        controller.showSection(section);
        // Must follow `showSection` and precede the measuring below, so that the sizes read belong
        // to the section now shown.
        SettingsWindowController::layoutSubtree(window);
        const SettingsChromeIssues issues = controller.chromeIssues();
        const std::string name = caseName(section);
        for (const std::string& problem : issues.problems) print("      🚨 " + name + ": " + problem);
        if (!issues.notes.empty()) {
            print("      ℹ️ " + name + ": 폭 미정 뷰 " + std::to_string(issues.notes.size()) + "건(정상 범주) — " +
                  joinFirst(issues.notes, 3, ", "));
        }
        FormWalk walk;
        if (const auto body = controller.sectionViews().find(section); body != controller.sectionViews().end()) {
            const QWidget* form = body->second;
            // The smaller width wins: a form 420 wide is held to 420, one 600 wide to 469.
            walkForm(form, form, std::min<double>(form->width(), kFormWidthLimit), walk);
            const QWidget* host = controller.sectionHost();
            const auto container = controller.sectionContainers().find(section);
            const QWidget* holder = container == controller.sectionContainers().end() ? nullptr : container->second;
            const bool healthy = issues.problems.empty() && walk.outside.empty();
            print("  [" + std::string(healthy ? "OK ✅" : "문제 ❌") + "] " + name + ": 폼 " + whole(form->width()) + "×" +
                  whole(form->height()) + " · 컨트롤 " + std::to_string(walk.controls) + "개 (자리 " +
                  whole(host ? host->width() : 0) + " 컨테이너 " + whole(holder ? holder->width() : 0) + "×" +
                  whole(holder ? holder->height() : 0) + " 창높이 " + whole(window->geometry().height()) +
                  (needsScrolling(holder) ? " · 스크롤 필요 ⚠️" : " · 스크롤 없음") + ")");
            for (const std::string& entry : walk.outside) print("      ⚠️ " + entry);
        }
        // Outside the `if` above, so a section without a view still adds its chrome problems: two
        // of those and one control outside add 3.
        total += static_cast<int>(issues.problems.size() + walk.outside.size());
    }
    if (total == 0) {
        print("결과: 문제 없음 ✅");
        return true;
    }
    print("결과: 문제 " + std::to_string(total) + "건 ❌");
    return false;
}

// `failures` counts causes, not pictures: a picture that is judged blank and also cannot be
// written adds two.
bool snapshotAll(SettingsWindowController& controller, const std::filesystem::path& dir, const Printer& print) {
    ui::Window* window = controller.window();
    if (!window) {
        print("창 없음 ❌");
        return false;
    }
    int failures = 0;
    std::error_code folderError;
    // The `error_code` overload reports a failure as a value instead of throwing; a folder that
    // already exists is no error.
    std::filesystem::create_directories(dir, folderError);
    print("=== 설정 창 스냅샷 자가 판정(" + dir.string() + ") ===");
    if (folderError) {
        // Pictures that cannot be kept make the run fail: nobody could look at them.
        print("  [저장 실패 ❌] 폴더를 만들 수 없음: " + dir.string() + " — " + folderError.message());
        ++failures;
    }
    // Checks the judge itself before relying on it: if it accepted a hidden pane body, the passes
    // below would prove nothing.
    if (blankControlPasses(controller)) {
        print("  [자기검사 ✅] 섹션 본문을 숨기면 판정기가 '빈 화면'으로 잡아낸다");
    } else {
        print("  [자기검사 ❌] 판정기가 빈 화면을 못 잡는다 — 임계값/표본 점검 필요");
        ++failures;
    }
    int saved = 0;
    const std::pair<const char*, SettingsAppearance> passes[] = {{"light", SettingsAppearance::light},
                                                                 {"dark", SettingsAppearance::dark}};
    for (const auto& [label, appearance] : passes) {
        // Set once per pass; the window is left in the dark appearance at the end.
        SettingsTheme::setAppearance(window, appearance);
        for (const SettingsSection section : kAllSettingsSections) {
            controller.showSection(section);
            redisplay(controller);
            const std::string name = caseName(section);
            // The general section in the light pass gives "settings-0-general-light.png".
            const std::filesystem::path path = dir / ("settings-" + std::to_string(SettingsSections::rawValue(section)) + "-" +
                                                      name + "-" + label + ".png");
            const auto picture = render(controller);
            if (!picture) {
                print("  [실패 ❌] " + name + "-" + label + ": 렌더 실패");
                ++failures;
                continue;
            }
            // Written before it is judged, so a picture that fails can still be looked at. The
            // judge works on the image in memory and does not depend on the file.
            const bool written = ui::PNGRender::write(*picture, path);
            if (written) ++saved;
            Verdict verdict = judge(*picture, controller);
            const SettingsChromeIssues issues = controller.chromeIssues();
            bool passed = verdict.ok;
            if (!issues.problems.empty()) {
                // Chrome problems fail the section even when the picture itself passed, and their
                // texts join the judge's reasons.
                verdict.reasons.insert(verdict.reasons.end(), issues.problems.begin(), issues.problems.end());
                passed = false;
            }
            if (!passed) ++failures;
            print("  [" + std::string(passed ? "OK ✅" : "빈 화면 ❌") + "] " + name + "-" + label + ": " +
                  std::to_string(picture->width()) + "×" + std::to_string(picture->height()) + " 사이드바 " +
                  percentText(verdict.sidebarInk) + " 액센트 " + std::to_string(verdict.accentPixels) + "px · 헤더+본문 " +
                  percentText(verdict.contentInk) + " · 섹션 본문 " + percentText(verdict.sectionInk) + " → " + path.string());
            for (const std::string& reason : verdict.reasons) print("      ⚠️ " + reason);
            if (!written) {
                print("  [저장 실패 ❌] " + name + "-" + label + ": " + path.string());
                ++failures;
            }
        }
    }
    if (failures == 0) {
        print("결과: " + std::to_string(saved) + "장 저장, 전부 렌더 확인 ✅");
        return true;
    }
    print("결과: " + std::to_string(saved) + "장 저장, 빈/불완전 렌더 " + std::to_string(failures) + "건 ❌");
    return false;
}

// Options match as whole strings, so "--lang ko" sets `lang` but "--lang=ko" does not. Unknown
// arguments are ignored.
Arguments parseArguments(const std::vector<std::string>& arguments) {
    Arguments parsed;
    const auto valueAfter = [&](const char* option) -> std::optional<std::string> {
        for (std::size_t i = 0; i < arguments.size(); ++i) {
            if (arguments[i] != option) continue;
            if (i + 1 < arguments.size()) return arguments[i + 1];
            return std::nullopt;  // the first occurrence counts, even without a value
        }
        return std::nullopt;
    };
    const auto present = [&](const char* option) {
        for (const std::string& argument : arguments) {
            if (argument == option) return true;
        }
        return false;
    };
    parsed.lang = valueAfter("--lang");
    parsed.section = valueAfter("--section");
    parsed.closeTest = present("--close-test");
    parsed.checkLayout = present("--check-layout");
    parsed.snapshotDir = valueAfter("--snapshot");
    return parsed;
}

// Calling an empty `std::function` throws, so a missing printer is replaced here. The integer
// behind `lifetime` is never read; only its expiry matters.
Session::Session(Options newOptions) : options(std::move(newOptions)), lifetime(std::make_shared<int>(0)) {
    if (!options.print) options.print = printToStandardOutput;
}

Session::~Session() {
    // Goes first, so that blocks still queued find the token expired and do not touch the
    // destroyed session. The filter is then removed while window and observer both still exist.
    lifetime.reset();
    if (windowController && windowController->window() && closeObserver) {
        windowController->window()->removeEventFilter(closeObserver.get());
    }
}

void Session::finish(int status) {
    if (finished) return;
    // Set before the callback, so a callback that leads back here reports nothing more. A layout
    // check that ended with 1 keeps it even if the window closes afterwards.
    finished = true;
    if (options.onFinish) options.onFinish(status);
}

// The language, keychain and activation settings come before the core and the window are made, so
// both start with them in place.
void Session::start(const std::vector<std::string>& arguments) {
    const Arguments parsed = parseArguments(arguments);
    // A code without texts shows what every look-up falls back to: English.
    if (parsed.lang && !UIStrings::setUILanguage(*parsed.lang)) (void)UIStrings::setUILanguage("en");
    KeychainStore::disableInteractivePrompts();
    // Regular at once, so `show()` builds and shows the window without re-queuing itself.
    AppActivation::setPolicy(AppActivation::Policy::regular);
    core = options.makeCoordinator ? options.makeCoordinator() : DictationCore::create();
    windowController = std::make_unique<SettingsWindowController>(core, options.window);
    windowController->show();
    // The queued blocks capture a raw `this`, so each tests this weak copy before it reads a
    // member. That holds as long as the session is destroyed on the main queue, where the blocks
    // run.
    const std::weak_ptr<void> alive = lifetime;
    if (ui::Window* window = windowController->window()) {
        // The close event comes before the window hides, as the will-close notification does.
        closeObserver = std::make_unique<EventWatcher>(QEvent::Close, [this, alive] {
            // Posted rather than called directly, because the filter runs while the close event is
            // still being delivered and `finish` may quit the application.
            platform::DispatchQueue::main().async([this, alive] {
                if (alive.lock()) finish(0);
            });
        });
        window->installEventFilter(closeObserver.get());
    }
    if (parsed.section) {
        // An unknown name only prints a line; the run goes on and its status is unaffected.
        if (const auto section = SettingsSections::fromCaseName(*parsed.section)) windowController->showSection(*section);
        else options.print("모르는 섹션: " + *parsed.section);
    }
    auto& main = platform::DispatchQueue::main();
    if (parsed.closeTest) {
        main.asyncAfter(kCloseTestDelaySec, [this, alive] {
            if (!alive.lock() || finished) return;
            // Does not call `finish` itself: the close event reaches the observer, which ends the
            // run with 0.
            if (ui::Window* window = windowController->window()) window->close();
        });
    }
    if (parsed.checkLayout) {
        main.asyncAfter(kActionDelaySec, [this, alive] {
            if (!alive.lock() || finished) return;
            finish(checkLayout(*windowController, options.print) ? 0 : 1);
        });
    }
    if (parsed.snapshotDir) {
        // `dir` is copied into the block because `parsed` is gone by the time it runs.
        main.asyncAfter(kActionDelaySec, [this, alive, dir = *parsed.snapshotDir] {
            if (!alive.lock() || finished) return;
            finish(snapshotAll(*windowController, dir, options.print) ? 0 : 1);
        });
    }
}

}  // namespace SettingsPreview

int runSettingsHarness(int& argc, char** argv, const std::vector<std::string>& arguments) {
    // Declared before the session so that it is destroyed after it: Qt widgets need a living
    // application object. The main queue is bound before `start` posts to it.
    ui::UIApplication application(argc, argv);
    ui::UIApplication::bindMainQueue();
    QtScreenList::installShared();  // the Preview pane lists Qt's screens, as in the application
    application.quitOnTerminationSignals();
    // Captured by reference below, so it must outlive the session. It stays 0 when the loop ends
    // without a call to `finish`.
    int status = 0;
    SettingsPreview::Session::Options options;
    options.onFinish = [&status](int result) {
        status = result;
        ui::UIApplication::quit();
    };
    SettingsPreview::Session session(std::move(options));
    session.start(arguments);
    application.run();
    return status;
}

}  // namespace qor
