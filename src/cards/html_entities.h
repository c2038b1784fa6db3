#pragma once

#include <string>
#include <string_view>

namespace qor {

/// The named and numeric character references of HTML, decoded to UTF-8: the renderer gets
/// entities from the Markdown parser as written and must show (and link) the characters they
/// stand for, escaped again by its own rules.
/// Queue: any (pure functions over a constant table).
namespace HtmlEntities {

/// The characters of one reference written "&name;", "&#123;" or "&#x7B;" (the "&" and ";"
/// included). A numeric reference to U+0000, a surrogate or a value past U+10FFFF gives U+FFFD;
/// an unknown name or anything else gives the text unchanged.
std::string decode(std::string_view reference);

}  // namespace HtmlEntities

}  // namespace qor
