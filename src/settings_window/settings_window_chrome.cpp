/*
 * Builds the settings window, switches between its sections and fits its height to the section
 * shown. buildWindow creates the sidebar and the content pane, then one container per section, all
 * in the same grid cell of `host`. Clicks and arrow moves in the sidebar end in showSection, which
 * shows one container, records it in shownSection, updates title and selection, and refits the
 * height. Measuring relies on settled sizes, so layoutSubtree runs before heights are read, even
 * while the window is hidden. chromeIssues inspects the result and reports views without a size or
 * a definite place.
 */
#include "settings_window/settings_window_controller.h"

#include "settings/log_line.h"
#include "settings/ui_strings.h"
#include "settings_window/qt_support.h"
#include "settings_window/settings_controls.h"
#include "settings_window/settings_pane.h"
#include "settings_window/settings_panel_model.h"
#include "settings_window/settings_sidebar_views.h"
#include "settings_window/settings_views.h"
#include "ui/window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace qor {

namespace {

constexpr int kContentSideMargin = 30;
constexpr int kContentTopMargin = 26;
constexpr int kContentBottomMargin = 26;
constexpr int kTitleGap = 18;
constexpr int kBodyBottomGap = 8;
constexpr int kScreenMargin = 40;
constexpr int kNoScreenHeight = 500;

// Can still return null when there is no screen at all, so callers check the result.
QScreen* screenOf(const QWidget* window) {
    if (window && window->screen()) return window->screen();
    return QGuiApplication::primaryScreen();
}

/// A number as the platform prints a coordinate: "720.0", "12.5".
std::string coordinateText(double value) {
    // fmt keeps the point under every locale (printf would write "720,0" in a comma locale).
    if (std::floor(value) == value) return fmt::format("{:.1f}", value);
    return fmt::format("{:g}", value);
}

std::string rectText(const QRect& r) {
    return "(" + coordinateText(r.x()) + ", " + coordinateText(r.y()) + ", " + coordinateText(r.width()) + ", " +
           coordinateText(r.height()) + ")";
}

bool isZeroSize(const QWidget* view) { return view->width() < 1 || view->height() < 1; }

// Searches nested layouts too, since a view may sit in a row inside a column. It does not enter
// the layouts of child widgets, which arrange their own children.
bool layoutManages(const QLayout* layout, const QWidget* view) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == view) return true;
        if (const QLayout* nested = item->layout(); nested && layoutManages(nested, view)) return true;
    }
    return false;
}

/// Whether nothing determines the view's placement: its parent arranges its children with a
/// layout, and that layout does not hold the view.
bool hasUndeterminedPlacement(const QWidget* view) {
    const QWidget* parent = view->parentWidget();
    if (!parent || view->isWindow()) return false;
    const QLayout* layout = parent->layout();
    // A parent without a layout places its children by hand, so those are not counted as
    // undetermined.
    return layout && !layoutManages(layout, view);
}

}  // namespace

void SettingsWindowController::layoutSubtree(QWidget* view) {
    if (!view) return;
    // Polishing applies the style first, because it can change fonts and with them the size hints
    // the layout is about to use.
    view->ensurePolished();
    if (QLayout* layout = view->layout()) layout->activate();
    // A hidden widget gets its resize event only when shown; views placed by hand need it now.
    if (view->testAttribute(Qt::WA_PendingResizeEvent)) {
        // The flag is cleared before the event is sent, so Qt does not deliver the same pending
        // resize again when the widget is shown.
        view->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent resize(view->size(), QSize());
        QCoreApplication::sendEvent(view, &resize);
    }
    // Children come after their parent's layout has run, because only then do they have their
    // final size. Child windows have a geometry of their own and are skipped.
    for (QObject* child : view->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow()) layoutSubtree(widget);
    }
    // Laying out the children can change their size hints and invalidate this layout, so it is
    // activated once more.
    if (QLayout* layout = view->layout()) layout->activate();
    // A scroll view decides on its scroll bars when it is resized; its document may have
    // changed since (a pane shown, text set), so it decides again on the settled layout.
    if (auto* scroll = qobject_cast<QAbstractScrollArea*>(view)) {
        QResizeEvent resize(scroll->size(), scroll->size());
        QCoreApplication::sendEvent(scroll, &resize);
    }
}

