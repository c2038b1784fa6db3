#include "output/installed_apps.h"

#include "output/app_name_matcher.h"
#include "platform/text/text.h"
#include "platform/workspace/installed_app_source.h"
#include "settings/log_line.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

namespace qor {

namespace {

namespace Text = platform::Text;
using Alias = InstalledApps::Alias;

// Spoken aliases in the supported languages. Where two aliases share a key for the same
// application, the spaced one comes first: its key then matches the compact text, so both the
// spaced and the joined spelling are found ('카카오 톡' and '카카오톡').
constexpr Alias kAliases[] = {
    {"크롬", "Google Chrome"}, {"구글 크롬", "Google Chrome"}, {"chrome", "Google Chrome"},
    {"クローム", "Google Chrome"}, {"โครม", "Google Chrome"}, {"хром", "Google Chrome"},
    {"क्रोम", "Google Chrome"}, {"谷歌浏览器", "Google Chrome"}, {"克罗姆", "Google Chrome"},
    {"사파리", "Safari"}, {"safari", "Safari"}, {"サファリ", "Safari"}, {"ซาฟารี", "Safari"},
    {"сафари", "Safari"}, {"सफारी", "Safari"}, {"سفاري", "Safari"},
    {"파이어폭스", "Firefox"}, {"firefox", "Firefox"}, {"ファイアフォックス", "Firefox"},
    {"फायरफॉक्स", "Firefox"},
    {"브레이브", "Brave Browser"}, {"brave", "Brave Browser"},
    {"파인더", "Finder"}, {"finder", "Finder"}, {"ファインダー", "Finder"}, {"файндер", "Finder"},
    {"फाइंडर", "Finder"},
    {"터미널", "Terminal"}, {"terminal", "Terminal"}, {"ターミナル", "Terminal"},
    {"терминал", "Terminal"}, {"टर्मिनल", "Terminal"},
    {"메모", "Notes"}, {"메모장", "Notes"}, {"노트", "Notes"}, {"notes", "Notes"}, {"メモ", "Notes"},
    {"메시지", "Messages"}, {"messages", "Messages"}, {"メッセージ", "Messages"},
    {"메일", "Mail"}, {"mail", "Mail"}, {"メール", "Mail"},
    {"음악", "Music"}, {"music", "Music"}, {"ミュージック", "Music"},
    {"사진", "Photos"}, {"photos", "Photos"},
    {"지도", "Maps"}, {"maps", "Maps"},
    {"미리 알림", "Reminders"}, {"reminders", "Reminders"},
    {"설정", "System Settings"}, {"시스템 설정", "System Settings"}, {"settings", "System Settings"},
    {"캘린더", "Calendar"}, {"달력", "Calendar"}, {"calendar", "Calendar"}, {"カレンダー", "Calendar"},
    {"календарь", "Calendar"}, {"कैलेंडर", "Calendar"},
    {"계산기", "Calculator"}, {"calculator", "Calculator"},
    {"미리보기", "Preview"}, {"preview", "Preview"},
    {"텍스트 편집기", "TextEdit"}, {"textedit", "TextEdit"},
    {"페이스타임", "FaceTime"}, {"facetime", "FaceTime"},
    {"앱 스토어", "App Store"}, {"앱스토어", "App Store"}, {"app store", "App Store"},
    {"카카오 톡", "KakaoTalk"}, {"카카오톡", "KakaoTalk"}, {"카톡", "KakaoTalk"},
    {"kakaotalk", "KakaoTalk"}, {"kakao", "KakaoTalk"}, {"カカオトーク", "KakaoTalk"},
    {"슬랙", "Slack"}, {"slack", "Slack"}, {"スラック", "Slack"}, {"слак", "Slack"}, {"स्लैक", "Slack"},
    {"디스코드", "Discord"}, {"디코", "Discord"}, {"discord", "Discord"}, {"ディスコード", "Discord"},
    {"дискорд", "Discord"}, {"डिस्कॉर्ड", "Discord"},
    {"텔레그램", "Telegram"}, {"텔레", "Telegram"}, {"telegram", "Telegram"},
    {"テレグラム", "Telegram"}, {"телеграм", "Telegram"}, {"टेलीग्राम", "Telegram"},
    {"네이버", "NAVER"}, {"naver", "NAVER"},
    {"노션", "Notion"}, {"notion", "Notion"},
    {"zoom", "zoom.us"},
    {"왓츠앱", "WhatsApp"}, {"whatsapp", "WhatsApp"}, {"ワッツアップ", "WhatsApp"},
    {"ватсап", "WhatsApp"}, {"व्हाट्सएप", "WhatsApp"},
    {"라인", "LINE"}, {"line", "LINE"},
    {"비주얼 스튜디오", "Visual Studio Code"}, {"비주얼 스튜디오 코드", "Visual Studio Code"},
    {"vs코드", "Visual Studio Code"}, {"vs code", "Visual Studio Code"},
    {"vscode", "Visual Studio Code"},
    {"피그마", "Figma"}, {"figma", "Figma"},
    {"스포티파이", "Spotify"}, {"spotify", "Spotify"}, {"スポティファイ", "Spotify"},
    {"สปอติฟาย", "Spotify"}, {"спотифай", "Spotify"}, {"स्पॉटिफाई", "Spotify"},
    {"단축어", "Shortcuts"},
};
static_assert(std::size(kAliases) == 121);

// What a user calls an application by its kind, to the launch name of the kind's own
// application; where that is not installed, the desktop's default of the kind opens. Mail has
// its own name already ("mail"); "email" is what people write, not an application they open.
constexpr Alias kKindAliases[] = {
    {"browser", "Safari"}, {"web browser", "Safari"}, {"브라우저", "Safari"}, {"웹 브라우저", "Safari"},
    {"ブラウザ", "Safari"}, {"text editor", "TextEdit"}, {"텍스트 에디터", "TextEdit"},
    {"file manager", "Finder"}, {"파일 관리자", "Finder"}, {"파일 매니저", "Finder"},
};

struct KindApplication {
    std::string_view launchName;
    platform::ApplicationKind kind;
};
constexpr KindApplication kKindApplications[] = {
    {"Terminal", platform::ApplicationKind::terminal},     {"Safari", platform::ApplicationKind::webBrowser},
    {"TextEdit", platform::ApplicationKind::textEditor},   {"Finder", platform::ApplicationKind::fileManager},
    {"Mail", platform::ApplicationKind::email},
};

constexpr std::string_view kGenericLastWords[] = {
    "code", "desktop", "browser", "remote", "office", "viewer", "manager", "wallet", "mining",
    "control", "menu", "space", "model", "galaxy", "studio", "editor", "streamer", "photo", "smart",
};

// Single characters that may directly follow a non-Latin name in running text.
constexpr char32_t kAliasBoundaryParticles[] = {
    U'を', U'が', U'は', U'に', U'へ', U'で', U'も', U'と', U'の', U'や', U'ね', U'よ', U'か',
    U'를', U'을', U'로', U'으', U'에', U'의', U'는', U'은', U'도', U'와', U'과', U'이', U'가',
};

bool isDropped(char32_t c) {
    return Text::isWhitespace(c) || Text::isPunctuation(c) || Text::isSymbol(c);
}

bool isAsciiText(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isAsciiWordByte(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The first code point of `text` from byte `at`, or 0 at the end.
char32_t codePointAt(std::string_view text, std::size_t at) {
    if (at >= text.size()) return 0;
    const std::u32string decoded = Text::toUtf32(text.substr(at, std::min<std::size_t>(4, text.size() - at)));
    return decoded.empty() ? 0 : decoded.front();
}

std::vector<std::string> splitAtBlanks(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        if (end > start) pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

struct CandidateBuilder {
    std::vector<AppCandidate> candidates;
    std::set<std::string> seenPairs;

    void add(std::string_view form, const std::string& launchName) {
        std::string key = InstalledApps::normalize(form);
        if (Text::graphemeCount(key) < 2) return;
        if (!seenPairs.insert(key + "|" + launchName).second) return;
        AppCandidate candidate;
        candidate.keySpaced = InstalledApps::normalizeSpaced(form);
        candidate.isAscii = isAsciiText(candidate.keySpaced);
        candidate.key = std::move(key);
        candidate.launchName = launchName;
        candidate.rawLength = static_cast<long>(Text::graphemeCount(form));
        candidates.push_back(std::move(candidate));
    }
};

std::string withoutAppSuffixes(std::string name) {
    std::size_t at;
    while ((at = name.find(".app")) != std::string::npos) name.erase(at, 4);
    return name;
}

}  // namespace

InstalledApps& InstalledApps::shared() {
    // Never destroyed on purpose: lookups may still run on other queues while the process exits.
    static InstalledApps* const instance = new InstalledApps();
    return *instance;
}

InstalledApps::InstalledApps(platform::InstalledAppSource* source) : source(source) {}

InstalledApps::~InstalledApps() = default;

std::span<const InstalledApps::Alias> InstalledApps::aliases() { return kAliases; }

std::string InstalledApps::normalize(std::string_view name) { return compactOfLowered(Text::lower(name)); }

std::string InstalledApps::compactOfLowered(std::string_view lowered) {
    std::u32string out;
    for (char32_t c : Text::toUtf32(lowered)) {
        if (!isDropped(c)) out.push_back(c);
    }
    return Text::fromUtf32(out);
}

std::string InstalledApps::normalizeSpaced(std::string_view name) {
    std::u32string out;
    bool pendingBlank = false;
    for (char32_t c : Text::toUtf32(Text::lower(name))) {
        if (Text::isWhitespace(c)) {
            pendingBlank = !out.empty();
            continue;
        }
        if (Text::isPunctuation(c) || Text::isSymbol(c)) continue;
        if (pendingBlank) out.push_back(U' ');
        pendingBlank = false;
        out.push_back(c);
    }
    return Text::fromUtf32(out);
}

bool InstalledApps::asciiBoundaryMatch(std::string_view text, std::string_view keySpaced) {
    // The same as the pattern (?<![a-z0-9])w1\s*w2…(?![a-z0-9]) over the lower-cased text,
    // walked by hand because it runs for every candidate of every lookup.
    const std::vector<std::string> words = splitAtBlanks(keySpaced);
    if (words.empty()) return false;
    // Only where the first word stands can a match start: the search jumps from one to the next.
    for (std::size_t start = text.find(words.front()); start != std::string_view::npos;
         start = text.find(words.front(), start + 1)) {
        if (start > 0 && isAsciiWordByte(text[start - 1])) continue;
        std::size_t at = start;
        bool ok = true;
        for (std::size_t w = 0; w < words.size() && ok; ++w) {
            if (w > 0) {
                while (at < text.size()) {
                    const char32_t c = codePointAt(text, at);
                    if (!Text::isWhitespace(c)) break;
                    at += Text::fromUtf32(std::u32string(1, c)).size();
                }
            }
            if (text.substr(at, words[w].size()) != words[w]) ok = false;
            else at += words[w].size();
        }
        if (ok && (at >= text.size() || !isAsciiWordByte(text[at]))) return true;
    }
    return false;
}

bool InstalledApps::nonAsciiRunMatch(std::string_view text, std::string_view key) {
    if (key.empty()) return false;
    std::size_t from = 0;
    while (true) {
        const std::size_t at = text.find(key, from);
        if (at == std::string_view::npos) return false;
        const std::size_t end = at + key.size();
        if (end >= text.size()) return true;
        const char32_t next = codePointAt(text, end);
        if (isDropped(next)) return true;
        if (std::find(std::begin(kAliasBoundaryParticles), std::end(kAliasBoundaryParticles), next) !=
            std::end(kAliasBoundaryParticles)) {
            return true;
        }
        from = end;
    }
}

std::vector<InstalledApps::ScannedApp> InstalledApps::scan() {
    platform::InstalledAppSource& apps = source ? *source : platform::InstalledAppSource::shared();
    std::vector<ScannedApp> found;
    std::set<std::filesystem::path> seen;
    auto byPath = [](const platform::AppFolderEntry& a, const platform::AppFolderEntry& b) {
        return a.path < b.path;
    };
    auto consider = [&](const std::filesystem::path& path) {
        if (!seen.insert(path).second) return;
        ScannedApp app;
        app.launchName = path.stem().string();
        app.url = path;
        app.names.push_back(app.launchName);
        if (auto name = apps.infoString(path, platform::kBundleDisplayNameKey)) app.names.push_back(*name);
        if (auto name = apps.infoString(path, platform::kBundleNameKey)) app.names.push_back(*name);
        std::string shown = withoutAppSuffixes(apps.displayName(path));
        if (!shown.empty()) app.names.push_back(std::move(shown));
        found.push_back(std::move(app));
    };
    for (const auto& folder : apps.applicationFolders()) {
        auto entries = apps.listFolder(folder);
        if (!entries) continue;
        // Listings come in no particular order; sorting keeps the index the same on every run.
        std::sort(entries->begin(), entries->end(), byPath);
        for (const auto& entry : *entries) {
            // Bundles, and on a freedesktop desktop the applications' desktop entries.
            if (entry.path.extension() == ".app" || entry.path.extension() == ".desktop") {
                consider(entry.path);
                continue;
            }
            if (!entry.isDirectory) continue;
            auto inner = apps.listFolder(entry.path);
            if (!inner) continue;
            std::sort(inner->begin(), inner->end(), byPath);
            for (const auto& sub : *inner) {
                if (sub.path.extension() == ".app" || sub.path.extension() == ".desktop") consider(sub.path);
            }
        }
    }
    return found;
}

void InstalledApps::refresh() {
    const std::vector<ScannedApp> scanned = scan();
    CandidateBuilder builder;
    std::map<std::string, std::filesystem::path> urls;
    for (const ScannedApp& app : scanned) {
        urls.emplace(app.launchName, app.url);  // the first folder keeps the launch name
        for (const std::string& name : app.names) builder.add(name, app.launchName);
        const std::vector<std::string> words = splitAtBlanks(app.launchName);
        if (words.size() >= 2) {
            const std::string& last = words.back();
            const std::string lowered = Text::lower(last);
            const bool generic = std::find(std::begin(kGenericLastWords), std::end(kGenericLastWords),
                                           lowered) != std::end(kGenericLastWords);
            if (Text::graphemeCount(last) >= 4 && !generic) builder.add(last, app.launchName);
        }
    }
    for (const Alias& alias : kAliases) builder.add(alias.alias, std::string(alias.launchName));
    for (const Alias& alias : kKindAliases) builder.add(alias.alias, std::string(alias.launchName));
    std::stable_sort(builder.candidates.begin(), builder.candidates.end(),
                     [](const AppCandidate& a, const AppCandidate& b) { return a.rawLength > b.rawLength; });
    const std::size_t keyCount = builder.candidates.size();
    auto built = std::make_shared<const AppNameMatcher>(std::move(builder.candidates));
    {
        std::lock_guard guard(lock);
        index = std::move(built);
        launchURLMap = std::move(urls);
        loaded = true;
    }
    logLine(fmt::format("설치 앱 인덱스 갱신: 앱 {}개, 매칭 키 {}개", scanned.size(), keyCount));
}

void InstalledApps::ensureLoaded() {
    bool built;
    {
        std::lock_guard guard(lock);
        built = loaded;
    }
    if (!built) refresh();
}

std::vector<AppCandidate> InstalledApps::candidates() {
    ensureLoaded();
    std::lock_guard guard(lock);
    return index ? index->candidates() : std::vector<AppCandidate>{};
}

std::optional<std::string> InstalledApps::match(std::string_view text) {
    ensureLoaded();
    const std::string lowered = Text::lower(text);
    const std::string compact = compactOfLowered(lowered);
    if (compact.empty()) return std::nullopt;
    std::shared_ptr<const AppNameMatcher> copy;
    {
        std::lock_guard guard(lock);
        copy = index;
    }
    if (!copy) return std::nullopt;
    return copy->match(lowered, compact);
}

std::optional<std::filesystem::path> InstalledApps::url(std::string_view launchName) {
    ensureLoaded();
    {
        std::lock_guard guard(lock);
        const auto it = launchURLMap.find(std::string(launchName));
        if (it != launchURLMap.end()) return it->second;
    }
    for (const KindApplication& k : kKindApplications) {
        if (k.launchName != launchName) continue;
        platform::InstalledAppSource& apps = source ? *source : platform::InstalledAppSource::shared();
        return apps.defaultApplication(k.kind);
    }
    return std::nullopt;
}

}  // namespace qor
