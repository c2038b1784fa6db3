#pragma once

#include <optional>
#include <string>

namespace qor {

/// The sentence spoken when an agent waits for the user: the user's template with
/// "{project}", "{result}" and "{request}" filled in, or the interface language's default.
/// Queue: any (pure functions).
namespace AgentPhrase {

/// The filled template with blanks collapsed; nullopt for a blank template or one that
/// renders to nothing readable (no letter, mark or number).
std::optional<std::string> render(const std::string& templateText, const std::string& project,
                                  const std::string& result, const std::string& request);
/// `render`, else "<project> needs your attention." in the interface language.
std::string needsInput(const std::string& templateText, const std::string& project, const std::string& result,
                       const std::string& request);
/// The default sentence written as a template ("{project} needs your attention.").
std::string defaultNeedsTemplate();

}  // namespace AgentPhrase

}  // namespace qor
