#pragma once

#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qor {

/// A source of preview text for one utterance at a time. The controller sets `onPartial`; the
/// source calls it with the whole text so far (not a delta) each time that text changes.
/// Queue: any (implementations guard themselves); `onPartial` is never called under a lock of
/// the source.
class PreviewSource {
public:
    virtual ~PreviewSource() = default;

    std::function<void(const std::string&)> onPartial;

    /// "apple" for the system recogniser, "hyp" for the hypothesis source.
    virtual const std::string& sourceName() const = 0;
    /// A new utterance begins; `language` is the settings' recognition language code.
    virtual void start(const std::string& language) = 0;
    /// One block of 16 kHz mono audio in [-1, 1].
    virtual void feed(std::span<const float> block) = 0;
    /// The utterance's audio has ended; text in flight may still arrive.
    virtual void stop() = 0;
    /// The id of the utterance that the next `start` opens.
    virtual void setUtteranceTag(int) {}
    /// The pre-roll length that the open utterance's first blocks carry.
    virtual void notePrerollSeconds(double) {}
};

/// The source fed by the main recogniser's streaming hypotheses: it does not listen to audio.
/// Queue: any (guarded by lock).
class HypothesisPreviewSource final : public PreviewSource {
public:
    const std::string& sourceName() const override { return name; }
    void start(const std::string& language) override;
    void feed(std::span<const float>) override {}
    void stop() override;
    /// Passes a non-empty hypothesis to `onPartial` while active, on the calling thread, after
    /// the lock was released.
    void push(const std::string& text);
    bool isActive() const;

private:
    const std::string name = "hyp";
    mutable std::mutex lock;
    bool active = false;
};

/// Which recognition languages have a locale for the system recogniser.
/// Queue: any (the table is immutable).
namespace PreviewLocaleMap {
/// The locale identifier of the first piece of the lower-cased code (split at "-" and "_"):
/// "ko" → "ko-KR", any "zh…" → "zh-CN", "yue" → "zh-HK"; absent for other languages.
std::optional<std::string> localeID(std::string_view language);
}  // namespace PreviewLocaleMap

}  // namespace qor
