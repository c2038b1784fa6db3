/*
 * Feeds the same kAppVersion to Qt's application version and to the About title, so the two agree.
 */
#include "app/app_identity.h"

#include "settings/app_version.h"

#include <QCoreApplication>
#include <QString>

namespace qor {

void applyApplicationIdentity() {
    QCoreApplication::setApplicationVersion(QString::fromUtf8(kAppVersion.data(), static_cast<qsizetype>(kAppVersion.size())));
}

std::string aboutTitle() { return std::string("Velmora (벨모라) v").append(kAppVersion); }

}  // namespace qor
