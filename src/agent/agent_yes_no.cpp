#include "agent/agent_yes_no.h"

#include "platform/text/text.h"

#include <algorithm>
#include <array>

namespace qor {

namespace {

constexpr std::array<std::string_view, 18> kKoreanDeny = {
    "아니", "아뇨", "하지마", "하지말", "안돼", "안되", "안할", "안해", "거절",
    "거부", "취소", "그만", "멈춰", "싫어", "놔둬", "두지마", "말아", "말고"};
constexpr std::array<std::string_view, 11> kEnglishDenyWords = {
    "no", "nope", "nah", "deny", "denied", "stop", "cancel", "reject", "dont", "never", "abort"};
constexpr std::array<std::string_view, 3> kEnglishNegations = {"do not", "don't", "don’t"};
constexpr std::array<std::string_view, 15> kKoreanAllow = {
    "허락", "허용", "진행", "해줘", "해주", "해도돼", "해도되", "좋아", "그래", "그렇게해", "오케이", "계속해", "승인", "돼", "괜찮"};
constexpr std::u32string_view kKoreanShortAllow = U"네예응어해넹옙엉";
constexpr std::array<std::string_view, 14> kEnglishAllowWords = {
    "yes", "yeah", "yep", "yup", "sure", "ok", "okay", "allow", "approve", "approved", "proceed", "continue", "fine", "go"};

// A consent that is negated or hedged is no permission: "not okay", "I'm not sure", "wait".
constexpr std::array<std::string_view, 7> kEnglishHedges = {"not", "wait", "maybe", "unsure", "hmm", "um", "uh"};
// "안" written before a consent negates it ("안 좋아", "안 괜찮아"); hesitations and "wait".
constexpr std::array<std::string_view, 5> kKoreanHedges = {"글쎄", "잠깐", "잠시만", "몰라", "모르겠"};

template <std::size_t N>
bool containsAny(std::string_view text, const std::array<std::string_view, N>& phrases) {
    return std::any_of(phrases.begin(), phrases.end(),
                       [&](std::string_view p) { return text.find(p) != std::string_view::npos; });
}

template <std::size_t N>
bool isOneOf(std::string_view word, const std::array<std::string_view, N>& list) {
    return std::find(list.begin(), list.end(), word) != list.end();
}

bool negatesKoreanConsent(std::string_view squashed) {
    return std::any_of(kKoreanAllow.begin(), kKoreanAllow.end(), [&](std::string_view allow) {
        return squashed.find(std::string("안") + std::string(allow)) != std::string_view::npos;
    });
}

}  // namespace

const char* rawValue(AgentYesNo answer) {
    switch (answer) {
    case AgentYesNo::allow: return "allow";
    case AgentYesNo::deny: return "deny";
    case AgentYesNo::unclear: return "unclear";
    }
    return "unclear";
}

namespace AgentYesNoClassifier {

std::string squash(std::string_view text) {
    std::u32string kept;
    for (const char32_t c : platform::Text::toUtf32(text)) {
        if (platform::Text::isWhitespace(c) || platform::Text::isPunctuation(c) || platform::Text::isSymbol(c)) continue;
        kept += c;
    }
    return platform::Text::fromUtf32(kept);
}

std::vector<std::string> words(std::string_view text) {
    std::vector<std::string> result;
    std::u32string word;
    for (const char32_t c : platform::Text::toUtf32(platform::Text::lower(text))) {
        if (platform::Text::isLetterOrDigit(c)) {
            word += c;
            continue;
        }
        if (!word.empty()) result.push_back(platform::Text::fromUtf32(word));
        word.clear();
    }
    if (!word.empty()) result.push_back(platform::Text::fromUtf32(word));
    return result;
}

AgentYesNo classify(std::string_view text) {
    const std::string lowered = platform::Text::lower(text);
    const std::string squashed = squash(lowered);
    if (squashed.empty()) return AgentYesNo::unclear;
    const std::vector<std::string> wordList = words(text);

    const bool deny = containsAny(squashed, kKoreanDeny) ||
                      std::any_of(wordList.begin(), wordList.end(), [](const std::string& w) { return isOneOf(w, kEnglishDenyWords); }) ||
                      containsAny(lowered, kEnglishNegations) || negatesKoreanConsent(squashed);

    std::string rest = squashed;
    for (const std::string_view phrase : kKoreanDeny) {
        for (auto at = rest.find(phrase); at != std::string::npos; at = rest.find(phrase)) rest.erase(at, phrase.size());
    }

    const bool hedged = containsAny(squashed, kKoreanHedges) ||
                        std::any_of(wordList.begin(), wordList.end(), [](const std::string& w) { return isOneOf(w, kEnglishHedges); });
    bool allow = false;
    if (containsAny(rest, kKoreanAllow)) {
        allow = true;
    } else if (!rest.empty() && rest == squashed) {
        const std::u32string chars = platform::Text::toUtf32(rest);
        allow = std::all_of(chars.begin(), chars.end(),
                            [](char32_t c) { return kKoreanShortAllow.find(c) != std::u32string_view::npos; });
    }
    if (!allow) {
        allow = std::any_of(wordList.begin(), wordList.end(), [](const std::string& w) {
            return isOneOf(w, kEnglishAllowWords) && !isOneOf(w, kEnglishDenyWords);
        });
    }
    if (hedged) allow = false;

    if (allow && deny) return AgentYesNo::unclear;
    if (allow) return AgentYesNo::allow;
    if (deny) return AgentYesNo::deny;
    return AgentYesNo::unclear;
}

}  // namespace AgentYesNoClassifier

}  // namespace qor
