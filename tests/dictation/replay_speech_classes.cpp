/*
 * Builds scripted speech cases from a seed and a class of speech, and afterwards fits a played
 * case to what its recogniser really heard. The seed picks a language bank and feeds one random
 * generator that every later draw shares, so adding, removing or moving a draw changes the cases
 * that existing seeds give. Words come from the bank, some are swapped for phrases from the
 * class's table, and each gets a length from its syllable count before the take's recogniser
 * quirks are drawn. Classes of long takes leave this path early and use a generator of their own.
 * Cases hold a pointer into static tables, which must therefore stay unchanged once built.
 */
#include "replay_speech_classes.h"

#include "platform/text/text.h"

#include <algorithm>
#include <random>
#include <set>
#include <string_view>

namespace qor::testing {

// Each entry holds the language code, the text that joins two words, the full stop, the words, and
// the form a pass may hear in place of each word. The last two lists are parallel: generateClass
// and longTake draw an index from the first and use it on the second, so "cedo" at index 1 goes
// with "sedo" at index 1. Both must keep the same length, and a word added to one needs its
// partner at the same place in the other.
const std::vector<Language>& lastLanguages() {
    static const std::vector<Language> all = {
        {"pt", " ", ".",
         {"amanhã", "cedo", "vamos", "para", "a", "estação", "com", "as", "crianças", "depois",
          "pegamos", "o", "trem", "até", "Lisboa", "onde", "meus", "pais", "esperam", "nossa",
          "visita", "durante", "longas", "férias"},
         {"amanha", "sedo", "vamo", "pra", "à", "estações", "como", "às", "criança", "depôs",
          "pegamo", "os", "trens", "ate", "lisboa", "ondas", "meu", "pai", "espera", "nosso",
          "visitas", "durando", "longa", "féria"}},
        {"yue", "", "。",
         {"聽日", "朝早", "我哋", "搭火車", "去", "香港", "探", "爸媽", "然後", "一齊",
          "食飯", "下晝", "參觀", "博物館", "夜晚", "返", "酒店", "休息", "後日", "繼續",
          "開會", "傾", "項目", "計劃"},
         {"聽晚", "朝頭早", "我地", "塔火車", "趣", "鄉港", "嘆", "把媽", "然候", "一起",
          "食反", "下午", "參關", "博物官", "夜晚黑", "翻", "酒點", "修息", "後尾", "既續",
          "開匯", "輕", "項木", "計化"}},
        {"it", " ", ".",
         {"domani", "mattina", "andiamo", "alla", "stazione", "con", "i", "bambini", "poi", "prendiamo",
          "il", "treno", "per", "Firenze", "dove", "miei", "genitori", "aspettano", "la", "nostra",
          "visita", "da", "molto", "tempo"},
         {"domane", "mattino", "andiam", "alle", "stazioni", "come", "e", "bambino", "può", "prendiam",
          "lo", "treni", "pero", "firenze", "dov'è", "mie", "genitore", "aspetta", "lo", "nostro",
          "visite", "dà", "molta", "tempi"}},
        {"sv", " ", ".",
         {"imorgon", "bitti", "åker", "vi", "till", "stationen", "med", "barnen", "sedan", "tar",
          "tåget", "mot", "Göteborg", "där", "mina", "föräldrar", "väntar", "på", "vårt", "besök",
          "under", "påsklovet", "tack", "så"},
         {"imorron", "bitte", "åkte", "vill", "tills", "station", "mer", "barn", "sen", "tog",
          "tåg", "mått", "göteborg", "dör", "mena", "föräldern", "väntat", "po", "vår", "besöket",
          "unde", "påsklov", "tak", "sa"}},
        {"ms", " ", ".",
         {"esok", "pagi", "kami", "pergi", "ke", "stesen", "bersama", "anak-anak", "kemudian", "naik",
          "kereta", "api", "menuju", "Ipoh", "tempat", "ibu", "bapa", "sudah", "lama", "menunggu",
          "lawatan", "semasa", "cuti", "sekolah"},
         {"esoknya", "pagii", "kamu", "pegi", "kek", "setesen", "bersamaan", "anak", "kemudiannya", "naek",
          "keretanya", "apik", "menujuh", "ipoh", "tempatnya", "ibuk", "bapak", "suda", "lamanya", "menungu",
          "lawat", "masa", "cutti", "sekola"}},
    };
    return all;
}

// Joins the banks in a fixed order that matters twice: bankOf returns the first bank with a given
// code, and the classes open to every language pick by seed modulo the number of banks. Inserting
// a bank anywhere changes which language a seed speaks. Callers keep addresses of elements, which
// hold because the vector is built once and handed out as const.
const std::vector<Language>& everyLanguage() {
    static const std::vector<Language> all = [] {
        std::vector<Language> every = allLanguages();
        every.insert(every.end(), worldLanguages().begin(), worldLanguages().end());
        every.insert(every.end(), lastLanguages().begin(), lastLanguages().end());
        return every;
    }();
    return all;
}

namespace {

/// A phrase of a class: what the passes hear, what the final writes.
struct Phrase {
    const char* language;
    const char* heard;
    const char* final;  // "" for a filler the final leaves out
};

// Said in words, written in digits and marks: two in every language, and the English addresses
// and dates.
const std::vector<Phrase>& numberPhrases() {
    // Rows are matched to a bank by language code, and a case uses each row at most once, over
    // both of its takes. With two rows for a language, a case therefore holds at most two of these
    // phrases.
    static const std::vector<Phrase> all = {
        {"en", "forty two", "42"}, {"en", "nineteen ninety nine", "1999"},
        {"en", "two point five", "2.5"}, {"en", "john dot smith at example dot com", "john.smith@example.com"},
        {"en", "march third", "March 3"}, {"en", "twenty one baker street", "21 Baker Street"},
        {"ko", "사십 이", "42"}, {"ko", "천 구백 구십 구 년", "1999년"},
        {"ja", "四十二", "42"}, {"ja", "千九百九十九年", "1999年"},
        {"zh", "四十二", "42"}, {"zh", "一九九九年", "1999年"},
        {"yue", "四十二", "42"}, {"yue", "一九九九年", "1999年"},
        {"es", "cuarenta y dos", "42"}, {"es", "mil novecientos noventa y nueve", "1999"},
        {"pt", "quarenta e dois", "42"}, {"pt", "dois mil e vinte", "2020"},
        {"fr", "quarante deux", "42"}, {"fr", "dix neuf heures trente", "19h30"},
        {"de", "zwei und vierzig", "42"}, {"de", "fünf und zwanzig Prozent", "25 %"},
        {"ru", "сорок два", "42"}, {"ru", "пятнадцать процентов", "15%"},
        {"th", "สี่สิบสอง", "42"}, {"th", "สองพันห้าร้อย", "2500"},
        {"vi", "bốn mươi hai", "42"}, {"vi", "mười lăm phần trăm", "15%"},
        {"hi", "बयालीस", "42"}, {"hi", "पंद्रह प्रतिशत", "15%"},
        {"ar", "اثنان وأربعون", "42"}, {"ar", "خمسة عشر بالمئة", "15%"},
        {"it", "quaranta due", "42"}, {"it", "due virgola cinque", "2,5"},
        {"nl", "twee en veertig", "42"}, {"nl", "twee komma vijf", "2,5"},
        {"sv", "fyrtio två", "42"}, {"sv", "femton procent", "15%"},
        {"id", "empat puluh dua", "42"}, {"id", "lima belas persen", "15%"},
        {"tr", "kırk iki", "42"}, {"tr", "yüzde on beş", "%15"},
        {"ms", "empat puluh dua", "42"}, {"ms", "dua perpuluhan lima", "2.5"},
        {"pl", "czterdzieści dwa", "42"}, {"pl", "piętnaście procent", "15%"},
    };
    return all;
}

const std::vector<Phrase>& spelledPhrases() {
    static const std::vector<Phrase> all = [] {
        std::vector<Phrase> some;
        // The same eight codes as banksOf gives for spelledLetters, so every bank of that class
        // finds five phrases. A language added there needs adding here too, or its takes would
        // hold plain words only.
        for (const char* code : {"en", "de", "fr", "es", "it", "nl", "pt", "sv"}) {
            for (const auto& [heard, final] : std::initializer_list<std::pair<const char*, const char*>>{
                     {"h t m l", "HTML"}, {"p d f", "PDF"}, {"u s b", "USB"}, {"a p i", "API"}, {"s q l", "SQL"}}) {
                some.push_back({code, heard, final});
            }
        }
        return some;
    }();
    return all;
}

const std::vector<Phrase>& fillerPhrases() {
    // With an empty final form, generateClass puts the filler in the word's live form and leaves
    // what is said empty. It never takes the other path, heard near a window's end only, because
    // that one needs a final form to change into.
    static const std::vector<Phrase> all = {
        {"en", "um", ""},   {"en", "uh", ""},   {"de", "äh", ""},   {"de", "hm", ""},  {"ja", "えーと", ""},
        {"ja", "あの", ""}, {"ko", "음", ""},   {"ko", "어", ""},   {"fr", "euh", ""}, {"es", "eh", ""},
        {"zh", "嗯", ""},   {"yue", "嗯", ""},  {"ru", "э", ""},    {"pt", "hum", ""}, {"it", "ehm", ""},
        {"nl", "eh", ""},   {"sv", "öh", ""},   {"pl", "yyy", ""},  {"tr", "ııı", ""}, {"id", "eh", ""},
        {"ms", "err", ""},  {"th", "เอ่อ", ""}, {"vi", "ờ", ""},    {"hi", "अं", ""},  {"ar", "اممم", ""},
    };
    return all;
}

const std::vector<Phrase>& codeSwitchPhrases() {
    static const std::vector<Phrase> all = {
        {"ja", "Pythonで", "パイソンで"}, {"ja", "GitHubに", "ギットハブに"}, {"ja", "Slackで", "スラックで"},
        {"ko", "Python으로", "파이썬으로"}, {"ko", "Slack에서", "슬랙에서"},
        {"de", "Release Notes", "Release-Notes"}, {"de", "dead line", "Deadline"}, {"de", "Meeting", "Meeting"},
        {"fr", "peut être", "peut-être"}, {"fr", "e mail", "e-mail"},
    };
    return all;
}

// The code must match a bank's exactly: an unknown one does not fail but gives the first bank, so
// a misspelt code in banksOf would quietly test another language.
const Language& bankOf(const char* code) {
    for (const Language& l : everyLanguage()) {
        if (std::string_view(l.code) == code) return l;
    }
    return everyLanguage().front();
}

std::vector<const Language*> banksOf(std::initializer_list<const char*> codes) {
    std::vector<const Language*> banks;
    for (const char* code : codes) banks.push_back(&bankOf(code));
    return banks;
}

// The order of the codes is part of the result, since generateClass takes the entry at seed modulo
// the size: among the seven scripts, seed 12 gives index 5, Arabic. The classes that break out of
// the switch run in every bank.
std::vector<const Language*> banksOf(SpeechClass speech) {
    switch (speech) {
        case SpeechClass::thaiAtItsPace: return banksOf({"th"});
        case SpeechClass::fastSpeech: return banksOf({"en", "de", "fr", "es", "ru", "pt", "it", "nl", "pl", "tr"});
        case SpeechClass::scriptsAtTheirPace: return banksOf({"ko", "ja", "zh", "yue", "hi", "ar", "vi"});
        case SpeechClass::spelledLetters: return banksOf({"en", "de", "fr", "es", "it", "nl", "pt", "sv"});
        case SpeechClass::codeSwitching: return banksOf({"ja", "ko", "de", "fr"});
        case SpeechClass::longTakesWithHomophones: return banksOf({"fr", "en"});
        case SpeechClass::fillers:
        case SpeechClass::numbers:
        case SpeechClass::finalsLeavingOutWords:
        case SpeechClass::emptyFinals:
        case SpeechClass::longTakesWithPauses: break;
    }
    std::vector<const Language*> every;
    for (const Language& l : everyLanguage()) every.push_back(&l);
    return every;
}

// A null result means the class has no phrases to put in; generateClass then keeps an empty list
// and does not even make the draw for a swap.
const std::vector<Phrase>* phrasesOf(SpeechClass speech) {
    switch (speech) {
        case SpeechClass::spelledLetters: return &spelledPhrases();
        case SpeechClass::fillers: return &fillerPhrases();
        case SpeechClass::numbers: return &numberPhrases();
        case SpeechClass::codeSwitching: return &codeSwitchPhrases();
        case SpeechClass::thaiAtItsPace:
        case SpeechClass::fastSpeech:
        case SpeechClass::scriptsAtTheirPace:
        case SpeechClass::finalsLeavingOutWords:
        case SpeechClass::emptyFinals:
        case SpeechClass::longTakesWithPauses:
        case SpeechClass::longTakesWithHomophones: break;
    }
    return nullptr;
}

// The Thai bank's words in syllables (its script writes no vowel for many of them).
double thaiSyllables(const std::string& word) {
    // Holds the Thai phrases of the tables above as well as single words. A new Thai word or
    // phrase needs a row, otherwise it is counted by graphemes and its length in the take drifts
    // from the intended pace.
    static const std::vector<std::pair<std::string_view, int>> table = {
        {"พรุ่งนี้", 2}, {"เช้า", 1}, {"เรา", 1}, {"จะ", 1}, {"ไป", 1}, {"สถานี", 3}, {"กับ", 1}, {"ลูก", 1},
        {"แล้ว", 1}, {"ขึ้น", 1}, {"รถไฟ", 2}, {"เข้า", 1}, {"เชียงใหม่", 2}, {"ที่", 1}, {"พ่อ", 1}, {"แม่", 1},
        {"รอ", 1}, {"มา", 1}, {"นาน", 1}, {"ช่วง", 1}, {"วันหยุด", 2}, {"ส่ง", 1}, {"รายงาน", 2}, {"หลัง", 1},
        {"ประชุม", 2}, {"ที่ทำงาน", 3}, {"ขอบคุณ", 2}, {"มาก", 1}, {"เที่ยง", 1}, {"นี้", 1}, {"สี่สิบสอง", 3},
        {"สองพันห้าร้อย", 4}, {"เอ่อ", 1}};
    double syllables = 0;
    std::string rest = word;
    // Longest bank word first, so a word with a number or a full stop after it is counted too.
    while (!rest.empty()) {
        std::size_t best = 0;
        int count = 0;
        for (const auto& [w, n] : table) {
            // Sizes are in bytes, and the longest match must win because some entries begin with
            // others: "ที่ทำงาน" starts with "ที่", and stopping at the shorter one would count 1
            // and leave the rest to the fallback instead of counting 3.
            if (rest.compare(0, w.size(), w) == 0 && w.size() > best) {
                best = w.size();
                count = n;
            }
        }
        // Nothing in the table starts here, so one whole grapheme is dropped at 0.4 syllables.
        // "มา12" comes to 1 + 0.4 + 0.4 = 1.8. Cutting by grapheme keeps the rest valid UTF-8, and
        // each turn has to remove something or the loop would not end.
        if (best == 0) {
            rest.erase(0, platform::Text::graphemePrefix(rest, 1).size());
            syllables += 0.4;
            continue;
        }
        rest.erase(0, best);
        syllables += count;
    }
    return syllables;
}

bool isVowelLetter(char32_t c) {
    static constexpr std::u32string_view vowels = U"aeiouyAEIOUYаеёиоуыэюяАЕЁИОУЫЭЮЯıİ";
    return vowels.find(c) != std::u32string_view::npos;
}

}  // namespace

// Counts by script, one grapheme at a time. In alphabets a run of vowels is one syllable and each
// digit adds 1.5: "estação7" gives e, a and ão for 3, plus 1.5, so 4.5. Thai has its own table,
// and Vietnamese is counted by its spaces, so "bốn mươi hai" is 3. The results are estimates that
// only set how long a word lasts.
double syllablesOf(const std::string& word, const std::string& language) {
    if (language == "th") return thaiSyllables(word);
    if (language == "vi") return static_cast<double>(std::count(word.begin(), word.end(), ' ') + 1);
    double syllables = 0;
    bool inVowel = false;
    for (const std::string& g : platform::Text::graphemes(word)) {
        // The letter without its marks, so "é" is a vowel; a Hangul syllable decomposes into
        // its jamo, so it is looked at whole.
        const std::u32string whole = platform::Text::toUtf32(g);
        const bool hangul = !whole.empty() && whole.front() >= 0xAC00 && whole.front() <= 0xD7A3;
        const std::u32string decomposed = platform::Text::toUtf32(platform::Text::nfd(g));
        const char32_t c = decomposed.empty() ? 0 : decomposed.front();
        const bool vowel = isVowelLetter(c);
        if (hangul || (c >= 0x30A1 && c <= 0x30FC && c != 0x30C3) || (c >= 0x3041 && c <= 0x309F)) {
            // A Hangul syllable or a kana: a syllable, a mora (the small kana join the one before).
            static constexpr std::u32string_view small = U"ぁぃぅぇぉゃゅょゎァィゥェォャュョヮ";
            if (small.find(c) == std::u32string_view::npos) syllables += 1;
        } else if (c >= 0x4E00 && c <= 0x9FFF) {
            // A Japanese kanji is often read with more than one mora, while a Chinese or Cantonese
            // character is one syllable, so the same character weighs differently by language.
            syllables += language == "ja" ? 1.6 : 1.0;
        } else if (c >= 0x0900 && c <= 0x097F) {
            syllables += 0.8;  // an akshara: a consonant and its vowel, mostly
        } else if (c >= 0x0600 && c <= 0x06FF) {
            syllables += 0.6;  // the script writes the long vowels only
        } else if (c >= U'0' && c <= U'9') {
            syllables += 1.5;
        } else if (vowel && !inVowel) {
            syllables += 1;
        }
        // Set after every grapheme, whichever branch took it, so that a consonant, digit or space
        // ends a vowel run and the next vowel counts again.
        inVowel = vowel;
    }
    // A word with no counted vowel, such as "hm", still takes one syllable, so no length worked
    // out from it comes to zero.
    return std::max(syllables, 1.0);
}

const char* nameOf(SpeechClass speech) {
    switch (speech) {
        case SpeechClass::thaiAtItsPace: return "Thai at 3.5 to 6.5 syllables a second";
        case SpeechClass::fastSpeech: return "speech 1.6 to 2.4 times the usual pace";
        case SpeechClass::scriptsAtTheirPace: return "the other scripts at a fast pace";
        case SpeechClass::spelledLetters: return "spelled letters";
        case SpeechClass::fillers: return "fillers the final leaves out";
        case SpeechClass::numbers: return "numbers, dates and addresses in digits";
        case SpeechClass::codeSwitching: return "words of another language";
        case SpeechClass::finalsLeavingOutWords: return "finals that leave out a word";
        case SpeechClass::emptyFinals: return "finals that hear nothing";
        case SpeechClass::longTakesWithPauses: return "takes of 112 to 160 s with pauses near the cut";
        case SpeechClass::longTakesWithHomophones: return "takes of 112 to 160 s in homophones";
    }
    return "?";
}

namespace {

// Words that sound alike: a pass near a window's end hears one for another.
const std::vector<std::vector<const char*>>& homophonesOf(std::string_view language) {
    // Every group needs at least two members, because longTake takes the next one round as the
    // misheard form. Any language but French gets the English groups, which fits the two banks of
    // the class.
    static const std::vector<std::vector<const char*>> french = {
        {"cent", "sans", "sang"}, {"vers", "vert", "verre"}, {"mer", "mère", "maire"}, {"sain", "saint", "sein"},
        {"foi", "fois", "foie"},  {"pois", "poids"},         {"cours", "court"},      {"mot", "maux"}};
    static const std::vector<std::vector<const char*>> english = {
        {"their", "there"}, {"to", "two", "too"}, {"right", "write"}, {"new", "knew"},
        {"four", "for"},    {"sea", "see"},       {"hear", "here"},   {"wait", "weight"}};
    return language == "fr" ? french : english;
}

// A take of 112 to 160 s of numbered words, with a pause just before, at or after the length
// cap's cut and others on the way. In `homophones` the words go without numbers, four in ten
// of them homophones a pass near a window's end hears as another of their kind, so the same
// words come again and again.
GeneratedTake longTake(std::mt19937& rng, const Language& l, bool homophones = false) {
    const auto chance = [&rng](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    const auto between = [&rng](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    GeneratedTake take;
    take.onStreamClock = true;
    const double seconds = between(112, 160);
    // The pause goes in after the first word that ends at or past this moment, so it can start a
    // little later. A take drawn at 115 s ends before it and has no such pause.
    const double cutPause = between(118.5, 121.5);
    bool pausedAtCut = false;
    double at = 0.6;
    for (int said = 0; at < seconds - 0.8; ++said) {
        const std::size_t w = std::uniform_int_distribution<std::size_t>(0, l.words.size() - 1)(rng);
        // Both forms carry the same running number, so a bank word that comes up again still
        // differs from its earlier use, while a word and its revised form differ only in the word
        // itself.
        std::string word = l.words[w] + std::to_string(said);
        std::string revised = l.revised[w] + std::to_string(said);
        if (homophones) {
            word = l.words[w];
            revised = l.revised[w];
            const auto& groups = homophonesOf(l.code);
            if (chance(0.4)) {
                const auto& group = groups[std::uniform_int_distribution<std::size_t>(0, groups.size() - 1)(rng)];
                const std::size_t g = std::uniform_int_distribution<std::size_t>(0, group.size() - 1)(rng);
                word = group[g];
                // Wraps round the group: for "to", "two", "too", a draw of index 2 says "too" and
                // is misheard as index 0, "to".
                revised = group[(g + 1) % group.size()];
            }
        }
        // The drawn length is a floor, and seven syllables a second is the ceiling on pace.
        // "estação7" has 4.5 syllables and so lasts about 0.64 s, longer than any draw.
        const double length = std::max(between(0.3, 0.6), syllablesOf(word, l.code) / 7.0);
        // The fields in order are what is said, start, end, the live form and the form near a
        // window's end. An empty string in the last two means there is no separate form.
        ScriptedWord scripted{word, at, at + length, "", ""};
        if (chance(homophones ? 0.4 : 0.3)) scripted.nearEnd = revised;
        take.words.push_back(scripted);
        at += length;
        if (!pausedAtCut && at >= cutPause) {
            pausedAtCut = true;
            at += between(0.35, 0.9);
        } else if (chance(0.06)) {
            at += between(0.35, 0.7);
        }
    }
    // The full stop goes on both forms, so they still differ only in the word. An empty second
    // form stays empty, or the stop alone would become a form of its own. There is a last word to
    // add to because the loop runs at least once: 0.6 is well below the shortest limit of 111.2.
    take.words.back().said += l.fullStop;
    if (!take.words.back().nearEnd.empty()) take.words.back().nearEnd += l.fullStop;
    RecogniserQuirks& q = take.quirks;
    // Thirty percent of takes keep the default reach; the others are split evenly between a short
    // band and a long one, with nothing drawn from 0.9 to 1.4.
    if (chance(0.7)) q.revisionReachSec = chance(0.5) ? between(0.3, 0.9) : between(1.4, 2.2);
    q.cutsWordsAtEdges = chance(0.2);
    if (chance(0.15)) q.passesDroppingAWord.insert(std::uniform_int_distribution<int>(2, 12)(rng));
    if (chance(0.3)) q.finalDelaySec = between(0.2, 2.0);
    return take;
}

}  // namespace

GeneratedCase heardByTheLivePasses(const GeneratedCase& c, const ScriptedRecogniser& recogniser) {
    // For each take, the latest moment up to which a counting pass heard words. It stays 0 when no
    // pass counted, and then every word of an affected take is treated as unheard.
    std::vector<double> heardTo(c.takes.size(), 0.0);
    for (const ScriptedRecogniser::Decode& d : recogniser.decodes) {
        // A take number beyond the case's means these decodes belong to some other script, so the
        // case goes back untouched before anything is indexed by it.
        if (d.take >= c.takes.size()) return c;
        const RecogniserQuirks& q = c.takes[d.take].quirks;
        if (d.kind == ScriptedRecogniser::Kind::detailed) continue;
        // Passes that failed or gave only marks heard no words, so they must not move the limit
        // forward, however far their window reached.
        if (q.failingPasses.count(d.passNumber) || q.markOnlyPasses.count(d.passNumber)) continue;
        heardTo[d.take] = std::max(heardTo[d.take], d.wordsTo);
    }
    GeneratedCase heard = c;
    for (std::size_t t = 0; t < heard.takes.size(); ++t) {
        GeneratedTake& take = heard.takes[t];
        // Other takes keep their script, as their final can still supply the words the passes
        // missed. Takes on the stream clock are left alone too.
        if (!take.quirks.finalHearsNothing || take.onStreamClock) continue;
        for (ScriptedWord& word : take.words) {
            // The tolerance keeps a word that ends right at the window's edge among the heard ones
            // despite rounding. A word with nothing said is already one the final leaves out.
            if (word.end <= heardTo[t] + 1e-6 || word.said.empty()) continue;
            // No pass heard the word whole, so none heard it revised; the last one may have
            // heard its first half. A whole-take recognition may still have heard it as said.
            const bool across = word.start < heardTo[t] && take.quirks.cutsWordsAtEdges;
            const std::string form = word.live.empty() ? word.said : word.live;
            word.nearEnd = across ? ScriptedRecogniser::cutHalf(form, c.language->joiner, ScriptedRecogniser::Half::head)
                                  : std::string();
            // The text has to move to the live form before what is said is cleared, or it would be
            // lost. The word ends up in the same shape as one from the class of finals that leave
            // out words: live text, nothing said.
            if (word.live.empty()) word.live = word.said;
            word.said.clear();
        }
    }
    return heard;
}

GeneratedCase generateClass(unsigned seed, SpeechClass speech) {
    // The generator's sequence is fixed by the C++ standard, but the distributions and
    // std::shuffle are not, so a seed repeats its case with the same standard library and may give
    // another one elsewhere.
    std::mt19937 rng(seed);
    const auto chance = [&rng](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    const auto between = [&rng](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    const std::vector<const Language*> banks = banksOf(speech);
    GeneratedCase c;
    c.seed = seed;
    c.language = banks[seed % banks.size()];
    const Language& l = *c.language;
    if (speech == SpeechClass::longTakesWithPauses || speech == SpeechClass::longTakesWithHomophones) {
        c.takes.push_back(longTake(rng, l, speech == SpeechClass::longTakesWithHomophones));
        return c;
    }
    std::vector<const Phrase*> phrases;
    if (const std::vector<Phrase>* all = phrasesOf(speech)) {
        for (const Phrase& p : *all) {
            if (l.code == std::string_view(p.language)) phrases.push_back(&p);
        }
    }
    std::shuffle(phrases.begin(), phrases.end(), rng);
    const int takeCount = chance(0.3) ? 2 : 1;
    // A shuffled list of indexes into the bank. Both takes read on from the same position, so no
    // bank entry is drawn twice in a case.
    std::vector<std::size_t> order(l.words.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    std::size_t next = 0;
    for (int t = 0; t < takeCount; ++t) {
        GeneratedTake take;
        RecogniserQuirks& q = take.quirks;
        // Two takes use at most 22 words together. The second one needs a word left to start with,
        // as its last word is read without a check, so a bank must hold at least 12 words.
        const int count = std::uniform_int_distribution<int>(5, takeCount == 2 ? 11 : 18)(rng);
        // The take's pace, in syllables a second, for the classes of pace.
        const bool thai = std::string_view(l.code) == "th";
        // A rate above 0 decides the length alone. Left at 0, the length is a random draw
        // shortened by the pace factor. The Thai bank gets its rate in classes that are not about
        // pace as well.
        double syllableRate = 0;
        double paceFactor = 1;
        if (speech == SpeechClass::thaiAtItsPace || (thai && speech != SpeechClass::fastSpeech)) {
            syllableRate = between(3.5, 6.5);
        }
        if (speech == SpeechClass::scriptsAtTheirPace && !thai) syllableRate = between(5.0, 7.5);
        if (speech == SpeechClass::fastSpeech) paceFactor = between(1.6, 2.4);
        // A phrase the passes hear near a window's end in one form needs a reach that covers it.
        bool heardNearEnd = false;
        int phrasesInTake = 0;
        double at = 0.6;
        for (int i = 0; i < count && next < order.size(); ++i, ++next) {
            const std::size_t w = order[next];
            const auto lengthOf = [&](const std::string& spoken) {
                const double syllables = syllablesOf(spoken, l.code);
                if (syllableRate > 0) return syllables / syllableRate;
                // Nobody says more than eight syllables a second.
                return std::max(between(0.3, 0.6) / paceFactor, syllables / 8.0);
            };
            ScriptedWord word{l.words[w], at, 0, "", ""};
            double length = lengthOf(word.said);
            if (chance(0.3)) word.nearEnd = l.revised[w];
            // A phrase of the class in place of the word, never first or last in the take (a
            // filler there is no word between two others).
            const bool inside = i > 0 && i + 1 < count && next + 1 < order.size();
            if (inside && !phrases.empty() && phrasesInTake < 2 && chance(0.35)) {
                const Phrase* p = phrases.back();
                phrases.pop_back();
                ++phrasesInTake;
                // Time follows what is spoken, not what is written: a filler has an empty final
                // form but still takes its time in the take.
                length = lengthOf(p->heard);
                // The passes hear the phrase so everywhere, or only near a window's end and the
                // final's form once more audio is around it.
                const bool nearEnd = *p->final != '\0' && chance(0.5);
                heardNearEnd = heardNearEnd || nearEnd;
                // Replaces the whole word, including a revised form drawn for the bank word just
                // before. With "forty two", what is said is "42", and the spoken words become
                // either the form near a window's end or the live form everywhere.
                word = nearEnd ? ScriptedWord{p->final, at, 0, "", p->heard} : ScriptedWord{p->final, at, 0, p->heard, ""};
            }
            if (speech == SpeechClass::finalsLeavingOutWords && inside && chance(0.25)) {
                // Copied before the clearing, so the passes still hear the word and only the final
                // lacks it. This class has no phrases, so it is a plain bank word here.
                word.live = word.said;
                word.said.clear();
                word.nearEnd.clear();
            }
            // Set only now, because a phrase may have changed the length since the word was made.
            word.end = at + length;
            take.words.push_back(word);
            // Most words follow each other without a gap. Fifteen percent have a short one after
            // them, and six percent of the others a pause of at least 0.35 s.
            at += length + (chance(0.15) ? between(0.05, 0.25) : chance(0.06) ? between(0.35, 0.7) : 0.0);
        }
        ScriptedWord& last = take.words.back();
        last.said += l.fullStop;
        if (!last.nearEnd.empty()) last.nearEnd += l.fullStop;
        if (!last.live.empty()) last.live += l.fullStop;
        if (chance(0.6)) q.revisionReachSec = between(0.3, 0.9);
        // Must come after the draw above, so that a phrase heard near a window's end gets the
        // longer reach even where a shorter one was drawn.
        if (heardNearEnd) q.revisionReachSec = between(0.8, 1.6);
        q.cutsWordsAtEdges = chance(0.2);
        // Languages that join words with nothing are left out, and for them the draw is not made
        // at all.
        q.capitalAtWindowStart = l.joiner[0] != '\0' && chance(0.1);
        if (chance(0.15)) q.passesDroppingAWord.insert(std::uniform_int_distribution<int>(2, 10)(rng));
        if (chance(0.1)) q.failingPasses.insert(std::uniform_int_distribution<int>(0, 8)(rng));
        if (chance(0.4)) q.finalDelaySec = between(0.2, 2.5);
        // This flag is what heardByTheLivePasses looks for; in the other classes it stays false
        // and that function leaves the takes as they are.
        q.finalHearsNothing = speech == SpeechClass::emptyFinals;
        if (t > 0) take.resumeAfterSec = between(0.1, 0.6);
        c.takes.push_back(take);
    }
    return c;
}

}  // namespace qor::testing
