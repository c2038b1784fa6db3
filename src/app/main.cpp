#include "settings/log_line.h"
#include "settings/qor_logger.h"
#include "settings/settings.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv, argv + argc);
    qor::QorLogger::setProcessArguments(arguments);
    const qor::Settings settings = qor::Settings::load();
    qor::logLine("시작: 엔진 " + settings.engineType + ", 언어 " + settings.language);
    return 0;
}