void SettingsWindowController::invalidateSettingsSubtree(QWidget* view) {
    if (!view) return;
    view->update();
    for (QObject* child : view->children()) {
        if (auto* widget = qobject_cast<QWidget*>(child)) invalidateSettingsSubtree(widget);
    }
}

void SettingsWindowController::buildWindow() {
    ui::WindowStyle style;
    style.titled = true;
    style.closable = true;
    style.resizable = true;
    style.miniaturizable = false;
    auto window = std::make_unique<ui::Window>(QSize(kWindowWidth, kWindowHeight), style);
    window->setTitle(UIStrings::t(LKey::settingsTitle));
    window->setMinimumSize(kWindowWidth, kWindowHeight);
    // The callback holds only a weak pointer to `lifetime`. Once that is released, lock() returns
    // null and `this` is not touched. The other callbacks set in this class use the same guard.
    window->onWillClose = [this, alive = std::weak_ptr<void>(lifetime)] {
        if (alive.lock()) windowWillClose();
    };
    activationWatcher = std::make_unique<EventWatcher>(QEvent::WindowActivate, [this, alive = std::weak_ptr<void>(lifetime)] {
        if (alive.lock()) windowDidBecomeKey();
    });
    // Installing an event filter does not pass ownership to the window, so the controller keeps
    // the watcher in a member for as long as it has to run.
    window->installEventFilter(activationWatcher.get());
    // The palette is set before any child exists, and the views created below inherit it.
    SettingsTheme::setAppearance(window.get(), std::nullopt);

    root = new QWidget(window.get());
    auto* windowLayout = new QVBoxLayout(window.get());
    windowLayout->setContentsMargins(0, 0, 0, 0);
    windowLayout->addWidget(root);

    auto* background = new SettingsBackgroundView(SettingsTheme::windowBG, root);
    auto* rootLayout = new QVBoxLayout(root);
    rootLayout->setContentsMargins(0, 0, 0, 0);
    rootLayout->addWidget(background);

    QWidget* sidebarColumn = buildSidebar();
    sidebarColumn->setFixedWidth(kSidebarWidth);
    auto* divider = new SettingsLineView;
    divider->setFixedWidth(1);
    QWidget* content = buildContentPane();
    auto* columns = new QHBoxLayout(background);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    columns->addWidget(sidebarColumn);
    columns->addWidget(divider);
    // Only the content column has a stretch factor, so extra window width goes to it while the
    // sidebar and the divider keep their fixed widths.
    columns->addWidget(content, 1);

    // The member must be set before showSection runs below, because fitWindowHeight returns at
    // once while windowView is null.
    windowView = std::move(window);
    windowView->resize(kWindowWidth, kWindowHeight);

    // The containers must exist before showSection is called. With none, it would only record the
    // section and show nothing.
    buildSectionContainers();
    showSection(shownSection);
    layoutSubtree(windowView.get());
    // The fit inside showSection lays out `root` and what is below it, but the size of `root`
    // itself comes from the window's layout. After the whole window has been laid out, the height
    // is fitted again from settled sizes.
    fitWindowHeight(shownSection, false);
    invalidateSettingsSubtree(root);
    logLine("설정 창 구성 완료: host=" + std::to_string(root->width()) + "x" + std::to_string(root->height()) +
            " 사이드바=" + std::to_string(sidebarColumn->width()) + " 섹션=" + std::to_string(containers.size()) + "개");
}

QWidget* SettingsWindowController::buildContentPane() {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(kContentSideMargin, kContentTopMargin, kContentSideMargin, kContentBottomMargin);
    column->setSpacing(0);
    titleLabel = new SettingsElidedLabel;
    titleLabel->setFont(SettingsTheme::sectionTitleFont());
    column->addWidget(titleLabel);
    column->addSpacing(kTitleGap);
    host = new QWidget;
    // buildSectionContainers casts this layout back to QGridLayout, so the two must change
    // together.
    auto* stack = new QGridLayout(host);
    stack->setContentsMargins(0, 0, 0, 0);
    // With the only stretch factor in the column, `host` takes all the height left by the margins,
    // title and gap. sectionChromeHeight depends on this when it subtracts the host's height from
    // the root's.
    column->addWidget(host, 1);
    return content;
}

