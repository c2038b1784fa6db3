// The highlight half of the answer card: the page's highlighter, the selection it posts, the
// stored highlights painted again, and the highlight menu.
#include "cards_ui/answer_card.h"

#include "cards/card_composer.h"
#include "cards/card_highlight_math.h"
#include "cards/card_highlight_script.h"
#include "cards_ui/answer_card_web_view.h"
#include "cards_ui/card_highlight_proxy.h"
#include "cards_ui/card_menu_item.h"
#include "platform/clock/clock.h"
#include "platform/text/text.h"
#include "settings/log_line.h"
#include "settings/ui_strings.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QUuid>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>

#include <fmt/format.h>

#include <algorithm>

namespace qor {

namespace {

std::string decimal(double value) { return fmt::format("{:.3f}", value); }

}  // namespace

// Adds the script to the page's collection, from which the engine runs it in each document loaded
// afterwards; a document already open does not get it.
std::unique_ptr<CardHighlightProxy> AnswerCard::installHighlight(AnswerCardWebView& view) {
    const std::string_view source = CardHighlightScript::source();
    QWebEngineScript script;
    script.setName(QStringLiteral("qor-highlight"));
    script.setSourceCode(QString::fromUtf8(source.data(), static_cast<qsizetype>(source.size())));
    script.setInjectionPoint(QWebEngineScript::DocumentReady);
    // Globals made in this world are hidden from the page's own scripts, so code that uses
    // window.__shl has to run in the same world.
    script.setWorldId(QWebEngineScript::ApplicationWorld);
    script.setRunsOnSubFrames(false);
    view.cardPage().scripts().insert(script);
    return std::make_unique<CardHighlightProxy>();
}

// The result arrives later, perhaps after the card is gone: `lifetime` is watched weakly and a
// late result is dropped. An empty `done` is fine for calls made only for their effect.
void AnswerCard::evalHL(const std::string& js, std::function<void(const QVariant&)> done) {
    std::weak_ptr<int> alive = lifetime;
    web->evaluate(js, [alive, done = std::move(done)](const QVariant& value) {
        if (!alive.expired() && done) done(value);
    });
}

void AnswerCard::reapplyHighlights() {
    const std::vector<CardScrap> scraps = highlightSource();
    if (scraps.empty()) return;
    // Ending in `.length` makes the script's result a plain number instead of a list of page
    // objects.
    evalHL("window.__shl.apply(" + CardHighlightMath::applyJSON(scraps) + ").length");
}

void AnswerCard::selectionReleased(const std::string& msg, std::int64_t start, std::int64_t end,
                                   const std::string& text, const std::string& copied) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->clear();
        clipboard->setText(QString::fromStdString(copied));
    }
    showToast(UIStrings::t(LKey::cardCopied));
    CardScrap scrap;
    // Upper case without braces; the page and the menu's callbacks find the highlight again by
    // this id.
    scrap.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
    scrap.session = current.key;
    scrap.project = cardTitle(current);
    scrap.time = platform::wallNow();
    scrap.msg = msg;
    scrap.start = start;
    scrap.end = end;
    scrap.text = text;
    // Ranges are half-open, so touching ones both stay: an old 10–20 is removed for a new 15–25
    // but kept for a new 20–30. This takes the old mark off the page only; `onScrapRemove` is not
    // called.
    for (const CardScrap& old : highlightSource()) {
        if (old.msg == msg && old.start < end && start < old.end) {
            evalHL("window.__shl.remove(" + CardHighlightMath::jsString(old.id) + ")");
        }
    }
    // The selection is cleared once the highlight is applied; the closing 1 is just a simple value
    // for the script to return.
    evalHL("window.__shl.apply(" + CardHighlightMath::applyJSON({scrap}) + "); getSelection().removeAllRanges(); 1");
    // Only the length goes to the log, never the copied text.
    logLine(fmt::format("카드 형광펜·복사: {}자", platform::Text::graphemeCount(copied)));
    if (onScrap) onScrap(scrap);
}

void AnswerCard::highlightID(platform::Point pagePoint, std::function<void(std::optional<std::string>)> done) {
    // The page may be asked before the highlight script has run; the test then yields null instead
    // of an error.
    evalHL("window.__shl ? window.__shl.at(" + decimal(pagePoint.x) + "," + decimal(pagePoint.y) + ") : null",
           [done = std::move(done)](const QVariant& value) {
               if (!done) return;
               // Only a string counts as an id; null or a failed script reports no highlight.
               if (value.typeId() == QMetaType::QString) {
                   done(value.toString().toStdString());
                   return;
               }
               done(std::nullopt);
           });
}

void AnswerCard::showHighlightMenu(const std::string& id, platform::Point at) {
    const std::vector<CardScrap> scraps = highlightSource();
    const auto found = std::find_if(scraps.begin(), scraps.end(), [&](const CardScrap& s) { return s.id == id; });
    if (found == scraps.end()) return;
    // Copied out now because `found` points into the local list, which is gone by the time an item
    // is chosen.
    const std::string quoted = CardComposer::quote(found->text);
    std::weak_ptr<int> alive = lifetime;
    // popup() returns at once, so the menu must outlive this call as a member. Opening another
    // destroys the previous menu together with its items.
    hlMenu = std::make_unique<QMenu>();
    hlMenu->addAction(new CardMenuItem(UIStrings::t(LKey::cardHighlightToInput), canTakeInput(),
                                       [this, alive, quoted] {
                                           if (alive.expired()) return;
                                           insertInput(quoted);
                                           focusInput();
                                       },
                                       hlMenu.get()));
    hlMenu->addAction(new CardMenuItem(UIStrings::t(LKey::cardHighlightRemove), true,
                                       [this, alive, id] {
                                           if (alive.expired()) return;
                                           evalHL("window.__shl.remove(" + CardHighlightMath::jsString(id) + ")");
                                           if (onScrapRemove) onScrapRemove(id);
                                       },
                                       hlMenu.get()));
    // Card points grow upwards and Qt's downwards: in a background 300 high, y 40 becomes 260.
    const QPoint inRoot(static_cast<int>(at.x), static_cast<int>(background().height() - at.y));
    hlMenu->popup(background().mapToGlobal(inRoot));
}

void AnswerCard::scrollToHighlight(const std::string& id) {
    evalHL("window.__shl.scrollTo(" + CardHighlightMath::jsString(id) + ")");
}

}  // namespace qor
