#pragma once

#include "agent/answer_card_style.h"
#include "cards/answer_entry.h"
#include "cards/stack_card.h"

// The answer card's window is the one part of the application that needs the web engine, and
// the engine is heavy to have in a process: its libraries alone are some 25 MB resident once
// loaded, which the idle capture's every wake-up pays for on some machines. So the card
// windows live in a module of their own ("libqor_cards_web.so"), loaded when the first card
// opens; the application reaches them through this one entry.

namespace qor {

/// What a card is made from.
struct AnswerCardRequest {
    AnswerEntry entry;
    double width = 400;
    AnswerCardStyle style;
    bool reduceMotion = false;
};

}  // namespace qor

/// The card for `request` (the caller owns it). The module's file name and this entry's name
/// are what the application looks for.
extern "C" qor::StackCard* qor_make_answer_card(qor::AnswerCardRequest* request);

namespace qor {

inline constexpr const char* kAnswerCardModuleFile = "libqor_cards_web.so";
inline constexpr const char* kAnswerCardModuleEntry = "qor_make_answer_card";

}  // namespace qor