void SettingsWindowController::buildSectionContainers() {
    if (!host) return;
    for (const SettingsSection section : kAllSettingsSections) {
        std::unique_ptr<SettingsPane> built = makePane(section, *this);
        QWidget* body = built ? built->build() : nullptr;
        // A pane that is not part of the build keeps an empty body, which the checks report.
        if (!body) body = new QWidget;
        // The pane object is kept even when its build() returned no widget and an empty body took
        // its place.
        if (built) panes[section] = std::move(built);
        paneBodies[section] = body;
    }
    auto* stack = static_cast<QGridLayout*>(host->layout());
    for (const SettingsSection section : kAllSettingsSections) {
        QWidget* body = paneBodies[section];
        // For a section that fills the height, container and body are the same widget.
        // measuredSectionHeight finds no scroll area there and returns 0, and fitWindowHeight uses
        // the fixed height instead.
        QWidget* container = SettingsSections::fillsHeight(section) ? body : makeScrollContainer(body);
        container->setParent(host);
        // An explicitly hidden widget stays hidden when its parent is shown. Without this, all
        // sections would appear on top of each other in the one cell they share.
        container->hide();
        stack->addWidget(container, 0, 0);
        containers[section] = container;
    }
}

QScrollArea* SettingsWindowController::makeScrollContainer(QWidget* body) {
    auto* document = new SettingsFlippedView;
    auto* column = new QVBoxLayout(document);
    column->setContentsMargins(0, 0, 0, kBodyBottomGap);
    column->setSpacing(0);
    column->addWidget(body);
    // The stretch takes up spare height, so a short form stays at the top instead of being spread
    // over the view.
    column->addStretch(0);
    return SettingsControlFactory::makeScrollView(document);
}

void SettingsWindowController::showSection(SettingsSection section) {
    const auto found = containers.find(section);
    if (found == containers.end()) {
        // The first show may build the window later, once the application may show windows:
        // the window then opens on this section.
        if (containers.empty()) shownSection = section;
        return;
    }
    // The others are hidden first, so two containers are not visible in the shared cell at the
    // same time.
    for (const auto& [other, container] : containers) {
        if (other != section) container->hide();
    }
    found->second->show();
    // Must be set before refreshSidebarSelection, which compares each entry with it.
    shownSection = section;
    if (titleLabel) titleLabel->setText(QString::fromStdString(UIStrings::t(SettingsSections::labelKey(section))));
    refreshSidebarSelection();
    fitWindowHeight(section, windowView && windowView->isVisible());
    if (auto* scroll = qobject_cast<QScrollArea*>(found->second)) {
        // A section opens at its top each time it is shown, even when it was already the current
        // one.
        scroll->verticalScrollBar()->setValue(0);
        scroll->horizontalScrollBar()->setValue(0);
    }
    layoutSubtree(host);
    invalidateSettingsSubtree(found->second);
}

double SettingsWindowController::sectionChromeHeight() const {
    if (!root || !host) return 0;
    // A height of 0 means not laid out yet. The caller takes the result 0 as a signal to leave the
    // window alone.
    if (root->height() <= 0 || host->height() <= 0) return 0;
    // With a root of 600 and a host of 510, the title and margins take 90. As the host absorbs
    // changes in window height, this stays the same while the window grows.
    return std::max(0, root->height() - host->height());
}

double SettingsWindowController::measuredSectionHeight(SettingsSection section) const {
    const auto found = containers.find(section);
    if (found == containers.end()) return 0;
    const auto* scroll = qobject_cast<const QScrollArea*>(found->second);
    if (!scroll || !scroll->widget()) return 0;
    const QWidget* document = scroll->widget();
    // The fitting height only: a resizable scroll area stretches its document to the clip
    // view, so the document's frame would keep the window from ever getting lower.
    const int width = host ? host->width() : scroll->viewport()->width();
    // A document with wrapped text needs more height when it is narrower, so it is asked for its
    // height at the width the section really gets.
    if (document->hasHeightForWidth()) return document->heightForWidth(width);
    return document->sizeHint().height();
}

double SettingsWindowController::maxWindowContentHeight() const {
    const QScreen* screen = screenOf(windowView.get());
    const double visible = screen ? screen->availableGeometry().height() - kScreenMargin : kNoScreenHeight;
    // The frame's height minus the content's is what the window decorations add. With 1040
    // available and decorations of 30, the content may be 1040 - 40 - 30 = 970 high. Before a
    // window exists nothing is subtracted.
    const double titleBar =
        windowView ? std::max(0, windowView->frameGeometry().height() - windowView->geometry().height()) : 0;
    return visible - titleBar;
}

