/*
 * Implements the shared option helpers: validators that return an empty string to accept a value
 * or a Portuguese message to refuse it, option adders that parse dates and output formats inside
 * CLI11 callbacks and throw ValidationError on bad text, a period check that throws UsageError,
 * and a translation of CLI11's English parse errors into Portuguese by matching fragments of their
 * text. usePortugueseHelp installs a formatter subclass whose usage lines come from synopsisLines
 * and whose option-group descriptions announce groups that need exactly one option.
 */
#include "cli/cli_options.h"

#include <regex>
#include <system_error>

#include "cli/command.h"
#include "cli/synopsis.h"
#include "core/format_settings.h"

namespace quiral::cli {
namespace {

// CLI11's help with this program's usage line.
class PortugueseFormatter : public CLI::Formatter {
public:
    // The first synopsis line gets "Uso: " and each later one five spaces, so all of them line up
    // under the first. When synopsisLines yields nothing, the name CLI11 passes in becomes the
    // whole usage.
    std::string make_usage(const CLI::App* app, std::string name) const override {
        std::string out;
        for (const auto& line : synopsisLines(*app)) out += (out.empty() ? "Uso: " : "     ") + line + "\n";
        if (out.empty()) out = "Uso: " + name + "\n";
        return out;
    }
    // A subcommand listed inside its parent's help (Sub mode) shows only its expanded body. Full
    // help is usage, a blank line, description, positionals, option groups, subcommands and then
    // the footer.
    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override {
        if (mode == CLI::AppFormatMode::Sub) return make_expanded(app);
        return make_usage(app, name) + "\n" + make_description(app) + make_positionals(app) +
               make_groups(app, mode) + make_subcommands(app, mode) + "\n" + make_footer(app);
    }
    // A nameless app that has a parent, such as compare's terminal group, gets no description of
    // its own. It gets the "exactly one" line only when require_option(1) has set both its minimum
    // and maximum to 1. Any other nameless app gets nothing.
    std::string make_description(const CLI::App* app) const override {
        if (app->get_name().empty() && app->get_parent() != nullptr) {
            if (app->get_require_option_min() == 1 && app->get_require_option_max() == 1)
                return "Use exatamente uma destas opções:\n";
            return {};
        }
        // A named app or the root shows its description on its own line, or nothing when the
        // description is empty.
        const std::string description = app->get_description();
        return description.empty() ? std::string() : description + "\n";
    }
    std::string make_expanded(const CLI::App* sub) const override {
        // Named subcommands keep CLI11's expansion. Nameless groups get a blank line, the
        // description above and their options rendered in Sub mode.
        if (!sub->get_name().empty()) return CLI::Formatter::make_expanded(sub);
        return "\n" + make_description(sub) + make_groups(sub, CLI::AppFormatMode::Sub);
    }
    std::string make_option_opts(const CLI::Option* option) const override {
        // A positional shows only the translated required label, or nothing at all, so it lists no
        // other traits. Options keep CLI11's default text.
        if (option->get_positional()) return option->get_required() ? " " + get_label("REQUIRED") : "";
        return CLI::Formatter::make_option_opts(option);
    }
};

// Returns what follows the first occurrence of mark, or "" when mark is absent. For example,
// after("...expected: --x", "expected: ") gives "--x".
std::string after(const std::string& text, const std::string& mark) {
    const auto at = text.find(mark);
    return at == std::string::npos ? std::string() : text.substr(at + mark.size());
}

// The option list of a group's error: "[--a,--b]" becomes "--a, --b".
std::string listedOptions(const std::string& text) {
    // Spans from the first '[' to the last ']'. Missing or reversed brackets give "", which
    // portugueseMessage takes to mean there is no list.
    const auto open = text.find('['), close = text.rfind(']');
    if (open == std::string::npos || close == std::string::npos || close < open) return {};
    std::string list = text.substr(open + 1, close - open - 1);
    std::string out;
    for (char c : list) out += c == ',' ? std::string(", ") : std::string(1, c);
    return out;
}

// Returns the text up to the first space or colon, or all of it when there is neither. For
// example, "--from: ..." gives "--from".
std::string firstWord(const std::string& text) { return text.substr(0, text.find_first_of(" :")); }

} // namespace

// Only the four disk kinds answer true. kDateValue, kNumberValue and ad hoc names such as "NOME"
// answer false.
bool namesAPath(const std::string& valueKind) {
    return valueKind == kFileValue || valueKind == kFolderValue || valueKind == kDatabaseValue ||
           valueKind == kPathValue;
}

// Building from a u8string makes std::filesystem read the bytes as UTF-8 rather than in the native
// narrow encoding, so accented names reach the right file.
std::filesystem::path utf8Path(const std::string& text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

CLI::Validator existingFolder() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            // With the error_code overloads, a failed status query does not throw. It makes both
            // checks false, so the value is reported as not found.
            std::error_code error;
            if (std::filesystem::is_directory(utf8Path(value), error)) return {};
            if (std::filesystem::exists(utf8Path(value), error)) return "não é uma pasta: " + value;
            return "pasta não encontrada: " + value;
        },
        "", "pasta existente");
}

