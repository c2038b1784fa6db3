#include "output/nav_registry.h"

#include "output/installed_apps.h"
#include "platform/text/text.h"
#include "settings/log_line.h"

#include <algorithm>

namespace qor {

namespace {

namespace Text = platform::Text;

// Korean and Japanese particles that may follow a name directly, longest alternatives first.
constexpr std::string_view kParticles[] = {
    "으로써", "으로", "로써", "로", "은", "는", "이", "가", "을", "를", "에서", "에게", "한테", "에",
    "와", "과", "도", "만", "까지", "부터", "의", "を", "が", "は", "に", "へ", "で", "も", "と", "の",
};
static_assert(std::size(kParticles) == 30);

bool isAsciiText(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isNonAsciiCharacter(std::string_view grapheme) { return !isAsciiText(grapheme); }

char32_t codePointAt(std::string_view text, std::size_t at) {
    if (at >= text.size()) return 0;
    const std::u32string decoded = Text::toUtf32(text.substr(at, std::min<std::size_t>(4, text.size() - at)));
    return decoded.empty() ? 0 : decoded.front();
}

}  // namespace

NavRegistry& NavRegistry::shared() {
    // Never destroyed on purpose: the commands queue may still look a name up at exit.
    static NavRegistry* const instance = new NavRegistry();
    return *instance;
}

void NavRegistry::setTargets(std::vector<NavTarget> list) {
    std::lock_guard guard(lock);
    targets = std::move(list);
    targetsChangedLocked();
}

void NavRegistry::targetsChangedLocked() {
    ++targetsGeneration;
    matchIndex.reset();
}

std::vector<NavTarget> NavRegistry::all() {
    std::lock_guard guard(lock);
    return targets;
}

void NavRegistry::setOnChange(ChangeCallback callback) {
    std::lock_guard guard(lock);
    onChange = std::move(callback);
}

void NavRegistry::publish(std::vector<NavTarget> snapshot) {
    ChangeCallback callback;
    {
        std::lock_guard guard(lock);
        callback = onChange;
    }
    if (callback) callback(snapshot);
}

void NavRegistry::upsert(NavTarget target) {
    const std::string key = InstalledApps::normalize(target.name);
    std::vector<NavTarget> snapshot;
    {
        std::lock_guard guard(lock);
        std::erase_if(targets, [&](const NavTarget& t) { return InstalledApps::normalize(t.name) == key; });
        targets.push_back(std::move(target));
        targetsChangedLocked();
        snapshot = targets;
    }
    publish(std::move(snapshot));
}

void NavRegistry::remove(std::string_view name) {
    const std::string key = InstalledApps::normalize(name);
    std::vector<NavTarget> snapshot;
    {
        std::lock_guard guard(lock);
        std::erase_if(targets, [&](const NavTarget& t) { return InstalledApps::normalize(t.name) == key; });
        targetsChangedLocked();
        snapshot = targets;
    }
    publish(std::move(snapshot));
}

bool NavRegistry::rename(std::string_view oldName, std::string_view newName) {
    const std::string trimmed = Text::trim(newName);
    if (trimmed.empty()) return false;
    const std::string oldKey = InstalledApps::normalize(oldName);
    const std::string newKey = InstalledApps::normalize(trimmed);
    std::vector<NavTarget> snapshot;
    bool clash = false;
    {
        std::lock_guard guard(lock);
        const auto it = std::find_if(targets.begin(), targets.end(), [&](const NavTarget& t) {
            return InstalledApps::normalize(t.name) == oldKey;
        });
        if (it != targets.end()) {
            // The renamed target itself holds `oldKey`, so it never counts as the clash.
            clash = isKeyTakenLocked(targets, newKey, oldKey);
            if (!clash) it->name = trimmed;
            targetsChangedLocked();
        }
        snapshot = targets;
    }
    if (clash) {
        // Two targets of one normalised name could no longer be told apart, and removing one
        // would remove both.
        logLine("내비 이름 변경 거부: \"" + trimmed + "\" 은(는) 이미 다른 대상의 이름");
        return false;
    }
    publish(std::move(snapshot));
    return true;
}

bool NavRegistry::isNameTaken(std::string_view name, std::optional<std::string_view> exceptName) {
    const std::string key = InstalledApps::normalize(Text::trim(name));
    std::optional<std::string> exceptKey;
    if (exceptName) exceptKey = InstalledApps::normalize(*exceptName);
    std::lock_guard guard(lock);
    return isKeyTakenLocked(targets, key, exceptKey);
}

bool NavRegistry::isKeyTakenLocked(const std::vector<NavTarget>& list, const std::string& key,
                                   const std::optional<std::string>& exceptKey) {
    if (exceptKey && *exceptKey == key) return false;
    return std::any_of(list.begin(), list.end(),
                       [&](const NavTarget& t) { return InstalledApps::normalize(t.name) == key; });
}

void NavRegistry::updateTmux(std::string_view name, std::optional<std::string> tmuxWindow) {
    std::optional<std::string> window;
    if (tmuxWindow) {
        std::string trimmed = Text::trim(*tmuxWindow);
        if (!trimmed.empty()) window = std::move(trimmed);
    }
    const std::string key = InstalledApps::normalize(name);
    std::vector<NavTarget> snapshot;
    {
        std::lock_guard guard(lock);
        const auto it = std::find_if(targets.begin(), targets.end(), [&](const NavTarget& t) {
            return InstalledApps::normalize(t.name) == key;
        });
        if (it != targets.end()) it->tmuxWindow = window;
        targetsChangedLocked();
        snapshot = targets;
    }
    publish(std::move(snapshot));
}

struct NavRegistry::MatchIndex {
    enum class Form { ascii, nonAsciiSpaced, nonAsciiWord };
    struct Entry {
        NavTarget target;
        std::string spaced;  // normalizeSpaced(name); never empty
        std::string key;     // normalize(name), for a non-ASCII name of several words
        Form form = Form::ascii;
        std::vector<std::string> characters;  // of `spaced`, when it takes part in the fuzzy pass
    };
    std::vector<Entry> entries;  // longest name first; equal lengths in list order
    bool anyFuzzy = false;
};

std::shared_ptr<const NavRegistry::MatchIndex> NavRegistry::buildMatchIndex(std::vector<NavTarget> list) {
    std::vector<std::pair<std::size_t, NavTarget*>> byLength;
    byLength.reserve(list.size());
    for (NavTarget& t : list) byLength.emplace_back(Text::graphemeCount(t.name), &t);
    std::stable_sort(byLength.begin(), byLength.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    auto index = std::make_shared<MatchIndex>();
    for (const auto& [length, target] : byLength) {
        MatchIndex::Entry e;
        e.spaced = InstalledApps::normalizeSpaced(target->name);
        if (e.spaced.empty()) continue;  // matches nothing, in either pass
        if (isAsciiText(e.spaced)) {
            e.form = MatchIndex::Form::ascii;
        } else {
            e.form = e.spaced.find(' ') != std::string::npos ? MatchIndex::Form::nonAsciiSpaced
                                                             : MatchIndex::Form::nonAsciiWord;
            e.key = InstalledApps::normalize(target->name);
            std::vector<std::string> characters = Text::graphemes(e.spaced);
            if (characters.size() >= 3) {
                e.characters = std::move(characters);
                index->anyFuzzy = true;
            }
        }
        e.target = std::move(*target);
        index->entries.push_back(std::move(e));
    }
    return index;
}

std::shared_ptr<const NavRegistry::MatchIndex> NavRegistry::currentMatchIndex() {
    std::vector<NavTarget> list;
    std::uint64_t generation;
    {
        std::lock_guard guard(lock);
        if (matchIndex) return matchIndex;
        list = targets;
        generation = targetsGeneration;
    }
    auto built = buildMatchIndex(std::move(list));
    std::lock_guard guard(lock);
    // A change while it was built: this index still answers for the list as it was when
    // the lookup began, but it is not kept.
    if (generation == targetsGeneration) matchIndex = built;
    return built;
}

std::optional<NavTarget> NavRegistry::match(std::string_view text) {
    const std::shared_ptr<const MatchIndex> index = currentMatchIndex();
    if (index->entries.empty()) return std::nullopt;
    const std::string lowered = Text::lower(text);
    const std::string compact = InstalledApps::compactOfLowered(lowered);

    for (const MatchIndex::Entry& e : index->entries) {
        bool hit = false;
        switch (e.form) {
            case MatchIndex::Form::ascii:
                hit = InstalledApps::asciiBoundaryMatch(lowered, e.spaced);
                break;
            case MatchIndex::Form::nonAsciiSpaced:
                hit = !e.key.empty() && compact.find(e.key) != std::string::npos;
                break;
            case MatchIndex::Form::nonAsciiWord:
                hit = nonAsciiRunMatch(lowered, e.spaced);
                break;
        }
        if (hit) return e.target;
    }
    if (!index->anyFuzzy) return std::nullopt;
    // A near match starts with the target's first character: a text that holds no target's
    // first character is not split into characters at all.
    const bool mayBeNear = std::any_of(index->entries.begin(), index->entries.end(), [&](const MatchIndex::Entry& e) {
        return !e.characters.empty() && lowered.find(e.characters.front()) != std::string::npos;
    });
    if (!mayBeNear) return std::nullopt;
    // The text's runs are split into characters once for all targets.
    const CharacterRuns runs = nonAsciiRuns(lowered);
    if (runs.empty()) return std::nullopt;
    for (const MatchIndex::Entry& e : index->entries) {
        if (e.characters.empty()) continue;
        if (fuzzyRunsMatch(runs, e.characters)) return e.target;
    }
    return std::nullopt;
}

bool NavRegistry::nonAsciiRunMatch(std::string_view text, std::string_view key) {
    if (key.empty()) return false;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = text.find(key, from);
        if (at == std::string_view::npos) return false;
        const std::size_t end = at + key.size();
        if (end >= text.size()) return true;
        const char32_t next = codePointAt(text, end);
        if (Text::isWhitespace(next) || Text::isPunctuation(next) || Text::isSymbol(next)) return true;
        const std::string_view remaining = text.substr(end);
        for (std::string_view particle : kParticles) {
            if (remaining.substr(0, particle.size()) == particle) return true;
        }
        from = end;
    }
}

bool NavRegistry::editDistanceAtMostOne(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    const std::size_t la = a.size(), lb = b.size();
    if ((la > lb ? la - lb : lb - la) > 1) return false;
    if (a == b) return true;
    std::size_t i = 0;
    while (i < la && i < lb && a[i] == b[i]) ++i;
    // One edit at the first difference, then the rest must agree.
    if (la == lb) return std::equal(a.begin() + i + 1, a.end(), b.begin() + i + 1, b.end());
    if (la > lb) return std::equal(a.begin() + i + 1, a.end(), b.begin() + i, b.end());
    return std::equal(a.begin() + i, a.end(), b.begin() + i + 1, b.end());
}

NavRegistry::CharacterRuns NavRegistry::nonAsciiRuns(std::string_view text) {
    CharacterRuns runs;
    std::vector<std::string> current;
    for (std::string& g : Text::graphemes(text)) {
        if (isNonAsciiCharacter(g)) {
            current.push_back(std::move(g));
        } else if (!current.empty()) {
            runs.push_back(std::move(current));
            current.clear();
        }
    }
    if (!current.empty()) runs.push_back(std::move(current));
    return runs;
}

bool NavRegistry::fuzzyRunMatch(std::string_view text, std::string_view key) {
    const std::vector<std::string> k = Text::graphemes(key);
    if (k.empty()) return false;
    return fuzzyRunsMatch(nonAsciiRuns(text), k);
}

bool NavRegistry::fuzzyRunsMatch(const CharacterRuns& runs, const std::vector<std::string>& k) {
    const std::size_t length = k.size();
    if (length == 0) return false;
    std::vector<std::string> piece;
    for (const auto& run : runs) {
        if (run.size() + 1 < length) continue;
        for (std::size_t start = 0; start < run.size(); ++start) {
            if (run[start] != k.front()) continue;
            for (std::size_t window : {length - 1, length, length + 1}) {
                if (window < 2 || start + window > run.size()) continue;
                piece.assign(run.begin() + start, run.begin() + start + window);
                if (editDistanceAtMostOne(piece, k)) return true;
            }
        }
    }
    return false;
}

}  // namespace qor
