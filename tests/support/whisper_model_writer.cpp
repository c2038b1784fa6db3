/*
 * Builds a small speech model file in memory as one string of raw bytes, then optionally saves it
 * to disk. The string grows strictly front to back: header numbers, mel filters, vocabulary, then
 * one record per tensor, so the order of the writes is the file format. The seeded weights come
 * from one shared number generator, which makes the order of the tensors part of the result as
 * well. When the spec names an answer token, the final decoder norm and the first column of the
 * token embedding are set together so that the logits no longer depend on the audio.
 */
#include "support/whisper_model_writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>

namespace qor::testing {

namespace {

constexpr std::uint32_t kMagic = 0x67676d6c;  // "ggml"
constexpr std::int32_t kTypeF32 = 0;
constexpr std::int32_t kTypeF16 = 1;

// Converts a float to the bits of a 16-bit float by moving the exponent from bias 127 to bias 15
// and cutting the mantissa from 23 bits to 10. For 12.5 the new exponent is 18 and the kept
// mantissa 0x240, which gives 0x4a40.
std::uint16_t toHalf(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const std::uint32_t sign = (bits >> 16) & 0x8000u;
    const int exponent = static_cast<int>((bits >> 23) & 0xff) - 127 + 15;
    std::uint32_t mantissa = bits & 0x7fffffu;
    if (exponent <= 0) {
        // Below half of the smallest subnormal only the sign is left. Float zero takes this way
        // too, as its exponent field of 0 becomes -112.
        if (exponent < -10) return static_cast<std::uint16_t>(sign);
        mantissa |= 0x800000u;
        // A subnormal half has no implied leading one, so the bit set above is shifted into the
        // fraction. 2^-15 has exponent 0 and shift 14, so 0x800000 becomes 0x200, that is 512
        // steps of 2^-24.
        const int shift = 14 - exponent;
        std::uint32_t half = mantissa >> shift;
        if ((mantissa >> (shift - 1)) & 1u) ++half;
        return static_cast<std::uint16_t>(sign | half);
    }
    if (exponent >= 31) return static_cast<std::uint16_t>(sign | 0x7bffu);  // the largest finite half
    std::uint32_t half = sign | (static_cast<std::uint32_t>(exponent) << 10) | (mantissa >> 13);
    // A carry out of a full mantissa runs into the exponent field next to it, which is the right
    // next power of two.
    if (mantissa & 0x1000u) ++half;  // round half up
    return static_cast<std::uint16_t>(half);
}

// Appends to a string it does not own, which must outlive it. Numbers go out as their bytes in
// memory, in the host's byte order, and text goes out without a length, so the caller writes the
// length first.
class Writer {
public:
    explicit Writer(std::string& out) : out(out) {}
    template <typename T>
    void put(T value) {
        out.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    void bytes(const std::string& text) { out += text; }

private:
    std::string& out;
};

// A xorshift generator, repeatable for a given start state. State 0 would stay 0 for good, so the
// state must start nonzero. From state 1 the first step gives 270369, which maps to just above
// -`scale`. Unseeded, it returns `scale` itself and leaves the state alone.
struct Generator {
    std::uint32_t state;
    float scale;
    bool seeded;
    float next() {
        if (!seeded) return scale;
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (static_cast<float>(state) / 4294967295.0f * 2.0f - 1.0f) * scale;
    }
};

/// One tensor: its name, type, dimensions (ggml's order) and how each value is made.
void tensor(Writer& w, const std::string& name, std::int32_t type, std::vector<std::int32_t> ne,
            const std::function<float(std::size_t index)>& value) {
    // The record's fixed order is dimension count, name length, type, dimensions, name, values.
    // The reader needs the counts before it can tell where the name and the values begin.
    w.put<std::int32_t>(static_cast<std::int32_t>(ne.size()));
    w.put<std::int32_t>(static_cast<std::int32_t>(name.size()));
    w.put<std::int32_t>(type);
    std::size_t count = 1;
    for (std::int32_t n : ne) {
        w.put<std::int32_t>(n);
        count *= static_cast<std::size_t>(n);
    }
    w.bytes(name);
    // Calls `value` once per element in rising index order, with the first dimension varying
    // fastest. Callbacks that draw from a generator rely on that.
    for (std::size_t i = 0; i < count; ++i) {
        if (type == kTypeF32) {
            w.put<float>(value(i));
        } else {
            w.put<std::uint16_t>(toHalf(value(i)));
        }
    }
}

}  // namespace

std::vector<std::string> WhisperModelSpec::defaultVocabulary() {
    std::vector<std::string> words;
    // Gives the 95 printable ASCII characters ids 0 to 94, so " hello" becomes 95 and "world" 101.
    // The loop ends at 127, which still fits a signed char.
    for (char c = ' '; c <= '~'; ++c) words.emplace_back(1, c);
    for (const char* word : {" hello", " world", " Velmora", " Qor", " dictation", "hello", "world"}) words.emplace_back(word);
    return words;
}

WhisperModelSpec WhisperModelSpec::base() {
    WhisperModelSpec spec;
    spec.audioState = spec.textState = 512;
    spec.audioHead = spec.textHead = 8;
    spec.audioLayer = spec.textLayer = 6;
    spec.textCtx = 448;
    return spec;
}

WhisperModelSpec WhisperModelSpec::largeV3Turbo() {
    WhisperModelSpec spec;
    spec.vocab = 51866;
    spec.audioState = spec.textState = 1280;
    spec.audioHead = spec.textHead = 20;
    spec.audioLayer = 32;
    spec.textLayer = 4;
    spec.textCtx = 448;
    spec.mels = 128;
    return spec;
}

// The position in `vocabulary` is the id because the words are written in that order. For a
// duplicate the first position wins.
int WhisperModelSpec::tokenId(const std::string& token) const {
    for (std::size_t i = 0; i < vocabulary.size(); ++i) {
        if (vocabulary[i] == token) return static_cast<int>(i);
    }
    return -1;
}

int WhisperModelSpec::endOfTextToken() const { return vocab >= 51865 ? 50257 : 50256; }

int WhisperModelSpec::noSpeechToken() const {
    if (vocab < 51865) return 50361;
    // Each language token beyond 98 moves the later special tokens up by one: 51865 gives 99
    // languages and id 50362, 51866 gives 100 and id 50363.
    const int languages = vocab - 51765 - 1;
    return 50361 + (languages - 98);
}

std::string whisperModelBytes(const WhisperModelSpec& spec) {
    std::string out;
    Writer w(out);
    w.put<std::uint32_t>(kMagic);
    for (int value : {spec.vocab, spec.audioCtx, spec.audioState, spec.audioHead, spec.audioLayer, spec.textCtx,
                      spec.textState, spec.textHead, spec.textLayer, spec.mels, 1 /* ftype: 16-bit */}) {
        w.put<std::int32_t>(value);
    }
    // Mel filters: whisper.cpp takes the bank from the file.
    const int fft = 201;
    w.put<std::int32_t>(spec.mels);
    w.put<std::int32_t>(fft);
    // Puts a single 1 in each filter, on the diagonal: with rows of 201 bins, index 202 is row 1,
    // column 1, and index 404 is row 2, column 2.
    for (int i = 0; i < spec.mels * fft; ++i) w.put<float>(i % (fft + 1) == 0 ? 1.0f : 0.0f);
    // This count is that of the listed words, 102 by default, and not `vocab`, which sizes the
    // embedding.
    w.put<std::int32_t>(static_cast<std::int32_t>(spec.vocabulary.size()));
    for (const std::string& word : spec.vocabulary) {
        w.put<std::uint32_t>(static_cast<std::uint32_t>(word.size()));
        w.bytes(word);
    }

    // Seed 0 is replaced by 1, as the generator cannot leave state 0.
    Generator random{spec.seed ? spec.seed : 1u, spec.scale, spec.seeded};
    // Holds the generator by reference, so the copies made for each `std::function` go on with one
    // sequence. A tensor added or moved among the others changes the seeded values of those after
    // it.
    const auto weights = [&random](std::size_t) { return random.next(); };
    const auto zeros = [](std::size_t) { return 0.0f; };
    const auto ones = [](std::size_t) { return 1.0f; };
    const int as = spec.audioState;
    const int ts = spec.textState;

    tensor(w, "encoder.positional_embedding", kTypeF32, {as, spec.audioCtx}, weights);
    tensor(w, "encoder.conv1.weight", kTypeF16, {3, spec.mels, as}, weights);
    tensor(w, "encoder.conv1.bias", kTypeF32, {1, as}, zeros);
    tensor(w, "encoder.conv2.weight", kTypeF16, {3, as, as}, weights);
    tensor(w, "encoder.conv2.bias", kTypeF32, {1, as}, zeros);
    tensor(w, "encoder.ln_post.weight", kTypeF32, {as}, ones);
    tensor(w, "encoder.ln_post.bias", kTypeF32, {as}, zeros);
    // Writes the tensors of one transformer layer. Decoder layers pass `cross` to get a second
    // attention set under its own prefix; the key projection has a weight but no bias.
    const auto block = [&](const std::string& prefix, int state, bool cross) {
        tensor(w, prefix + "mlp_ln.weight", kTypeF32, {state}, ones);
        tensor(w, prefix + "mlp_ln.bias", kTypeF32, {state}, zeros);
        tensor(w, prefix + "mlp.0.weight", kTypeF16, {state, 4 * state}, weights);
        tensor(w, prefix + "mlp.0.bias", kTypeF32, {4 * state}, zeros);
        tensor(w, prefix + "mlp.2.weight", kTypeF16, {4 * state, state}, weights);
        tensor(w, prefix + "mlp.2.bias", kTypeF32, {state}, zeros);
        for (const std::string& attention : cross ? std::vector<std::string>{"attn", "cross_attn"}
                                                 : std::vector<std::string>{"attn"}) {
            tensor(w, prefix + attention + "_ln.weight", kTypeF32, {state}, ones);
            tensor(w, prefix + attention + "_ln.bias", kTypeF32, {state}, zeros);
            tensor(w, prefix + attention + ".query.weight", kTypeF16, {state, state}, weights);
            tensor(w, prefix + attention + ".query.bias", kTypeF32, {state}, zeros);
            tensor(w, prefix + attention + ".key.weight", kTypeF16, {state, state}, weights);
            tensor(w, prefix + attention + ".value.weight", kTypeF16, {state, state}, weights);
            tensor(w, prefix + attention + ".value.bias", kTypeF32, {state}, zeros);
            tensor(w, prefix + attention + ".out.weight", kTypeF16, {state, state}, weights);
            tensor(w, prefix + attention + ".out.bias", kTypeF32, {state}, zeros);
        }
    };
    for (int i = 0; i < spec.audioLayer; ++i) block("encoder.blocks." + std::to_string(i) + ".", as, false);

    tensor(w, "decoder.positional_embedding", kTypeF32, {ts, spec.textCtx}, weights);
    // The token embedding doubles as the output projection: with an answer, dimension 0 of
    // each row is that token's logit for the fixed vector the final layer norm gives.
    const int answer = spec.answerToken.value_or(-1);
    const int noSpeech = spec.noSpeechToken();
    const double others = static_cast<double>(spec.vocab - 2);
    const float answerLogit = 12.0f;
    // End-of-text a little above the answer: the first step cannot end (whisper.cpp suppresses
    // a blank start), the second ends, so a decode says the word once, greedily and at once;
    // a little below it when the answer repeats.
    const float endLogit = spec.answerRepeats ? answerLogit - 0.5f : answerLogit + 0.5f;
    const int end = spec.endOfTextToken();
    // P(no speech) = e^n / (e^n + e^a + e^e + others·e^0): solve for n.
    const double p = std::clamp(static_cast<double>(spec.noSpeechProb), 1e-6, 1.0 - 1e-6);
    // `others - 1` counts the tokens left at logit 0, all but the answer, end-of-text and
    // no-speech. With the defaults the sum is about 482954, the odds of 0.05 are 1/19, and the
    // logit comes to about 10.14.
    const float noSpeechLogit =
        static_cast<float>(std::log(p / (1.0 - p) * (std::exp(answerLogit) + std::exp(endLogit) + others - 1.0)));
    tensor(w, "decoder.token_embedding.weight", kTypeF16, {ts, spec.vocab}, [&](std::size_t index) {
        const int row = static_cast<int>(index / static_cast<std::size_t>(ts));
        const int column = static_cast<int>(index % static_cast<std::size_t>(ts));
        // Drawn even when the value is then replaced, so the decoder layers written afterwards get
        // the same weights with and without an answer.
        const float value = random.next();
        if (answer < 0 || column != 0) return value;
        if (row == answer) return answerLogit;
        if (row == end) return endLogit;
        if (row == noSpeech) return noSpeechLogit;
        return 0.0f;
    });
    // With an answer, weight 0 wipes out whatever the layers computed and the bias leaves the
    // vector (1, 0, 0, …). Its product with an embedding row is that row's column 0. Both tensors
    // must switch together.
    tensor(w, "decoder.ln.weight", kTypeF32, {ts}, [&](std::size_t) { return answer < 0 ? 1.0f : 0.0f; });
    tensor(w, "decoder.ln.bias", kTypeF32, {ts}, [&](std::size_t i) { return answer >= 0 && i == 0 ? 1.0f : 0.0f; });
    for (int i = 0; i < spec.textLayer; ++i) block("decoder.blocks." + std::to_string(i) + ".", ts, true);
    return out;
}

bool writeWhisperModel(const std::filesystem::path& path, const WhisperModelSpec& spec) {
    std::error_code error;
    // The error is not looked at here: if the folder is missing, opening the file fails and gives
    // the false.
    std::filesystem::create_directories(path.parent_path(), error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    const std::string bytes = whisperModelBytes(spec);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace qor::testing