// The status is fetched once. The folder test must come before exists, because exists is also true
// for a folder.
CLI::Validator existingFile() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            std::error_code error;
            const auto status = std::filesystem::status(utf8Path(value), error);
            if (std::filesystem::is_directory(status)) return "é uma pasta, não um arquivo: " + value;
            if (std::filesystem::exists(status)) return {};
            return "arquivo não encontrado: " + value;
        },
        "", "arquivo existente");
}

// Only the target's folder is checked: the file itself may or may not exist yet.
CLI::Validator writableFilePath() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            std::error_code error;
            const auto path = utf8Path(value);
            // An empty name is refused before any path query.
            if (value.empty()) return "nome de arquivo vazio";
            if (std::filesystem::is_directory(path, error)) return "é uma pasta, não um arquivo: " + value;
            // A bare name such as "out.pdf" has no parent path, so the current folder is checked
            // instead.
            const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
            if (!std::filesystem::is_directory(folder, error))
                return "a pasta do arquivo não existe: " + folder.string();
            return {};
        },
        "", "arquivo a gravar");
}

CLI::Validator notBlank() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            // Only spaces and tabs count as blank. An empty value is refused too, because
            // find_first_not_of returns npos.
            return value.find_first_not_of(" \t") == std::string::npos ? "não pode ficar em branco" : "";
        },
        "", "texto");
}

CLI::Validator nonNegativeNumber() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            // From 1 to 18 digits, with no sign. An 18-digit number stays below the long long
            // maximum of 9223372036854775807 (19 digits), so the bound option cannot overflow. The
            // static regex is compiled once and then reused.
            static const std::regex digits("[0-9]{1,18}");
            if (std::regex_match(value, digits)) return {};
            return "número inválido: " + value;
        },
        "", "número");
}

CLI::Option* addDateOption(CLI::App& app, const std::string& name, std::optional<Date>& target,
                           const std::string& description) {
    // The callback receives the raw text and writes through target by reference, so target must
    // outlive parsing; the commands keep it in a shared_ptr. A bad date throws ValidationError,
    // which portugueseMessage passes on unchanged. The date is always read with Brazilian
    // settings, whatever the environment.
    return app
        .add_option_function<std::string>(
            name,
            [&target, name](const std::string& text) {
                const auto date = parseShortDate(text, FormatSettings::brazilian());
                if (!date) throw CLI::ValidationError(name, "data inválida: " + text + " (use DD/MM/AAAA)");
                target = *date;
            },
            description)
        ->type_name(kDateValue);
}

CLI::Option* addFormatOption(CLI::App& app, OutputFormat& target) {
    // Only the exact lowercase words "texto" and "json" are accepted. When --format is absent,
    // target keeps its initializer, which is the default.
    return app
        .add_option_function<std::string>(
            "--format",
            [&target](const std::string& text) {
                if (text == "texto") target = OutputFormat::Text;
                else if (text == "json") target = OutputFormat::Json;
                else throw CLI::ValidationError("--format", "formato desconhecido: " + text + " (use texto ou json)");
            },
            "texto (padrão) ou json: um documento JSON com cada seção em valores")
        ->type_name("texto|json");
}

