// Pins what the command parser, the installed-application index and the navigation registry
// answer for a large set of real transcripts: every example and spoken transcript of all 21
// shipped command files, sentences dense in command words and dictation of several lengths,
// parsed in a realistic world (tests/data/output/command_corpus.json: installed applications,
// navigation targets, shortcuts). Each language's texts go through its own parser (typing mode
// off, and on where the file says so; the messenger beta on and off), and every text goes
// through every other language's parser too, whose non-empty answers are pinned. The expected
// answers (tests/data/output/command_parse_golden.json) were written by this test from the
// parser as it stood; any change to any answer fails it. To write the file anew, after a change
// that is meant to change answers, run the test with QOR_WRITE_COMMAND_GOLDEN set to a path.
#include "output/command_parser.h"
#include "platform/workspace/app_bundle.h"
#include "support/test_paths.h"

#include "command_world.h"
#include "output/command_spec_loader.h"
#include "platform/files/file_system.h"
#include "support/test_platform.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <map>

namespace qor {
namespace {

using nlohmann::json;

std::filesystem::path dataFile(const char* name) { return std::filesystem::path(testing::testDataFolder()) / "output" / name; }

json readJSON(const std::filesystem::path& path) {
    const auto text = platform::FileSystem::readFile(path);
    return json::parse(text.value_or(""), nullptr, false);
}

json optionalText(const std::optional<std::string>& value) { return value ? json(*value) : json(nullptr); }

json serialised(const std::optional<Command>& command) {
    if (!command) return nullptr;
    return json::array({command->category, command->action, optionalText(command->argument),
                        optionalText(command->rest), optionalText(command->replaceTo), command->rawText});
}

struct Sample {
    std::string text;
    bool typingMode = false;
};

/// Every text of one language, in a fixed order.
std::vector<Sample> samplesOf(std::string_view language, const json& corpus) {
    std::vector<Sample> out;
    const json file = readJSON(std::filesystem::path(platform::AppBundle::sourceResourceFolder()) / "commands" /
                               ("commands." + std::string(language) + ".json"));
    for (const char* key : {"examples", "spoken"}) {
        for (const json& e : file.value(key, json::array())) out.push_back({e["text"], e.value("typingMode", false)});
    }
    const std::string lang(language);
    for (const json& dense : corpus["dense"].value(lang, json::array())) out.push_back({dense, false});
    for (const json& sentence : corpus["dictation"].value(lang, json::array())) {
        std::string longer;
        for (int i = 0; i < 4; ++i) longer += (i ? " " : "") + sentence.get<std::string>();
        out.push_back({sentence, false});
        out.push_back({longer, false});
    }
    return out;
}

/// The corpus's world: applications on a simulated disk, the Shortcuts tool's list, the targets.
struct GoldenWorld {
    platform::SimulatedAppSource source;
    InstalledApps apps{&source};
    testing::RecordingProcessRunner runner;
    Shortcuts shortcuts;
    NavRegistry nav;

    explicit GoldenWorld(const json& corpus) {
        for (const json& app : corpus["applications"]) {
            auto text = [&](const char* key) -> std::optional<std::string> {
                return app[key].is_string() ? std::optional<std::string>(app[key]) : std::nullopt;
            };
            source.addApplication(app["path"].get<std::string>(),
                                  platform::SimulatedAppInfo::make(text("displayName"), text("bundleName"), std::nullopt));
        }
        std::string listing;
        for (const json& name : corpus["shortcuts"]) listing += name.get<std::string>() + "\n";
        runner.respond = [listing](const platform::ProcessRequest&) {
            return testing::RecordingProcessRunner::exited(0, listing);
        };
        std::vector<NavTarget> targets;
        for (const json& name : corpus["navTargets"]) {
            NavTarget t;
            t.name = name;
            t.bundleID = "com.example";
            targets.push_back(t);
        }
        nav.setTargets(targets);
    }

