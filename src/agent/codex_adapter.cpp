/*
 * Runs a spoken task through the `codex app-server` child process, exchanging one JSON message per
 * line, and speaks the outcome. CodexAdapter::send finds the executable, registers a CodexSession
 * and starts it; run launches the child, a reader thread and a timeout. readLoop passes each line
 * to handle, which drives the fixed sequence initialize, thread/start, turn/start and turns the
 * server's own requests into spoken questions. Answers may arrive later and on other threads, so
 * writes and the finished flag are guarded by `writeLock`, and callbacks hold the session weakly.
 * Whichever of turn result, error, timeout or child exit comes first decides the result in end.
 */
#include "agent/codex_adapter.h"

#include "agent/agent_claude_install.h"
#include "agent/codex_server_requests.h"
#include "agent/untrusted_json.h"
#include "tts/agent_summary.h"
#include "platform/dispatch/dispatch_queue.h"
#include "platform/files/file_system.h"
#include "platform/process/child_process.h"
#include "platform/text/text.h"
#include "settings/log_line.h"
#include "settings/ui_strings.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <pthread.h>
#include <set>
#include <thread>

namespace qor {

namespace fs = std::filesystem;

namespace {

// Splits a PATH-like string at its colons and keeps the entries starting with a slash: "/a::b:/c"
// gives "/a" and "/c". Empty entries and relative ones mean the current folder or depend on it, so
// they are dropped.
std::vector<std::string> absoluteEntries(const std::string& path) {
    std::vector<std::string> entries;
    std::string_view rest(path);
    while (true) {
        const auto colon = rest.find(':');
        const std::string_view entry = rest.substr(0, colon);
        if (!entry.empty() && entry.front() == '/') entries.emplace_back(entry);
        // The last entry has no colon after it, so the loop ends only once that entry has been
        // looked at.
        if (colon == std::string_view::npos) break;
        rest.remove_prefix(colon + 1);
    }
    return entries;
}

std::vector<std::string> namesDescending(const fs::path& root) {
    std::vector<std::string> names;
    std::error_code ec;
    // A missing or unreadable folder sets `ec` instead of throwing, so the caller gets an empty
    // list, or the names read so far.
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        names.push_back(it->path().filename().string());
    }
    std::sort(names.begin(), names.end(), std::greater<>());
    return names;
}

// Covers two naming schemes for the same questions. handleServerRequest tells them apart by the
// "item/" prefix, because each expects different decision words.
bool isApprovalMethod(const std::string& method) {
    return method == "item/commandExecution/requestApproval" || method == "item/fileChange/requestApproval" ||
           method == "execCommandApproval" || method == "applyPatchApproval";
}

const nlohmann::json& emptyObject() {
    // Never destroyed, because objectOrEmpty hands out references to it and the detached reader
    // thread may still use one while the process exits.
    static const nlohmann::json* const empty = new nlohmann::json(nlohmann::json::object());
    return *empty;
}

// Returns a reference into `parent` or to the shared empty object, so it is valid only as long as
// `parent` lives. A missing key, a wrong type or a parent that is no object all give the empty
// object, which lets callers chain lookups without checks.
const nlohmann::json& objectOrEmpty(const nlohmann::json& parent, const char* key) {
    const auto it = parent.find(key);
    return it != parent.end() && it->is_object() ? *it : emptyObject();
}

// A value of another type counts as absent. Callers compare the result directly with a literal,
// and an empty optional equals none of them.
std::optional<std::string> stringAt(const nlohmann::json& parent, const char* key) {
    const auto it = parent.find(key);
    if (it == parent.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

}  // namespace

CodexSession::CodexSession(std::string exe, std::string folder, std::string spokenTask, Approver ask)
    : executable(std::move(exe)), cwd(std::move(folder)), task(std::move(spokenTask)), approver(std::move(ask)) {}

CodexSession::~CodexSession() = default;

// Builds the child's PATH: the executable's own folder first, then fixed system folders, then the
// inherited ones, each once. With exe "/opt/homebrew/bin/codex" and inherited "/usr/bin:bin:/x"
// the result is "/opt/homebrew/bin:/usr/local/bin:/usr/bin:/bin:/x".
std::string CodexSession::childPath(const std::string& exe, const std::string& inherited) {
    std::vector<std::string> folders{fs::path(exe).parent_path().string(), "/opt/homebrew/bin", "/usr/local/bin",
                                     "/usr/bin", "/bin"};
    for (auto& entry : absoluteEntries(inherited)) folders.push_back(std::move(entry));
    std::string path;
    std::set<std::string> seen;
    for (const auto& folder : folders) {
        // An empty or relative entry would put the task's working folder on the child's PATH.
        if (folder.empty() || folder.front() != '/' || !seen.insert(folder).second) continue;
        if (!path.empty()) path += ':';
        path += folder;
    }
    return path;
}

void CodexSession::run(std::function<void(Result)> done) {
    {
        std::lock_guard guard(writeLock);
        // Stored before the child starts, so that an end from any thread finds the callback.
        completion = std::move(done);
    }
    platform::ChildProcess::Options options;
    options.executable = executable;
    options.arguments = {"app-server"};
    options.workingDirectory = cwd;
    // getenv returns null when the variable is not set, and a std::string must not be built from
    // null.
    const char* inherited = std::getenv("PATH");
    options.environment["PATH"] = childPath(executable, inherited ? inherited : "");
    std::string error;
    process = platform::ChildProcess::start(options, error);
    if (!process) {
        std::function<void(Result)> callback;
        {
            std::lock_guard guard(writeLock);
            // With `finished` set, sendRequest and sendMessage return before they touch the null
            // `process`.
            finished = true;
            callback = std::move(completion);
            completion = nullptr;
        }
        // Called directly on the caller's thread and outside the lock, unlike the results of end,
        // which arrive on the main queue. The caller must therefore not hold a lock that its
        // callback takes.
        if (callback) callback({false, "실행 실패: " + error});
        return;
    }
    // The reader keeps the session alive until the child's output ends.
    std::thread([self = shared_from_this()] {
        ::pthread_setname_np(::pthread_self(), "codex-app-server");
        self->readLoop();
    }).detach();
    // The timer holds the session weakly, so it does not prolong its life. If the session has
    // already ended, end ignores this late call.
    platform::DispatchQueue::global(platform::QoS::userInitiated)
        .asyncAfter(timeoutSeconds, [weak = weak_from_this()] {
            if (auto self = weak.lock()) self->end({false, "시간 초과"});
        });
    // Must be the first request: handle recognises the replies by number, 1 for this one and 2 for
    // thread/start.
    sendRequest("initialize", {{"clientInfo", {{"name", "velmora"}, {"version", "1"}}}});
}

/// Thread "codex-app-server".
void CodexSession::readLoop() {
    std::string buffer;
    std::size_t scanned = 0;
    // Each read adds to `buffer`, which may then hold part of a line or several lines. The inner
    // loop takes out all complete ones before reading again.
    while (process->read(buffer) > 0) {
        for (;;) {
            const auto lf = buffer.find('\n', scanned);
            if (lf == std::string::npos) {
                // Remembers how far the search got, so a long line arriving in pieces is not
                // searched from the start each time. After "ab" scanned is 2; once "c" and a line
                // feed arrive, the search goes on from there.
                scanned = buffer.size();
                break;
            }
            const auto message = UntrustedJSON::parse(std::string_view(buffer).substr(0, lf));
            buffer.erase(0, lf + 1);
            scanned = 0;
            // Lines that are not a JSON object are skipped, so stray output of the child does not
            // end the session.
            if (!message.is_discarded() && message.is_object()) handle(message);
        }
    }
    process->wait();
    // Has an effect only when the child stopped before a result; after a completed turn the
    // session is already finished.
    end({false, "app-server 종료"});
}

void CodexSession::handle(const nlohmann::json& message) {
    // Checked before everything else: an error reply to any request ends the whole session, as the
    // later steps depend on the earlier ones.
    if (const auto error = message.find("error"); error != message.end() && error->is_object()) {
        const auto text = stringAt(*error, "message");
        return end({false, "오류: " + text.value_or("")});
    }
    // The method is tested before the id because a server request carries both. Its id is chosen
    // by the server and could otherwise be taken for the reply to request 1 or 2.
    if (const auto method = stringAt(message, "method")) {
        const nlohmann::json& params = objectOrEmpty(message, "params");
        if (*method == "item/started" || *method == "item/updated") {
            // A file change is approved by its item's id: what it changes is known only here.
            const nlohmann::json& item = objectOrEmpty(params, "item");
            const auto itemID = stringAt(item, "id");
            // A later update for the same item replaces the paths, so the approval question names
            // the latest known set.
            if (stringAt(item, "type") == "fileChange" && itemID) fileChangePaths[*itemID] = changedPaths(item);
            return;
        }
        if (*method == "item/completed") {
            const nlohmann::json& item = objectOrEmpty(params, "item");
            if (stringAt(item, "type") == "agentMessage") {
                // Each completed agent message replaces the one before, so the last one becomes
                // the result when the turn completes.
                if (auto text = stringAt(item, "text")) lastMessage = std::move(*text);
            }
            return;
        }
        if (*method == "turn/completed") {
            const nlohmann::json& turn = objectOrEmpty(params, "turn");
            // Only the status "failed" counts as failure; any other status, or none, reports the
            // last message as success.
            if (stringAt(turn, "status") == "failed") return end({false, "턴 실패"});
            return end({true, lastMessage});
        }
        const auto id = message.find("id");
        if (id == message.end()) return;  // a notification we do not use
        return handleServerRequest(*method, *id, params);
    }
    const auto id = message.find("id");
    if (id == message.end() || !id->is_number_integer()) return;
    const nlohmann::json& result = objectOrEmpty(message, "result");
    const auto number = id->get<long long>();
    if (number == 1) {
        // The initialized notification has no id and gets no reply, so thread/start follows at
        // once.
        sendMessage({{"jsonrpc", "2.0"}, {"method", "initialized"}});
        sendRequest("thread/start",
                    {{"cwd", cwd}, {"approvalPolicy", "on-request"}, {"sandbox", "workspace-write"}, {"ephemeral", true}});
        return;
    }
    if (number == 2) {
        const auto thread = stringAt(objectOrEmpty(result, "thread"), "id");
        if (!thread) return end({false, "스레드 id 없음"});
        threadId = *thread;
        // The reply to this request is ignored; the outcome arrives as the notification
        // turn/completed.
        sendRequest("turn/start", {{"threadId", *threadId}, {"input", {{{"type", "text"}, {"text", task}}}}});
    }
}

void CodexSession::handleServerRequest(const std::string& method, const nlohmann::json& id,
                                       const nlohmann::json& params) {
    // The approver may keep its callback until the user has answered. A weak pointer lets the
    // session go in the meantime.
    std::weak_ptr<CodexSession> weak = weak_from_this();
    if (isApprovalMethod(method)) {
        // Decides the words of the answer: "accept" or "decline" for the "item/" methods,
        // "approved" or "denied" for the other two.
        const bool modern = method.rfind("item/", 0) == 0;
        std::vector<std::string> files;
        if (method == "item/fileChange/requestApproval") {
            // This request names only the item, so its files come from what handle noted earlier.
            // For an unknown item the list stays empty and approvalQuestion falls back to other
            // details.
            if (const auto item = stringAt(params, "itemId")) {
                const auto found = fileChangePaths.find(*item);
                if (found != fileChangePaths.end()) files = found->second;
            }
        } else if (method == "applyPatchApproval") {
            if (const auto changes = params.find("fileChanges"); changes != params.end() && changes->is_object()) {
                // Here the paths are the keys of the fileChanges object, so the values are not
                // needed.
                for (const auto& change : changes->items()) files.push_back(change.key());
            }
        }
        // `id` is captured by value as JSON: the message it refers to is gone when the user
        // answers, and it must be returned unchanged whether it is a number or a string.
        approver(approvalQuestion(method, params, files), [weak, id, modern](bool allowed) {
            auto self = weak.lock();
            if (!self) return;  // the session is gone: nothing to answer
            const char* decision = modern ? (allowed ? "accept" : "decline") : (allowed ? "approved" : "denied");
            self->sendMessage({{"jsonrpc", "2.0"}, {"id", id}, {"result", {{"decision", decision}}}});
        });
        return;
    }
    if (method == "item/permissions/requestApproval") {
        logLine("코덱스 권한 요청: " + stringAt(params, "reason").value_or(""));
        // Copied, not referenced, since it is sent back after `params` has gone. A yes grants
        // exactly what was requested, a no grants an empty object, and both apply to the current
        // turn.
        const nlohmann::json permissions = objectOrEmpty(params, "permissions");
        approver(approvalQuestion(method, params), [weak, id, permissions](bool allowed) {
            auto self = weak.lock();
            if (!self) return;
            self->sendMessage({{"jsonrpc", "2.0"},
                               {"id", id},
                               {"result", {{"permissions", allowed ? permissions : nlohmann::json::object()},
                                           {"scope", "turn"}}}});
        });
        return;
    }
    if (method == "mcpServer/elicitation/request") return answerElicitation(id, params);
    if (method == "item/tool/requestUserInput") return answerUserInput(id, params);
    logLine("코덱스 서버 요청(미지원): " + method);
    // Every request needs an answer, or the server could wait for it until the timeout. The code
    // -32601 is JSON-RPC's "method not found".
    sendMessage({{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", -32601}, {"message", "unsupported"}}}});
}

// Static and given a weak pointer, so that answer callbacks can use it without keeping the session
// alive; once the session is gone the answer is dropped.
void CodexSession::reply(const std::weak_ptr<CodexSession>& weak, const nlohmann::json& id, nlohmann::json result) {
    if (auto self = weak.lock()) self->sendMessage({{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}});
}

void CodexSession::answerElicitation(const nlohmann::json& id, const nlohmann::json& params) {
    using CodexServerRequests::Elicitation;
    std::weak_ptr<CodexSession> weak = weak_from_this();
    const Elicitation elicitation = CodexServerRequests::readElicitation(params);
    switch (elicitation.kind) {
        case Elicitation::Kind::yesNo: {
            // A tool call is asked as the other approvals are; any other yes-or-no form is the
            // server's own question.
            const std::string question =
                elicitation.toolCall
                    ? UIStrings::t(LKey::agentPermAskFmt, std::string("Codex"), AgentSummary::truncate(elicitation.question, 60))
                    : elicitation.question;
            approver(question, [weak, id, elicitation](bool allowed) {
                reply(weak, id, CodexServerRequests::elicitationResult(elicitation, allowed));
            });
            return;
        }
        case Elicitation::Kind::spokenText:
            if (asker) {
                asker(elicitation.question, [weak, id, elicitation](std::optional<std::string> answer) {
                    reply(weak, id, CodexServerRequests::elicitationResult(elicitation, answer.has_value(),
                                                                           answer.value_or("")));
                });
                return;
            }
            // Without an asker a text question cannot be spoken, so it is refused below like an
            // unanswerable one.
            break;
        case Elicitation::Kind::unanswerable:
            break;
    }
    logLine("코덱스 요청(음성으로 답할 수 없음): " + elicitation.question);
    reply(weak, id, CodexServerRequests::elicitationResult(elicitation, false));
}

// Asks the questions of one request in turn and sends a single reply with all answers. The shared
// Pending carries the questions, the answers so far and the step to run next, since each answer
// arrives in a later callback.
void CodexSession::answerUserInput(const nlohmann::json& id, const nlohmann::json& params) {
    struct Pending {
        std::vector<CodexServerRequests::InputQuestion> questions;
        std::vector<std::optional<std::string>> answers;
        std::function<void()> next;
    };
    auto pending = std::make_shared<Pending>();
    pending->questions = CodexServerRequests::readUserInput(params);
    std::weak_ptr<CodexSession> weak = weak_from_this();
    std::weak_ptr<Pending> weakPending = pending;
    // One question after the other, each spoken once the one before it was answered or ran
    // out; the answer goes back when all are done. The chain holds itself until then.
    pending->next = [weak, id, weakPending, pending, ask = asker]() mutable {
        // The first call takes over the reference the closure holds to its own Pending; left in
        // place, the two would keep each other alive. Later calls find it through the weak
        // pointer, while the answer callback holds it.
        std::shared_ptr<Pending> state = std::move(pending);
        if (!state) state = weakPending.lock();
        if (!state) return;
        // The number of answers is also the index of the next question. With two questions it goes
        // 0, 1, and at 2 the reply is sent. Without questions or without an asker the reply goes
        // out at once.
        const std::size_t index = state->answers.size();
        if (index == state->questions.size() || !ask) {
            reply(weak, id, CodexServerRequests::userInputResult(state->questions, state->answers));
            state->next = nullptr;
            return;
        }
        ask(state->questions[index].spoken, [state](std::optional<std::string> answer) {
            // A question that ran out is stored as an empty answer, so the index still advances
            // and answers stay matched to their questions.
            state->answers.push_back(std::move(answer));
            state->next();
        });
    };
    pending->next();
}

// Numbering and writing happen under one lock, so ids go out in ascending order and lines from
// different threads do not mix.
void CodexSession::sendRequest(const std::string& method, nlohmann::json params) {
    std::lock_guard guard(writeLock);
    if (finished) return;
    nlohmann::json request = {{"jsonrpc", "2.0"}, {"id", ++nextId}, {"method", method}, {"params", std::move(params)}};
    // Invalid UTF-8, for example in the task, is replaced; with the default handler dump would
    // throw. JSON escapes line breaks inside strings, so the added one ends the message.
    const std::string line = request.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!process->write(line)) return;  // the child is gone; its exit ends the session
}

void CodexSession::sendMessage(const nlohmann::json& message) {
    std::lock_guard guard(writeLock);
    if (finished) return;
    const std::string line = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    if (!process->write(line)) return;
}

void CodexSession::end(Result result) {
    std::function<void(Result)> callback;
    {
        std::lock_guard guard(writeLock);
        // Reader, timer and a failed step may all arrive here; the flag lets one of them report,
        // and also stops further writes.
        if (finished) return;  // the first end wins
        finished = true;
        callback = std::move(completion);
        completion = nullptr;
    }
    // Done outside the lock. Stopping the child ends its output, so readLoop returns and the
    // reader thread lets go of the session.
    if (process) process->terminate();
    if (!callback) return;
    // Moves the result from the reader or timer thread to the main queue.
    platform::DispatchQueue::main().async(
        [callback = std::move(callback), result = std::move(result)] { callback(result); });
}

std::string CodexSession::approvalQuestion(const std::string& method, const nlohmann::json& params,
                                          const std::vector<std::string>& files) {
    // As short as a Claude permission: which files change, else what runs (its folders left
    // out), else why Codex wants it; never a protocol name.
    const std::string reason = platform::Text::trim(stringAt(params, "reason").value_or(""));
    const bool fileChange = method == "item/fileChange/requestApproval" || method == "applyPatchApproval";
    std::string names;
    for (const std::string& file : files) {
        const std::string name = AgentSummary::projectName(file);
        if (name.empty()) continue;
        if (!names.empty()) names += ", ";
        names += name;
    }
    std::string detail;
    // The most telling detail wins: file names, then the command, then the reason, and a bare tool
    // name only when all of these are empty.
    if (!names.empty()) {
        detail = "Edit: " + names;
    } else if (const std::string command = CodexServerRequests::spokenCommand(params); !command.empty()) {
        detail = CodexServerRequests::withoutFolders(command);
    } else if (!reason.empty()) {
        detail = reason;
    } else {
        detail = fileChange ? "Edit" : "Bash";
    }
    // Shortened because the question is spoken; a long command or many files would otherwise be
    // read out in full.
    return UIStrings::t(LKey::agentPermAskFmt, std::string("Codex"), AgentSummary::truncate(detail, 60));
}

// Skips entries that are not objects or have no path, and returns an empty list when "changes" is
// missing or not an array.
std::vector<std::string> CodexSession::changedPaths(const nlohmann::json& item) {
    std::vector<std::string> paths;
    const auto changes = item.find("changes");
    if (changes == item.end() || !changes->is_array()) return paths;
    for (const nlohmann::json& change : *changes) {
        if (const auto path = change.is_object() ? stringAt(change, "path") : std::nullopt; path && !path->empty()) {
            paths.push_back(*path);
        }
    }
    return paths;
}

CodexAdapter::CodexAdapter(std::weak_ptr<CodexBridge> owner) : bridge(std::move(owner)) {}

// A session counts until its result callback has run, so one that has just ended may still be
// included.
std::size_t CodexAdapter::runningCount() const {
    std::lock_guard guard(running->lock);
    return running->sessions.size();
}

std::optional<std::string> CodexAdapter::findExecutable(const std::map<std::string, std::string>& env) {
    const std::string home = platform::FileSystem::homeDirectory().string();
    std::vector<std::string> folders;
    // PATH is searched first, so the user's own choice wins over the fixed folders that follow.
    if (const auto it = env.find("PATH"); it != env.end()) folders = absoluteEntries(it->second);
    for (const char* folder : {"/opt/homebrew/bin", "/usr/local/bin"}) folders.emplace_back(folder);
    for (const char* suffix : {"/.npm-global/bin", "/.local/bin", "/.bun/bin", "/.volta/bin"}) {
        folders.push_back(home + suffix);
    }
    for (const std::string& root : {home + "/.nvm/versions/node", std::string("/opt/homebrew/Cellar/node"),
                                   std::string("/usr/local/Cellar/node")}) {
        // Node installations keep one folder per version, each with its own bin, so every version
        // found is added as a candidate folder.
        for (const auto& name : namesDescending(root)) folders.push_back(root + "/" + name + "/bin");
    }
    for (const auto& folder : folders) {
        std::string candidate = folder + "/codex";
        if (AgentClaudeInstall::isExecutableFile(candidate)) return candidate;
    }
    return std::nullopt;
}

void CodexAdapter::send(const std::string& task) {
    auto owner = bridge.lock();
    // Without the bridge there is nobody to speak to or ask, so the task is dropped.
    if (!owner) return;
    if (task.empty()) return owner->say(UIStrings::t(LKey::codexEmptyTask));
    const auto exe = findExecutable(AgentClaudeInstall::processEnvironment());
    if (!exe) {
        logLine("코덱스 실행 파일 없음");
        return owner->say(UIStrings::t(LKey::codexNotFound));
    }
    const std::string cwd = owner->codexWorkdir();
    logLine("코덱스로 보냄(" + cwd + "): " + task);
    owner->say(UIStrings::t(LKey::codexSent));

    std::weak_ptr<CodexBridge> weakBridge = bridge;
    auto session = std::make_shared<CodexSession>(
        *exe, cwd, task, [weakBridge](const std::string& question, std::function<void(bool)> reply) {
            auto b = weakBridge.lock();
            // A missing bridge counts as a no, so the server still gets an answer and nothing is
            // approved unasked.
            if (!b) return reply(false);
            b->askPermission(question, std::move(reply));
        });
    // Set before run, because the reader thread started there may use `asker` at any time.
    session->asker = [weakBridge](const std::string& question, std::function<void(std::optional<std::string>)> answer) {
        auto b = weakBridge.lock();
        if (!b) return answer(std::nullopt);
        b->askQuestion(question, std::move(answer));
    };
    // A raw pointer serving only as map key; it is never dereferenced. Capturing the shared
    // pointer in the callback would make the session own itself.
    const CodexSession* key = session.get();
    {
        std::lock_guard guard(running->lock);
        // Registered before run, since a failed start calls the callback, which erases the entry,
        // during run itself. The lock is released first because that callback takes it again.
        running->sessions[key] = session;
    }
    session->run([weakRunning = std::weak_ptr<Running>(running), key, weakBridge](const CodexSession::Result& result) {
        // The weak reference covers an adapter destroyed before the result arrives; the outcome is
        // then still spoken if the bridge exists.
        if (auto registry = weakRunning.lock()) {
            std::lock_guard guard(registry->lock);
            registry->sessions.erase(key);
        }
        auto b = weakBridge.lock();
        if (!b) return;
        if (!result.success) {
            // The detailed reason goes to the log only; the user hears a general failure message.
            logLine("코덱스 실패: " + result.text);
            return b->say(UIStrings::t(LKey::codexFailed));
        }
        b->say(UIStrings::t(LKey::codexDoneFmt, AgentSummary::summary(result.text)));
    });
}

}  // namespace qor
