/*
 * Builds reproducible dictation cases from a seed and judges the text they leave in the field. A
 * generator picks a language bank by seed, draws takes of timed words with alternative hearings,
 * then adds recogniser quirks and user acts. The fixture plays such a case and hands the field's
 * text to typedAsFinal, which turns the same case into slots of accepted forms and matches the
 * text against them. describe and saidText put a miss into words. Both sides read one
 * GeneratedCase, so a new way of altering typed text has to be taught to the generator and the
 * matcher alike.
 */
#include "replay_campaign.h"

#include "output/typography_guard.h"
#include "platform/text/text.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <random>
#include <set>
#include <sstream>
#include <string_view>

namespace qor::testing {

// Order is part of the contract: seed % size picks the language and dictionaryScope takes entries
// 0 and 1 by index, so inserting or moving an entry changes which case a seed stands for. Within
// an entry, words and revised are parallel lists: index w in one is the mishearing of index w in
// the other, so both must have the same length.
const std::vector<Language>& languages() {
    // Built once and kept for the life of the program, because a GeneratedCase holds a bare
    // pointer to its Language inside this vector.
    static const std::vector<Language> all = {
        {"en", " ", ".",
         {"morning", "report", "budget", "travel", "window", "garden", "silver", "planet", "yellow", "market",
          "river", "castle", "pencil", "rocket", "summer", "winter", "basket", "forest", "candle", "mirror",
          "violin", "harbor", "meadow", "tunnel", "lantern", "saddle", "pepper", "ribbon", "copper", "falcon"},
         {"mourning", "reports", "budgets", "travels", "windows", "gardens", "silvers", "planets", "yellows",
          "markets", "rivers", "castles", "pencils", "rockets", "summers", "winters", "baskets", "forests",
          "candles", "mirrors", "violins", "harbors", "meadows", "tunnels", "lanterns", "saddles", "peppers",
          "ribbons", "coppers", "falcons"}},
        {"ko", " ", ".",
         {"오늘", "회의는", "세시에", "시작하고", "자료는", "메일로", "보내", "주세요", "내일은", "출장이",
          "있어서", "늦게", "답장", "드릴게요", "점심은", "회사", "근처", "식당에서", "먹고", "다시",
          "연락", "하겠습니다", "일정을", "확인해", "보고", "알려", "드릴", "예정입니다", "감사", "합니다"},
         {"오늘은", "회의가", "세시의", "시작하구", "자료가", "메일도", "보네", "주세여", "내일도", "출장은",
          "있어서요", "늦개", "답장을", "드릴께요", "점심도", "회사의", "근처에", "식당서", "먹구", "다신",
          "연락을", "하겠슴니다", "일정은", "확인헤", "보구", "알러", "드릴게", "예정이다", "감사해", "함니다"}},
        {"ja", "", "。",
         {"今日は", "会議が", "三時に", "始まり", "資料を", "メールで", "送って", "ください", "明日は", "出張が",
          "あるので", "返信が", "遅れます", "昼食は", "会社の", "近くで", "食べて", "また", "連絡", "します",
          "予定を", "確認して", "お知らせ", "する", "つもりです", "よろしく", "お願い", "いたします", "少し", "待って"},
         {"今日わ", "会議は", "三時の", "始まる", "資料が", "メールの", "送て", "下さい", "明日わ", "出張は",
          "あるから", "返信は", "遅れる", "昼食わ", "会社が", "近くに", "食べた", "まだ", "連絡を", "しました",
          "予定は", "確認した", "おしらせ", "すろ", "つもりだ", "宜しく", "おねがい", "致します", "すこし", "まって"}},
        {"de", " ", ".",
         {"heute", "beginnt", "die", "Sitzung", "um", "drei", "bitte", "schicken", "Sie", "Unterlagen",
          "morgen", "fahre", "ich", "nach", "Berlin", "deshalb", "antworte", "später", "Mittagessen", "gibt",
          "es", "Kantine", "danach", "melde", "mich", "wieder", "Termin", "prüfe", "gerne", "vielen"},
         {"heuter", "beginn", "dir", "Sitzungen", "im", "dreier", "bitter", "schickten", "sie", "Unterlage",
          "morgens", "fahren", "ach", "noch", "Berliner", "deswegen", "antwortet", "spät", "Mittagessens", "gab",
          "ist", "Kantinen", "dann", "melden", "mir", "wider", "Termine", "prüft", "gern", "viele"}},
    };
    return all;
}

// The banks of the second campaign: languages the first does not speak.
const std::vector<Language>& moreLanguages() {
    // Some mishearings here equal their word, such as "depuis" or "luego"; a revision drawn for
    // them changes nothing, and the matcher merely sees the same form twice.
    static const std::vector<Language> all = {
        {"fr", " ", ".",
         {"demain", "matin", "nous", "partons", "vers", "la", "gare", "avec", "les", "enfants",
          "puis", "nous", "prenons", "le", "train", "pour", "Lyon", "où", "mes", "parents",
          "attendent", "depuis", "longtemps", "notre", "visite", "pendant", "les", "vacances", "de", "printemps"},
         {"demains", "matins", "nos", "parton", "verre", "là", "garde", "avait", "le", "enfant",
          "puits", "nos", "prenant", "les", "trains", "pourra", "lion", "ou", "mais", "parent",
          "attende", "depuis", "long", "nôtre", "visites", "pendent", "le", "vacance", "des", "printemps"}},
        {"es", " ", ".",
         {"mañana", "vamos", "a", "la", "estación", "con", "los", "niños", "y", "luego",
          "tomamos", "el", "tren", "hacia", "Sevilla", "donde", "mis", "padres", "esperan", "nuestra",
          "visita", "desde", "hace", "mucho", "tiempo", "durante", "las", "vacaciones", "de", "primavera"},
         {"mañanas", "vamo", "ha", "las", "estaciones", "son", "lo", "niño", "e", "luego",
          "tomamos", "él", "trenes", "asia", "sevillana", "dónde", "más", "padre", "espera", "nuestras",
          "visitas", "desdé", "ase", "muchos", "tiempos", "durando", "la", "vacación", "del", "primaveras"}},
        {"zh", "", "。",
         {"明天", "早上", "我们", "坐火车", "去", "上海", "看望", "父母", "然后", "一起",
          "吃饭", "下午", "参观", "博物馆", "晚上", "回到", "酒店", "休息", "后天", "继续",
          "开会", "讨论", "项目", "计划", "最后", "确定", "预算", "安排", "时间", "表"},
         {"名天", "早尚", "我门", "坐火车", "趣", "尚海", "看往", "父亲", "然候", "一齐",
          "吃反", "下五", "参关", "博物官", "晚尚", "回道", "酒点", "修息", "后填", "既续",
          "开汇", "讨伦", "项木", "计化", "最候", "确订", "预算", "按排", "时问", "标"}},
    };
    return all;
}

// The banks of the third campaign: their own scripts and spacing.
const std::vector<Language>& worldLanguages() {
    // Thai has both an empty joiner and an empty full stop, so its takes are one unbroken run of
    // text and appending the stop to the last word is a no-op.
    static const std::vector<Language> all = {
        {"ru", " ", ".",
         {"сегодня", "утром", "мы", "едем", "на", "вокзал", "вместе", "с", "детьми", "потом",
          "садимся", "поезд", "до", "Москвы", "где", "родители", "ждут", "наш", "приезд", "уже",
          "давно", "во", "время", "весенних", "каникул", "встреча", "начнётся", "ровно", "письмо", "отправлю"},
         {"сегодняшний", "утро", "мой", "едим", "но", "вокзала", "вместо", "со", "детям", "потому",
          "садимся", "поезда", "да", "Москва", "когда", "родителей", "ждёт", "наше", "приезда", "уж",
          "давай", "в", "времени", "весенние", "каникулы", "встречу", "начнёт", "ровна", "письма", "отправил"}},
        {"ar", " ", ".",
         {"غدا", "صباحا", "نذهب", "إلى", "المحطة", "مع", "الأطفال", "ثم", "نركب", "القطار",
          "نحو", "القاهرة", "حيث", "ينتظر", "والدي", "زيارتنا", "منذ", "وقت", "طويل", "خلال",
          "عطلة", "الربيع", "سأرسل", "التقرير", "بعد", "الاجتماع", "في", "المكتب", "شكرا", "جزيلا"},
         {"غدً", "صباح", "نذهبو", "الى", "محطة", "معا", "اطفال", "ثمة", "نركبو", "قطار",
          "نحوا", "قاهرة", "حين", "ينتظرون", "والدى", "زيارتن", "منذو", "وقتا", "طويلا", "خلالا",
          "عطله", "ربيع", "سارسل", "تقرير", "بعدا", "اجتماع", "فى", "مكتب", "شكر", "جزيل"}},
        {"hi", " ", "।",
         {"कल", "सुबह", "हम", "स्टेशन", "जाएंगे", "बच्चों", "के", "साथ", "फिर", "ट्रेन",
          "से", "दिल्ली", "जहां", "माता", "पिता", "इंतजार", "कर", "रहे", "हैं", "छुट्टियों",
          "में", "रिपोर्ट", "भेज", "दूंगा", "बैठक", "बाद", "दफ्तर", "धन्यवाद", "आपका", "समय"},
         {"कर", "सुबा", "हमें", "स्टेसन", "जायेंगे", "बच्चो", "की", "साथी", "फ़िर", "ट्रैन",
          "सें", "देहली", "जहाँ", "माँ", "पीता", "इंतज़ार", "करे", "रहें", "है", "छुट्टियाँ",
          "मैं", "रपट", "भेजो", "दूँगा", "बैठाक", "बात", "दफ़्तर", "धन्यबाद", "आपकी", "समये"}},
        {"vi", " ", ".",
         {"ngày", "mai", "chúng", "tôi", "đi", "ga", "cùng", "các", "con", "sau",
          "đó", "lên", "tàu", "ra", "Hà", "Nội", "nơi", "bố", "mẹ", "đang",
          "chờ", "từ", "lâu", "trong", "kỳ", "nghỉ", "xuân", "gửi", "báo", "cáo"},
         {"ngay", "may", "trúng", "tui", "đị", "gà", "cũng", "cát", "còn", "sao",
          "đồ", "lền", "tầu", "rà", "Hả", "Nổi", "nới", "bổ", "mè", "đăng",
          "trờ", "tư", "lầu", "trông", "kì", "nghĩ", "xuấn", "gởi", "bảo", "cao"}},
        {"th", "", "",
         {"พรุ่งนี้", "เช้า", "เรา", "จะ", "ไป", "สถานี", "กับ", "ลูก", "แล้ว", "ขึ้น",
          "รถไฟ", "เข้า", "เชียงใหม่", "ที่", "พ่อ", "แม่", "รอ", "มา", "นาน", "ช่วง",
          "วันหยุด", "ส่ง", "รายงาน", "หลัง", "ประชุม", "ที่ทำงาน", "ขอบคุณ", "มาก", "เที่ยง", "นี้"},
         {"พรุ่งนี", "ช้าว", "เรือ", "จ้ะ", "ไปป", "สถานีย์", "กัน", "ลูกค้า", "แล้วก็", "ขึ้ร",
          "รถไฝ", "เข่า", "เชียงไหม่", "ทิ", "พ้อ", "แม้", "รอด", "ม่า", "นาร", "ช้วง",
          "วันหยุ", "สั่ง", "รายการ", "หลั่ง", "ประชม", "ที่ทำการ", "ขอบคุน", "มาค", "เทียง", "นี่"}},
        {"tr", " ", ".",
         {"yarın", "sabah", "çocuklarla", "birlikte", "istasyona", "gidiyoruz", "sonra", "trenle", "İstanbul'a", "geçeceğiz",
          "annem", "babam", "uzun", "zamandır", "bizi", "bekliyor", "bahar", "tatilinde", "raporu", "toplantıdan",
          "hemen", "göndereceğim", "ofiste", "görüşürüz", "teşekkür", "ederim", "saat", "üçte", "başlıyor", "lütfen"},
         {"yarin", "sabahı", "çocuklar", "beraber", "istasyon", "gidiyorum", "sonrası", "tren", "istanbula", "geçeceyiz",
          "annemi", "babamı", "uzak", "zamandan", "bize", "bekliyo", "bahara", "tatilde", "raporlar", "toplantı",
          "hemencik", "gönderecem", "ofis", "görüşürüm", "teşekkürler", "ederiz", "saati", "üç", "başlıyo", "lütfün"}},
        {"pl", " ", ".",
         {"jutro", "rano", "jedziemy", "na", "dworzec", "razem", "z", "dziećmi", "potem", "pociągiem",
          "do", "Krakowa", "gdzie", "rodzice", "czekają", "na", "naszą", "wizytę", "od", "dawna",
          "podczas", "wiosennych", "ferii", "wyślę", "raport", "po", "spotkaniu", "w", "biurze", "dziękuję"},
         {"jutra", "ranu", "jedziem", "ną", "dworca", "razie", "ze", "dzieci", "potym", "pociąg",
          "dla", "Kraków", "gdzież", "rodzic", "czekaj", "ma", "nasza", "wizyta", "ot", "dawno",
          "podczás", "wiosenne", "ferie", "wyśle", "raportu", "pod", "spotkanie", "we", "biuro", "dzięki"}},
        {"nl", " ", ".",
         {"morgen", "ochtend", "gaan", "we", "naar", "het", "station", "met", "de", "kinderen",
          "daarna", "nemen", "trein", "Utrecht", "waar", "ouders", "al", "lang", "wachten", "op",
          "ons", "bezoek", "tijdens", "voorjaarsvakantie", "zo'n", "mooie", "dag", "stuur", "verslag", "bedankt"},
         {"morge", "ochtends", "gan", "wij", "nar", "hat", "stations", "mat", "die", "kinders",
          "daar", "neem", "treinen", "utreg", "wat", "oudere", "als", "lan", "wacht", "of",
          "onze", "bezoeken", "tijden", "voorjaar", "zon", "mooi", "dat", "stuurt", "verslagen", "bedank"}},
        {"id", " ", ".",
         {"besok", "pagi", "kami", "pergi", "ke", "stasiun", "bersama", "anak-anak", "lalu", "naik",
          "kereta", "menuju", "Bandung", "tempat", "orang", "tua", "sudah", "lama", "menunggu", "kunjungan",
          "selama", "liburan", "musim", "semi", "laporan", "saya", "kirim", "setelah", "rapat", "terima"},
         {"besoknya", "pagii", "kamu", "pegi", "kek", "setasiun", "bersamaan", "anak", "lalui", "naek",
          "keretanya", "menujuh", "bandungan", "tempatnya", "orangnya", "tuan", "suda", "lamanya", "menungu", "kunjung",
          "selamat", "liburannya", "musin", "semih", "laporannya", "sayang", "kirimi", "sesudah", "rapatnya", "trima"}},
    };
    return all;
}

// Collects copies from the three banks by code rather than by index, so reordering a bank leaves
// this list alone. The order of the calls below is what seed % size sees: seed 2 gives Korean and
// seed 3 Dutch.
const std::vector<Language>& rewordingLanguages() {
    static const std::vector<Language> all = [] {
        std::vector<Language> some;
        const auto take = [&some](const std::vector<Language>& bank, const char* code) {
            for (const Language& l : bank) {
                // The code is a const char*, so it is wrapped in a string to compare the text and
                // not the two pointers. A code that is not in the bank adds nothing and raises no
                // error.
                if (std::string(l.code) == code) some.push_back(l);
            }
        };
        take(languages(), "en");
        take(languages(), "de");
        take(languages(), "ko");
        take(worldLanguages(), "nl");
        take(worldLanguages(), "tr");
        take(moreLanguages(), "fr");
        return some;
    }();
    return all;
}

// The language field must match a bank's code exactly, or the entry is not drawn. generate picks
// among a language's entries by position and remembers them by their live text, so that text
// should be unique within a language.
const std::vector<Reworded>& rewordedPhrases() {
    static const std::vector<Reworded> all = {
        {"en", "version two point one", "v2.1"},
        {"en", "twenty five", "25"},
        {"en", "ten thirty", "10:30"},
        {"en", "march third", "March 3"},
        {"en", "anna at example dot com", "anna@example.com"},
        {"en", "example dot com slash docs", "example.com/docs"},
        {"en", "nitrate", "night rate"},
        {"en", "the laid", "delayed"},
        {"en", "well known", "well-known"},
        {"en", "nine hundred", "900"},
        {"de", "Geschwindigkeits Begrenzung", "Geschwindigkeitsbegrenzung"},
        {"de", "Bahnhofs Vorplatz", "Bahnhofsvorplatz"},
        {"de", "fünf und zwanzig", "25"},
        {"de", "drei Uhr dreißig", "3:30 Uhr"},
        {"de", "Version zwei Punkt eins", "v2.1"},
        {"de", "Kundendienst", "Kunden Dienst"},
        {"de", "max at beispiel punkt de", "max@beispiel.de"},
        {"ko", "십 분", "10분"},
        {"ko", "다 시", "다시"},
        {"ko", "이천 이십 오 년", "2025년"},
        {"ko", "세 시 반", "3시 반"},
        {"ko", "회의 실", "회의실"},
        {"ko", "일 점 오", "1.5"},
        {"ko", "삼 월 십 일", "3월 10일"},
        {"nl", "zon", "zo'n"},
        {"nl", "de zon", "zo'n"},
        {"nl", "s morgens", "'s morgens"},
        {"tr", "istanbula", "İstanbul'a"},
        {"tr", "ankaraya", "Ankara'ya"},
        {"fr", "aujourd hui", "aujourd'hui"},
        {"fr", "peut être", "peut-être"},
    };
    return all;
}

// Optional quirks appear only when they are set, while the word count, reach, drop and fail
// counts, final delay and resume time are always printed. A first take shows resume -1, meaning no
// pause. Passes that drop or fail are counted, not named, so replaying a case takes its seed
// together with the scope or take length that made it.
std::string GeneratedCase::describe() const {
    std::ostringstream out;
    out << "seed " << seed << " (" << language->code << ", " << takes.size() << " takes)";
    for (const GeneratedTake& t : takes) {
        out << " [" << t.words.size() << " words, reach " << t.quirks.revisionReachSec
            << (t.quirks.cutsWordsAtEdges ? ", cuts" : "") << (t.quirks.strayMarkAtWindowStart ? ", mark" : "")
            << (t.quirks.capitalAtWindowStart ? ", capital" : "") << ", drops " << t.quirks.passesDroppingAWord.size()
            << ", fails " << t.quirks.failingPasses.size() << (t.quirks.failsFinal ? ", final fails" : "")
            << ", final after " << t.quirks.finalDelaySec << " s, resume " << t.resumeAfterSec
            << (t.before == UserAct::typesAWord ? ", user types" : "")
            << (t.before == UserAct::switchesApplicationAndBack ? ", user switches" : "")
            << (t.before == UserAct::clicksInTheField ? ", user clicks" : "")
            << (t.quirks.markOnlyPasses.empty() ? "" : ", marks only")
            << (t.onStreamClock ? ", long" : "")
            << (t.quietBlocksAfterCut > 0 ? ", dips " + std::to_string(t.quietBlocksAfterCut) + " blocks after the cut" : "")
            << (t.quirks.finalDropsWordEndingWithinSec > 0 ? ", final drops its last word" : "")
            << (t.quirks.finalHearsNothing ? ", final hears nothing" : "") << "]";
    }
    return out.str();
}

// The scope stores a pointer to the bank, which stays valid after the return because
// rewordingLanguages hands out a static vector.
GeneratorScope rewordingScope() {
    GeneratorScope scope;
    scope.bank = &rewordingLanguages();
    scope.rewordedChance = 0.3;
    return scope;
}

// User acts are drawn only for a second take, so this scope relies on quickResumes keeping its
// default of true; with it off, every case would have one take and no act.
GeneratorScope twoWordsBackScope() {
    GeneratorScope scope;
    scope.bank = &moreLanguages();
    scope.minReachSec = 1.4;
    scope.maxReachSec = 2.2;
    scope.userActs = true;
    return scope;
}

// The single-word keys are words of the two banks ("rocket", "회사"), so they come up through the
// ordinary draw. The keys of several words are in no bank and are said only through
// dictionaryPhrases.
GeneratorScope dictionaryScope() {
    // Static because the returned scope points at it; a local vector would be gone before generate
    // reads it.
    static const std::vector<Language> bank = {languages()[0], languages()[1]};  // English, Korean
    GeneratorScope scope;
    scope.bank = &bank;
    scope.dictionary = {{"rocket", "Rocket.Chat"}, {"falcon", "Falcon 9"}, {"meadow", "Meadowbrook"},
                        {"k eight s", "Kubernetes"}, {"git hub", "GitHub"}, {"post gress", "Postgres"},
                        {"회사", "본사"}, {"메일로", "이메일로"}};
    scope.dictionaryPhrases = {"k eight s", "git hub", "post gress"};
    scope.dictionaryPhraseChance = 0.15;
    return scope;
}

// The same seed and scope give the same case, as every choice comes from one engine in a fixed
// order. Adding, removing or moving a draw changes all later ones, and so what the known seeds
// mean. The tests of the form scope.flag && chance(p) make no draw when the flag is off, so
// switching a flag also shifts what follows.
GeneratedCase generate(unsigned seed, const GeneratorScope& scope) {
    std::mt19937 rng(seed);
    const auto chance = [&rng](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    const auto between = [&rng](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    GeneratedCase c;
    c.seed = seed;
    const std::vector<Language>& bank = scope.bank ? *scope.bank : languages();
    // Consecutive seeds walk through the bank in turn: with the four default languages, seed 5
    // gives index 1, Korean.
    c.language = &bank[seed % bank.size()];
    const int takeCount = scope.quickResumes && chance(0.3) ? 2 : 1;
    c.dictionary = scope.dictionary;
    // Shared by both takes and by both kinds of phrase, so a phrase is said at most once in a
    // case.
    std::set<std::string> usedPhrases;
    // A shuffled list of word indices that next walks through without starting again for the
    // second take, so no bank entry is used twice in a case. The bank must be large enough to
    // leave the second take at least one word after a first take of up to 12, because the code
    // after the word loop uses words.back().
    std::vector<std::size_t> order(c.language->words.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    std::size_t next = 0;
    for (int t = 0; t < takeCount; ++t) {
        GeneratedTake take;
        const int count = std::uniform_int_distribution<int>(4, takeCount == 2 ? 12 : 22)(rng);
        double at = 0.6;
        for (int i = 0; i < count && next < order.size(); ++i, ++next) {
            const std::size_t w = order[next];
            double length = between(0.3, 0.6);
            if (scope.paceByLetters) {
                // Seconds per code point, as toUtf32 counts them, so vowel signs and tone marks
                // add time too. "morning" has 7, which makes 0.42 s the shortest it may last; a
                // drawn length of 0.3 s is raised to that and one of 0.5 s is kept.
                const double perLetter = std::string(c.language->code) == "th" ? 0.11 : 0.06;
                const auto letters = static_cast<double>(platform::Text::toUtf32(c.language->words[w]).size());
                length = std::max(length, perLetter * letters);
            }
            // The last two fields are the live form and the near-end form. An empty string means
            // there is no such form, which the full-stop code and typedAsFinal both rely on.
            ScriptedWord word{c.language->words[w], at, at + length, "", ""};
            if (scope.revisions && chance(0.3)) word.nearEnd = c.language->revised[w];
            // A phrase in place of the word: as long as its live words take to say.
            const auto sayInstead = [&](const std::string& live, const std::string& final) {
                // Counts blanks plus one: "version two point one" has three blanks, so four words
                // and 1.28 s. Setting length here, and not just the word's end, also moves the
                // start of the next word.
                const auto words = static_cast<double>(std::count(live.begin(), live.end(), ' ') + 1);
                length = 0.32 * words;
                // Replaces the whole word, so a near-end mishearing drawn earlier for the bank
                // word is dropped with it. Equal live and final texts leave the live form empty,
                // since there is no second form to accept.
                word = ScriptedWord{final, at, at + length, live == final ? "" : live, ""};
            };
            // The test for a positive chance comes first so that scopes without reworded phrases
            // spend no random number here and their seeds keep their cases.
            if (scope.rewordedChance > 0 && chance(scope.rewordedChance)) {
                std::vector<const Reworded*> phrases;
                for (const Reworded& r : rewordedPhrases()) {
                    if (std::string(r.language) == c.language->code && !usedPhrases.count(r.live)) phrases.push_back(&r);
                }
                // When the language has no phrase left, the bank word stays as drawn. The check is
                // also needed because the index draw below would otherwise get the range 0 to -1.
                if (!phrases.empty()) {
                    const Reworded* r = phrases[static_cast<std::size_t>(
                        std::uniform_int_distribution<int>(0, static_cast<int>(phrases.size()) - 1)(rng))];
                    usedPhrases.insert(r->live);
                    sayInstead(r->live, r->final);
                }
            }
            // Runs after the rewording and can overwrite its phrase for the same word. The phrases
            // are not filtered by language, so a Korean take may hold "git hub" as well.
            if (!scope.dictionaryPhrases.empty() && chance(scope.dictionaryPhraseChance)) {
                const std::string& phrase = scope.dictionaryPhrases[static_cast<std::size_t>(
                    std::uniform_int_distribution<int>(0, static_cast<int>(scope.dictionaryPhrases.size()) - 1)(rng))];
                // A phrase already said in this case is not drawn again; the word simply stays
                // what it was.
                if (!usedPhrases.count(phrase)) {
                    usedPhrases.insert(phrase);
                    // Live and final are the same here because the change of text comes from the
                    // dictionary: typedAsFinal turns "git hub" into "GitHub" by applying the
                    // case's map.
                    sayInstead(phrase, phrase);
                }
            }
            take.words.push_back(word);
            // Four words in five follow the one before with no gap; the others wait 0.05 to 0.25 s
            // more.
            at += length + (chance(0.2) ? between(0.05, 0.25) : 0.0);
        }
        // The stop belongs to the last word in each form it has, so the text ends with the mark
        // whichever form was typed. The empty forms are skipped, since a lone full stop would turn
        // "no such form" into an accepted form.
        take.words.back().said += c.language->fullStop;
        if (!take.words.back().nearEnd.empty()) take.words.back().nearEnd += c.language->fullStop;
        if (!take.words.back().live.empty()) take.words.back().live += c.language->fullStop;
        RecogniserQuirks& q = take.quirks;
        if (scope.revisions && chance(0.6)) q.revisionReachSec = between(scope.minReachSec, scope.maxReachSec);
        q.cutsWordsAtEdges = scope.edgeCuts && chance(0.3);
        q.strayMarkAtWindowStart = scope.windowStartNoise && chance(0.15);
        q.capitalAtWindowStart = scope.windowStartNoise && std::string(c.language->code) != "ja" && chance(0.15);
        // Adds at most one pass number, 2 to 10, to the take's set; the failing pass below is
        // drawn from 0 to 8, so even the very first pass may fail.
        if (scope.droppedWords && chance(0.2)) q.passesDroppingAWord.insert(std::uniform_int_distribution<int>(2, 10)(rng));
        if (scope.failures && chance(0.15)) q.failingPasses.insert(std::uniform_int_distribution<int>(0, 8)(rng));
        if (chance(0.4)) q.finalDelaySec = between(0.2, 2.5);
        // The first take keeps -1, which play reads as "do not pause".
        if (t > 0) take.resumeAfterSec = between(0.1, 0.6);
        if (t > 0 && scope.userActs) {
            const double act = between(0, 1);
            // One draw split at 0.35 and 0.7: 35% type a word, 35% switch application, 30% do
            // nothing. Clicks are left to generateProperty.
            take.before = act < 0.35 ? UserAct::typesAWord : act < 0.7 ? UserAct::switchesApplicationAndBack
                                                                         : UserAct::nothing;
            // The user acts once the previous take has landed.
            take.resumeAfterSec = between(2.5, 3.5);
        }
        c.takes.push_back(take);
    }
    return c;
}

/// True when `typed` is the takes' finals in order, each word as said or, where the live passes
/// may have typed it before the final revised it, as one of the forms they heard.
bool typedAsFinal(const std::string& typed, const GeneratedCase& c) {
    struct Slot {
        std::string joiner;
        std::vector<std::string> forms;
    };
    std::vector<Slot> slots;
    for (std::size_t t = 0; t < c.takes.size(); ++t) {
        const GeneratedTake& take = c.takes[t];
        for (std::size_t i = 0; i < take.words.size(); ++i) {
            const ScriptedWord& w = take.words[i];
            Slot slot;
            // Takes back to back in one field are set apart as words are (by nothing in Japanese),
            // but not after the user typed or went elsewhere between them.
            slot.joiner = i == 0 && t == 0 ? "" : c.language->joiner;
            // kUserWord carries its own blank on each side, so it stands in place of the joiner
            // and is not added to it.
            if (i == 0 && t > 0 && take.before == UserAct::typesAWord) slot.joiner = kUserWord;
            if (i == 0 && t > 0 && take.before == UserAct::switchesApplicationAndBack) slot.joiner = "";
            if (i == 0 && t > 0 && take.before == UserAct::clicksInTheField) slot.joiner = "";
            // Pushed even when empty: an empty said marks a word the final leaves out, and the
            // walk below reads an empty form as "may be missing". The other two forms are pushed
            // only when present, or each ordinary word would become optional.
            slot.forms.push_back(w.said);
            if (!w.nearEnd.empty()) slot.forms.push_back(w.nearEnd);
            if (!w.live.empty()) slot.forms.push_back(w.live);
            // Where the recogniser's windows begin is not known here, so each word of the take is
            // accepted with a capital first letter, "Morning" beside "morning".
            if (take.quirks.capitalAtWindowStart) {
                // n is fixed before the loop because the body appends to the same list; reading
                // the size each time would process the new forms again and never end.
                for (std::size_t f = 0, n = slot.forms.size(); f < n; ++f) {
                    // A reference into the vector that push_back may reallocate, so it is used
                    // only to build the argument, which is complete before the vector grows.
                    const std::string& form = slot.forms[f];
                    slot.forms.push_back(platform::Text::upper(platform::Text::graphemePrefix(form, 1)) +
                                         platform::Text::graphemeSlice(form, 1, form.size()));
                }
            }
            // Typed text is cleaned by the language's typography rules, which drop the blank
            // before a mark ("25 %" typed "25%"; French keeps it).
            for (std::size_t f = 0, n = slot.forms.size(); f < n; ++f) {
                // The cleaned text is added beside the raw one, so both are accepted. An empty
                // result is not added, as it would make the word optional.
                const std::string cleaned = TypographyGuard::sanitizeIncrement("a ", slot.forms[f], c.language->code);
                if (!cleaned.empty() && cleaned != slot.forms[f]) slot.forms.push_back(cleaned);
            }
            // The dictionary rewrites every form it has a key for, live or final.
            if (!c.dictionary.empty()) {
                // Replaces the forms in place, so with "falcon" in the map the plain word no
                // longer counts and "Falcon 9" is expected. It comes last so that the capitalised
                // and cleaned forms are rewritten too.
                for (std::string& form : slot.forms) form = UserDictionary::apply(form, c.dictionary);
            }
            slots.push_back(slot);
        }
    }
    // Positions of `typed` reachable after each slot.
    std::vector<std::size_t> reach = {0};
    for (const Slot& slot : slots) {
        std::vector<std::size_t> after;
        for (const std::size_t at : reach) {
            for (const std::string& form : slot.forms) {
                // A word the final leaves out may be missing, joiner and all.
                if (form.empty()) {
                    after.push_back(at);
                    continue;
                }
                // Nothing typed yet: the words before were all left out, and no blank goes first.
                const bool first = at == 0 && slot.joiner == c.language->joiner;
                const std::string piece = (first ? "" : slot.joiner) + form;
                // at is never past the end of the text, since it grows only by pieces that
                // matched, so compare does not throw. Near the end it compares just what remains,
                // and a piece that is too long counts as unequal.
                if (typed.compare(at, piece.size(), piece) == 0) after.push_back(at + piece.size());
            }
        }
        // unique removes only neighbouring equals, hence the sort. Without this, paths that meet
        // at one position would be followed separately and could multiply with each slot.
        std::sort(after.begin(), after.end());
        after.erase(std::unique(after.begin(), after.end()), after.end());
        reach = std::move(after);
        if (reach.empty()) return false;
    }
    // Some path must end exactly at the end of the text, so extra text after the last word is a
    // miss. A case without words accepts only an empty field.
    return std::find(reach.begin(), reach.end(), typed.size()) != reach.end();
}

// Meant for reading in a failure message, not for comparing: it contains neither the user's own
// word nor dictionary replacements, and takes are joined like words, so it can differ from a text
// that typedAsFinal accepts.
std::string saidText(const GeneratedCase& c) {
    std::string text;
    for (const GeneratedTake& take : c.takes) {
        for (std::size_t i = 0; i < take.words.size(); ++i) {
            if (take.words[i].said.empty()) continue;  // left out by the final
            // Testing the text so far, rather than the index, keeps a joiner from coming first
            // when the opening words were left out.
            text += (text.empty() ? "" : c.language->joiner) + take.words[i].said;
        }
    }
    return text;
}

// The fallback is used when the variable is unset or empty, and also for zero, a sign, a leading
// blank or a number too large for unsigned.
unsigned fromEnvironment(const char* name, unsigned fallback) {
    const char* value = std::getenv(name);
    if (!value || !*value) return fallback;
    unsigned seeds = 0;
    const std::string_view text(value);
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seeds);
    // from_chars stops at the first character that is not a digit and still reports success, so
    // the end is checked too: "200x" gives the fallback and not 200.
    return error == std::errc() && end == text.data() + text.size() && seeds > 0 ? seeds : fallback;
}

// Holds copies, four languages followed by three, so seed 4 of the property campaign is French. A
// Language from here has another address than the same one in its own bank; compare codes, not
// pointers.
const std::vector<Language>& allLanguages() {
    static const std::vector<Language> all = [] {
        std::vector<Language> both = languages();
        both.insert(both.end(), moreLanguages().begin(), moreLanguages().end());
        return both;
    }();
    return all;
}


// Follows the same plan as generate with fixed odds in place of a scope, and adds long takes and
// repeated words. The order of its draws matters in the same way: a changed draw gives later parts
// of known seeds new content.
GeneratedCase generateProperty(unsigned seed, TakeLength length) {
    std::mt19937 rng(seed);
    const auto chance = [&rng](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    const auto between = [&rng](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    const auto upTo = [&rng](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    GeneratedCase c;
    c.seed = seed;
    c.language = &allLanguages()[seed % allLanguages().size()];
    const Language& l = *c.language;
    // A take of a minute or more goes across the length cap's cut when past 120 s.
    const bool longTake = length != TakeLength::upToHalfAMinute;
    const int takeCount = longTake ? 1 : chance(0.4) ? 2 : 1;
    std::vector<std::size_t> order(l.words.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), rng);
    std::size_t next = 0;
    for (int t = 0; t < takeCount; ++t) {
        GeneratedTake take;
        // Tells play to shift the word times by the stream's current position, so the times drawn
        // here can start near zero.
        take.onStreamClock = longTake;
        const double seconds = longTake ? between(60, 150) : 0;
        // For long takes 1000 is only a ceiling; the clock ends the loop. Words last at least 0.3
        // s, so 150 s holds fewer than about 500.
        const int count = longTake ? 1000 : std::uniform_int_distribution<int>(4, takeCount == 2 ? 12 : 20)(rng);
        double at = 0.6;
        int said = 0;
        bool saidTwice = false;
        for (int i = 0; i < count; ++i) {
            // No newly drawn word begins in the last 0.8 s. A repeat of the word before is added
            // without this check and may run a little later.
            if (longTake && at > seconds - 0.8) break;
            if (!longTake && next >= order.size()) break;
            // Long takes number their words, so a take of a few hundred words still says each once
            // (save the words said twice).
            const std::size_t w = longTake ? static_cast<std::size_t>(upTo(static_cast<int>(l.words.size()))) : order[next++];
            // The number counts drawn words from 0, giving "morning0", "report1" and so on. A
            // repeat does not advance it and keeps its word's number.
            const std::string suffix = longTake ? std::to_string(said) : "";
            // Dense scripts are said at no more characters a second than real speech (the rate
            // filter drops a faster final).
            const bool dense = *l.joiner == '\0' || std::string(l.code) == "ko";
            // 0.15 s for each visible character, the number included. "회의는" has three, so it lasts
            // at least 0.45 s; as "회의는12" it has five and needs 0.75 s.
            const double perCharacter = dense ? 0.15 * static_cast<double>(platform::Text::graphemeCount(l.words[w] + suffix)) : 0;
            const double length = std::max(between(0.3, 0.6), perCharacter);
            ScriptedWord word{l.words[w] + suffix, at, at + length, "", ""};
            // The mishearing gets the same number as the word, so "reports12" can only stand for
            // "report12".
            if (chance(0.3)) word.nearEnd = l.revised[w] + suffix;
            take.words.push_back(word);
            ++said;
            at += length;
            // A pause inside the take flushes the held-back words.
            at += chance(0.08) ? between(0.35, 0.6) : chance(0.2) ? between(0.05, 0.25) : 0.0;
            // A short take repeats at most one word, with a 12% chance at each word until it
            // happens; a long take may repeat any number of words, at 4% each. The word at the
            // last index of the count is not repeated.
            if ((longTake ? chance(0.04) : !saidTwice && chance(0.12)) && i + 1 < count) {
                // The same word again, at once or after a pause.
                saidTwice = true;
                if (chance(0.5)) at += between(0.35, 0.6);
                // The repeat is a separate scripted word with its own times, the same length and
                // the same mishearing, so typedAsFinal expects the word twice.
                ScriptedWord again{word.said, at, at + length, "", word.nearEnd};
                take.words.push_back(again);
                at += length;
            }
        }
        // If the last word was said twice, only the repeat gets the full stop. The live form needs
        // no such step, as this generator leaves it empty.
        take.words.back().said += l.fullStop;
        if (!take.words.back().nearEnd.empty()) take.words.back().nearEnd += l.fullStop;
        RecogniserQuirks& q = take.quirks;
        // Revisions reach one word back or two.
        if (chance(0.7)) q.revisionReachSec = chance(0.5) ? between(0.3, 0.9) : between(1.4, 2.2);
        q.cutsWordsAtEdges = chance(0.2);
        q.capitalAtWindowStart = std::string(l.code) != "ja" && std::string(l.code) != "zh" && chance(0.1);
        if (chance(0.2)) q.markOnlyPasses.insert(std::uniform_int_distribution<int>(1, 12)(rng));
        if (chance(0.15)) q.passesDroppingAWord.insert(std::uniform_int_distribution<int>(2, 12)(rng));
        if (chance(0.3)) q.finalDelaySec = between(0.2, 2.0);
        if (length == TakeLength::minuteOrMoreDippingAfterTheCut) {
            // A stop inside a word or a breath just after the cut, drawn apart so every other
            // draw of the seed stays as `minuteOrMore` draws it.
            std::mt19937 dips(seed ^ 0x6d1bu);
            // The lowest value is 1, so each take of this kind does dip; 0 is what the other
            // lengths keep.
            take.quietBlocksAfterCut = std::uniform_int_distribution<int>(1, 12)(dips);
        }
        if (t > 0) {
            const double act = between(0, 1);
            // The draw is split at 0.25, 0.5 and 0.65: a quarter type, a quarter click, 15% switch
            // application and 35% do nothing. Long cases have a single take and do not get here.
            take.before = act < 0.25   ? UserAct::typesAWord
                          : act < 0.5  ? UserAct::clicksInTheField
                          : act < 0.65 ? UserAct::switchesApplicationAndBack
                                       : UserAct::nothing;
            // A user who acts does so once the previous take has landed; one who does not may
            // resume at once.
            take.resumeAfterSec = take.before == UserAct::nothing ? between(0.1, 0.6) : between(2.5, 3.5);
        }
        c.takes.push_back(take);
    }
    return c;
}

}  // namespace qor::testing
