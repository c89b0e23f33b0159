#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/date_time.h"
#include "db/firebird.h"
#include "datagen/demo_authenticity.h"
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
    Manifest secondTerminal;             // what the second terminal and its files hold: one
                                         // document authorised after the period's end
    Manifest unclaimed;                  // the document no terminal claims
    // Three documents of dir/xml (and their copies in dir/xml-todos) that are not authentic:
    // altered after signing, with another document's protocol, unsigned.
    AuthenticityPlants authenticity;
};

// Creates a demo installation laid out for XDG_CONFIG_HOME=dir/config and
// XDG_DATA_HOME=dir/data: the settings file naming the ERP database, an ERP database with its
// company, terminals and option flags, one embedded point-of-sale database per terminal and
// the first terminal's NFC-e files of the previous month in dir/xml.
//
// The installation is built in a folder beside `dir` and takes its place only when complete
// (core/staged_folder.h): a failure leaves `dir` as it was. Into a `dir` that holds other
// files only the installation's folders are put (config/nivo, data/nivo, xml, nfe, xml-todos),
// replacing those of an earlier installation when `replace`. Throws:
// - InvalidInput: no folder given, or too few sales for the cases the demo plants;
// - std::runtime_error "Já existe uma instalação de demonstração em <dir>" without `replace`;
// - OperationError "Não foi possível criar a pasta <dir>: ..." when `dir` is a file or cannot be
//   made, "Não foi possível criar a instalação de demonstração em <dir>: ..." for any other
//   failure.
DemoInstallation createDemoInstallation(const DemoOptions& options);

// The parts of createDemoInstallation, for installations made of several (demo_companies.h):
// builds in `buildRoot` an installation whose files and databases name `root` as their place.
DemoInstallation buildDemoInstallation(const DemoOptions& options, const std::filesystem::path& buildRoot,
                                       const std::filesystem::path& root);
// Whether `dir` holds a demo installation (its ERP database or its settings file).
bool holdsDemoInstallation(const std::filesystem::path& dir);
// The folders of an installation, relative to its root.
const std::vector<std::filesystem::path>& demoInstallationParts();
// "Não foi possível criar a instalação de demonstração em <root>".
std::string demoHeadline(const std::filesystem::path& root);

// Today's date from the system clock (local time).
Date todayDate();

} // namespace quiral::datagen
