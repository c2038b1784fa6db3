#pragma once

#include "cards_ui/answer_card_module.h"

#include <memory>

namespace qor {

/// Makes answer cards through the card module, loading it the first time a card is asked for.
/// A build that links the card windows in (the tests) uses them directly. Nothing when the
/// module cannot be loaded (logged once): the answer then waits in the card history.
/// Queue: main.
std::unique_ptr<StackCard> makeAnswerCard(AnswerCardRequest request);

}  // namespace qor
