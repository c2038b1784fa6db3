#pragma once

#include "tts/voice_summary_settings.h"

#include <QPlainTextEdit>

#include <functional>

class QComboBox;
class QLabel;
class QWidget;

namespace qor {

class AgentBridge;
class SettingsSwitch;

/// The Agent pane's text view for the user's own summary wording: grey while it may not be
/// edited (the colour follows the window's appearance), and it reports the end of editing
/// when it loses the keyboard.
/// Queue: main.
class SummaryTextView final : public QPlainTextEdit {
public:
    explicit SummaryTextView(QWidget* parent = nullptr);
    /// Read-only and grey, or editable in the label colour.
    void setEditable(bool editable);
    std::function<void()> onEditingEnd;

protected:
    void changeEvent(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void applyTextColour();
    bool editable = true;
};

/// The rows that set how coding agents are asked to write their spoken "[voice]" line: the
/// style and length, the user's own wording, whether the project name is said first, and the
/// resulting instruction. Reads and writes `voiceSummary` of the agent settings through the
/// bridge; keeps no copy of them (the text view's content is the only state between a
/// keystroke and the end of editing).
/// Queue: main. Created with the Agent pane and owned by it; the views are parented by the
/// pane's rows.
class VoiceSummaryControls final {
public:
    explicit VoiceSummaryControls(AgentBridge& bridge);
    VoiceSummaryControls(const VoiceSummaryControls&) = delete;
    VoiceSummaryControls& operator=(const VoiceSummaryControls&) = delete;

    /// A new row control: the style and length menus side by side.
    QWidget* styleRow();
    /// Sets every control from the agent settings; the wording only while it is not being edited.
    void reload();
    /// Stores the part `sender` edits (the wording when none) when it differs from the settings,
    /// then reloads; after a choice of the own-wording style the wording takes the keyboard.
    void changed(const QObject* sender);
    /// The settings the controls show now (menu positions clamped, the wording cleaned).
    VoiceSummarySettings current() const;

    QComboBox* stylePopup = nullptr;
    QComboBox* lengthPopup = nullptr;
    QWidget* customScroll = nullptr;  // the row control: the text view's frame
    SummaryTextView* customText = nullptr;
    QLabel* placeholder = nullptr;  // inside `customScroll`, over the empty text view
    SettingsSwitch* projectSwitch = nullptr;
    QLabel* previewLabel = nullptr;

private:
    void textDidChange();

    AgentBridge& bridge;
};

}  // namespace qor
