/*
 * Plays a desktop in memory: running applications with a text field and windows each, a
 * pasteboard, posted keys, scripts and accessibility trust. Key-downs given to `post` edit the
 * front application's field, so text put on the pasteboard and pasted with Command-V can be read
 * back with `text`. One mutex guards this state, and the methods ending in `Locked` expect it to
 * be held already. Observers, completions, script answers and event monitors are called with the
 * mutex released, so they can call back into this object.
 */
#include "platform/desktop/simulated_desktop.h"

#include "platform/desktop/key_event_monitors.h"

#include "platform/clock/clock.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/text/text.h"

#include <algorithm>
#include <utility>

namespace qor::platform {

// The script host is not owned and must outlive this object. It may be null, in which case `run`
// answers by itself.
SimulatedDesktop::SimulatedDesktop(AppleScriptHost* scriptHost, DesktopRetention retention)
    : scriptHost(scriptHost), retention(retention) {}

SimulatedDesktop::~SimulatedDesktop() = default;

// ---- Workspace ----

std::vector<RunningApplication> SimulatedDesktop::runningApplications() const {
    std::lock_guard guard(lock);
    std::vector<RunningApplication> apps;
    apps.reserve(running.size());
    for (const Running& r : running) apps.push_back(r.app);
    return apps;
}

std::optional<RunningApplication> SimulatedDesktop::frontmostApplication() const {
    std::lock_guard guard(lock);
    // The front application is remembered by pid and looked up at each use, so there is none after
    // a termination or `clearFrontmost`.
    if (!frontPid) return std::nullopt;
    for (const Running& r : running) {
        if (r.app.pid == *frontPid) return r.app;
    }
    return std::nullopt;
}

Workspace::ObserverId SimulatedDesktop::addActivationObserver(ActivationObserver observer) {
    std::lock_guard guard(lock);
    // Ids count up and are not reused, so removing with an old id cannot hit a newer observer.
    const ObserverId id = nextObserverId++;
    observers.emplace(id, std::move(observer));
    return id;
}

void SimulatedDesktop::removeActivationObserver(ObserverId id) {
    std::lock_guard guard(lock);
    // A notification already queued holds its own copy of the observer and still runs after this.
    observers.erase(id);
}

bool SimulatedDesktop::activate(int pid) {
    std::optional<RunningApplication> app;
    {
        std::lock_guard guard(lock);
        Running* r = findRunningLocked(pid);
        if (!r) return false;
        frontPid = pid;
        // Copied while the lock is held, because `r` points into `running` and another thread may
        // change that once the lock is gone.
        app = r->app;
    }
    // Activating the application that is already in front notifies the observers again.
    notifyActivation(std::move(app));
    return true;
}

void SimulatedDesktop::openApplication(const std::filesystem::path& url, bool activates,
                                       OpenCompletion completion) {
    std::optional<RunningApplication> opened;
    std::optional<std::string> error;
    bool activated = false;
    {
        std::lock_guard guard(lock);
        // A set error wins over any lookup: nothing is started and the front application stays.
        if (openError) {
            error = openError;
        } else {
            const InstalledApplication* found = nullptr;
            for (const auto& [id, app] : installed) {
                if (app.url == url) found = &app;
            }
            if (!found) {
                error = "The application at " + url.string() + " could not be found.";
            } else {
                // A running instance is reused, unlike in `launch`, which starts a new process
                // each time.
                Running* existing = findFirstLocked(found->bundleID);
                opened = existing ? existing->app
                                  : startLocked(found->bundleID, found->name, found->url,
                                                found->activationPolicy);
                if (activates) {
                    frontPid = opened->pid;
                    activated = true;
                }
            }
        }
    }
    // Queued ahead of the completion, and after the lock is released because `notifyActivation`
    // takes it again.
    if (activated) notifyActivation(opened);
    if (!completion) return;
    // Exactly one of `opened` and `error` is set. The completion is queued even on failure, so it
    // does not run inside this call.
    DispatchQueue::main().async([completion = std::move(completion), opened, error] {
        completion(opened, error);
    });
}

bool SimulatedDesktop::terminate(int pid) {
    std::lock_guard guard(lock);
    // The request is recorded before the lookup, so `terminateRequests` also shows pids that were
    // not running.
    terminations.push_back(pid);
    boundLocked(terminations);
    const auto it = std::find_if(running.begin(), running.end(),
                                 [pid](const Running& r) { return r.app.pid == pid; });
    if (it == running.end()) return false;
    running.erase(it);
    // No other application moves to the front and no observer is told.
    if (frontPid == pid) frontPid.reset();
    return true;
}

std::optional<std::filesystem::path> SimulatedDesktop::urlForApplication(const std::string& bundleID) const {
    std::lock_guard guard(lock);
    const auto it = installed.find(bundleID);
    if (it == installed.end()) return std::nullopt;
    return it->second.url;
}

std::string SimulatedDesktop::displayName(const std::filesystem::path& path) const {
    std::lock_guard guard(lock);
    for (const auto& [id, app] : installed) {
        // `installApplication` fills in `displayName` before it stores an entry, and this
        // dereference relies on that.
        if (app.url == path) return *app.displayName;
    }
    return path.filename().string();
}

// ---- Pasteboard ----

std::int64_t SimulatedDesktop::changeCount() const {
    std::lock_guard guard(lock);
    return pasteboardChangeCount;
}

std::optional<std::string> SimulatedDesktop::stringForType(std::string_view type) const {
    std::lock_guard guard(lock);
    for (const Item& item : items) {
        if (item.type == type) return item.value;
    }
    return std::nullopt;
}

std::vector<std::string> SimulatedDesktop::types() const {
    std::lock_guard guard(lock);
    std::vector<std::string> result;
    for (const Item& item : items) result.push_back(item.type);
    return result;
}

std::int64_t SimulatedDesktop::clearContents() {
    std::lock_guard guard(lock);
    items.clear();
    // Only clearing raises the count; `setString` leaves it alone. From 4, a clear followed by
    // writes of two types gives 5, so the whole copy counts as one change.
    return ++pasteboardChangeCount;
}

bool SimulatedDesktop::setString(std::string_view value, std::string_view type) {
    std::lock_guard guard(lock);
    // A refused write leaves the items as they are, so after a preceding `clearContents` the
    // pasteboard stays empty.
    if (pasteboardWritesFail) return false;
    // Replacing in place keeps one item per type, so the first match in `stringForType` is the
    // only one.
    for (Item& item : items) {
        if (item.type == type) {
            item.value = std::string(value);
            return true;
        }
    }
    items.push_back({std::string(type), std::string(value)});
    return true;
}

// ---- Keyboard events ----

bool SimulatedDesktop::createEventSource() {
    std::lock_guard guard(lock);
    return !eventSourceFails;
}

std::optional<KeyEvent> SimulatedDesktop::createKeyEvent(std::uint16_t keyCode, bool keyDown) {
    std::lock_guard guard(lock);
    // A positive count is used up by failing calls: with 2, two calls return nothing and the third
    // makes an event. A negative count is not decremented and fails until it is set again.
    if (eventCreationFailures != 0) {
        if (eventCreationFailures > 0) --eventCreationFailures;
        return std::nullopt;
    }
    KeyEvent event;
    event.keyCode = keyCode;
    event.keyDown = keyDown;
    return event;
}

void SimulatedDesktop::post(const KeyEvent& event) {
    std::lock_guard guard(lock);
    Running* target = frontPid ? findRunningLocked(*frontPid) : nullptr;
    std::string targetID;
    if (target && target->app.bundleID) targetID = *target->app.bundleID;
    // Recorded before delivery and even when no application is in front; the target id is then
    // empty, as it is for an application without a bundle id.
    posted.push_back({event, uptime(), targetID});
    boundLocked(posted);
    // Key-ups are recorded but change nothing, so a down and up pair types once. The field is
    // trimmed after delivery, when the key may have made it longer.
    if (target && event.keyDown) {
        deliverLocked(event, *target);
        boundLocked(target->element);
    }
}

PasteKey SimulatedDesktop::frontPasteKey() {
    std::lock_guard guard(lock);
    const Running* target = frontPid ? findRunningLocked(*frontPid) : nullptr;
    // Command-V is the default for an application without an entry, for one without a bundle id,
    // and when nothing is in front.
    if (!target || !target->app.bundleID) return PasteKey::commandV;
    const auto it = pasteKeys.find(*target->app.bundleID);
    return it == pasteKeys.end() ? PasteKey::commandV : it->second;
}

void SimulatedDesktop::setPasteKey(const std::string& bundleID, PasteKey key) {
    std::lock_guard guard(lock);
    pasteKeys[bundleID] = key;
}

void SimulatedDesktop::deliverLocked(const KeyEvent& event, Running& target) {
    TextElement& element = target.element;
    // A Unicode string takes precedence over the key code, so an event that carries text types it
    // whichever key it names. The caret counts UTF-16 units: a character outside the basic plane
    // moves it by 2.
    if (!event.unicodeString.empty()) {
        element.text.insert(element.caret, event.unicodeString);
        element.caret += event.unicodeString.size();
        return;
    }
    switch (event.keyCode) {
    case KeyCode::deleteKey: {
        if (element.caret == 0) return;
        // One user-perceived character goes, as a text field deletes it.
        const std::string before = Text::fromUtf16(element.text.substr(0, element.caret));
        std::vector<std::string> clusters = Text::graphemes(before);
        if (clusters.empty()) return;
        // The cluster is measured in UTF-16 units to match the caret. With "a😀" and the caret at
        // 3, the last cluster measures 2, so units 1 and 2 go and the caret becomes 1.
        const std::size_t removed = Text::utf16Length(clusters.back());
        // The values are unsigned, so a removed length greater than the caret would wrap around;
        // the start is held at 0 instead.
        const std::size_t start = element.caret >= removed ? element.caret - removed : 0;
        element.text.erase(start, element.caret - start);
        element.caret = start;
        return;
    }
    case KeyCode::v: {
        // Only the Command bit is tested: V with any other flag still types a lowercase letter.
        if ((event.flags & KeyFlags::command) == 0) {
            element.text.insert(element.caret, u"v");
            element.caret += 1;
            return;
        }
        // Only an explicit `PasteKey::none` makes the application ignore Command-V; one with no
        // entry or another paste key still pastes.
        if (target.app.bundleID && pasteKeys.count(*target.app.bundleID) &&
            pasteKeys.at(*target.app.bundleID) == PasteKey::none) {
            return;
        }
        for (const Item& item : items) {
            // Other types are skipped, so a pasteboard without plain text pastes nothing.
            if (item.type != plainTextType) continue;
            const std::u16string pasted = Text::toUtf16(item.value);
            element.text.insert(element.caret, pasted);
            element.caret += pasted.size();
            return;
        }
        return;
    }
    case KeyCode::returnKey:
        ++returns;
        // Return inserts no line break and does not empty the field: two presses on "hi" record
        // "hi" twice.
        element.submits.push_back(Text::fromUtf16(element.text));
        boundLocked(element.submits);
        return;
    default:
        return;
    }
}

template <typename T>
void SimulatedDesktop::boundLocked(std::vector<T>& records) const {
    if (retention == DesktopRetention::everything || records.size() <= kKeptRecords) return;
    // The oldest records go first. Callers trim after each append, so normally a single record is
    // dropped at a time.
    records.erase(records.begin(), records.end() - static_cast<std::ptrdiff_t>(kKeptRecords));
}

void SimulatedDesktop::boundLocked(TextElement& element) const {
    if (retention == DesktopRetention::everything || element.text.size() <= kKeptFieldUnits) return;
    // The start of the field is dropped, since typing usually goes on at the end. At 10 units over
    // the limit the cut is 10, or 11 when unit 10 is the low half of a pair.
    std::size_t cut = element.text.size() - kKeptFieldUnits;
    // Never split a surrogate pair: the kept text starts on a whole character.
    if (cut < element.text.size() && element.text[cut] >= 0xDC00 && element.text[cut] <= 0xDFFF) ++cut;
    element.text.erase(0, cut);
    // The caret moves back by the amount cut, so it stays at the same character: with a cut of 10,
    // 50 becomes 40. A caret inside the dropped part lands on 0.
    element.caret = element.caret > cut ? element.caret - cut : 0;
}

// ---- Accessibility ----

bool SimulatedDesktop::isProcessTrusted() const {
    std::lock_guard guard(lock);
    return trusted;
}

bool SimulatedDesktop::isProcessTrustedWithPrompt(bool prompt) {
    std::lock_guard guard(lock);
    // Asking only counts a prompt; trust itself changes through `setTrusted`.
    if (prompt && !trusted) ++prompts;
    return trusted;
}

// ---- Windows ----

std::optional<std::vector<std::string>> SimulatedDesktop::windowTitles(int pid) {
    std::lock_guard guard(lock);
    Running* r = findRunningLocked(pid);
    // Nothing means no trust or no such process; a trusted query for an application without
    // windows gives an empty list.
    if (!trusted || !r) return std::nullopt;
    return r->windows;
}

std::optional<std::string> SimulatedDesktop::focusedWindowTitle(int pid) {
    std::lock_guard guard(lock);
    Running* r = findRunningLocked(pid);
    if (!trusted || !r || r->windows.empty()) return std::nullopt;
    // Windows are kept front to back, so the first one has the focus. `raiseWindow` maintains that
    // order.
    return r->windows.front();
}

std::optional<std::string> SimulatedDesktop::mainWindowTitle(int pid) { return focusedWindowTitle(pid); }

bool SimulatedDesktop::raiseWindow(int pid, std::size_t index) {
    std::lock_guard guard(lock);
    Running* r = findRunningLocked(pid);
    if (!trusted || !r || index >= r->windows.size()) return false;
    // The title is copied before the erase destroys it. Raising index 2 of A, B, C gives C, A, B,
    // so indexes read before a raise no longer fit afterwards.
    std::string title = r->windows[index];
    r->windows.erase(r->windows.begin() + static_cast<std::ptrdiff_t>(index));
    r->windows.insert(r->windows.begin(), title);
    raised.push_back(std::move(title));
    return true;
}

void SimulatedDesktop::setWindows(const std::string& bundleID, std::vector<std::string> titles) {
    std::lock_guard guard(lock);
    // Applies to the oldest running instance of the bundle and does nothing when there is none, so
    // launch the application first.
    if (Running* r = findFirstLocked(bundleID)) r->windows = std::move(titles);
}

std::vector<std::string> SimulatedDesktop::windowsOf(const std::string& bundleID) const {
    std::lock_guard guard(lock);
    // Reads the titles without the trust check that `windowTitles` makes.
    const Running* r = findFirstLocked(bundleID);
    return r ? r->windows : std::vector<std::string>{};
}

std::vector<std::string> SimulatedDesktop::raisedWindows() const {
    std::lock_guard guard(lock);
    return raised;
}

// ---- AppleScript ----

AppleScriptResult SimulatedDesktop::run(const std::string& source) {
    std::function<AppleScriptResult(const std::string&)> answer;
    AppleScriptHost* host = nullptr;
    {
        std::lock_guard guard(lock);
        recordedScripts.push_back(source);
        boundLocked(recordedScripts);
        // The answer function is copied out so that it can run without the lock, and even call
        // `setScriptAnswer` itself.
        answer = scriptAnswer;
        host = scriptHost;
    }
    // The host takes precedence over an answer set with `setScriptAnswer`. With neither, any
    // source counts as compiled and succeeded, though nothing runs.
    if (host) return host->run(source);
    if (answer) return answer(source);
    AppleScriptResult ok;
    ok.compiled = true;
    ok.succeeded = true;
    return ok;
}

// ---- Driving ----

void SimulatedDesktop::installApplication(InstalledApplication app) {
    // A name of "Notes" gives "/Applications/Notes.app" and the display name "Notes.app" unless
    // the caller set them.
    if (app.url.empty()) app.url = std::filesystem::path("/Applications") / (app.name + ".app");
    if (!app.displayName) app.displayName = app.name + ".app";
    std::lock_guard guard(lock);
    // Installing a bundle id again replaces its entry; processes already running keep the values
    // they were started with.
    installed[app.bundleID] = std::move(app);
}

void SimulatedDesktop::installApplication(const std::string& bundleID, const std::string& name) {
    InstalledApplication app;
    app.bundleID = bundleID;
    app.name = name;
    installApplication(std::move(app));
}

RunningApplication SimulatedDesktop::launch(const std::string& bundleID, bool activates) {
    RunningApplication app;
    {
        std::lock_guard guard(lock);
        const auto it = installed.find(bundleID);
        if (it != installed.end()) {
            app = startLocked(bundleID, it->second.name, it->second.url, it->second.activationPolicy);
        } else {
            // An id that was not installed still starts, with the id as its name and no bundle
            // URL.
            app = startLocked(bundleID, bundleID, std::nullopt, ActivationPolicy::regular);
        }
        if (activates) frontPid = app.pid;
    }
    if (activates) notifyActivation(app);
    return app;
}

RunningApplication SimulatedDesktop::launchUnlisted(std::optional<std::string> bundleID,
                                                    std::optional<std::string> name,
                                                    ActivationPolicy policy, bool activates) {
    RunningApplication app;
    {
        std::lock_guard guard(lock);
        // No lookup among the installed applications is made, so this can start a process that
        // lacks a bundle id or a name.
        app = startLocked(std::move(bundleID), std::move(name), std::nullopt, policy);
        if (activates) frontPid = app.pid;
    }
    if (activates) notifyActivation(app);
    return app;
}

void SimulatedDesktop::activateBundle(const std::string& bundleID) {
    std::optional<int> pid;
    {
        std::lock_guard guard(lock);
        if (const Running* r = findFirstLocked(bundleID)) pid = r->app.pid;
    }
    // The lock is released by now because `activate` and `launch` take it themselves.
    if (pid) {
        activate(*pid);
        return;
    }
    launch(bundleID, true);
}

void SimulatedDesktop::clearFrontmost() {
    std::lock_guard guard(lock);
    frontPid.reset();
}

// Observers receive an empty application while the front application stays what it was.
void SimulatedDesktop::postActivationWithoutApplication() { notifyActivation(std::nullopt); }

std::string SimulatedDesktop::text(const std::string& bundleID) const {
    std::lock_guard guard(lock);
    const Running* r = findFirstLocked(bundleID);
    return r ? Text::fromUtf16(r->element.text) : std::string();
}

std::size_t SimulatedDesktop::caret(const std::string& bundleID) const {
    std::lock_guard guard(lock);
    const Running* r = findFirstLocked(bundleID);
    return r ? r->element.caret : 0;
}

void SimulatedDesktop::setText(const std::string& bundleID, const std::string& text,
                               std::optional<std::size_t> caretUnits) {
    std::lock_guard guard(lock);
    Running* r = findFirstLocked(bundleID);
    if (!r) return;
    r->element.text = Text::toUtf16(text);
    // Without a caret the end of the text is used, and a larger one is clamped to it: "abc" with 9
    // gives 3. Insertions at the caret rely on it staying within the text.
    r->element.caret = std::min(caretUnits.value_or(r->element.text.size()), r->element.text.size());
}

void SimulatedDesktop::click(int button, std::size_t caretUnits, const std::string& primarySelection,
                             SimulatedKeyEventMonitors* monitors) {
    {
        std::lock_guard guard(lock);
        if (Running* r = frontPid ? findRunningLocked(*frontPid) : nullptr) {
            TextElement& element = r->element;
            element.caret = std::min(caretUnits, element.text.size());
            // Button 2 inserts the primary selection where the caret has just been put; the
            // pasteboard items play no part.
            if (button == 2 && !primarySelection.empty()) {
                const std::u16string pasted = Text::toUtf16(primarySelection);
                element.text.insert(element.caret, pasted);
                element.caret += pasted.size();
            }
        }
    }
    if (!monitors) return;
    // Delivered after the field has changed and the lock is released, so a monitor that reads the
    // text sees the result of the click.
    monitors->deliverToOtherApplication(mouseDownEvent(button));
}

std::optional<std::string> SimulatedDesktop::focusedTextBeforeCaret(std::size_t maxCharacters) {
    std::lock_guard guard(lock);
    // Nothing means the text cannot be read; a readable field with the caret at 0 gives an empty
    // string.
    if (!textReadable || !frontPid) return std::nullopt;
    const Running* r = findRunningLocked(*frontPid);
    if (!r) return std::nullopt;
    const std::u16string& text = r->element.text;
    std::size_t start = r->element.caret;
    // Counts code points back from the caret. With "a😀b", the caret at 4 and a maximum of 2, "b"
    // moves the start to 3 and the pair moves it to 1, which gives "😀b".
    for (std::size_t taken = 0; taken < maxCharacters && start > 0; ++taken) {
        --start;
        // The low half of a pair is one character with the high half before it.
        if (start > 0 && text[start] >= 0xDC00 && text[start] <= 0xDFFF && text[start - 1] >= 0xD800 &&
            text[start - 1] <= 0xDBFF)
            --start;
    }
    return Text::fromUtf16(text.substr(start, r->element.caret - start));
}

void SimulatedDesktop::setFocusedTextReadable(bool readable) {
    std::lock_guard guard(lock);
    textReadable = readable;
}

std::vector<std::string> SimulatedDesktop::submits(const std::string& bundleID) const {
    std::lock_guard guard(lock);
    const Running* r = findFirstLocked(bundleID);
    return r ? r->element.submits : std::vector<std::string>{};
}

int SimulatedDesktop::returnPresses() const {
    std::lock_guard guard(lock);
    return returns;
}

std::vector<PostedKeyEvent> SimulatedDesktop::postedEvents() const {
    std::lock_guard guard(lock);
    return posted;
}

void SimulatedDesktop::clearPostedEvents() {
    std::lock_guard guard(lock);
    // Only the event record goes; typed text, submits and the count of Return presses remain.
    posted.clear();
}

void SimulatedDesktop::setTrusted(bool value) {
    std::lock_guard guard(lock);
    trusted = value;
}

int SimulatedDesktop::trustPrompts() const {
    std::lock_guard guard(lock);
    return prompts;
}

void SimulatedDesktop::failEventCreation(int count) {
    std::lock_guard guard(lock);
    eventCreationFailures = count;
}

void SimulatedDesktop::failEventSourceCreation(bool fail) {
    std::lock_guard guard(lock);
    eventSourceFails = fail;
}

void SimulatedDesktop::failPasteboardWrites(bool fail) {
    std::lock_guard guard(lock);
    pasteboardWritesFail = fail;
}

void SimulatedDesktop::setScriptAnswer(std::function<AppleScriptResult(const std::string&)> answer) {
    std::lock_guard guard(lock);
    scriptAnswer = std::move(answer);
}

std::vector<std::string> SimulatedDesktop::scripts() const {
    std::lock_guard guard(lock);
    return recordedScripts;
}

void SimulatedDesktop::failOpenApplication(std::optional<std::string> error) {
    std::lock_guard guard(lock);
    // An error stays in force for later `openApplication` calls until `std::nullopt` is set.
    openError = std::move(error);
}

std::vector<int> SimulatedDesktop::terminateRequests() const {
    std::lock_guard guard(lock);
    return terminations;
}

// ---- Private ----

SimulatedDesktop::Running* SimulatedDesktop::findRunningLocked(int pid) {
    for (Running& r : running) {
        // The pointer is good only while the lock is held and `running` is left unchanged.
        if (r.app.pid == pid) return &r;
    }
    return nullptr;
}

const SimulatedDesktop::Running* SimulatedDesktop::findFirstLocked(const std::string& bundleID) const {
    for (const Running& r : running) {
        // With several instances of a bundle the oldest is found, since `startLocked` appends new
        // ones at the end.
        if (r.app.bundleID == bundleID) return &r;
    }
    return nullptr;
}

SimulatedDesktop::Running* SimulatedDesktop::findFirstLocked(const std::string& bundleID) {
    for (Running& r : running) {
        if (r.app.bundleID == bundleID) return &r;
    }
    return nullptr;
}

RunningApplication SimulatedDesktop::startLocked(std::optional<std::string> bundleID,
                                                 std::optional<std::string> name,
                                                 std::optional<std::filesystem::path> url,
                                                 ActivationPolicy policy) {
    Running r;
    // Pids count up and are not reused, so a pid kept from an ended process finds nothing.
    r.app.pid = nextPid++;
    r.app.bundleID = std::move(bundleID);
    r.app.localizedName = std::move(name);
    r.app.bundleURL = std::move(url);
    r.app.activationPolicy = policy;
    running.push_back(r);
    // The result is a copy, separate from the stored entry. Bringing it to the front and notifying
    // observers is left to the callers.
    return r.app;
}

void SimulatedDesktop::notifyActivation(std::optional<RunningApplication> app) {
    std::vector<ActivationObserver> targets;
    {
        std::lock_guard guard(lock);
        // Copies are taken so that observers can be added or removed while the notifications are
        // being queued.
        for (const auto& [id, observer] : observers) targets.push_back(observer);
    }
    // The workspace posts its notifications on the main thread.
    for (ActivationObserver& observer : targets) {
        // The closure holds the observer and the application by value and nothing of this object,
        // so it may run after the object is gone.
        DispatchQueue::main().async([observer = std::move(observer), app] { observer(app); });
    }
}

}  // namespace qor::platform
