/*
 * Decides how long to wait before an automatic Return in the application in front, or that none is
 * sent, and says why. effectiveDelay settles the matter in a fixed order: the user's override for
 * the application, then the application's built-in class, then the global delay. The class comes
 * from appClass, which scans two constant tables and feeds isMessagingApp and isDocumentApp as
 * well. Nothing here keeps state between calls, so the functions can be called in any order and
 * from any thread.
 */
#include "output/target_policy.h"

#include "platform/text/text.h"

namespace qor::TargetPolicy {

namespace {

/// One application whose class keeps it from the automatic Return.
struct ClassifiedApp {
    // A view, not a copy: every row points at constant text that lives as long as the program, so
    // a row never dangles.
    std::string_view identity;
    // The rows use only `messaging` and `document`. effectiveDelay hands this value on as the
    // reason beside a negative delay, so another reason placed here would be reported as if the
    // user or the global setting had chosen it.
    Reason category;
};

// macOS: bundle ids, compared exactly.
constexpr ClassifiedApp kMacApps[] = {
    {kKakaoBundleIDs[0], Reason::messaging},
    {kKakaoBundleIDs[1], Reason::messaging},
    {"com.tinyspeck.slackmacgap", Reason::messaging},
    {"com.apple.MobileSMS", Reason::messaging},
    {"com.hnc.Discord", Reason::messaging},
    {"ru.keepcoder.Telegram", Reason::messaging},
    {"net.whatsapp.WhatsApp", Reason::messaging},
    {"jp.naver.line.mac", Reason::messaging},
    {"com.apple.mail", Reason::messaging},
    {"com.microsoft.Outlook", Reason::messaging},
    {"com.microsoft.teams2", Reason::messaging},
    {"com.apple.Notes", Reason::document},
    {"com.apple.iWork.Pages", Reason::document},
    {"com.microsoft.Word", Reason::document},
    {"com.apple.TextEdit", Reason::document},
};

// Linux: what the X11 desktop names the front application by (its GTK application id, its
// desktop id, else its WM_CLASS), for the packaged, Flatpak and Snap builds of each
// application; compared without regard to ASCII case, as WM_CLASS and desktop ids differ in
// case alone ("Slack" and "slack").
constexpr ClassifiedApp kLinuxApps[] = {
    // Chat
    {"slack", Reason::messaging},
    {"com.slack.Slack", Reason::messaging},
    {"slack_slack", Reason::messaging},
    {"discord", Reason::messaging},
    {"com.discordapp.Discord", Reason::messaging},
    {"discord_discord", Reason::messaging},
    {"vesktop", Reason::messaging},
    {"dev.vencord.Vesktop", Reason::messaging},
    {"webcord", Reason::messaging},
    {"io.github.spacingbat3.webcord", Reason::messaging},
    {"org.telegram.desktop", Reason::messaging},
    {"telegramdesktop", Reason::messaging},
    {"telegram-desktop", Reason::messaging},
    {"telegram-desktop_telegram-desktop", Reason::messaging},
    {"signal", Reason::messaging},
    {"signal-desktop", Reason::messaging},
    {"org.signal.Signal", Reason::messaging},
    {"signal-desktop_signal-desktop", Reason::messaging},
    {"element", Reason::messaging},
    {"element-desktop", Reason::messaging},
    {"im.riot.Riot", Reason::messaging},
    {"element-desktop_element-desktop", Reason::messaging},
    {"whatsapp-for-linux", Reason::messaging},
    {"com.github.eneshecan.WhatsAppForLinux", Reason::messaging},
    {"io.github.mimbrero.WhatsAppDesktop", Reason::messaging},
    {"whatsapp-desktop-linux", Reason::messaging},
    {"zapzap", Reason::messaging},
    {"com.rtosta.zapzap", Reason::messaging},
    {"teams-for-linux", Reason::messaging},
    {"com.github.IsmaelMartinez.teams_for_linux", Reason::messaging},
    {"skype", Reason::messaging},
    {"skypeforlinux", Reason::messaging},
    {"com.skype.Client", Reason::messaging},
    {"skype_skype", Reason::messaging},
    {"mattermost", Reason::messaging},
    {"mattermost-desktop", Reason::messaging},
    {"com.mattermost.Desktop", Reason::messaging},
    {"rocket.chat", Reason::messaging},
    {"chat.rocket.RocketChat", Reason::messaging},
    {"zulip", Reason::messaging},
    {"org.zulip.Zulip", Reason::messaging},
    {"fractal", Reason::messaging},
    {"org.gnome.Fractal", Reason::messaging},
    {"neochat", Reason::messaging},
    {"org.kde.neochat", Reason::messaging},
    {"nheko", Reason::messaging},
    {"io.github.NhekoReborn.Nheko", Reason::messaging},
    {"dino", Reason::messaging},
    {"im.dino.Dino", Reason::messaging},
    {"gajim", Reason::messaging},
    {"org.gajim.Gajim", Reason::messaging},
    {"pidgin", Reason::messaging},
    {"im.pidgin.Pidgin", Reason::messaging},
    {"hexchat", Reason::messaging},
    {"io.github.Hexchat", Reason::messaging},
    {"org.kde.konversation", Reason::messaging},
    {"konversation", Reason::messaging},
    {"org.gnome.Polari", Reason::messaging},
    // Mail
    {"thunderbird", Reason::messaging},
    {"thunderbird-esr", Reason::messaging},
    {"org.mozilla.Thunderbird", Reason::messaging},
    {"net.thunderbird.Thunderbird", Reason::messaging},
    {"thunderbird_thunderbird", Reason::messaging},
    {"betterbird", Reason::messaging},
    {"eu.betterbird.Betterbird", Reason::messaging},
    {"evolution", Reason::messaging},
    {"org.gnome.Evolution", Reason::messaging},
    {"geary", Reason::messaging},
    {"org.gnome.Geary", Reason::messaging},
    {"kmail", Reason::messaging},
    {"org.kde.kmail2", Reason::messaging},
    {"claws-mail", Reason::messaging},
    {"org.claws_mail.Claws-Mail", Reason::messaging},
    {"sylpheed", Reason::messaging},
    {"balsa", Reason::messaging},
    {"org.gnome.Balsa", Reason::messaging},
    {"mailspring", Reason::messaging},
    {"com.getmailspring.Mailspring", Reason::messaging},
    {"prospect-mail", Reason::messaging},
    {"com.github.julian_alarcon.prospect-mail", Reason::messaging},
    // Word processors
    {"libreoffice-writer", Reason::document},
    {"org.libreoffice.LibreOffice.writer", Reason::document},
    {"libreoffice_writer", Reason::document},
    {"abiword", Reason::document},
    {"com.abisource.AbiWord", Reason::document},
    {"onlyoffice-desktopeditors", Reason::document},
    {"org.onlyoffice.desktopeditors", Reason::document},
    // Text editors
    {"gedit", Reason::document},
    {"org.gnome.gedit", Reason::document},
    {"gnome-text-editor", Reason::document},
    {"org.gnome.TextEditor", Reason::document},
    {"kate", Reason::document},
    {"org.kde.kate", Reason::document},
    {"kwrite", Reason::document},
    {"org.kde.kwrite", Reason::document},
    {"mousepad", Reason::document},
    {"org.xfce.mousepad", Reason::document},
    {"pluma", Reason::document},
    {"xed", Reason::document},
    {"featherpad", Reason::document},
    {"leafpad", Reason::document},
    {"l3afpad", Reason::document},
    // Notes
    {"bijiben", Reason::document},
    {"org.gnome.Notes", Reason::document},
    {"knotes", Reason::document},
    {"org.kde.knotes", Reason::document},
    {"xpad", Reason::document},
    {"joplin", Reason::document},
    {"net.cozic.joplin_desktop", Reason::document},
    {"obsidian", Reason::document},
    {"md.obsidian.Obsidian", Reason::document},
    {"simplenote", Reason::document},
    {"com.simplenote.Simplenote", Reason::document},
    {"standard-notes", Reason::document},
    {"org.standardnotes.standardnotes", Reason::document},
    {"org.gnome.gitlab.cheywood.Iotas", Reason::document},
};

// A delay that means "Return at once" when the user turns an application on while the
// global setting is off.
constexpr double kOverrideOnFallbackDelay = 1.0;

}  // namespace

// These strings are the stored form of a reason, so changing one breaks the match with values
// already written. The switch has no default label, which lets a compiler that checks enum
// switches point out an enumerator added without its case.
std::string_view rawValue(Reason reason) {
    switch (reason) {
    case Reason::global: return "global";
    case Reason::userOn: return "userOn";
    case Reason::userOff: return "userOff";
    case Reason::messaging: return "messaging";
    case Reason::document: return "document";
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer; it reads
    // as the global setting.
    return "global";
}

// Both tables are searched whatever the platform, and the first match wins. "Slack" matches no row
// of the first table, then meets "slack" in the second, where case is ignored, and gives
// `messaging`.
std::optional<Reason> appClass(std::string_view identity) {
    // Case counts in this pass: "com.apple.mail" is found here, while "com.apple.Mail" is not, and
    // no row of the second table spells it either.
    for (const ClassifiedApp& app : kMacApps)
        if (app.identity == identity) return app.category;
    // Only ASCII letters are folded, and the whole string has to match: "slack-beta" is not taken
    // for "slack".
    for (const ClassifiedApp& app : kLinuxApps)
        if (platform::Text::equalsIgnoringAsciiCase(app.identity, identity)) return app.category;
    // An empty identity ends here too, since no row is empty.
    return std::nullopt;
}

// An empty optional never equals a reason, so an application in neither table gives false without
// a separate test.
bool isMessagingApp(std::string_view identity) { return appClass(identity) == Reason::messaging; }

bool isDocumentApp(std::string_view identity) { return appClass(identity) == Reason::document; }

// With a global delay of 2.0, "slack" without an override gives -1.0 and `messaging`, with an
// override of true 2.0 and `userOn`, and with false -1.0 and `userOff`. With a global delay of
// -1.0, the override of true gives 1.0 instead.
EffectiveDelay effectiveDelay(double globalDelay, const std::optional<std::string>& bundleID,
                              const std::map<std::string, bool>& overrides) {
    // Without an identity there is nothing to look up, so an override stored under an empty key is
    // never consulted.
    if (!bundleID || bundleID->empty()) return {globalDelay, Reason::global};
    // The key is compared exactly, case included, unlike the Linux table: an override has to be
    // stored under the same spelling that is passed in here. This lookup must stay ahead of
    // appClass, or the user could not switch on a listed messenger.
    if (const auto it = overrides.find(*bundleID); it != overrides.end()) {
        // Zero counts as on and is returned unchanged; only a negative global delay brings in the
        // fallback.
        if (it->second) return {globalDelay >= 0 ? globalDelay : kOverrideOnFallbackDelay, Reason::userOn};
        return {-1.0, Reason::userOff};
    }
    // A listed application gets no automatic Return even while the global delay is positive.
    if (const auto category = appClass(*bundleID)) return {-1.0, *category};
    // The global delay may itself be negative; it is passed on as it is, with the reason still
    // `global`.
    return {globalDelay, Reason::global};
}

}  // namespace qor::TargetPolicy
