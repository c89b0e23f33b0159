#pragma once

#include <filesystem>
#include <vector>

#include "datagen/demo_installation.h"
#include "registry/company_registry.h"

namespace quiral::datagen {

struct CompaniesDemo {
    std::filesystem::path registryFile;  // dir/data/nivo/multiemp.db
    std::filesystem::path settingsFile;  // dir/config/nivo/Conf.ini
    std::vector<registry::Company> companies;
    std::vector<std::filesystem::path> databases;  // every database file the server must reach
};

// A demo installation with a company registry of two companies, each a demo installation of
// its own in dir/empresa1 and dir/empresa2 (seeds `options.seed` and `options.seed + 1`). The
// registry and the terminals' ENDERECO name every database as 127.0.0.1 and its full path, so
// that the program reaches them through the Firebird server on this machine. The settings
// file's XML folder is the first company's. `options.dir` is the installation's root; with
// `options.replace` an earlier one there is replaced. Built beside `options.dir` and put in
// place only when complete, as createDemoInstallation is, with the same errors.
CompaniesDemo createCompaniesDemo(const DemoOptions& options);

} // namespace quiral::datagen
