#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "db/firebird.h"
#include "datagen/generator.h"

namespace quiral::datagen {

struct DemoOptions {
    std::filesystem::path dir;       // the installation's root folder
    std::uint64_t seed = 1;
    int salesPerTerminal = 60;
    Date today;                      // the period is the calendar month before it
    bool replace = false;            // remove an earlier demo installation in `dir` first
    db::Credentials credentials;
};

struct DemoInstallation {
    std::filesystem::path settingsFile;  // dir/config/nivo/Conf.ini
    std::filesystem::path erpDatabase;   // dir/data/nivo/ERP.FDB
    std::filesystem::path xmlFolder;     // dir/xml
    std::filesystem::path nfeFolder;     // dir/nfe: supplier NF-e files for the purchase import
    std::vector<std::string> terminals;  // listed terminals, in list order
    Manifest firstTerminal;              // what the XML folder and the first terminal hold
    // dir/xml-todos: the first terminal's files, the second terminal's (series 2) and one
    // document of a series no terminal uses.
    std::filesystem::path allTerminalsFolder;
    Manifest secondTerminal;             // what the second terminal and its files hold
    Manifest unclaimed;                  // the document no terminal claims
};

// Creates a demo installation laid out for XDG_CONFIG_HOME=dir/config and
// XDG_DATA_HOME=dir/data: the settings file naming the ERP database, an ERP database with its
// company, terminals and option flags, one embedded point-of-sale database per terminal and
// the first terminal's NFC-e files of the previous month in dir/xml. Throws
// std::runtime_error when `dir` already holds an installation and `replace` is false.
DemoInstallation createDemoInstallation(const DemoOptions& options);

// Today's date from the system clock (local time).
Date todayDate();

} // namespace quiral::datagen
