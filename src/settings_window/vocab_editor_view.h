#pragma once

#include <QWidget>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QLabel;
class QPlainTextEdit;
class QScrollArea;

namespace qor {

/// The editor of the word list (recognition hints) and the replacement rules ("wrong ->
/// correct"), each as plain text. It owns no settings: the Vocabulary pane loads it and saves
/// what `currentValues` parses. The user's text stays as typed (comments, line order) until
/// the next `load`; lines that do not parse are simply left out of the values.
/// Queue: main.
class VocabEditorView final : public QWidget {
public:
    /// More distinct words than this show the warning.
    static constexpr std::size_t kMaxQuietWords = 30;

    struct Values {
        std::vector<std::string> words;
        std::map<std::string, std::string> dict;
    };

    explicit VocabEditorView(QWidget* parent = nullptr);

    /// Puts both lists in (the example texts when empty) and makes them the clean state.
    void load(const std::vector<std::string>& vocabulary, const std::map<std::string, std::string>& replacements);
    /// Both texts parsed now.
    Values currentValues() const;
    /// What the areas held, parsed, at the last `load` or `markApplied`: the base the user's
    /// edits are measured against (empty before any load).
    const Values& baselineValues() const { return baseline; }
    /// Makes `values` the base for later edits, after they were stored; the text stays as typed.
    void markApplied(Values values) { baseline = std::move(values); }
    /// Whether either text differs from what the last `load` put in; false before any load.
    bool isDirty() const;
    /// Flat text areas, for hosting inside a settings card.
    void useCardStyle();

    QPlainTextEdit* vocabTextView() const { return vocabText; }
    QPlainTextEdit* replTextView() const { return replText; }
    QLabel* warningLabel() const { return warning; }
    QLabel* hintStatusLabel() const { return hintStatus; }
    const std::vector<QPlainTextEdit*>& editorScrolls() const { return scrolls; }

private:
    struct Snapshot {
        std::string vocab;
        std::string repl;
    };
    void updateWarning();

    std::optional<Snapshot> loadedSnapshot;
    Values baseline;
    QPlainTextEdit* vocabText = nullptr;
    QPlainTextEdit* replText = nullptr;
    QLabel* warning = nullptr;
    QLabel* hintStatus = nullptr;
    std::vector<QPlainTextEdit*> scrolls;  // word list first
};

}  // namespace qor
