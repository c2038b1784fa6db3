/*
 * Pages backwards through a transcript: the reverse reader hands over raw lines newest first, a
 * cheap text test drops most work before JSON parsing, and the messages leave merged in reading
 * order. One mutex guards the reader and both flags, so hasMore() waits while a page is being
 * read. beginLoad() and endLoad() bracket a load, but loadOlder() itself does not check that
 * claim.
 */
#include "agent/transcript_thread.h"

#include "agent/reverse_line_reader.h"
#include "agent/transcript_parse.h"
#include "agent/untrusted_json.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace qor {

std::unique_ptr<TranscriptThread> TranscriptThread::open(const std::string& path) {
    auto reader = ReverseLineReader::open(path, kChunkBytes, kMaxLineBytes);
    if (!reader) return nullptr;
    return std::unique_ptr<TranscriptThread>(new TranscriptThread(path, std::move(reader)));
}

TranscriptThread::TranscriptThread(std::string path, std::unique_ptr<ReverseLineReader> lineReader)
    : filePath(std::move(path)), reader(std::move(lineReader)) {}

TranscriptThread::~TranscriptThread() = default;

std::vector<TranscriptMessage> TranscriptThread::loadOlder(int turns) {
    std::lock_guard guard(lock);
    std::vector<TranscriptMessage> newestFirst;
    int users = 0;
    std::string line;
    // Stopping on a user message keeps turns whole: with turns = 2 and U1 A1 A2 U2 A3 ending the
    // file, the page is U1, A1 joined with A2, U2, A3.
    while (users < turns && reader->previousLine(line)) {
        if (!TranscriptParse::mayHoldMessage(line)) continue;
        // Big tool outputs are never parsed: they show nothing and would cost the most.
        if (line.size() > kSkipToolResultOverBytes && line.find(TranscriptParse::kToolResult) != std::string::npos) {
            continue;
        }
        const auto entry = UntrustedJSON::parse(line);
        if (entry.is_discarded() || !entry.is_object()) continue;
        auto message = TranscriptParse::message(entry);
        if (!message) continue;
        if (message->role == TranscriptMessage::Role::user) ++users;
        newestFirst.push_back(std::move(*message));
    }
    if (reader->atStart()) more = false;
    // merged() joins neighbours in list order, so the reversal has to come first.
    std::reverse(newestFirst.begin(), newestFirst.end());
    return TranscriptParse::merged(newestFirst);
}

bool TranscriptThread::beginLoad() {
    std::lock_guard guard(lock);
    // Test and claim share one lock, so two callers cannot both get true; without an endLoad()
    // later calls keep returning false.
    if (!more || loading) return false;
    loading = true;
    return true;
}

void TranscriptThread::endLoad() {
    std::lock_guard guard(lock);
    loading = false;
}

bool TranscriptThread::hasMore() const {
    std::lock_guard guard(lock);
    return more;
}

}  // namespace qor
