// The registry's tests; the window tests run without a display (offscreen platform) unless
// QT_QPA_PLATFORM says otherwise, with a private runtime folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#ifdef QUIRAL_WITH_GUI
#include <QApplication>
#include <QByteArray>
#endif

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
#ifdef QUIRAL_WITH_GUI
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::string runtimeTemplate = (std::filesystem::temp_directory_path() / "quiral-registry-tests-XXXXXX").string();
    const char* runtimeDir = mkdtemp(runtimeTemplate.data());
    if (runtimeDir) qputenv("XDG_RUNTIME_DIR", QByteArray(runtimeDir));
    int result = 0;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    if (runtimeDir) {
        std::error_code ec;
        std::filesystem::remove_all(runtimeDir, ec);
    }
    return result;
#else
    return RUN_ALL_TESTS();
#endif
}
