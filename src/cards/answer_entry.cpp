/*
 * Builds the texts that name an answer in the recent-answers menu and maintains the history list
 * behind it. `menuTitle` joins the results of `cardTitle`, `shortTime` and the markdown headline,
 * while `pushHistory` returns a new list and leaves the given one untouched.
 */
#include "cards/answer_entry.h"

#include "cards/answer_markdown.h"
#include "settings/ui_strings.h"

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <chrono>
#include <memory>

namespace qor {

std::string AnswerEntry::menuTitle() const {
    std::string title;
    for (const std::string& part : {cardTitle(*this), shortTime(time), AnswerMarkdown::headline(markdown, 32)}) {
        // `shortTime` gives empty text when ICU supplies no format; skipping it here avoids a
        // doubled separator.
        if (part.empty()) continue;
        if (!title.empty()) title += " · ";
        title += part;
    }
    return title;
}

std::vector<AnswerEntry> AnswerStackModel::pushHistory(const std::vector<AnswerEntry>& history,
                                                       const AnswerEntry& entry) {
    std::vector<AnswerEntry> out;
    out.reserve(kHistoryLimit);
    out.push_back(entry);
    for (const AnswerEntry& old : history) {
        // The new entry counts towards the limit, so the oldest of 20 others drops out. An entry
        // already in the list just moves to the front.
        if (out.size() >= kHistoryLimit) break;
        if (old.id != entry.id) out.push_back(old);
    }
    return out;
}

std::string cardTitle(const AnswerEntry& entry) { return entry.project.empty() ? "Claude" : entry.project; }

std::string shortTime(platform::WallTime time) {
    const icu::Locale locale(std::string(UIStrings::uiLanguage()).c_str());
    std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, locale));
    if (!format) return {};
    // ICU's `UDate` is a double holding milliseconds since the Unix epoch.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
    icu::UnicodeString text;
    format->format(static_cast<UDate>(ms), text);
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace qor
