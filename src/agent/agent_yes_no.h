#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qor {

/// A spoken answer to a permission prompt.
enum class AgentYesNo { allow, deny, unclear };

/// Reads a recognised Korean or English answer as allow, deny or unclear. Any sign of refusal
/// wins over consent, an answer with both is unclear, and a hesitation or a negated consent
/// ("I'm not sure", "not okay", "안 좋아") never reads as permission; nor does an answer of
/// nothing but fillers of hesitation of any of the 21 interface languages ("어…", "um…",
/// "えーと", "euh"), though some of them ("어") alone are also a yes.
/// Queue: any (pure functions).
namespace AgentYesNoClassifier {

AgentYesNo classify(std::string_view text);
/// Whether the text holds a sign of refusal (the deny test of `classify`, on its own).
bool refuses(std::string_view text);
/// Letters and digits only, in order (white space, punctuation and symbols dropped).
std::string squash(std::string_view text);
/// The lower-cased text split at every character that is not a letter or digit.
std::vector<std::string> words(std::string_view text);

}  // namespace AgentYesNoClassifier

const char* rawValue(AgentYesNo answer);

}  // namespace qor