    CommandParserServices services() { return CommandParserServices{&apps, &shortcuts, &nav, {}}; }
};

/// Every answer, one JSON object per entry, in a fixed order.
std::vector<json> computeAnswers(const json& corpus) {
    GoldenWorld world(corpus);
    std::map<std::string, std::vector<Sample>> samples;
    for (std::string_view language : CommandSpecLoader::kSupportedLanguages) {
        samples[std::string(language)] = samplesOf(language, corpus);
    }
    std::vector<json> answers;
    for (std::string_view language : CommandSpecLoader::kSupportedLanguages) {
        const std::string lang(language);
        CommandParser parser(lang, world.services());
        for (const bool beta : {true, false}) {
            parser.setKakaoNavBetaEnabled(beta);
            for (const Sample& s : samples[lang]) {
                parser.setTypingMode(false);
                answers.push_back(json::array({"parse", lang, beta, false, s.text, serialised(parser.peek(s.text))}));
                if (!s.typingMode) continue;
                parser.setTypingMode(true);
                answers.push_back(json::array({"parse", lang, beta, true, s.text, serialised(parser.peek(s.text))}));
            }
        }
        // Another language's sentence through this language's rules: only what it finds is
        // listed (an answer appearing or going away both change the list).
        parser.setKakaoNavBetaEnabled(true);
        parser.setTypingMode(false);
        for (const auto& [other, texts] : samples) {
            if (other == lang) continue;
            for (const Sample& s : texts) {
                auto command = parser.peek(s.text);
                if (!command) continue;
                answers.push_back(json::array({"cross", lang, other, s.text, serialised(command)}));
            }
        }
    }
    // The two name indexes on their own, for every text (the parser asks them only when a rule
    // of theirs matched).
    for (const auto& [lang, texts] : samples) {
        for (const Sample& s : texts) {
            const auto target = world.nav.match(s.text);
            answers.push_back(json::array({"index", lang, s.text, optionalText(world.apps.match(s.text)),
                                           target ? json(target->name) : json(nullptr)}));
        }
    }
    return answers;
}

/// Writes `actual` to the path in `writeVariable` when it is set (and skips), else compares it
/// entry by entry with the golden file `goldenName`.
void expectGoldenAnswers(const std::vector<json>& actual, const char* goldenName, const char* writeVariable) {
    if (const char* out = std::getenv(writeVariable)) {
        std::ofstream file(out, std::ios::binary | std::ios::trunc);
        file << "[\n";
        for (std::size_t i = 0; i < actual.size(); ++i) file << actual[i].dump() << (i + 1 < actual.size() ? ",\n" : "\n");
        file << "]\n";
        ASSERT_TRUE(file.good());
        GTEST_SKIP() << "answers written to " << out;
    }

    const json expected = readJSON(dataFile(goldenName));
    ASSERT_TRUE(expected.is_array());
    std::size_t differences = 0;
    for (std::size_t i = 0; i < std::max(actual.size(), expected.size()); ++i) {
        const json want = i < expected.size() ? expected[i] : json(nullptr);
        const json got = i < actual.size() ? actual[i] : json(nullptr);
        if (want == got) continue;
        if (++differences <= 20) ADD_FAILURE() << "entry " << i << "\nexpected " << want.dump() << "\n     got " << got.dump();
    }
    EXPECT_EQ(differences, 0u) << "of " << expected.size() << " answers";
}

/// Long texts dense in command words, where the rules' patterns have the most to try: each
/// language's dense sentences as one stream of words, cut at 25 to 200 words from two places,
/// and the sentences of command words that settle no rule early, said one to eight times.
std::vector<Sample> longDenseSamples(const std::string& language, const json& corpus) {
    std::vector<std::string> words;
    for (const json& sentence : corpus["dense"].value(language, json::array())) {
        const std::string text = sentence.get<std::string>();
        for (std::size_t start = 0; start < text.size();) {
            const std::size_t end = std::min(text.find(' ', start), text.size());
            if (end > start) words.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    }
    std::vector<Sample> out;
    if (!words.empty()) {
        for (const std::size_t from : {std::size_t{0}, words.size() / 2}) {
            for (const std::size_t count : {25, 50, 100, 200}) {
                std::string text;
                for (std::size_t i = 0; i < count; ++i) text += (i ? " " : "") + words[(from + i) % words.size()];
                out.push_back({text, false});
            }
        }
    }
    for (const json& sentence : corpus["commandWords"].value(language, json::array())) {
        std::string text;
        for (int times = 1; times <= 8; times *= 2) {
            while (text.size() < sentence.get<std::string>().size() * static_cast<std::size_t>(times)) {
                text += (text.empty() ? "" : " ") + sentence.get<std::string>();
            }
            out.push_back({text, false});
        }
    }
    return out;
}

class CommandParseGoldenTest : public testing::PlatformTest {};

TEST_F(CommandParseGoldenTest, EveryTranscriptParsesAsItDidWhenTheAnswersWereWritten) {
    const json corpus = readJSON(dataFile("command_corpus.json"));
    ASSERT_TRUE(corpus.is_object());
    const std::vector<json> actual = computeAnswers(corpus);
    expectGoldenAnswers(actual, "command_parse_golden.json", "QOR_WRITE_COMMAND_GOLDEN");
    if (HasFatalFailure() || IsSkipped()) return;
    // The set is large enough to mean something: many commands, many dictation texts.
    std::size_t commands = 0;
    for (const json& a : actual) commands += a[0] != "index" && !a.back().is_null() ? 1 : 0;
    EXPECT_GT(commands, 1000u);
    EXPECT_GT(actual.size(), 2000u);
}

// The long texts go through their own language's parser only: the answers pin that making the
// patterns' work linear in the text changed none of them.
TEST_F(CommandParseGoldenTest, LongDenseTextsParseAsTheyDidWhenTheAnswersWereWritten) {
    const json corpus = readJSON(dataFile("command_corpus.json"));
    ASSERT_TRUE(corpus.is_object());
    GoldenWorld world(corpus);
    std::vector<json> actual;
    for (std::string_view language : CommandSpecLoader::kSupportedLanguages) {
        const std::string lang(language);
        CommandParser parser(lang, world.services());
        parser.setKakaoNavBetaEnabled(true);
        for (const Sample& s : longDenseSamples(lang, corpus)) {
            actual.push_back(json::array({"parse", lang, s.text, serialised(parser.peek(s.text))}));
        }
    }
    EXPECT_GT(actual.size(), 21u * 8u);
    expectGoldenAnswers(actual, "command_parse_dense_golden.json", "QOR_WRITE_DENSE_GOLDEN");
}

// Sentences of up to 200 bytes of command words with a switch, open, quit or go-to command late
// in them or inside them, where a rule anchored at both ends has the whole sentence to try: in
// their own language's parser, with the messenger beta on and off.
TEST_F(CommandParseGoldenTest, SentencesWithAVerbLateParseAsTheyDidWhenTheAnswersWereWritten) {
    const json corpus = readJSON(dataFile("command_corpus.json"));
    ASSERT_TRUE(corpus.is_object());
    GoldenWorld world(corpus);
    std::vector<json> actual;
    for (std::string_view language : CommandSpecLoader::kSupportedLanguages) {
        const std::string lang(language);
        CommandParser parser(lang, world.services());
        for (const bool beta : {true, false}) {
            parser.setKakaoNavBetaEnabled(beta);
            for (const json& text : corpus["verbDense"].value(lang, json::array())) {
                actual.push_back(json::array({"parse", lang, beta, text, serialised(parser.peek(text.get<std::string>()))}));
            }
        }
    }
    EXPECT_EQ(actual.size(), 21u * 20u * 2u);
    expectGoldenAnswers(actual, "command_parse_verb_dense_golden.json", "QOR_WRITE_VERB_DENSE_GOLDEN");
}

}  // namespace
}  // namespace qor
