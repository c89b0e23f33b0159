/*
 * Tests InstallationPaths, the set of file and folder locations of an installation. xdg() places
 * settings under the XDG config home and data under the XDG data home, each in an application
 * folder. When a variable is unset, empty or relative, it falls back to .config and .local/share
 * under HOME. windows() uses fixed locations and puts only the window state under the user's
 * APPDATA.
 */
#include "core/paths.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using quiral::InstallationPaths;

// Variables are looked up in the given map, and names missing from it read as unset.
InstallationPaths pathsFrom(std::map<std::string, std::string> vars) {
    return InstallationPaths::xdg([vars](std::string_view name) -> std::optional<std::string> {
        auto it = vars.find(std::string(name));
        if (it == vars.end()) return std::nullopt;
        return it->second;
    });
}

TEST(InstallationPaths, FollowsXdgHomes) {
    const auto p = pathsFrom({{"HOME", "/home/op"}, {"XDG_CONFIG_HOME", "/cfg"}, {"XDG_DATA_HOME", "/dat"}});
    EXPECT_EQ(p.settingsFile, "/cfg/nivo/Conf.ini");
    EXPECT_EQ(p.installationFile, "/cfg/nivo/instalacao.ini");
    EXPECT_EQ(p.registryFile, "/dat/nivo/multiemp.db");
    EXPECT_EQ(p.csvFile, "/dat/nivo/NFCe.csv");
    EXPECT_EQ(p.erpDatabaseFolder, "/dat/nivo/dados/");
    // The point-of-sale database folder lies beside the application folder under the data home,
    // and folder paths end in a separator.
    EXPECT_EQ(p.posDatabaseFolder, "/dat/nivofrente/Database/");
    EXPECT_EQ(p.windowStateFile, "/cfg/nivo/quiralxml.conf");
}

// An empty or relative value is treated as unset, as the XDG rules require.
TEST(InstallationPaths, DefaultsUnderHomeWhenXdgUnsetEmptyOrRelative) {
    for (const auto& vars : {std::map<std::string, std::string>{{"HOME", "/home/op"}},
                             std::map<std::string, std::string>{{"HOME", "/home/op"},
                                                                {"XDG_CONFIG_HOME", ""},
                                                                {"XDG_DATA_HOME", ""}},
                             std::map<std::string, std::string>{{"HOME", "/home/op"},
                                                                {"XDG_CONFIG_HOME", "rel/cfg"},
                                                                {"XDG_DATA_HOME", "rel/dat"}}}) {
        const auto p = pathsFrom(vars);
        EXPECT_EQ(p.settingsFile, "/home/op/.config/nivo/Conf.ini");
        EXPECT_EQ(p.installationFile, "/home/op/.config/nivo/instalacao.ini");
        EXPECT_EQ(p.registryFile, "/home/op/.local/share/nivo/multiemp.db");
        EXPECT_EQ(p.csvFile, "/home/op/.local/share/nivo/NFCe.csv");
        EXPECT_EQ(p.windowStateFile, "/home/op/.config/nivo/quiralxml.conf");
    }
}

// The two homes fall back independently of each other.
TEST(InstallationPaths, OneHomeSetTheOtherDefaulted) {
    const auto p = pathsFrom({{"HOME", "/home/op"}, {"XDG_DATA_HOME", "/dat"}});
    EXPECT_EQ(p.settingsFile, "/home/op/.config/nivo/Conf.ini");
    EXPECT_EQ(p.registryFile, "/dat/nivo/multiemp.db");
}

TEST(InstallationPaths, WindowsPlacesAreFixed) {
    const auto p = InstallationPaths::windows();
    // These paths do not depend on the environment; the folder's letter case differs between the
    // registry and CSV paths, and both are compared exactly.
    EXPECT_EQ(p.settingsFile.string(), "C:\\Windows\\Conf.ini");
    EXPECT_EQ(p.registryFile.string(), "C:\\Program Files\\NIVO\\multiemp.db");
    EXPECT_EQ(p.csvFile.string(), "C:\\Program Files\\Nivo\\NFCe.csv");
    EXPECT_EQ(p.erpDatabaseFolder.string(), "C:\\Program Files\\NIVO\\dados\\");
    EXPECT_EQ(p.posDatabaseFolder.string(), "C:\\NIVOFRENTE\\Database\\");
}

TEST(InstallationPaths, WindowsWindowStateIsPerUser) {
    const auto p = InstallationPaths::windows([](std::string_view name) -> std::optional<std::string> {
        if (name == "APPDATA") return "C:\\Users\\op\\AppData\\Roaming";
        return std::nullopt;
    });
    EXPECT_EQ(p.settingsFile.string(), "C:\\Windows\\Conf.ini");
    // The window state file here ends in .ini, unlike the .conf name given by xdg().
    EXPECT_EQ(p.windowStateFile.string(), "C:\\Users\\op\\AppData\\Roaming\\NIVO\\quiralxml.ini");
    // Without a user profile the state is not remembered.
    const auto none = InstallationPaths::windows([](std::string_view) { return std::optional<std::string>(); });
    // An empty path means there is no window state file.
    EXPECT_TRUE(none.windowStateFile.empty());
}

} // namespace
