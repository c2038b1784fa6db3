#include "cards_ui/card_link_opener.h"

#include "cards/card_links.h"
#include "platform/desktop/url_opener.h"
#include "settings/log_line.h"

#include <QUrl>

#include <filesystem>

namespace qor::CardLinkOpener {

namespace {

constexpr std::string_view kPathScheme = "velmora-path:";

std::string lowerScheme(std::string_view href) {
    const auto colon = href.find(':');
    if (colon == std::string_view::npos) return {};
    std::string scheme(href.substr(0, colon));
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme;
}

}  // namespace

Action classify(std::string_view href) {
    const std::string scheme = lowerScheme(href);
    if (scheme == "http" || scheme == "https" || scheme == "mailto") {
        return platform::URLOpener::isValidAddress(href) ? Action::openAddress : Action::refuse;
    }
    if (scheme + ":" == kPathScheme && href.size() > kPathScheme.size()) return Action::revealPath;
    return Action::refuse;
}

std::string revealFolder(std::string_view href) {
    if (classify(href) != Action::revealPath) return {};
    const QByteArray encoded(href.data() + kPathScheme.size(), static_cast<qsizetype>(href.size() - kPathScheme.size()));
    const std::string path = CardLinks::expand(QUrl::fromPercentEncoding(encoded).toStdString());
    if (path.empty() || path.find('\0') != std::string::npos) return {};
    std::error_code error;
    const std::filesystem::path target(path);
    // A folder is shown itself; a file (or anything else) by the folder that holds it, so
    // nothing but the file manager ever starts.
    if (std::filesystem::is_directory(target, error)) return target.lexically_normal().string();
    return target.parent_path().lexically_normal().string();
}

bool perform(std::string_view href, platform::URLOpener& opener) {
    switch (classify(href)) {
    case Action::openAddress:
        return opener.open(std::string(href));
    case Action::revealPath: {
        const std::string folder = revealFolder(href);
        if (folder.empty()) return false;
        return opener.open(QUrl::fromLocalFile(QString::fromStdString(folder)).toString(QUrl::FullyEncoded).toStdString());
    }
    case Action::refuse:
        logLine("답변 카드 링크: 열지 않음 (" + lowerScheme(href) + ")");
        return false;
    }
    return false;
}

}  // namespace qor::CardLinkOpener
