#include "cards/card_links.h"

#include "cards/answer_markdown.h"
#include "cards/markup_text.h"
#include "platform/desktop/url_opener.h"
#include "platform/files/file_system.h"
#include "platform/text/text.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <filesystem>
#include <optional>
#include <span>
#include <system_error>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qor::CardLinks {

namespace {

using MarkupText::CodePoint;
using MarkupText::decodeAt;
using MarkupText::decodeBefore;

constexpr std::string_view kPathScheme = "velmora-path:";
// "Users" and the other nine are the top-level folders of the system the rules were written for;
// "home" is where this platform keeps the users' folders.
constexpr std::array<std::string_view, 11> kTopFolders = {
    "Users", "private", "tmp", "Applications", "Volumes", "opt", "etc", "var", "Library", "System", "home"};
constexpr std::array<std::string_view, 4> kEndingEntities = {"&lt;", "&gt;", "&quot;", "&#39;"};

struct Link {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string anchor;
};

bool startsWith(std::string_view text, std::size_t at, std::string_view prefix) {
    return text.size() - at >= prefix.size() && text.compare(at, prefix.size(), prefix) == 0;
}

bool isPrintableAscii(unsigned char b) { return b >= 0x21 && b <= 0x7E; }
bool isAsciiDigit(unsigned char b) { return b >= '0' && b <= '9'; }

/// Letters, marks, numbers and symbols beyond ASCII belong to an address, as GitHub links them
/// (an accented path, an emoji host); blanks, punctuation and invisible format characters end it.
bool isAddressCharacterBeyondAscii(char32_t c) {
    constexpr std::uint32_t kAddressCategories = U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK | U_GC_S_MASK;
    return (U_GET_GC_MASK(static_cast<UChar32>(c)) & kAddressCategories) != 0;
}

/// The end of the run of address characters from `at`: printable ASCII and the characters above.
std::size_t addressRunEnd(std::string_view text, std::size_t at) {
    while (at < text.size()) {
        const auto b = static_cast<unsigned char>(text[at]);
        if (b < 0x80) {
            if (!isPrintableAscii(b)) break;
            ++at;
            continue;
        }
        const CodePoint cp = decodeAt(text, at);
        if (!isAddressCharacterBeyondAscii(cp.value)) break;
        at += cp.length;
    }
    return at;
}

/// `address` with every byte beyond ASCII percent-encoded, as a link target must be.
std::string percentEncodedBeyondAscii(std::string_view address) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(address.size());
    for (char ch : address) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            out.push_back(ch);
            continue;
        }
        out.push_back('%');
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 0x0F]);
    }
    return out;
}

/// The URL match starting at `at`, as its end; 0 when none starts there.
std::size_t matchURL(std::string_view text, std::size_t at) {
    const char first = text[at];
    if (first != 'h' && first != 'l' && first != '1' && first != 'w') return 0;
    std::size_t q = 0;
    bool server = false;
    if (startsWith(text, at, "http://")) {
        q = at + 7;
    } else if (startsWith(text, at, "https://")) {
        q = at + 8;
    } else if (startsWith(text, at, "www.")) {
        // A host must follow: "www." alone or before punctuation is a word.
        if (at + 4 >= text.size() || !std::isalnum(static_cast<unsigned char>(text[at + 4]))) return 0;
        q = at + 4;
    } else if (startsWith(text, at, "localhost:")) {
        q = at + 10, server = true;
    } else if (startsWith(text, at, "127.0.0.1:")) {
        q = at + 10, server = true;
    } else {
        return 0;
    }
    const CodePoint before = decodeBefore(text, at);
    if (before.length > 0) {
        const char32_t c = before.value;
        if (MarkupText::isRegexWord(c) || c == '/' || c == '@' || c == '.' || c == '-') return 0;
    }
    if (!server) {
        const std::size_t end = addressRunEnd(text, q);
        return end > q ? end : 0;
    }
    std::size_t digits = q;
    while (digits < text.size() && isAsciiDigit(static_cast<unsigned char>(text[digits]))) ++digits;
    const std::size_t count = digits - q;
    if (count < 2 || count > 5) return 0;
    std::size_t end = digits;
    if (end < text.size() && text[end] == '/') end = addressRunEnd(text, end + 1);
    return end;
}

bool isMailLocal(unsigned char b) { return std::isalnum(b) || b == '.' || b == '-' || b == '_' || b == '+'; }
bool isMailDomain(unsigned char b) { return std::isalnum(b) || b == '.' || b == '-' || b == '_'; }

