#include "settings_window/qt_support.h"

#include "settings/ui_strings.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace qor {

std::string unqualifiedTypeName(const QObject* object) {
    const char* mangled = typeid(*object).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    const auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

QString uiText(LKey key) { return QString::fromStdString(UIStrings::t(key)); }

}  // namespace qor
