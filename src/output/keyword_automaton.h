#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qor {

/// Finds every occurrence of a fixed set of keywords in one pass over a text (an Aho–Corasick
/// automaton over UTF-8 bytes): occurrence means exactly what `std::string_view::find` finds, a
/// byte-for-byte substring, overlapping occurrences included. Built once per keyword set (the
/// command file's literal words, the application index's match keys) and read many times.
/// Queue: any; immutable once built.
class KeywordAutomaton final {
public:
    KeywordAutomaton() = default;
    /// An empty keyword is never found.
    explicit KeywordAutomaton(const std::vector<std::string>& keywords);

    std::size_t keywordCount() const { return keywordTotal; }

    /// Calls `found(index, endByte)` for every occurrence of every keyword in `text`, ordered
    /// by end offset (`endByte` is one past the occurrence's last byte).
    template <class Found>
    void forEachMatch(std::string_view text, Found&& found) const {
        if (outputs.empty()) return;
        std::uint32_t state = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            state = next[state * classCount + byteClass[static_cast<unsigned char>(text[i])]];
            for (std::uint32_t s = hasOutput[state] ? state : dictionaryLink[state]; s != kNone; s = dictionaryLink[s]) {
                for (std::uint32_t k = outputBegin[s]; k < outputBegin[s + 1]; ++k) found(outputs[k], i + 1);
            }
        }
    }

    /// Sets `present[index]` for every keyword that occurs in `text` (resized to the keyword
    /// count and cleared first).
    void markPresent(std::string_view text, std::vector<char>& present) const;

private:
    static constexpr std::uint32_t kNone = 0xffffffffu;

    std::size_t keywordTotal = 0;
    std::uint32_t classCount = 1;
    std::uint16_t byteClass[256] = {};         // bytes no keyword holds share class 0 (up to 257 classes)
    std::vector<std::uint32_t> next;           // state * classCount + class → state
    std::vector<char> hasOutput;               // per state: a keyword ends here
    std::vector<std::uint32_t> dictionaryLink; // per state: the nearest shorter suffix state with output
    std::vector<std::uint32_t> outputBegin;    // per state (and one past the last): into outputs
    std::vector<std::uint32_t> outputs;        // keyword indices, grouped by state
};

}  // namespace qor
