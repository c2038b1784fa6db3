#pragma once

#include "dictation/cloud_key_store.h"
#include "dictation/engines/engine_factory.h"
#include "dictation/local_http_server.h"
#include "dictation/polish_key_store.h"
#include "settings/ui_strings.h"
#include "settings_window/cloud_pane.h"
#include "settings_window/polish_pane.h"
#include "settings_window_test_support.h"
#include "support/log_capture.h"
#include "ui/alert.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <string>
#include <utility>
#include <vector>

namespace qor::testing {

/// The real Cloud and Polish panes in the real window on a real coordinator (never started)
/// whose engines come from the real factory, recorded as they are made; the keys go to the
/// simulated keychain; alerts are answered in place of the user and recorded. The model lists
/// give up after a fraction of a second, so a server that never answers ends the test quickly.
class ServerPaneTest : public SettingsWindowTest {
protected:
    /// One engine the coordinator had made: its type and the cloud configuration it was given.
    struct MadeEngine {
        EngineType type;
        std::string cloudBaseURL;
        std::string cloudModel;
    };
    struct Shown {
        std::string title;
        std::string body;
        bool operator==(const Shown&) const = default;
    };

    /// The model list's time-outs: a loopback server on a starved machine still answers within
    /// them, and a server that never answers meets the short one.
    static constexpr double kCatalogTimeoutSec = 120.0;
    static constexpr double kNoAnswerTimeoutSec = 0.3;

    ServerPaneTest() {
        (void)UIStrings::setUILanguage("en");
        ui::Alert::setModalResponder([this](ui::Alert& alert) {
            alerts.push_back({alert.messageText, alert.informativeText});
            return 0;
        });
    }
    ~ServerPaneTest() override {
        ui::Alert::setModalResponder(nullptr);
        controller.reset();
        pump();
    }

    void open(double catalogTimeoutSec = kCatalogTimeoutSec) {
        Coordinator::Services services;
        services.warmCommandIndexes = false;
        services.ghostRingURL = home() / "ghost-ring-test.json";
        services.makeEngine = [this](EngineType type, const Settings& settings, EngineProgress progress) {
            made.push_back({type, settings.cloudBaseURL, settings.cloudModel});
            return EngineFactory::make(type, settings, std::move(progress));
        };
        coordinator = Coordinator::create(std::nullopt, services);
        // As the application delegate does when a switch has finished.
        coordinator->onEngineChanged = [this](EngineType) {
            if (controller) controller->reloadEngineControls();
        };
        pump();
        SettingsWindowController::Options options = windowOptions();
        options.makePane = [catalog = platform::HttpClientOptions{catalogTimeoutSec, catalogTimeoutSec}](
                               SettingsSection section, SettingsWindowController& owner) -> std::unique_ptr<SettingsPane> {
            if (section == SettingsSection::cloud) return std::make_unique<CloudPane>(owner, CloudPane::Options{catalog});
            if (section == SettingsSection::polish) return std::make_unique<PolishPane>(owner, PolishPane::Options{catalog});
            return makeSettingsPane(section, owner);
        };
        controller = std::make_unique<SettingsWindowController>(coordinator, std::move(options));
        controller->onChanged = [this] { ++changes; };
        controller->show();
        pump();
        changes = 0;
    }

    CloudPane& cloud() { return *dynamic_cast<CloudPane*>(controller->pane(SettingsSection::cloud)); }
    PolishPane& polish() { return *dynamic_cast<PolishPane*>(controller->pane(SettingsSection::polish)); }

    /// The keychain item of an account of the cloud service, as stored.
    std::optional<std::string> storedKey(std::string_view account) const {
        const auto item = keychain.item(CloudKeyStore::kService, account);
        if (!item) return std::nullopt;
        return item->data;
    }
    void storeKey(std::string_view account, const std::string& key) {
        ASSERT_EQ(keychain.addItem(CloudKeyStore::kService, account, key, platform::KeychainAccessibility::whenUnlocked), 0);
    }
    /// The settings file as it is on disk now, and its raw text.
    Settings saved() {
        pump();
        return Settings::load();
    }
    std::string savedText() const { return readText(Settings::settingsURL()); }

    static void setText(QLineEdit* field, const std::string& text) {
        ASSERT_NE(field, nullptr);
        field->setText(QString::fromStdString(text));
    }
    static std::string text(const QWidget* widget) {
        if (const auto* label = dynamic_cast<const QLabel*>(widget)) return label->text().toStdString();
        if (const auto* field = dynamic_cast<const QLineEdit*>(widget)) return field->text().toStdString();
        return {};
    }
    static std::string placeholder(const QLineEdit* field) { return field->placeholderText().toStdString(); }
    static std::vector<std::string> items(const QComboBox* box) {
        std::vector<std::string> titles;
        for (int i = 0; i < box->count(); ++i) titles.push_back(box->itemText(i).toStdString());
        return titles;
    }
    static std::string colour(const QWidget* label) { return label->styleSheet().toStdString(); }

    /// A local server whose "/v1/models" answers `status` with `body`.
    static void serveModels(LocalHttpServer& server, int status, std::string body) {
        server.get("/v1/models", [status, body](const httplib::Request&, httplib::Response& res) {
            res.status = status;
            res.set_content(body, "application/json");
        });
        server.start();
    }

    std::vector<MadeEngine> made;
    std::vector<Shown> alerts;
};

}  // namespace qor::testing
