/*
 * Chooses the system message that tells the chat model how to rewrite a dictation. The fixed
 * prompts demand the bare result, because the reply's content is used as the text itself and a
 * label or explanation would end up in it.
 */
#include "dictation/engines/polish_prompt.h"

#include "platform/text/text.h"

namespace qor {

std::string PolishPrompt::system(PolishPreset preset, std::string_view custom) {
    switch (preset) {
    case PolishPreset::grammar:
        return "You are a text corrector for dictated speech. Fix only grammar, spelling, and punctuation. Do not "
               "change the meaning, tone, or wording. Keep the original language of the input. Output only the "
               "corrected text, with no explanations, labels, or quotation marks.";
    case PolishPreset::format:
        return "You are a text formatter for dictated speech. Reorganize the text into clean paragraphs and bullet "
               "lists where it improves readability. Do not add, remove, or change any information. Keep the original "
               "language of the input. Output only the formatted text, with no explanations, labels, or quotation "
               "marks.";
    case PolishPreset::translate:
        // Unlike the two prompts above, which keep the input's language, this one has English as
        // its fixed target.
        return "You are a translator. Translate the dictated text into natural, fluent English. Output only the "
               "translation, with no explanations, labels, or quotation marks.";
    // A blank instruction becomes an empty string, on which PolishEngine::polish skips the
    // request.
    case PolishPreset::custom: return platform::Text::trim(custom);
    }
    return {};
}

}  // namespace qor
