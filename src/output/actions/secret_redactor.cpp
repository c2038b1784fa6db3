#include "output/actions/secret_redactor.h"

#include "platform/text/regex.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace qor::SecretRedactor {

namespace {

struct Rule {
    platform::Regex pattern;
    std::string_view replacement;
};

struct Rules {
    std::vector<Rule> rules;
    platform::Regex base64Candidate;
};

const Rules& compiled() {
    // Built once; never destroyed on purpose (captures may run while the process exits).
    static const Rules* const instance = [] {
        using platform::Regex;
        struct Source {
            const char* pattern;
            unsigned flags;
            std::string_view replacement;
        };
        const Source sources[] = {
            // A key named like a secret, then ":" or "=", then a value. The key may carry a
            // prefix joined by "_" or "-" (DB_PASSWORD, GITHUB_TOKEN, aws_secret_access_key),
            // as environment files and shell exports name them, and may be quoted, as in JSON.
            {R"(\b((?:[A-Za-z0-9]+[_-])*(?:password|passwd|pwd|passphrase|token|secret|api[_-]?key|access[_-]?key|auth)[A-Za-z0-9_-]*)(['"]?\s*[:=]\s*)(['"]?)[^\s'"]+)",
             Regex::caseInsensitive, "$1$2$3[가림]"},
            // "secret" followed by blanks and a value (not an assignment).
            {R"(\b(secret)(\s+)(?![:=])(['"]?)[^\s'"]+)", Regex::caseInsensitive, "$1$2$3[가림]"},
            // A JSON Web Token: "eyJ" encodes the opening `{"` of its header.
            {R"(eyJ[A-Za-z0-9_-]{6,}(?:\.[A-Za-z0-9_-]+){0,2})", Regex::none, "[가림]"},
            // Cloud AI service secret keys.
            {R"(\bsk-[A-Za-z0-9_-]{8,})", Regex::none, "[가림]"},
            // GitHub personal, OAuth, server-to-server, user-to-server and refresh tokens.
            {R"(\bgh[posur]_[A-Za-z0-9]{16,})", Regex::none, "[가림]"},
            // GitHub fine-grained personal access tokens.
            {R"(\bgithub_pat_[A-Za-z0-9_]{20,})", Regex::none, "[가림]"},
            // AWS access key ids, long-term and temporary.
            {R"(\b(?:AKIA|ASIA)[0-9A-Z]{16}\b)", Regex::none, "[가림]"},
            // Slack bot, user, app-level, refresh, workspace and configuration tokens.
            {R"(\bxox[abprse]-[A-Za-z0-9-]{10,})", Regex::none, "[가림]"},
            // Hexadecimal digests and keys of 32 digits or more.
            {R"(\b[0-9A-Fa-f]{32,}\b)", Regex::none, "[가림]"},
        };
        auto* built = new Rules{{}, *Regex::compile(R"([A-Za-z0-9+/_\-]{32,}={0,2})")};
        for (const Source& source : sources) {
            // A rule that does not compile is left out (the compiler has logged it).
            if (auto pattern = Regex::compile(source.pattern, source.flags)) {
                built->rules.push_back({std::move(*pattern), source.replacement});
            }
        }
        return built;
    }();
    return *instance;
}

/// A Base64-like run is masked when it mixes digits, upper- and lower-case letters and is not
/// a path (fewer than three "/").
bool looksLikeSecret(std::string_view run) {
    const auto has = [run](auto predicate) { return std::any_of(run.begin(), run.end(), predicate); };
    const bool digit = has([](char c) { return c >= '0' && c <= '9'; });
    const bool upper = has([](char c) { return c >= 'A' && c <= 'Z'; });
    const bool lower = has([](char c) { return c >= 'a' && c <= 'z'; });
    return digit && upper && lower && std::count(run.begin(), run.end(), '/') < 3;
}

}  // namespace

std::string redact(std::string_view text) {
    const Rules& rules = compiled();
    std::string masked(text);
    for (const Rule& rule : rules.rules) masked = rule.pattern.replaceAll(masked, rule.replacement);

    const auto runs = rules.base64Candidate.allMatches(masked);
    if (runs.empty()) return masked;
    std::string result;
    result.reserve(masked.size());
    std::size_t copied = 0;
    for (const platform::Regex::Match& run : runs) {
        const platform::Regex::Group& whole = run[0];
        if (!looksLikeSecret(whole.text)) continue;
        result.append(masked, copied, whole.begin - copied);
        result.append(kMask);
        copied = whole.end;
    }
    result.append(masked, copied, std::string::npos);
    return result;
}

}  // namespace qor::SecretRedactor
