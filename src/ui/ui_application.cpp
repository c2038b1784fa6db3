#include "ui/ui_application.h"
#include "ui/shared_gl_context.h"

#include "platform/dispatch/dispatch_queue.h"
#include "platform/files/file_system.h"
#include "platform/workspace/app_bundle.h"

#include <QApplication>
#include <QImage>
#include <QImageReader>
#include <QMetaObject>
#include <QSocketNotifier>
#include <QString>
#include <QWidget>

#include <atomic>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace qor::ui {

namespace {

/// QApplication adopts the environment's locale for every category (setlocale(LC_ALL, "")),
/// which under de_DE and the like turns printf's and strtod's decimal point into a comma.
/// Numbers the program writes or reads (JSON, logs, typed values) must not change with it, so
/// numbers go back to the C locale; text encoding, collation and messages keep the user's.
void keepNumbersInTheCLocale() { std::setlocale(LC_NUMERIC, "C"); }

/// The platform our own windows use when the user chose none: X11 wherever an X server is
/// there (Xwayland too), since the capsule and the cards place themselves at absolute screen
/// positions, which only X11 lets a client do; a Wayland client where only the compositor is
/// (it places the windows itself), with the offscreen platform behind it should Qt's Wayland
/// plugin be missing; offscreen without any display.
void choosePlatform() {
    const char* chosen = std::getenv("QT_QPA_PLATFORM");
    if (chosen && *chosen) return;
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (x11 && *x11) ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    else if (wayland && *wayland) ::setenv("QT_QPA_PLATFORM", "wayland;offscreen", 1);
    else ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

// One queued drain at a time: posts that arrive while one is waiting ride along with it.
std::atomic<bool> drainPending{false};

void scheduleMainDrain() {
    if (drainPending.exchange(true)) return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) {
        drainPending.store(false);
        return;
    }
    QMetaObject::invokeMethod(
        app,
        [] {
            drainPending.store(false);
            platform::DispatchRuntime::pumpMain();
        },
        Qt::QueuedConnection);
}

// The write end of the self-pipe a termination signal wakes the event loop through.
int signalPipeWrite = -1;

void onTerminationSignal(int) {
    const char byte = 1;
    // Only async-signal-safe work here; the event loop reads the byte and quits.
    [[maybe_unused]] const auto written = ::write(signalPipeWrite, &byte, 1);
}

}  // namespace

UIApplication::UIApplication(int& argc, char** argv) {
    choosePlatform();
    deferSharedGlContext();
    app = std::make_unique<QApplication>(argc, argv);
    keepNumbersInTheCLocale();
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("Velmora"));
}

UIApplication::~UIApplication() { unbindMainQueue(); }

void UIApplication::unbindMainQueue() { platform::DispatchRuntime::setMainWakeup(nullptr); }

void UIApplication::bindMainQueue() {
    platform::DispatchRuntime::setMainWakeup(scheduleMainDrain);
    scheduleMainDrain();  // work posted before the binding
}

int UIApplication::run() { return QApplication::exec(); }

void UIApplication::quitOnTerminationSignals() {
    if (signalNotifier) return;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
    signalPipeWrite = fds[1];
    const int readEnd = fds[0];
    signalNotifier = std::make_unique<QSocketNotifier>(readEnd, QSocketNotifier::Read);
    QObject::connect(signalNotifier.get(), &QSocketNotifier::activated, signalNotifier.get(), [readEnd] {
        char buffer[16];
        while (::read(readEnd, buffer, sizeof buffer) > 0) {
        }
        QCoreApplication::quit();
    });
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

void UIApplication::quit() { QCoreApplication::quit(); }

void UIApplication::activate() {
    if (QWidget* window = QApplication::activeWindow()) window->activateWindow();
}

bool UIApplication::isOffscreen() const { return QGuiApplication::platformName() == QStringLiteral("offscreen"); }

bool UIApplication::isOnXwayland() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb")) return false;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return wayland && *wayland;
}

std::string UIApplication::platformName() {
    if (!QCoreApplication::instance()) return {};
    return QGuiApplication::platformName().toStdString();
}

void UIApplication::ensureForTests() {
    if (QCoreApplication::instance()) return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "qor-tests";
    static char* argv[] = {name, nullptr};
    deferSharedGlContext();
    // Never destroyed on purpose: widgets of later tests need it until the process ends.
    static QApplication* const instance = new QApplication(argc, argv);
    keepNumbersInTheCLocale();
    QApplication::setQuitOnLastWindowClosed(false);
    (void)instance;
}

std::optional<std::filesystem::path> resourceImagePath(const std::string& name, const std::string& type) {
    const std::string file = name + "." + type;
    const auto installed = platform::AppBundle::resourceFolder();
    if (!installed.empty() && platform::FileSystem::exists(installed / "images" / file)) return installed / "images" / file;
    const auto source = platform::AppBundle::sourceResourceFolder() / "images" / file;
    if (platform::FileSystem::exists(source)) return source;
    return std::nullopt;
}

std::optional<QImage> loadResourceImage(const std::string& name, const std::string& type) {
    const auto path = resourceImagePath(name, type);
    if (!path) return std::nullopt;
    const QString file = QString::fromStdString(path->string());
    // Read as the type its name gives: guessing the type would first load every image plugin
    // Qt has (GIF, ICO, JPEG …) to ask each whether it reads the file. A file that is not of
    // its named type is still read, by guessing.
    QImageReader reader(file, QByteArray::fromStdString(type));
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull()) image = QImage(file);
    if (image.isNull()) return std::nullopt;
    return image;
}

}  // namespace qor::ui
