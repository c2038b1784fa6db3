#include "output/keyword_automaton.h"

namespace qor {

KeywordAutomaton::KeywordAutomaton(const std::vector<std::string>& keywords) : keywordTotal(keywords.size()) {
    // Bytes that occur in no keyword all lead to the same place, so they share one class and the
    // transition table stays as narrow as the keywords' alphabet.
    bool used[256] = {};
    for (const std::string& k : keywords) {
        for (const char c : k) used[static_cast<unsigned char>(c)] = true;
    }
    classCount = 1;
    for (int b = 0; b < 256; ++b) byteClass[b] = used[b] ? static_cast<std::uint16_t>(classCount++) : 0;

    // The trie, with kNone for a missing edge.
    next.assign(classCount, kNone);
    std::vector<std::vector<std::uint32_t>> ending(1);
    for (std::size_t index = 0; index < keywords.size(); ++index) {
        const std::string& k = keywords[index];
        if (k.empty()) continue;
        std::uint32_t state = 0;
        for (const char c : k) {
            const std::uint32_t edge = state * classCount + byteClass[static_cast<unsigned char>(c)];
            if (next[edge] == kNone) {
                const auto created = static_cast<std::uint32_t>(ending.size());
                ending.emplace_back();
                next.resize(next.size() + classCount, kNone);
                next[edge] = created;
            }
            state = next[edge];
        }
        ending[state].push_back(static_cast<std::uint32_t>(index));
    }
    const std::size_t stateCount = ending.size();

    // Breadth first: each state's failure is the longest proper suffix that is also a trie
    // state; missing edges borrow the failure's edge, which makes the table a complete DFA.
    std::vector<std::uint32_t> failure(stateCount, 0);
    dictionaryLink.assign(stateCount, kNone);
    hasOutput.assign(stateCount, 0);
    for (std::size_t s = 0; s < stateCount; ++s) hasOutput[s] = ending[s].empty() ? 0 : 1;
    std::vector<std::uint32_t> queue;
    queue.reserve(stateCount);
    for (std::uint32_t c = 0; c < classCount; ++c) {
        std::uint32_t& edge = next[c];
        if (edge == kNone) {
            edge = 0;
            continue;
        }
        failure[edge] = 0;
        queue.push_back(edge);
    }
    for (std::size_t head = 0; head < queue.size(); ++head) {
        const std::uint32_t s = queue[head];
        const std::uint32_t f = failure[s];
        dictionaryLink[s] = hasOutput[f] ? f : dictionaryLink[f];
        for (std::uint32_t c = 0; c < classCount; ++c) {
            std::uint32_t& edge = next[s * classCount + c];
            const std::uint32_t viaFailure = next[f * classCount + c];
            if (edge == kNone) {
                edge = viaFailure;
                continue;
            }
            failure[edge] = viaFailure;
            queue.push_back(edge);
        }
    }

    outputBegin.assign(stateCount + 1, 0);
    for (std::size_t s = 0; s < stateCount; ++s) {
        outputBegin[s + 1] = outputBegin[s] + static_cast<std::uint32_t>(ending[s].size());
    }
    outputs.reserve(outputBegin[stateCount]);
    for (const auto& list : ending) outputs.insert(outputs.end(), list.begin(), list.end());
}

void KeywordAutomaton::markPresent(std::string_view text, std::vector<char>& present) const {
    present.assign(keywordTotal, 0);
    forEachMatch(text, [&](std::uint32_t index, std::size_t) { present[index] = 1; });
}

}  // namespace qor
