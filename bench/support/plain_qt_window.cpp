// The yardstick of the start-up benchmark: a plain Qt 6 application with one window. It prints
// "shown" when its window is first painted, then stays until its standard input closes.
#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <unistd.h>

#include <cstdio>

namespace {

class PlainWindow final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        if (painted) return;
        painted = true;
        std::printf("shown\n");
        std::fflush(stdout);
    }

private:
    bool painted = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    PlainWindow window;
    window.setGeometry(120, 160, 420, 140);
    window.show();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        if (::read(STDIN_FILENO, buffer, sizeof buffer) <= 0) app.quit();
    });
    return app.exec();
}