void SettingsWindowController::fitWindowHeight(SettingsSection section, bool animate) {
    // The platform animates a frame change in place; here it is applied at once.
    (void)animate;
    if (!windowView || !root) return;
    layoutSubtree(root);
    const double chrome = sectionChromeHeight();
    if (chrome <= 0) return;
    // With 90 of chrome, a form 700 high asks for 790. The result is raised to kWindowHeight if it
    // is lower and then cut at the limit, beyond which the section scrolls.
    double desired = SettingsSections::fillsHeight(section)
                         ? kFillSectionHeight
                         : std::ceil(chrome + std::max(measuredSectionHeight(section), 0.0));
    if (desired <= kWindowHeight) desired = kWindowHeight;
    // The limit is never below kWindowHeight, which is also the window's minimum height, so on a
    // very low screen the window keeps that height rather than shrinking to fit.
    const double limit = std::max(maxWindowContentHeight(), static_cast<double>(kWindowHeight));
    const int target = static_cast<int>(std::min(desired, limit));
    const QRect content = windowView->geometry();
    // Both heights are whole numbers, so this stops only when they are equal and spares a needless
    // move and layout.
    if (std::abs(content.height() - target) <= 0.5) return;

    const QRect frame = windowView->frameGeometry();
    const int titleBar = content.y() - frame.y();  // the frame above the content
    const int frameBelow = (frame.y() + frame.height()) - (content.y() + content.height());
    // The top edge stays where it is; the content rect grows or shrinks downwards.
    QRect next(content.x(), content.y(), content.width(), target);
    if (const QScreen* screen = screenOf(windowView.get())) {
        // Onto the visible frame: up when the bottom hangs below it, then down when the top
        // (title bar included) is above it.
        const QRect visible = screen->availableGeometry();
        const int visibleBottom = visible.y() + visible.height();
        const int frameBottom = next.y() + next.height() + frameBelow;
        // With the visible bottom at 1040, a content top of 300, a height of 800 and 5 of frame
        // below, the frame ends at 1105. The window moves up by 65, to 235.
        if (frameBottom > visibleBottom) next.moveTop(next.y() - (frameBottom - visibleBottom));
        // This check comes last and therefore wins: when the window is too high for the screen,
        // the title bar stays visible and the bottom hangs over.
        if (next.y() - titleBar < visible.y()) next.moveTop(visible.y() + titleBar);
    }
    windowView->setGeometry(next);
    layoutSubtree(root);
}

void SettingsWindowController::refitWindowHeight(bool animate) {
    // A hidden window is not refitted here. showSection, by contrast, also fits a window that is
    // not visible.
    if (windowView && windowView->isVisible()) fitWindowHeight(shownSection, animate);
}

