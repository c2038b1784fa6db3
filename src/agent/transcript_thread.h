#pragma once

#include "agent/transcript_message.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace qor {

class ReverseLineReader;

/// One agent session's conversation, loaded backwards from the end of its transcript a page
/// of user turns at a time.
/// Queue: any (guarded by lock; a load holds it while it reads, so loads never interleave).
class TranscriptThread final {
public:
    static constexpr std::size_t kChunkBytes = 262'144;
    static constexpr std::size_t kSkipToolResultOverBytes = 200'000;
    /// Any line longer than this (a pasted image, a runaway output) is skipped unread.
    static constexpr std::size_t kMaxLineBytes = 4 * 1024 * 1024;

    /// nullptr when the file cannot be opened.
    static std::unique_ptr<TranscriptThread> open(const std::string& path);
    ~TranscriptThread();
    TranscriptThread(const TranscriptThread&) = delete;
    TranscriptThread& operator=(const TranscriptThread&) = delete;

    /// The next older page, oldest message first: back to the `turns`-th user message before
    /// where the previous page ended, with every answer after it.
    std::vector<TranscriptMessage> loadOlder(int turns);
    /// Claims the loader when there is more and no load is running.
    [[nodiscard]] bool beginLoad();
    void endLoad();
    bool hasMore() const;

    const std::string& path() const { return filePath; }

private:
    TranscriptThread(std::string path, std::unique_ptr<ReverseLineReader> reader);

    const std::string filePath;
    mutable std::mutex lock;
    std::unique_ptr<ReverseLineReader> reader;
    bool more = true;
    bool loading = false;
};

}  // namespace qor
