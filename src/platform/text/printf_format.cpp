#include "platform/text/printf_format.h"

#include <fmt/format.h>

#include <cctype>
#include <charconv>
#include <cmath>

namespace qor::platform {

namespace {

struct Placeholder {
    std::size_t length = 0;   // bytes of the placeholder in the format
    char conversion = 0;      // '@', 'd', 'f', '%', or 0 for unknown
    int precision = -1;       // for 'f'
};

Placeholder parsePlaceholder(std::string_view format, std::size_t at) {
    // `format[at]` is '%'.
    Placeholder p;
    std::size_t i = at + 1;
    if (i >= format.size()) return p;
    if (format[i] == '%' || format[i] == '@') {
        p.conversion = format[i];
        p.length = i + 1 - at;
        return p;
    }
    if (format[i] == '.') {
        std::size_t digits = i + 1;
        while (digits < format.size() && std::isdigit(static_cast<unsigned char>(format[digits]))) ++digits;
        // Two digits cover every precision a text needs; a longer run is not a placeholder
        // (and could not be read as a number without overflowing).
        if (digits == i + 1 || digits - i - 1 > 2 || digits >= format.size() || format[digits] != 'f') return p;
        std::from_chars(format.data() + i + 1, format.data() + digits, p.precision);
        p.conversion = 'f';
        p.length = digits + 1 - at;
        return p;
    }
    std::size_t j = i;
    while (j < format.size() && format[j] == 'l') ++j;
    if (j - i > 2 || j >= format.size()) return p;
    if (format[j] == 'd' || format[j] == 'i' || format[j] == 'u') {
        p.conversion = 'd';
        p.length = j + 1 - at;
    } else if (format[j] == 'f' && j == i) {
        p.conversion = 'f';
        p.precision = 6;
        p.length = j + 1 - at;
    }
    return p;
}

std::string numberText(double value, int precision) {
    return fmt::format("{:.{}f}", value, precision < 0 ? 6 : precision);
}

// "%d" with a floating-point argument: its integer part; one out of the integer range (or not
// a number) cannot be converted, so it is printed without decimals instead.
std::string integerText(double value) {
    if (std::isfinite(value) && std::fabs(value) < 9.2e18) return std::to_string(static_cast<std::int64_t>(value));
    return fmt::format("{:.0f}", value);
}

// "%@" with a number prints it the way the platform prints an object: integers bare, others
// in their shortest round-trip form.
std::string objectText(const FormatArg& arg) {
    if (const auto* s = std::get_if<std::string>(&arg.value)) return *s;
    if (const auto* i = std::get_if<std::int64_t>(&arg.value)) return std::to_string(*i);
    return fmt::format("{}", std::get<double>(arg.value));
}

}  // namespace

std::string formatPrintf(std::string_view format, const FormatArg* args, std::size_t count) {
    std::string out;
    out.reserve(format.size() + 16);
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out.push_back(format[i]);
            continue;
        }
        const Placeholder p = parsePlaceholder(format, i);
        if (p.conversion == 0) {
            out.push_back('%');
            continue;
        }
        if (p.conversion == '%') {
            out.push_back('%');
            i += p.length - 1;
            continue;
        }
        if (next >= count) {  // no argument left: keep the placeholder visible
            out.append(format.substr(i, p.length));
            i += p.length - 1;
            continue;
        }
        const FormatArg& arg = args[next++];
        switch (p.conversion) {
            case '@':
                out += objectText(arg);
                break;
            case 'd':
                if (const auto* v = std::get_if<std::int64_t>(&arg.value)) out += std::to_string(*v);
                else if (const auto* d = std::get_if<double>(&arg.value)) out += integerText(*d);
                else out += std::get<std::string>(arg.value);
                break;
            case 'f':
                if (const auto* d = std::get_if<double>(&arg.value)) out += numberText(*d, p.precision);
                else if (const auto* v = std::get_if<std::int64_t>(&arg.value)) out += numberText(static_cast<double>(*v), p.precision);
                else out += std::get<std::string>(arg.value);
                break;
            default:
                break;
        }
        i += p.length - 1;
    }
    return out;
}

std::string formatPrintf(std::string_view format, std::initializer_list<FormatArg> args) {
    return formatPrintf(format, args.begin(), args.size());
}

std::vector<std::string> printfPlaceholders(std::string_view format) {
    std::vector<std::string> result;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') continue;
        const Placeholder p = parsePlaceholder(format, i);
        if (p.conversion == 0) {
            result.emplace_back("%");
            continue;
        }
        result.emplace_back(format.substr(i, p.length));
        i += p.length - 1;
    }
    return result;
}

}  // namespace qor::platform