SettingsChromeIssues SettingsWindowController::chromeIssues() const {
    SettingsChromeIssues issues;
    if (!windowView || !root) {
        issues.problems.push_back("창이 만들어지지 않음");
        return issues;
    }
    // The names in these messages differ from the members: "host" is reported for `root`, "root"
    // for the background view inside it, and "sectionHost" for `host`.
    if (isZeroSize(root)) issues.problems.push_back("host 프레임 0: " + rectText(root->geometry()));
    // An empty name matches any widget, so this finds the first direct child of `root`, which is
    // the background view added in buildWindow.
    const QWidget* background = root->findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    if (background && isZeroSize(background)) issues.problems.push_back("root 프레임 0: " + rectText(background->geometry()));
    if (sidebarEntries.size() != kAllSettingsSections.size()) {
        issues.problems.push_back("사이드바 항목 " + std::to_string(sidebarEntries.size()) + "개(기대 " +
                                  std::to_string(kAllSettingsSections.size()) + ")");
    }
    for (const auto& [section, entry] : sidebarEntries) {
        if (isZeroSize(entry)) {
            issues.problems.push_back("사이드바 항목 프레임 0: " + std::string(SettingsSections::caseName(section)) + " " +
                                      rectText(entry->geometry()));
        }
    }
    if (host && isZeroSize(host)) issues.problems.push_back("sectionHost 프레임 0: " + rectText(host->geometry()));
    const std::string current(SettingsSections::caseName(shownSection));
    if (const auto container = containers.find(shownSection); container != containers.end() && isZeroSize(container->second)) {
        issues.problems.push_back("현재 섹션 컨테이너 프레임 0: " + current + " " + rectText(container->second->geometry()));
    }
    if (const auto body = paneBodies.find(shownSection); body != paneBodies.end() && isZeroSize(body->second)) {
        issues.problems.push_back("현재 섹션 폼 프레임 0: " + current + " " + rectText(body->second->geometry()));
    }

    // Depth first, parents before children; hidden views and text editors with their insides
    // are skipped.
    std::function<void(const QWidget*)> walk = [&](const QWidget* view) {
        // isHidden() is true for a view that is hidden itself, not for one whose window has yet to
        // be shown. The walk therefore works before the first show and passes over the containers
        // of the other sections.
        if (view->isHidden()) return;
        if (qobject_cast<const QTextEdit*>(view) || qobject_cast<const QPlainTextEdit*>(view)) return;
        if (hasUndeterminedPlacement(view)) {
            const std::string type = unqualifiedTypeName(view);
            const std::string description = type + " " + std::to_string(view->width()) + "x" + std::to_string(view->height());
            // A view without a definite place is a problem only when it also has no size. With a
            // size, or with a type name starting with an underscore, it is listed as a note.
            if (isZeroSize(view) && !type.starts_with("_")) issues.problems.push_back("크기 0 + 모호 레이아웃: " + description);
            else issues.notes.push_back(description);
        }
        for (const QObject* child : view->children()) {
            if (const auto* widget = qobject_cast<const QWidget*>(child); widget && !widget->isWindow()) walk(widget);
        }
    };
    walk(root);
    return issues;
}

QWidget* SettingsWindowController::buildSidebar() {
    sidebar = new SettingsSidebarView;
    sidebar->onMove = [this, alive = std::weak_ptr<void>(lifetime)](int delta) {
        if (alive.lock()) moveSidebarSelection(delta);
    };
    auto* stack = new QVBoxLayout(sidebar);
    stack->setContentsMargins(8, 12, 8, 12);
    stack->setSpacing(2);
    // The map holds plain pointers to widgets owned by the sidebar. It starts empty so that
    // chromeIssues counts the entries of this build only.
    sidebarEntries.clear();
    for (const SettingsSidebarRow& row : SettingsPanelModel::sidebarRows()) {
        if (row.kind == SettingsSidebarRow::Kind::caption) {
            auto* caption = new SettingsSidebarCaptionView(UIStrings::t(row.caption));
            if (row.caption == LKey::menuLabs) caption->setToolTip(QString::fromStdString(UIStrings::t(LKey::menuLabsNotice)));
            stack->addWidget(caption);
            continue;
        }
        const SettingsSection section = row.section;
        auto* entry = new SettingsSidebarItemView(std::string(SettingsSections::symbol(section)),
                                                  UIStrings::t(SettingsSections::labelKey(section)));
        entry->setSelected(section == shownSection);
        entry->onClick = [this, alive = std::weak_ptr<void>(lifetime), section] {
            if (!alive.lock()) return;
            // The entry does not mark itself as selected. showSection does it through
            // refreshSidebarSelection, so clicks and arrow keys give the same result.
            showSection(section);
            // The arrow keys then act on the sidebar.
            if (windowView && sidebar) sidebar->setFocus(Qt::MouseFocusReason);
        };
        sidebarEntries[section] = entry;
        stack->addWidget(entry);
    }
    stack->addStretch(1);
    return sidebar;
}

void SettingsWindowController::refreshSidebarSelection() {
    // Every entry is set from shownSection, which clears the old selection and marks the new one
    // in one pass.
    for (const auto& [section, entry] : sidebarEntries) entry->setSelected(section == shownSection);
}

void SettingsWindowController::moveSidebarSelection(int delta) {
    const int current = SettingsPanelModel::sidebarRowIndex(shownSection);
    const auto target = SettingsPanelModel::selectableRow(current + delta, current);
    if (!target) return;
    const auto section = SettingsPanelModel::section(*target);
    // Staying on the same section ends here, because showSection would scroll it back to the top.
    if (!section || *section == shownSection) return;
    showSection(*section);
}

}  // namespace qor
