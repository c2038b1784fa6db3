// AnswerCard: loading the page, its failure text and measuring its height.
#include "cards_ui/answer_card.h"

#include "cards/answer_card_page.h"
#include "cards/answer_markdown.h"
#include "cards/card_live_section.h"
#include "cards/card_live_thread.h"
#include "cards/card_thread_section.h"
#include "cards_ui/answer_card_web_view.h"
#include "cards_ui/card_reply_fx_view.h"
#include "settings/log_line.h"
#include "settings/ui_strings.h"

#include <fmt/format.h>

#include <QVariant>

#include <algorithm>
#include <cmath>

namespace qor {

void AnswerCard::load() {
    const std::string& bodyHTML = current.threadHTML ? *current.threadHTML : current.html;
    document = AnswerCardPage::document(bodyHTML + CardLiveThread::section(liveSection->liveHTML()), pageStyle(),
                                        current.thread != nullptr);
    ++loadGeneration;
    showingLoadFailure = false;
    loadInFlight = true;
    if (!web->loadDocument(document)) showLoadFailure();
}

void AnswerCard::pageLoadFinished(bool ok) {
    // Only the end of a load we started counts: a refused navigation ends nothing of ours.
    if (!loadInFlight) return;
    loadInFlight = false;
    if (!ok && !showingLoadFailure) {
        logLine(fmt::format("답변 카드: 페이지를 불러오지 못함({}바이트)", document.size()));
        showLoadFailure();
        return;
    }
    const std::uint64_t generation = loadGeneration;
    std::weak_ptr<int> alive = lifetime;
    // Every page opens at the heading of its newest answer (a thread's, not its oldest turn),
    // held there before the live section's first push can move it.
    if (!showingLoadFailure) web->evaluate(std::string(CardThreadSection::kOpeningPositionScript), [](const QVariant&) {});
    web->evaluate(std::string(AnswerCardPage::kContentHeightScript), [this, alive, generation](const QVariant& v) {
        if (alive.expired() || generation != loadGeneration) return;
        measured(v);
    });
}

void AnswerCard::showLoadFailure() {
    ++loadGeneration;
    showingLoadFailure = true;
    loadInFlight = true;
    // With the live section, as every page has it: the page measures the same before and after
    // the section's first update.
    const std::string text = "<p>" + AnswerMarkdown::escape(UIStrings::t(LKey::cardPageLoadFailed)) + "</p>" +
                             CardLiveThread::section(liveSection->liveHTML());
    // A few hundred bytes: always the in-memory load, which cannot fail to start.
    (void)web->loadDocument(AnswerCardPage::document(text, pageStyle(), false));
}

void AnswerCard::measured(const QVariant& value) {
    bool isNumber = false;
    double height = value.toDouble(&isNumber);
    if (!isNumber || !std::isfinite(height) || value.typeId() == QMetaType::QString) height = kFallbackBody;
    body = std::min(std::ceil(height) + 1 + 8, maxBodyHeight);
    const bool wasLoaded = isPageLoaded;
    isPageLoaded = true;
    requestResize();
    if (!wasLoaded && onLoaded) onLoaded(*this);
    reapplyHighlights();
    liveSection->pageDidLoad();
    if (fxView->isDesaturated()) fxView->onDesaturate(true);
}

}  // namespace qor
