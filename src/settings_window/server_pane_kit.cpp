#include "settings_window/server_pane_kit.h"

#include "dictation/cloud_key_store.h"
#include "platform/keychain/keychain.h"
#include "platform/text/text.h"
#include "settings/host_texts.h"
#include "settings/ui_strings.h"
#include "settings_window/settings_controls.h"
#include "settings_window/settings_form_rows.h"
#include "settings_window/settings_theme.h"
#include "settings_window/settings_views.h"
#include "ui/alert.h"

#include <QLabel>
#include <QLineEdit>

namespace qor::ServerPaneKit {

void alert(const std::string& title, const std::string& body) {
    ui::Alert modal;
    modal.messageText = title;
    modal.informativeText = body;
    modal.buttons = {UIStrings::t(LKey::btnOK)};
    (void)modal.runModal();
}

QLineEdit* makeKeyField() {
    QLineEdit* field = SettingsControlFactory::makeTextField(kFieldWidth);
    field->setEchoMode(QLineEdit::Password);  // also refuses copy and drag of the text
    field->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    field->setContextMenuPolicy(Qt::NoContextMenu);
    return field;
}

QLabel* makeKeyHintLabel() {
    auto* label = new SettingsElidedLabel;
    SettingsTheme::useSecondaryLabelColor(label);
    label->hide();
    return label;
}

void setKeyPlaceholder(QLineEdit* field, bool keyStored) {
    if (!field) return;
    const QString text = QString::fromStdString(UIStrings::t(keyStored ? LKey::cloudKeyKeep : LKey::cloudKeyPlaceholder));
    field->setToolTip(text);
    field->setPlaceholderText(text);
    SettingsControlFactory::fitPlaceholder(field, kFieldWidth, kWideFieldWidth);
    if (!SettingsControlFactory::showsPlaceholderWhole(field)) {
        field->setPlaceholderText(QString::fromStdString(UIStrings::t(LKey::cloudKeyPlaceholder)));
        SettingsControlFactory::fitPlaceholder(field, kFieldWidth, kWideFieldWidth);
    }
}

std::string trimmedText(const QLineEdit* field) {
    return field ? platform::Text::trim(field->text().toStdString()) : std::string();
}

std::string maskedKeyHint(std::string_view key) {
    return UIStrings::t(LKey::cloudKeyLabel) + " (" + CloudKeyStore::masked(key) + ")";
}

void showNote(QLabel* label, const std::string& text) {
    if (!label) return;
    label->setText(QString::fromStdString(text));
    label->setHidden(text.empty());
}

void setTone(QLabel* label, NoteTone tone) {
    if (!label) return;
    switch (tone) {
        case NoteTone::secondary:
            label->setStyleSheet(QString());
            SettingsTheme::useSecondaryLabelColor(label);
            return;
        case NoteTone::green:
            label->setStyleSheet(QStringLiteral("color: #28A745;"));  // the system green
            return;
        case NoteTone::orange:
            label->setStyleSheet(QStringLiteral("color: #FF9500;"));  // the system orange
            return;
    }
}

void addMemoryOnlyKeyNote(std::vector<QWidget*>& rows) {
    if (!platform::Keychain::current().isMemoryOnly()) return;
    QLabel* note = SettingsForm::settingsWrappingLabel(UIStrings::t(LKey::keysMemoryOnly));
    setTone(note, NoteTone::orange);
    rows.push_back(SettingsForm::settingsNoteRow(note));
}

bool storeTypedKey(const std::string& key, bool (*setKey)(std::string_view)) {
    if (setKey(key)) return true;
    // The store refuses such a key before it reaches the keychain; "try again" would not help.
    const LKey body = CloudKeyStore::hasControlCharacters(key) ? LKey::cloudKeyControlCharsBody : LKey::cloudKeySaveFailBody;
    alert(UIStrings::t(LKey::cloudKeySaveFailTitle), HostTexts::t(body));
    return false;
}

}  // namespace qor::ServerPaneKit