/// The mail address around the "@" at `at` as [begin, end), looking back no further than
/// `floor`; end 0 when there is none: a local part of letters, digits and ".-_+", then a domain
/// of letters, digits, "-" and "_" in at least two parts joined by ".", not ending in "-" or
/// "_"; a full stop after it ends the sentence.
std::pair<std::size_t, std::size_t> matchMail(std::string_view text, std::size_t at, std::size_t floor) {
    std::size_t begin = at;
    while (begin > floor && isMailLocal(static_cast<unsigned char>(text[begin - 1]))) --begin;
    if (begin == at) return {0, 0};
    std::size_t end = at + 1;
    while (end < text.size() && isMailDomain(static_cast<unsigned char>(text[end]))) ++end;
    while (end > at + 1 && text[end - 1] == '.') --end;
    const std::string_view domain = text.substr(at + 1, end - at - 1);
    if (domain.empty() || domain.find('.') == std::string_view::npos || domain.front() == '.' ||
        domain.back() == '-' || domain.back() == '_' || domain.find("..") != std::string_view::npos) {
        return {0, 0};
    }
    return {begin, end};
}

/// The path match starting at `at`, as its end; 0 when none starts there.
std::size_t matchPath(std::string_view text, std::size_t at) {
    const char first = text[at];
    if (first != '/' && first != '~') return 0;
    std::size_t q = 0;
    if (startsWith(text, at, "~/")) {
        q = at + 2;
    } else if (first == '/') {
        for (std::string_view folder : kTopFolders) {
            if (!startsWith(text, at + 1, folder)) continue;
            const std::size_t after = at + 1 + folder.size();
            const CodePoint next = decodeAt(text, after);
            if (next.length > 0 && (MarkupText::isRegexWord(next.value) || next.value == '.' || next.value == '-')) {
                continue;
            }
            q = after;
            break;
        }
        if (q == 0) return 0;
    } else {
        return 0;
    }
    const CodePoint before = decodeBefore(text, at);
    if (before.length > 0) {
        const char32_t c = before.value;
        if (MarkupText::isRegexWord(c) || c == '/' || c == '~' || c == '.' || c == ':' || c == '-') return 0;
    }
    std::size_t end = q;
    while (end < text.size()) {
        const auto b = static_cast<unsigned char>(text[end]);
        if (b == '`') break;
        if (b < 0x80) {
            if (MarkupText::isRegexSpace(b)) break;
            ++end;
            continue;
        }
        const CodePoint cp = decodeAt(text, end);
        if (MarkupText::isRegexSpace(cp.value)) break;
        end += cp.length;
    }
    return end;
}

std::string_view cutAtEndingEntities(std::string_view candidate) {
    for (std::string_view entity : kEndingEntities) {
        const auto at = candidate.find(entity);
        if (at != std::string_view::npos) candidate = candidate.substr(0, at);
    }
    return candidate;
}

/// An address that ends in what reads as an entity reference ("&hl;", escaped "&amp;hl;")
/// ends before it, as GitHub links it.
std::string_view withoutTrailingEntityLike(std::string_view candidate) {
    if (candidate.empty() || candidate.back() != ';') return candidate;
    std::size_t k = candidate.size() - 1;
    while (k > 0 && std::isalnum(static_cast<unsigned char>(candidate[k - 1]))) --k;
    constexpr std::string_view kAmp = "&amp;";
    if (k == candidate.size() - 1 || k < kAmp.size() || candidate.substr(k - kAmp.size(), kAmp.size()) != kAmp) {
        return candidate;
    }
    return candidate.substr(0, k - kAmp.size());
}

std::string unescapeEntities(std::string_view text) {
    std::string out(text);
    for (const auto& [entity, character] : {std::pair<std::string_view, std::string_view>{"&lt;", "<"}, {"&gt;", ">"},
                                           {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}}) {
        MarkupText::replaceAll(out, entity, character);
    }
    return out;
}

