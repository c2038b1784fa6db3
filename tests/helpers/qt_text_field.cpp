// Another application's text field for the desktop tests: a Qt window with one line edit that
// has the focus, at a known place on the screen. Run on an X display with its accessibility on,
// it prints "ready <window id> <caret x> <field x> <field y> <field width> <field height>" (global
// pixels) once the field has the focus, then stays until its standard input closes. Lines on
// its standard input change the field as no key does: "set <text>" replaces its text (the caret
// at the end) and answers "set"; "text" answers "text <the field's text>".
//
//   qor_qt_text_field <text> <caret position> [<selection start> <selection length>]

#include <QApplication>
#include <QByteArray>
#include <QLineEdit>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) return 2;
    QWidget window;
    window.setGeometry(120, 160, 420, 140);
    auto* field = new QLineEdit(QString::fromUtf8(argv[1]), &window);
    field->setGeometry(30, 50, 300, 32);
    field->setCursorPosition(std::atoi(argv[2]));
    if (argc >= 5) field->setSelection(std::atoi(argv[3]), std::atoi(argv[4]));
    window.show();
    window.activateWindow();
    field->setFocus();

    QTimer ready;
    ready.setInterval(50);
    QObject::connect(&ready, &QTimer::timeout, [&] {
        if (!field->hasFocus() || !window.isActiveWindow()) return;
        ready.stop();
        const QPoint origin = field->mapToGlobal(QPoint(0, 0));
        const QRect cursor = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        const int caretX = field->mapToGlobal(cursor.center()).x();
        std::printf("ready %llu %d %d %d %d %d\n", static_cast<unsigned long long>(window.winId()), caretX, origin.x(),
                    origin.y(), field->width(), field->height());
        std::fflush(stdout);
    });
    ready.start();
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0) {
            app.quit();
            return;
        }
        pending.append(buffer, n);
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (line.startsWith("set ")) {
                field->setText(QString::fromUtf8(line.mid(4)));
                std::printf("set\n");
            } else if (line == "text") {
                std::printf("text %s\n", field->text().toUtf8().constData());
            }
            std::fflush(stdout);
        }
    });
    return app.exec();
}
