/*
 * Turns the model catalog, the system voices and the discovery result into the rows of the voice
 * pop-up, and maps a saved choice back to a row and to the model button. Selectable rows carry the
 * string to be saved, while captions and information rows carry none, which is how selectedIndex
 * passes over them. Model rows take their state from the same kind of test function that routing
 * uses.
 */
#include "tts/tts_voice_list.h"

#include "settings/host_texts.h"
#include "settings/ui_strings.h"
#include "tts/file_size_text.h"

#include <charconv>
#include <cmath>

namespace qor {

namespace {

// Makes a readable name from an identifier of one letter and a number: "F3" becomes ttsFemaleFmt
// with "3", and any other first letter uses ttsMaleFmt. Everything after the letter must parse as
// a number, so "F3b" or a plain name comes back unchanged.
std::string voiceName(const std::string& voice) {
    if (voice.size() < 2) return voice;
    const std::string digits = voice.substr(1);
    int number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    if (error != std::errc() || end != digits.data() + digits.size()) return voice;
    return UIStrings::t(voice.front() == 'F' ? LKey::ttsFemaleFmt : LKey::ttsMaleFmt, std::to_string(number));
}

// For qwen3tts the title shows the quality label in place of the voice, so the voice is found only
// in the row's saved string.
std::string modelTitle(const TTSModelSpec& spec, const std::string& voice) {
    const std::string detail = spec.kind == TTSEngineKind::qwen3tts ? UIStrings::t(LKey::ttsHighQuality) : voiceName(voice);
    return spec.title + " · " + detail;
}

// The text shown in brackets after a model's title, or nullopt when the model is on disk or loaded
// and needs no remark. The language test comes first, so even a loaded model is marked when it
// cannot speak `lang`.
std::optional<std::string> stateTag(const TTSModelState& state, const TTSModelSpec& spec, std::string_view lang) {
    if (!spec.languages.contains(std::string(lang))) return UIStrings::t(LKey::ttsSystemOnlyLang);
    switch (state.phase) {
        case TTSModelState::Phase::downloading: {
            // Progress is a fraction: 0.125 becomes 12.5 and is shown as "13%".
            const long percent = std::lround(state.progress * 100.0);  // halves away from zero
            return UIStrings::t(LKey::ttsDownloadingFmt, std::to_string(percent) + "%");
        }
        case TTSModelState::Phase::failed: return UIStrings::t(LKey::ttsFailed);
        case TTSModelState::Phase::notOnDisk: return FileSizeText::megabytesOrGigabytes(spec.approxBytes);
        case TTSModelState::Phase::onDisk:
        case TTSModelState::Phase::loaded: return std::nullopt;
    }
    return std::nullopt;
}

TTSListEntry item(std::string title, std::string saved) { return {TTSListEntry::Kind::item, std::move(title), std::move(saved)}; }
TTSListEntry header(LKey key) { return {TTSListEntry::Kind::header, UIStrings::t(key), std::nullopt}; }

// The saved form is the engine's raw value, a colon and the voice. The colon stays when the voice
// is empty.
std::string savedModel(TTSEngineKind kind, const std::string& voice) { return std::string(rawValue(kind)) + ":" + voice; }

}  // namespace

std::vector<TTSListEntry> TTSVoiceList::build(std::string_view lang, const std::vector<AgentVoiceInfo>& systemVoices,
                                              const TTSRouter::StateTest& state, const TTSDiscoveryResult& discovery) {
    std::vector<TTSListEntry> found;
    for (const TTSFoundModel& model : discovery.models) {
        const auto spec = TTSCatalog::spec(model.kind);
        if (!spec) continue;
        // A found model gets one row, for its first catalog voice, whereas the models group below
        // lists every voice.
        const std::string voice = spec->voices.empty() ? std::string() : spec->voices.front();
        found.push_back(item(modelTitle(*spec, voice) + " (" + UIStrings::t(LKey::ttsReadyHere) + ")",
                             savedModel(model.kind, voice)));
    }
    for (const TTSFoundServer& server : discovery.servers) {
        const std::string where = std::string(TTSDiscovery::kLoopbackHost) + ":" + std::to_string(server.port);
        // Servers are shown for information only: without a saved string the row cannot match a
        // saved choice.
        found.push_back({TTSListEntry::Kind::info, UIStrings::t(LKey::ttsServerFoundFmt, server.name + " (" + where + ")"),
                         std::nullopt});
    }
    std::vector<TTSListEntry> rows;
    if (!found.empty()) {
        rows.push_back(header(HostTexts::forHost(LKey::ttsGroupFound)));
        rows.insert(rows.end(), found.begin(), found.end());
    }
    // The empty saved string stands for the automatic choice, and selectedIndex falls back to this
    // row.
    rows.push_back(item(UIStrings::t(LKey::agentVoiceAuto), ""));

    // Collected apart from `rows` so that the caption is added only if a voice is left after the
    // old families are skipped.
    std::vector<TTSListEntry> system;
    const std::string premium = UIStrings::t(LKey::agentVoicePremium);
    const std::string enhanced = UIStrings::t(LKey::agentVoiceEnhanced);
    for (const AgentVoiceInfo& voice : AgentVoicePick::voices(AgentVoicePick::voiceLanguage(lang), systemVoices)) {
        if (AgentVoicePick::isOldFamily(voice.id)) continue;
        system.push_back(item(AgentVoicePick::displayName(voice, premium, enhanced), voice.id));
    }
    if (!system.empty()) {
        rows.push_back(header(LKey::ttsGroupSystem));
        rows.insert(rows.end(), system.begin(), system.end());
    }

    rows.push_back(header(LKey::ttsGroupModels));
    for (const TTSModelSpec& spec : TTSCatalog::models()) {
        const TTSModelState readiness = state ? state(spec.kind) : TTSModelState::notOnDisk();
        // One tag serves all voices of a model, because state and languages belong to the model. A
        // model that lists no voices adds no row.
        const std::optional<std::string> tag = stateTag(readiness, spec, lang);
        for (const std::string& voice : spec.voices) {
            std::string title = modelTitle(spec, voice);
            if (tag) title += " (" + *tag + ")";
            rows.push_back(item(std::move(title), savedModel(spec.kind, voice)));
        }
    }
    return rows;
}

std::size_t TTSVoiceList::selectedIndex(std::string_view saved, const std::vector<TTSListEntry>& entries) {
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The same saved string can occur twice, once in the found group and once among the
        // catalog models. The first match wins, so the found row is the one selected.
        if (entries[i].saved && *entries[i].saved == saved) return i;
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].saved && entries[i].saved->empty()) return i;
    }
    // Reached only when no row is saved as "". It is also the result for an empty list, so a
    // caller must not index with it unchecked.
    return 0;
}

std::optional<TTSVoiceList::Action> TTSVoiceList::action(const TTSChoice& choice, const TTSModelState& state,
                                                         std::int64_t diskBytes) {
    if (choice.kind != TTSChoice::Kind::model) return std::nullopt;
    const auto spec = TTSCatalog::spec(choice.engine);
    if (!spec) return std::nullopt;
    switch (state.phase) {
        case TTSModelState::Phase::downloading: return Action::cancel();
        case TTSModelState::Phase::failed:
        // A failed download is offered again like a missing one, with the approximate catalog
        // size, whereas deleting shows the bytes measured on disk.
        case TTSModelState::Phase::notOnDisk: return Action::download(FileSizeText::megabytesOrGigabytes(spec->approxBytes));
        case TTSModelState::Phase::onDisk:
        case TTSModelState::Phase::loaded:
            if (diskBytes < 1) return std::nullopt;
            return Action::deleteFiles(FileSizeText::megabytesOrGigabytes(diskBytes));
    }
    return std::nullopt;
}

}  // namespace qor
