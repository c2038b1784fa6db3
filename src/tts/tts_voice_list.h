#pragma once

#include "tts/agent_voice_pick.h"
#include "tts/tts_catalog.h"
#include "tts/tts_discovery.h"
#include "tts/tts_router.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qor {

/// One row of the agent voice pop-up: a group caption, a selectable voice carrying the saved
/// choice string it stands for, or a line of information.
struct TTSListEntry {
    enum class Kind { header, item, info };
    Kind kind = Kind::item;
    std::string title;
    std::optional<std::string> saved;  // items only

    bool operator==(const TTSListEntry&) const = default;
};

/// The rows of the agent voice pop-up as plain values, in the interface language.
/// Queue: any (pure functions).
namespace TTSVoiceList {

/// What the pane's model button does for the selected model choice.
struct Action {
    enum class Kind { download, deleteFiles, cancel };  // `delete` in the pane's vocabulary
    Kind kind = Kind::download;
    std::string size;  // download: the download size; delete: the size on disk

    static Action download(std::string size) { return {Kind::download, std::move(size)}; }
    static Action deleteFiles(std::string size) { return {Kind::deleteFiles, std::move(size)}; }
    static Action cancel() { return {Kind::cancel, {}}; }
    bool operator==(const Action&) const = default;
};

/// Found models and servers (when any), the automatic item, the language's system voices
/// (when any), then every catalog model voice with its state tag.
std::vector<TTSListEntry> build(std::string_view lang, const std::vector<AgentVoiceInfo>& systemVoices,
                                const TTSRouter::StateTest& state, const TTSDiscoveryResult& discovery);
/// The first row saved as `saved`, else the first saved as "" (automatic), else 0.
std::size_t selectedIndex(std::string_view saved, const std::vector<TTSListEntry>& entries);
/// The model button for a saved choice: cancel while downloading, download with the catalog size
/// when failed or not on disk, delete with `diskBytes` when on disk or loaded and at least one
/// byte is there; none for automatic and system choices.
std::optional<Action> action(const TTSChoice& choice, const TTSModelState& state, std::int64_t diskBytes);

}  // namespace TTSVoiceList

}  // namespace qor
