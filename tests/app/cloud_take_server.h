#pragma once

#include "dictation/local_http_server.h"
#include "support/desktop_session.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace qor::testing {

/// The cloud engine's side of a whole-application take test: a local OpenAI-compatible server
/// that answers the takes in turn (the last again once they run out) and keeps the key each
/// request came with; `writeSettings` points the application in a HOME at it.
class CloudTakeServer final {
public:
    explicit CloudTakeServer(std::vector<std::string> answers) : takes(std::move(answers)) {
        server.post("/v1/audio/transcriptions", [this](const httplib::Request& request, httplib::Response& res) {
            std::lock_guard guard(lock);
            keys.push_back(request.get_header_value("Authorization"));
            const std::string text = takes[std::min(keys.size() - 1, takes.size() - 1)];
            res.set_content(nlohmann::json{{"text", text}}.dump(), "application/json");
        });
        server.start();
    }

    /// The application's settings in `home`: the cloud engine on this server, English, and
    /// `more` over them.
    void writeSettings(const std::filesystem::path& home, const nlohmann::json& more) const {
        nlohmann::json settings = {{"engineType", "cloud"},
                                   {"cloudEngineEnabled", true},
                                   {"cloudBaseURL", server.baseURL() + "/v1"},
                                   {"language", "en"}};
        settings.update(more);
        const std::filesystem::path config = home / ".config/velmora-qor";
        std::filesystem::create_directories(config);
        std::ofstream(config / "settings.json") << settings.dump();
    }

    /// The Authorization header of each request so far.
    std::vector<std::string> keysSeen() {
        std::lock_guard guard(lock);
        return keys;
    }

private:
    std::vector<std::string> takes;
    std::mutex lock;
    std::vector<std::string> keys;  // guarded by lock
    LocalHttpServer server;         // last: stopped before what its handler reads
};

/// The cloud key the tests' servers expect, stored in `secrets` where and how the application
/// keeps it, as another client of the service does.
inline bool storeCloudKey(const PrivateSecretService& secrets) {
    return secrets.store({{"xdg:schema", "com.velmora.qor.GenericPassword"},
                          {"service", "com.velmora.qor.cloud"},
                          {"account", "openai_api_key"}},
                         "sk-from-the-keyring-1234");
}

}  // namespace qor::testing
