#pragma once

// What the commands share in declaring their options: the names of the kinds of value (which
// the usage shows and the bash completion reads: a file, folder or database is completed
// with file names), validators that check an input before any work and answer in
// Portuguese, and the Portuguese texts of CLI11's own errors and help.

#include <filesystem>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "cli/report_printer.h"
#include "core/date_time.h"

namespace quiral::cli {

inline constexpr const char* kFileValue = "ARQUIVO";
inline constexpr const char* kFolderValue = "PASTA";
inline constexpr const char* kDatabaseValue = "BANCO";
inline constexpr const char* kPathValue = "CAMINHO";
inline constexpr const char* kDateValue = "DD/MM/AAAA";
inline constexpr const char* kNumberValue = "N";

// Whether a value of this kind names something on disk (completed with file names).
bool namesAPath(const std::string& valueKind);

std::filesystem::path utf8Path(const std::string& text);

// "pasta não encontrada: X"
CLI::Validator existingFolder();
// "arquivo não encontrado: X"
CLI::Validator existingFile();
// A file to be written: its folder must exist and it must not be a folder.
CLI::Validator writableFilePath();
// A text with something other than blanks.
CLI::Validator notBlank();
// A whole number from 0 up.
CLI::Validator nonNegativeNumber();

// A date written DD/MM/AAAA.
CLI::Option* addDateOption(CLI::App& app, const std::string& name, std::optional<Date>& target,
                           const std::string& description);

// "--format texto|json" (default texto).
CLI::Option* addFormatOption(CLI::App& app, OutputFormat& target);

// Refuses a period whose end comes before its start.
void checkPeriod(const Date& from, const Date& to);

// The Portuguese message of a parse error, naming the option or argument.
std::string portugueseMessage(const CLI::ParseError& error);

// Portuguese labels, the help flag's text and the usage line of every (sub)command.
void usePortugueseHelp(CLI::App& app);

} // namespace quiral::cli
