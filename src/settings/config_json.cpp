#include "settings/config_json.h"

#include <nlohmann/json.hpp>

#include <vector>

namespace qor::ConfigJSON {

namespace {

using json = nlohmann::json;

// Marks a string that stands for something else. Every string read from a file that happens to
// begin with it is marked too ("s"), so a marked prefix in the output is always ours; a wide
// integer literal is "n" followed by its digits.
constexpr std::string_view kMarker = "\x01qor-raw:";
// How the marker looks inside dumped text: control characters are written as \u00XX.
constexpr std::string_view kDumpedMarker = "\\u0001qor-raw:";

std::string marked(char kind, std::string_view text) {
    std::string out(kMarker);
    out += kind;
    out += text;
    return out;
}

// Only a sign and digits. The reader hands over its token with the C locale's decimal point
// put in, so under a comma locale a fraction arrives as "1,5": looking for a "." would take it
// for an integer and write it back as the invalid number 1,5.
bool isIntegerLiteral(const std::string& text) {
    const std::size_t digits = !text.empty() && text.front() == '-' ? 1 : 0;
    return text.size() > digits && text.find_first_not_of("0123456789", digits) == std::string::npos;
}

/// Builds the value like the library's own builder, but bounded in depth and, when asked, with
/// wide integers and marker-prefixed strings kept as marked strings.
class Builder final : public nlohmann::json_sax<json> {
public:
    Builder(json& root, WideIntegers wide) : root(root), keepExact(wide == WideIntegers::keepExact) {}

    std::string failure;

    bool null() override { return add(json(nullptr)); }
    bool boolean(bool value) override { return add(json(value)); }
    bool number_integer(number_integer_t value) override { return add(json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return add(json(value)); }
    bool number_float(number_float_t value, const string_t& text) override {
        if (keepExact && isIntegerLiteral(text)) return add(json(marked('n', text)));
        return add(json(value));
    }
    bool string(string_t& value) override {
        if (keepExact && std::string_view(value).starts_with(kMarker)) {
            return add(json(marked('s', value)));
        }
        return add(json(std::move(value)));
    }
    bool binary(binary_t&) override { return add(json(nullptr)); }
    bool start_object(std::size_t) override { return open(json::object()); }
    bool key(string_t& name) override {
        const bool markedAlready = keepExact && std::string_view(name).starts_with(kMarker);
        pendingKey = markedAlready ? marked('s', name) : std::move(name);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(json::array()); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception&) override {
        if (failure.empty()) failure = "JSON 형식이 아닙니다(위치 " + std::to_string(position) + ")";
        return false;
    }

private:
    json* place(json value) {
        if (stack.empty()) {
            root = std::move(value);
            return &root;
        }
        json& parent = *stack.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        json& slot = parent[pendingKey];
        slot = std::move(value);
        return &slot;
    }
    bool add(json value) {
        place(std::move(value));
        return true;
    }
    bool open(json container) {
        if (stack.size() >= kMaxDepth) {
            failure = "JSON 값의 중첩이 너무 깊습니다(" + std::to_string(kMaxDepth) + "단계 초과)";
            return false;
        }
        stack.push_back(place(std::move(container)));
        return true;
    }
    bool close() {
        stack.pop_back();
        return true;
    }

    json& root;
    const bool keepExact;
    std::vector<json*> stack;
    std::string pendingKey;
};

/// Turns the marked strings of dumped text back into what they stand for.
std::string restoreMarked(std::string text) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find(kDumpedMarker); at != std::string::npos;
         at = text.find(kDumpedMarker, at + 1)) {
        // Only a marker right after a string's opening quote is ours (one inside a string is
        // preceded by other characters); the quote itself must not be escaped.
        if (at == 0 || text[at - 1] != '"') continue;
        std::size_t backslashes = 0;
        for (std::size_t i = at - 1; i > 0 && text[i - 1] == '\\'; --i) ++backslashes;
        if (backslashes % 2 == 1) continue;
        const std::size_t kindAt = at + kDumpedMarker.size();
        if (kindAt >= text.size()) break;
        if (text[kindAt] == 'n') {
            const std::size_t close = text.find('"', kindAt);
            if (close == std::string::npos) break;
            out.append(text, from, at - 1 - from);  // drops the opening quote
            out.append(text, kindAt + 1, close - kindAt - 1);
            from = close + 1;
        } else if (text[kindAt] == 's') {
            out.append(text, from, at - from);  // keeps the opening quote
            from = kindAt + 1;
        }
    }
    out.append(text, from, std::string::npos);
    return out;
}

}  // namespace

std::optional<nlohmann::json> parse(std::string_view text, WideIntegers wide, std::string* error) {
    json root;
    Builder builder(root, wide);
    const bool ok = json::sax_parse(text, &builder, json::input_format_t::json, /*strict=*/true);
    if (!ok) {
        if (error) *error = builder.failure.empty() ? std::string("JSON 형식이 아닙니다") : builder.failure;
        return std::nullopt;
    }
    return root;
}

std::string dump(const nlohmann::json& value) {
    return restoreMarked(value.dump(2, ' ', false, json::error_handler_t::replace));
}

}  // namespace qor::ConfigJSON
