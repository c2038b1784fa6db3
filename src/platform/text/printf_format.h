#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qor::platform {

/// One argument of a printf-style text: a string, an integer or a floating-point number.
struct FormatArg {
    std::variant<std::string, std::int64_t, double> value;

    FormatArg(std::string_view s) : value(std::string(s)) {}
    FormatArg(const char* s) : value(std::string(s ? s : "")) {}
    FormatArg(const std::string& s) : value(s) {}
    FormatArg(int v) : value(static_cast<std::int64_t>(v)) {}
    FormatArg(long v) : value(static_cast<std::int64_t>(v)) {}
    FormatArg(long long v) : value(static_cast<std::int64_t>(v)) {}
    FormatArg(unsigned v) : value(static_cast<std::int64_t>(v)) {}
    FormatArg(unsigned long v) : value(static_cast<std::int64_t>(v)) {}
    FormatArg(unsigned long long v) : value(static_cast<std::int64_t>(v)) {}
    FormatArg(double v) : value(v) {}
    FormatArg(float v) : value(static_cast<double>(v)) {}
};

/// Fills a UI-string format: "%@" (string; a number is printed as its text), "%d"/"%ld"/"%lld"
/// (integer), "%f" and "%.Nf" (fixed, N decimals), "%%" (a percent sign). The decimal point is
/// always "." whatever the locale. Arguments are consumed in order and are never read as
/// formats themselves. A placeholder without an argument, or an unknown one, is written as is.
std::string formatPrintf(std::string_view format, std::initializer_list<FormatArg> args);
std::string formatPrintf(std::string_view format, const FormatArg* args, std::size_t count);

/// The placeholder sequence of a format ("%@", "%d", "%.6f", "%%" …), in order.
std::vector<std::string> printfPlaceholders(std::string_view format);

}  // namespace qor::platform