void checkPeriod(const Date& from, const Date& to) {
    // Equal dates pass; only an end strictly before the start is refused. Both dates appear in the
    // message in Brazilian short form.
    if (to < from) {
        const FormatSettings fs = FormatSettings::brazilian();
        throw UsageError("Período inválido: o fim (--to " + formatShortDate(to, fs) + ") é anterior ao início (--from " +
                         formatShortDate(from, fs) + ")");
    }
}

std::string portugueseMessage(const CLI::ParseError& error) {
    const std::string text = error.what();
    // Other errors are recognised by fragments of CLI11's English text. When no fragment matches,
    // the English text is returned as it is.
    if (dynamic_cast<const CLI::ValidationError*>(&error)) return text;  // the validators speak Portuguese
    if (dynamic_cast<const CLI::ExtrasError*>(&error)) {
        const std::string extras = after(text, "expected: ");
        // A leading '-' on the leftover means an unknown option. Anything else is a surplus
        // positional, e.g. "Argumento a mais: extra".
        if (!extras.empty() && extras[0] == '-') return "Opção desconhecida: " + extras;
        return "Argumento a mais: " + extras;
    }
    if (dynamic_cast<const CLI::RequiredError*>(&error)) {
        // rfind(..., 0) == 0 tests whether the text starts with the fragment: here, that no
        // subcommand was given.
        if (text.rfind("A subcommand", 0) == 0) return "Falta o comando";
        const std::string list = listedOptions(text);
        if (!list.empty()) {
            // A bracketed list comes from an option group. "were given" or "at most" means too
            // many of its options were used; otherwise too few were.
            if (text.find("were given") != std::string::npos || text.find("at most") != std::string::npos)
                return "Use só uma destas opções: " + list;
            return "Falta uma destas opções: " + list;
        }
        // The fallback names the first word of CLI11's message, which is normally the missing
        // option.
        return "Falta " + firstWord(text);
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) return "Falta o valor de " + firstWord(text);
    if (dynamic_cast<const CLI::ExcludesError*>(&error)) {
        const auto at = text.find(" excludes ");
        // 10 is the length of " excludes ", so the second part starts at the other option's name.
        // " requires " below also has 10 characters.
        if (at != std::string::npos) return text.substr(0, at) + " não pode ser usado com " + text.substr(at + 10);
    }
    if (dynamic_cast<const CLI::RequiresError*>(&error)) {
        const auto at = text.find(" requires ");
        if (at != std::string::npos) return text.substr(0, at) + " precisa de " + text.substr(at + 10);
    }
    if (dynamic_cast<const CLI::ConversionError*>(&error)) {
        // CLI11 words conversion failures in two ways; both are tried, and the second may yield
        // "Valor inválido: " with nothing after it.
        const std::string converted = after(text, "Could not convert: ");
        if (!converted.empty()) return "Valor inválido: " + converted;
        return "Valor inválido: " + after(text, "The value ");
    }
    return text;
}

void usePortugueseHelp(CLI::App& app) {
    // Shared by the root app and its subcommands. Only options created after option_defaults() is
    // set fall into the "Opções" group, so this must run before the commands declare their
    // options.
    auto formatter = std::make_shared<PortugueseFormatter>();
    formatter->label("Positionals", "Argumentos");
    formatter->label("Options", "Opções");
    formatter->label("Subcommands", "Comandos");
    formatter->label("REQUIRED", "(obrigatório)");
    formatter->label("Excludes", "Exclui");
    formatter->label("Needs", "Precisa de");
    formatter->column_width(34);
    app.formatter(formatter);
    app.option_defaults()->group("Opções");
    app.set_help_flag("-h,--help", "mostra esta ajuda");
}

} // namespace quiral::cli
