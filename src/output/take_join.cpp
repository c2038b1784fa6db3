#include "output/take_join.h"

#include "output/text_typer.h"
#include "platform/text/text.h"

#include <algorithm>

namespace qor {

namespace {

// The first code point of a text; 0 for an empty one.
char32_t firstScalar(std::string_view text) {
    if (text.empty()) return 0;
    const std::u32string scalars = platform::Text::toUtf32(platform::Text::graphemePrefix(text, 1));
    return scalars.empty() ? 0 : scalars.front();
}

// Marks that hug the word before them: a take that opens with one goes on without a blank.
bool hugsWordBefore(char32_t c) {
    switch (c) {
        case U',': case U'.': case U';': case U':': case U'!': case U'?': case U')': case U']':
        case U'}': case U'%': case U'\'': case U'\u2019': case U'\u201D': case U'\u00BB': case U'\u2026':
        case U'\u3001': case U'\u3002': case U'\uFF0C': case U'\uFF0E': case U'\uFF01': case U'\uFF1F':
        case U'\uFF1A': case U'\uFF1B': case U'\uFF09': case U'\u300D': case U'\u300F': case U'\u3011':
            return true;
        default: return false;
    }
}

// Marks that open what follows them: no blank after one.
bool opensWordAfter(char32_t c) {
    switch (c) {
        case U'(': case U'[': case U'{': case U'\u201C': case U'\u2018': case U'\u00AB': case U'\u00BF':
        case U'\u00A1': case U'/':
            return true;
        default: return false;
    }
}

}  // namespace

namespace TakeJoin {

bool needsBlank(std::string_view lastCharacter, std::string_view text) {
    const char32_t before = firstScalar(lastCharacter);
    const char32_t after = firstScalar(text);
    if (before == 0 || after == 0) return false;
    if (platform::Text::isWhitespace(before) || platform::Text::isWhitespace(after)) return false;
    if (hugsWordBefore(after) || opensWordAfter(before)) return false;
    return !platform::Text::isWrittenWithoutBlanks(before) && !platform::Text::isWrittenWithoutBlanks(after);
}

}  // namespace TakeJoin

LastTake::LastTake(std::shared_ptr<TextTyper> typer) : typer(std::move(typer)) {}

void LastTake::noteFieldActivity(double uptime) {
    std::lock_guard guard(lock);
    activity = std::max(activity, uptime);
}

void LastTake::noteActivation(const std::optional<std::string>& front, double uptime) {
    std::lock_guard guard(lock);
    if (anyInFront) activity = std::max(activity, uptime);
    else if (!entry.application && entry.uptime > 0 && entry.uptime <= uptime) entry.application = front;
    anyInFront = front.has_value();
}

double LastTake::fieldActivityUptime() const {
    // The typer's clock is read outside the lock: never two locks at once.
    const double lastReturn = typer ? typer->lastReturnUptime() : 0;
    std::lock_guard guard(lock);
    return std::max(activity, lastReturn);
}

LastTake::Entry LastTake::current() const {
    std::lock_guard guard(lock);
    return entry;
}

std::uint64_t LastTake::note(Entry next) {
    std::lock_guard guard(lock);
    entryBefore = std::move(entry);
    entry = std::move(next);
    return ++marks;
}

void LastTake::withdraw(std::uint64_t mark) {
    std::lock_guard guard(lock);
    if (mark != marks) return;
    entry = entryBefore;
    ++marks;
}

bool LastTake::blankBefore(const std::optional<std::string>& inFront, std::string_view text) const {
    const Entry last = current();
    if (!last.application || last.application != inFront) return false;
    // A key of the user, another application or a Return since the last take's last event may
    // have moved the caret, typed a blank or sent the field: it is not known to end with that
    // take's text.
    const double other = fieldActivityUptime();
    if (other > 0 && other >= last.uptime) return false;
    return TakeJoin::needsBlank(last.lastCharacter, text);
}

}  // namespace qor