std::size_t codePointCount(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

/// The visible label loses its invisible format characters: a bidi override could show a path
/// or address in an order other than the one it opens, a zero-width space hide a part of it.
std::string anchor(std::string_view target, std::string_view label) {
    const std::string shown = MarkupText::withoutInvisibleFormatCharacters(label);
    std::string out;
    out.reserve(target.size() + shown.size() + 15);
    out.append("<a href=\"").append(target).append("\">").append(shown).append("</a>");
    return out;
}

/// `accepted` is sorted by position and free of overlaps, so one binary search finds the only
/// link that can overlap [begin, end).
bool overlaps(std::span<const Link> accepted, std::size_t begin, std::size_t end) {
    const auto first = std::partition_point(accepted.begin(), accepted.end(),
                                            [begin](const Link& link) { return link.end <= begin; });
    return first != accepted.end() && first->begin < end;
}

/// The plain-text linker for one stretch of escaped text between anchors.
std::string linkStretch(std::string_view text, std::vector<std::string>& tokens, const PathLookup& lookup,
                        PathBudget& budget) {
    if (!mayHoldLink(text)) return std::string(text);
    const bool mayHoldURL = text.find(':') != std::string_view::npos || text.find("www.") != std::string_view::npos;
    const bool mayHoldPath = text.find('/') != std::string_view::npos;

    std::vector<Link> accepted;
    // Each pass walks its matches left to right without overlap, as a global regex search does.
    // Matches can start only at their first bytes ("h", "l", "1"; "/", "~"): the bytes in
    // between are skipped without trying the matcher.
    auto forEachMatch = [text](std::size_t (*matcher)(std::string_view, std::size_t), std::string_view starts,
                               const auto& accept) {
        std::array<bool, 256> opens{};
        for (char c : starts) opens[static_cast<unsigned char>(c)] = true;
        for (std::size_t at = 0; at < text.size();) {
            while (at < text.size() && !opens[static_cast<unsigned char>(text[at])]) ++at;
            if (at == text.size()) break;
            const std::size_t end = matcher(text, at);
            if (end == 0) {
                ++at;
                continue;
            }
            accept(at, end);
            at = end;
        }
    };
    if (mayHoldURL) {
        forEachMatch(matchURL, "hl1w", [&](std::size_t at, std::size_t end) {
            const std::string trimmed = trimTrailing(withoutTrailingEntityLike(cutAtEndingEntities(text.substr(at, end - at))));
            const bool tooShort = codePointCount(trimmed) <= 8 && trimmed.find(':') == std::string::npos;
            if (tooShort || trimmed.empty() || overlaps(accepted, at, end)) return;
            const std::string target = percentEncodedBeyondAscii(trimmed.rfind("http", 0) == 0 ? trimmed : "http://" + trimmed);
            accepted.push_back({at, at + trimmed.size(), anchor(target, trimmed)});
        });
    }
    if (mayHoldPath) {
        // Paths walk left to right without overlapping each other, so they are checked against
        // the addresses only, which stay sorted while paths are appended behind them.
        const std::size_t addresses = accepted.size();
        forEachMatch(matchPath, "/~", [&](std::size_t at, std::size_t end) {
            const std::string_view matched = text.substr(at, end - at);
            if (overlaps(std::span<const Link>(accepted.data(), addresses), at, end)) return;
            const std::string path = trimTrailing(unescapeEntities(cutAtEndingEntities(matched)));
            const std::string resolved = resolvePath(path, lookup, budget);
            const std::string escaped = AnswerMarkdown::escape(resolved);
            if (codePointCount(resolved) < 3 || matched.substr(0, escaped.size()) != escaped) return;
            // The target is escaped for the attribute: "&" or "'" in a path must not turn into an
            // entity reference when the page is parsed.
            accepted.push_back({at, at + escaped.size(), anchor(AnswerMarkdown::escape(pathHref(resolved)), escaped)});
        });
    }
    std::sort(accepted.begin(), accepted.end(), [](const Link& a, const Link& b) { return a.begin < b.begin; });
    if (text.find('@') != std::string_view::npos) {
        // Mail addresses come last, so an address or path that holds an "@" keeps it.
        std::vector<Link> mail;
        std::size_t floor = 0;  // local parts never hold "@": each byte is looked at by one "@"
        for (auto at = text.find('@'); at != std::string_view::npos; at = text.find('@', at + 1)) {
            const auto [begin, end] = matchMail(text, at, floor);
            floor = at + 1;
            if (end == 0 || overlaps(accepted, begin, end)) continue;
            const std::string_view address = text.substr(begin, end - begin);
            mail.push_back({begin, end, anchor("mailto:" + std::string(address), address)});
            floor = end;
            at = end - 1;
        }
        if (!mail.empty()) {
            const auto middle = static_cast<std::ptrdiff_t>(accepted.size());
            accepted.insert(accepted.end(), std::make_move_iterator(mail.begin()), std::make_move_iterator(mail.end()));
            std::inplace_merge(accepted.begin(), accepted.begin() + middle, accepted.end(),
                               [](const Link& a, const Link& b) { return a.begin < b.begin; });
        }
    }
    if (accepted.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size() + accepted.size() * 4);
    std::size_t from = 0;
    for (Link& link : accepted) {
        out.append(text.substr(from, link.begin - from));
        out.push_back('\x01');
        out.append(std::to_string(tokens.size()));
        out.push_back('\x01');
        tokens.push_back(std::move(link.anchor));
        from = link.end;
    }
    out.append(text.substr(from));
    return out;
}

/// The end of the anchor `<a\b[^>]*>.*?</a>` that starts at `at`, or 0.
std::size_t matchAnchor(std::string_view text, std::size_t at) {
    if (!startsWith(text, at, "<a")) return 0;
    const CodePoint next = decodeAt(text, at + 2);
    if (next.length > 0 && MarkupText::isRegexWord(next.value)) return 0;
    const auto open = text.find('>', at + 2);
    if (open == std::string_view::npos) return 0;
    const auto close = text.find("</a>", open + 1);
    if (close == std::string_view::npos) return 0;
    for (std::size_t k = open + 1; k < close;) {
        const CodePoint cp = decodeAt(text, k);
        if (MarkupText::isLineTerminator(cp.value)) return 0;
        k += cp.length;
    }
    return close + 4;
}

/// The text with every "%XX" turned into its byte; none for a broken escape or a result that
/// is not UTF-8 or holds a NUL.
std::optional<std::string> percentDecoded(std::string_view text) {
    const auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.push_back(text[i]);
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hex(text[i + 1]), low = hex(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    if (!MarkupText::isValidUtf8(out) || out.find('\0') != std::string::npos) return std::nullopt;
    return out;
}

std::string lowerScheme(std::string_view href) {
    std::string scheme(href.substr(0, href.find(':')));
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

}  // namespace

Action action(std::string_view href) {
    if (!platform::URLOpener::isValidAddress(href)) return Action::block();
    const std::string scheme = lowerScheme(href);
    if (scheme == "http" || scheme == "https" || scheme == "mailto") return Action::open(std::string(href));
    if (scheme != "velmora-path") return Action::block();
    const auto path = percentDecoded(href.substr(kPathScheme.size()));
    if (!path) return Action::block();
    if (path->rfind("/", 0) == 0 || path->rfind("~/", 0) == 0) return Action::reveal(*path);
    return Action::block();
}

bool pathExists(const std::string& path) {
    const std::string expanded = expand(path);
    if (expanded.size() > PATH_MAX) return false;
    std::error_code ignored;
    return std::filesystem::exists(std::filesystem::path(expanded), ignored);
}

bool mayHoldLink(std::string_view text) {
    // Every address holds a ":" or begins "www.", every path holds a "/", every mail address an "@".
    // One vectorised search per character is cheaper than a set search over every byte.
    return text.find(':') != std::string_view::npos || text.find('/') != std::string_view::npos ||
           text.find('@') != std::string_view::npos || text.find("www.") != std::string_view::npos;
}

std::string autolink(std::string_view html, std::vector<std::string>& tokens) {
    static const PathLookup defaultLookup = lookUpPath;
    PathBudget budget;
    return autolink(html, tokens, defaultLookup, budget);
}

std::string autolink(std::string_view html, std::vector<std::string>& tokens, const PathLookup& lookup,
                     PathBudget& budget) {
    if (html.find('<') == std::string_view::npos) return linkStretch(html, tokens, lookup, budget);
    std::string out;
    out.reserve(html.size());
    std::size_t from = 0;
    for (auto at = html.find("<a"); at != std::string_view::npos; at = html.find("<a", at + 1)) {
        const std::size_t end = matchAnchor(html, at);
        if (end == 0) continue;
        out.append(linkStretch(html.substr(from, at - from), tokens, lookup, budget));
        out.append(html.substr(at, end - at));
        from = end;
        at = end - 1;
    }
    out.append(linkStretch(html.substr(from), tokens, lookup, budget));
    return out;
}

std::string pathHref(std::string_view path) {
    // The URL path characters, less "?", "#", "%" and ";".
    return std::string(kPathScheme) + platform::Text::percentEncoded(path, "!$&'()*+,-./:=@_~");
}

std::string expand(std::string_view path) {
    if (path.substr(0, 2) != "~/") return std::string(path);
    return platform::FileSystem::homeDirectory().string() + std::string(path.substr(1));
}

std::string resolvePath(std::string_view path, const PathLookup& lookup, PathBudget& budget) {
    const bool endsInNonAscii = !path.empty() && static_cast<unsigned char>(path.back()) >= 0x80;
    if (!endsInNonAscii) {
        // Nothing to drop: the answer is the path or the path trimmed, the same when trimming
        // leaves it as it is.
        std::string trimmed = trimTrailing(path);
        if (trimmed.size() == path.size() || budget.remaining == 0) return trimmed;
    }
    // The cuts: the path, then without one trailing non-ASCII character after another. Nothing
    // longer than PATH_MAX can exist, so those cuts are not asked about (the whole path is).
    std::vector<std::size_t> lengths{path.size()};
    std::size_t end = path.size();
    while (end > 0 && static_cast<unsigned char>(path[end - 1]) >= 0x80) {
        end -= decodeBefore(path, end).length;
        if (end <= PATH_MAX) lengths.push_back(end);
    }
    if (budget.remaining > 0) {
        --budget.remaining;
        ++budget.made;
        if (const auto found = lookup(path, lengths); found && *found < lengths.size()) {
            return std::string(path.substr(0, lengths[*found]));
        }
    }
    return trimTrailing(path.substr(0, end));
}

std::string resolvePath(std::string_view path, const PathExists& exists) {
    PathBudget budget;
    return resolvePath(path, lookupFrom(exists), budget);
}

PathLookup lookupFrom(PathExists exists) {
    return [exists = std::move(exists)](std::string_view path, std::span<const std::size_t> lengths) -> std::optional<std::size_t> {
        for (std::size_t k = 0; k < lengths.size(); ++k) {
            if (exists(std::string(path.substr(0, lengths[k])))) return k;
        }
        return std::nullopt;
    };
}

std::optional<std::size_t> lookUpPath(std::string_view path, std::span<const std::size_t> lengths) {
    if (lengths.empty()) return std::nullopt;
    // Every cut shares the folder up to the shortest cut's last "/".
    const std::size_t shortest = *std::min_element(lengths.begin(), lengths.end());
    const std::size_t slash = path.substr(0, shortest).rfind('/');
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string folder = expand(path.substr(0, slash + 1));
    if (folder.size() > PATH_MAX) return std::nullopt;
    const std::string_view names = path.substr(slash + 1);
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK);
    if (folderFd < 0) return std::nullopt;
    DIR* listing = ::fdopendir(folderFd);
    if (!listing) {
        ::close(folderFd);
        return std::nullopt;
    }
    // The cuts whose names the folder holds, by index; the folder itself is a cut of no name.
    std::vector<bool> held(lengths.size(), false);
    for (std::size_t k = 0; k < lengths.size(); ++k) held[k] = lengths[k] == slash + 1;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name(entry->d_name);
        if (name.empty() || names.substr(0, name.size()) != name) continue;
        for (std::size_t k = 0; k < lengths.size(); ++k) {
            if (lengths[k] == slash + 1 + name.size()) held[k] = true;
        }
    }
    std::optional<std::size_t> found;
    for (std::size_t k = 0; k < lengths.size() && !found; ++k) {
        if (!held[k]) continue;
        // A name that is a link counts only when it leads somewhere, as for any other check.
        const std::string name(names.substr(0, lengths[k] - slash - 1));
        struct stat status{};
        if (name.empty() || ::fstatat(::dirfd(listing), name.c_str(), &status, 0) == 0) found = k;
    }
    ::closedir(listing);
    return found;
}

std::string trimTrailing(std::string_view text) {
    static constexpr std::string_view kTrailing = ".,;:!?'\"]}*";
    const auto opens = static_cast<std::ptrdiff_t>(std::count(text.begin(), text.end(), '('));
    auto closes = static_cast<std::ptrdiff_t>(std::count(text.begin(), text.end(), ')'));
    std::size_t end = text.size();
    while (end > 0) {
        const char last = text[end - 1];
        if (kTrailing.find(last) != std::string_view::npos) {
            --end;
            continue;
        }
        if (last == ')' && opens < closes) {
            --end, --closes;
            continue;
        }
        break;
    }
    return std::string(text.substr(0, end));
}

}  // namespace qor::CardLinks
