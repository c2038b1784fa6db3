#include "ui/alert.h"

#include <QDialog>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>

namespace qor::ui {

namespace {

std::function<int(Alert&)>& modalResponder() {
    static std::function<int(Alert&)>* const responder = new std::function<int(Alert&)>();
    return *responder;
}

constexpr int kAlertWidth = 420;

/// Sizes the dialog to its contents. A window's own size hint leaves wrapped text at the height
/// it would have at another width, which cuts off a long informative text; the height is taken
/// for the width the dialog really gets.
void fitDialogToContents(QDialog& dialog) {
    dialog.adjustSize();
    QLayout* layout = dialog.layout();
    if (!layout || !layout->hasHeightForWidth()) return;
    layout->activate();
    dialog.resize(dialog.width(), std::max(dialog.height(), layout->totalHeightForWidth(dialog.width())));
}

}  // namespace

Alert::Alert() = default;

Alert::~Alert() = default;

void Alert::setAccessoryView(std::unique_ptr<QWidget> view) { accessory = std::move(view); }

void Alert::setModalResponder(std::function<int(Alert&)> responder) { modalResponder() = std::move(responder); }

std::unique_ptr<QDialog> Alert::buildDialog(int* clicked) {
    auto dialog = std::make_unique<QDialog>();
    dialog->setWindowTitle(QString());
    dialog->setModal(true);
    dialog->setMinimumWidth(kAlertWidth);

    auto* body = new QHBoxLayout;
    body->setSpacing(16);
    if (!icon.isNull()) {
        auto* iconLabel = new QLabel(dialog.get());
        iconLabel->setPixmap(QPixmap::fromImage(icon.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        iconLabel->setAlignment(Qt::AlignTop);
        body->addWidget(iconLabel, 0, Qt::AlignTop);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    auto* message = new QLabel(QString::fromStdString(messageText), dialog.get());
    QFont bold = message->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() + 1);
    message->setFont(bold);
    message->setWordWrap(true);
    texts->addWidget(message);
    if (!informativeText.empty()) {
        auto* info = new QLabel(QString::fromStdString(informativeText), dialog.get());
        info->setWordWrap(true);
        info->setTextFormat(Qt::PlainText);
        texts->addWidget(info);
    }
    if (accessory) texts->addWidget(accessory.get());
    body->addLayout(texts, 1);

    auto* row = new QHBoxLayout;
    row->addStretch(1);
    const std::vector<std::string> titles = buttons.empty() ? std::vector<std::string>{"OK"} : buttons;
    // The first button is the default and sits rightmost; the others follow it leftwards.
    for (int i = static_cast<int>(titles.size()) - 1; i >= 0; --i) {
        auto* button = new QPushButton(QString::fromStdString(titles[static_cast<std::size_t>(i)]), dialog.get());
        button->setAutoDefault(i == 0);
        button->setDefault(i == 0);
        QDialog* raw = dialog.get();
        QObject::connect(button, &QPushButton::clicked, raw, [raw, clicked, i] {
            if (clicked) *clicked = i;
            raw->accept();
        });
        row->addWidget(button);
    }

    auto* outer = new QVBoxLayout(dialog.get());
    outer->setContentsMargins(20, 20, 20, 16);
    outer->setSpacing(16);
    outer->addLayout(body);
    outer->addLayout(row);
    return dialog;
}

int Alert::runModal() {
    if (const auto& responder = modalResponder()) return responder(*this);
    int clicked = -1;
    auto dialog = buildDialog(&clicked);
    fitDialogToContents(*dialog);
    if (QWidget* responder = initialFirstResponder) {
        // Focus takes once the dialog is on screen, that is inside its loop.
        QTimer::singleShot(0, dialog.get(), [responder] { responder->setFocus(Qt::OtherFocusReason); });
    }
    shownDialog = dialog.get();
    dialog->exec();
    shownDialog = nullptr;
    // The accessory belongs to the alert, not to the dialog that is about to go.
    if (accessory) accessory->setParent(nullptr);
    return clicked;
}

void Alert::fitToContents() {
    if (shownDialog) fitDialogToContents(*shownDialog);
}

QImage Alert::render() {
    auto dialog = buildDialog(nullptr);
    fitDialogToContents(*dialog);
    QImage picture = dialog->grab().toImage();
    if (accessory) accessory->setParent(nullptr);
    return picture;
}

}  // namespace qor::ui
