#include "output/shortcuts.h"

#include "output/installed_apps.h"
#include "platform/process/process_runner.h"
#include "platform/text/regex.h"
#include "platform/text/text.h"
#include "settings/log_line.h"

#include <fmt/format.h>

#include <algorithm>

namespace qor {

namespace {

namespace Text = platform::Text;

// The words said around a shortcut's name in the supported languages. Replaced as plain,
// case-insensitive text (not bounded by words), longest first.
constexpr std::string_view kShortcutTriggerWords[] = {
    "단축어", "숏컷", "바로가기", "shortcut", "shortcuts", "ショートカット", "快捷指令", "捷径",
    "快捷方式", "atajo", "raccourci", "kurzbefehl", "atalho", "команду", "команда", "быструю",
    "быстрые", "шорткат", "اختصار", "शॉर्टकट", "phím tắt", "lối tắt", "ช็อตคัต", "ชอร์ตคัต",
    "ทางลัด", "실행해줘", "실행해", "실행시켜", "실행", "열어줘", "열어", "열기", "켜줘", "켜",
    "틀어", "돌려", "불러", "시작", "run", "execute", "trigger", "open", "launch", "start",
    "fire up", "boot up", "load up", "get me", "起動", "立ち上げ", "を実行", "実行", "を?開いて",
    "開いて", "打开", "启动", "开启", "运行", "abre", "abrir", "inicia", "lanza", "ejecuta",
    "arranca", "enciende", "corre", "ouvre", "ouvrir", "lance", "démarre", "exécute", "öffne",
    "öffnen", "starte", "starten", "führe", "aus", "executa", "liga", "roda", "открой", "запусти",
    "включи", "افتح", "شغل", "ابدأ", "खोलो", "खोलें", "चालू करो", "चलाओ", "शुरू", "लॉन्च करो",
    "लॉन्च", "mở", "chạy", "bật", "khởi động", "เปิด", "เริ่ม", "รัน", "捷徑", "快捷指令", "打開",
    "開啟", "啟動", "執行", "comando rapido", "scorciatoia", "esegui", "avvia", "snelkoppeling",
    "opdracht", "voer", "openen", "starten", "genvägen", "genväg", "öppna", "starta", "pintasan",
    "jalankan", "lancarkan", "bukakan", "kestirmeyi", "kestirme", "çalıştır", "başlat", "skrót",
    "skrótu", "uruchom", "otwórz", "을", "를", "라는", "이름의", "den", "der", "das",
};
static_assert(std::size(kShortcutTriggerWords) == 138);

// Horizontal whitespace: every white-space character except the line breaks.
bool isHorizontalSpace(char32_t c) {
    return Text::isWhitespace(c) && c != U'\n' && c != U'\r' && c != U'\v' && c != U'\f' &&
           c != 0x85 && c != 0x2028 && c != 0x2029;
}

std::string trimHorizontal(std::string_view line) {
    std::u32string cps = Text::toUtf32(line);
    std::size_t b = 0, e = cps.size();
    while (b < e && isHorizontalSpace(cps[b])) ++b;
    while (e > b && isHorizontalSpace(cps[e - 1])) --e;
    return Text::fromUtf32(std::u32string_view(cps).substr(b, e - b));
}

// The trigger words compiled once, longest first, as literal case-insensitive patterns.
const std::vector<platform::Regex>& triggerPatterns() {
    static const std::vector<platform::Regex>* const patterns = [] {
        std::vector<std::string_view> words(std::begin(kShortcutTriggerWords), std::end(kShortcutTriggerWords));
        std::stable_sort(words.begin(), words.end(), [](std::string_view a, std::string_view b) {
            return Text::graphemeCount(a) > Text::graphemeCount(b);
        });
        auto* out = new std::vector<platform::Regex>();
        for (std::string_view word : words) {
            if (auto re = platform::Regex::compile(platform::regexEscape(word), platform::Regex::caseInsensitive)) {
                out->push_back(std::move(*re));
            }
        }
        return out;
    }();
    return *patterns;
}

}  // namespace

Shortcuts& Shortcuts::shared() {
    // Never destroyed on purpose: a lookup may still run on another queue while the process exits.
    static Shortcuts* const instance = new Shortcuts();
    return *instance;
}

std::vector<std::string_view> Shortcuts::triggerWords() {
    return {std::begin(kShortcutTriggerWords), std::end(kShortcutTriggerWords)};
}

std::vector<std::string> Shortcuts::runList() {
    platform::ProcessRequest request;
    request.executable = kToolPath;
    request.arguments = {"list"};
    request.timeoutSec = kListTimeoutSec;
    const platform::ProcessResult result = platform::ProcessRunner::shared().run(request);
    if (!result.launched) {
        logLine("shortcuts list 오류: " + result.error + " — CLI 없음/권한");
        return {};
    }
    if (result.timedOut) {
        logLine(fmt::format("shortcuts list 시간 초과: {:.0f}초 — 목록 없이 진행", kListTimeoutSec));
        return {};
    }
    if (result.exitStatus != 0) {
        logLine(fmt::format("shortcuts list 실패: 코드 {}", result.exitStatus));
        return {};
    }
    std::vector<std::string> names;
    if (!Text::isValidUtf8(result.standardOutput)) return names;
    std::string_view out = result.standardOutput;
    std::size_t start = 0;
    while (start <= out.size()) {
        const std::size_t end = std::min(out.find('\n', start), out.size());
        std::string line = trimHorizontal(out.substr(start, end - start));
        if (!line.empty()) names.push_back(std::move(line));
        start = end + 1;
    }
    return names;
}

void Shortcuts::refresh() {
    std::vector<std::string> listed = runList();
    std::stable_sort(listed.begin(), listed.end(), [](const std::string& a, const std::string& b) {
        return Text::graphemeCount(a) > Text::graphemeCount(b);
    });
    auto entries = std::make_shared<std::vector<Entry>>();
    for (const std::string& name : listed) {
        std::string norm = InstalledApps::normalize(name);
        if (Text::graphemeCount(norm) < 2) continue;
        entries->push_back({std::move(norm), name});
    }
    {
        std::lock_guard guard(lock);
        normIndex = std::move(entries);
        loaded = true;
    }
    logLine(fmt::format("단축어 인덱스 갱신: {}개", listed.size()));
}

void Shortcuts::ensureLoaded() {
    bool done;
    {
        std::lock_guard guard(lock);
        done = loaded;
    }
    if (!done) refresh();
}

std::vector<std::string> Shortcuts::names() {
    ensureLoaded();
    std::shared_ptr<const std::vector<Entry>> copy;
    {
        std::lock_guard guard(lock);
        copy = normIndex;
    }
    std::vector<std::string> out;
    if (copy) {
        for (const Entry& e : *copy) out.push_back(e.name);
    }
    return out;
}

std::optional<std::string> Shortcuts::matchName(std::string_view text) {
    ensureLoaded();
    const std::string norm = InstalledApps::normalize(text);
    if (norm.empty()) return std::nullopt;
    std::shared_ptr<const std::vector<Entry>> copy;
    {
        std::lock_guard guard(lock);
        copy = normIndex;
    }
    if (!copy) return std::nullopt;
    for (const Entry& e : *copy) {
        if (norm.find(e.norm) != std::string::npos) return e.name;
    }
    return std::nullopt;
}

std::optional<std::string> Shortcuts::matchExact(std::string_view text) {
    ensureLoaded();
    const std::string norm = InstalledApps::normalize(text);
    if (Text::graphemeCount(norm) < 2) return std::nullopt;
    std::shared_ptr<const std::vector<Entry>> copy;
    {
        std::lock_guard guard(lock);
        copy = normIndex;
    }
    if (!copy) return std::nullopt;
    for (const Entry& e : *copy) {
        if (e.norm == norm) return e.name;
    }
    return std::nullopt;
}

std::string Shortcuts::stripTriggers(std::string_view text) {
    std::string out(text);
    for (const platform::Regex& re : triggerPatterns()) out = re.replaceAll(out, " ");
    for (char& c : out) {
        if (c == '"' || c == '\'') c = ' ';
    }
    std::string joined;
    std::size_t start = 0;
    while (start <= out.size()) {
        std::size_t end = out.find_first_of(" \t", start);
        if (end == std::string::npos) end = out.size();
        if (end > start) {
            if (!joined.empty()) joined.push_back(' ');
            joined.append(out, start, end - start);
        }
        start = end + 1;
    }
    return Text::trim(joined);
}

bool Shortcuts::run(std::string_view requested) {
    const std::string name = Text::trim(requested);
    if (name.empty()) return false;
    if (name.front() == '-') {
        // The tool would read it as an option rather than a shortcut's name.
        logLine("단축어 실행 거부(" + name + "): '-' 로 시작하는 이름");
        return false;
    }
    const std::vector<std::string> listed = names();
    if (std::find(listed.begin(), listed.end(), name) == listed.end()) {
        logLine("단축어 실행 거부(" + name + "): 단축어 목록에 없는 이름");
        return false;
    }
    platform::ProcessRequest request;
    request.executable = kToolPath;
    request.arguments = {"run", name};
    request.timeoutSec = kRunTimeoutSec;
    const platform::ProcessResult result = platform::ProcessRunner::shared().run(request);
    if (!result.launched) {
        logLine("단축어 실행 오류(" + name + "): " + result.error + " — shortcuts CLI/권한 확인");
        return false;
    }
    if (result.timedOut) {
        logLine(fmt::format("단축어 실행 시간 초과({}): {:.0f}초 — 중단", name, kRunTimeoutSec));
        return false;
    }
    if (result.exitStatus == 0) {
        logLine("단축어 실행: " + name);
        return true;
    }
    const std::string errorText = Text::isValidUtf8(result.standardError) ? Text::trim(result.standardError) : "";
    logLine(fmt::format("단축어 실행 실패({}): 코드 {} {}", name, result.exitStatus, errorText));
    return false;
}

}  // namespace qor
