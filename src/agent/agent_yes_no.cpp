#include "agent/agent_yes_no.h"

#include "platform/text/text.h"

#include <algorithm>
#include <array>
#include <iterator>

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

// The fillers of hesitation of the 21 interface languages, as `words` splits them, each in its
// shortest spelling (`normalFiller` shortens what is heard to match: "えーと" and "eee" count).
// An answer of nothing but these is never a yes when it trails off ("어…") or holds one that is
// no yes word at all; "어" said on its own stays the short yes it also is.
constexpr std::string_view kFillers[] = {
    // ko
    "어", "음", "으음", "아", "에", "저", "그", "저기", "그러니까", "뭐지", "뭐랄까", "글쎄",
    // en
    "um", "uh", "uhm", "er", "erm", "hm", "ah", "eh", "mm", "well", "like",
    // ja
    "えと", "えっと", "ええと", "あの", "うん", "うむ", "え", "ま", "まあ", "その", "なんか",
    // zh, yue
    "嗯", "呃", "额", "那个", "这个", "就是", "啊", "即係", "嗰個", "咁",
    // es
    "este", "esto", "pues", "em", "bueno",
    // ms, id
    "apa", "macam", "anu", "gitu",
    // pt
    "é", "hum", "ahn", "então", "né",
    // fr
    "euh", "bah", "ben", "bof", "hein",
    // de
    "äh", "ähm", "öh", "öhm", "naja", "also",
    // ru, pl
    "э", "эм", "ну", "м", "это", "так", "y", "e", "yy", "znaczy", "jakby",
    // th
    "เอ่อ", "อืม", "แบบว่า", "เออ",
    // vi
    "ờ", "ừm", "à", "thì", "ơ",
    // hi
    "उम", "उम्म", "अं", "मतलब", "वो",
    // ar
    "يعني", "امم", "إمم", "آه", "اه",
    // it
    "ehm", "cioè", "allora", "beh", "mah", "tipo",
    // nl, sv
    "nou", "dus", "zeg", "alltså", "liksom", "typ",
    // tr
    "ı", "ıı", "şey", "yani", "hani", "ee",
};

/// A word as a filler is listed: lengthening marks gone ("えーと" is "えと") and every run of
/// one letter shortened to one ("ummm" is "um", "eee" is "e", "어어" is "어").
std::string normalFiller(std::string_view word) {
    std::u32string kept;
    for (const char32_t c : platform::Text::toUtf32(word)) {
        if (c == U'\u30FC' || c == U'\uFF70' || c == U'\u3030') continue;  // ー ｰ 〰
        if (!kept.empty() && kept.back() == c) continue;
        kept += c;
    }
    return platform::Text::fromUtf32(kept);
}

/// Whether every word of the answer is a filler.
bool isOnlyFillers(const std::vector<std::string>& wordList) {
    if (wordList.empty()) return false;
    return std::all_of(wordList.begin(), wordList.end(), [](const std::string& word) {
        const std::string normal = normalFiller(word);
        return std::any_of(std::begin(kFillers), std::end(kFillers),
                           [&](std::string_view filler) { return normalFiller(filler) == normal; });
    });
}

/// An answer that trails off, draws a sound out or asks back: "어…", "um...", "えー", "음~", "어?".
bool hasHesitationMark(std::string_view text) {
    for (const std::string_view mark : {"…", "..", "~", "〜", "ー", "ｰ", "?", "？"}) {
        if (text.find(mark) != std::string_view::npos) return true;
    }
    return false;
}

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

namespace {

bool hasRefusal(const std::string& lowered, const std::string& squashed, const std::vector<std::string>& wordList) {
    return containsAny(squashed, kKoreanDeny) ||
           std::any_of(wordList.begin(), wordList.end(), [](const std::string& w) { return isOneOf(w, kEnglishDenyWords); }) ||
           containsAny(lowered, kEnglishNegations) || negatesKoreanConsent(squashed);
}

}  // namespace

bool refuses(std::string_view text) {
    const std::string lowered = platform::Text::lower(text);
    return hasRefusal(lowered, squash(lowered), words(text));
}

AgentYesNo classify(std::string_view text) {
    const std::string lowered = platform::Text::lower(text);
    const std::string squashed = squash(lowered);
    if (squashed.empty()) return AgentYesNo::unclear;
    const std::vector<std::string> wordList = words(text);
    // "어…", "um", "えーと": someone still thinking has not answered.
    if (hasHesitationMark(text) && isOnlyFillers(wordList)) return AgentYesNo::unclear;

    const bool deny = hasRefusal(lowered, squashed, wordList);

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
