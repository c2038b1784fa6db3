#include "ui/shared_gl_context.h"

#include "settings/log_line.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>

QT_BEGIN_NAMESPACE
// Qt GUI exports it without declaring it publicly; the web engine installs its own shared
// context through the same function.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace qor::ui {

namespace {

QOpenGLContext* deferred = nullptr;
bool asked = false;

void dropDeferred() {
    if (QOpenGLContext::globalShareContext() == deferred) qt_gl_set_global_share_context(nullptr);
    delete deferred;
    deferred = nullptr;
    asked = false;
}

// Runs inside the application object's construction, ahead of the web engine's own start-up
// routine (the latest routine added runs first), once the platform and its screens exist.
void installUncreated() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    if (QOpenGLContext::globalShareContext()) return;
    deferred = new QOpenGLContext;
    deferred->setFormat(QSurfaceFormat::defaultFormat());
    qt_gl_set_global_share_context(deferred);
    qAddPostRoutine(dropDeferred);
    // What the engine would set with its own context: GL widgets share with this one.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

}  // namespace

void deferSharedGlContext() {
    static const bool added = [] {
        qAddPreRoutine(installUncreated);
        return true;
    }();
    (void)added;
}

void createSharedGlContext() {
    if (!deferred || asked || QOpenGLContext::globalShareContext() != deferred) return;
    asked = true;
    if (!deferred->create()) logLine("그래픽: 공유 GL 컨텍스트를 만들지 못함 — 카드 페이지는 소프트웨어로 그림");
}

}  // namespace qor::ui
