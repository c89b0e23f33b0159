// The application's tests run without a display (offscreen platform) unless QT_QPA_PLATFORM
// says otherwise, with a private runtime folder.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/error_display.h"

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::string runtimeTemplate = (std::filesystem::temp_directory_path() / "quiral-app-tests-XXXXXX").string();
    const char* runtimeDir = mkdtemp(runtimeTemplate.data());
    if (runtimeDir) qputenv("XDG_RUNTIME_DIR", QByteArray(runtimeDir));

    testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        quiral::app::QuiralApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    if (runtimeDir) {
        std::error_code ec;
        std::filesystem::remove_all(runtimeDir, ec);
    }
    return result;
}
