/*
 * Builds text documents from the CLI11 command tree: troff pieces for the manual, a Markdown list,
 * a bash completion script and the top-level help. Each walks the leaves (commands with no
 * subcommands of their own) in declaration order and takes usage lines, items and descriptions
 * from the synopsis helpers, so all of them name the same commands in the same order. document()
 * picks the builder by kind and gives empty text for an unknown kind, which writeDocument turns
 * into exit code 2.
 */
#include "cli/cli_docs.h"

#include <ostream>
#include <sstream>
#include <vector>

#include "cli/cli_options.h"
#include "cli/synopsis.h"

namespace quiral::cli {
namespace {

// The commands that are run: those without commands of their own ("registry add", not
// "registry"), in declaration order.
void collectLeaves(const CLI::App& app, std::vector<const CLI::App*>& out) {
    for (const CLI::App* sub : namedSubcommands(app)) {
        if (namedSubcommands(*sub).empty()) out.push_back(sub);
        else collectLeaves(*sub, out);
    }
}

std::vector<const CLI::App*> leaves(const CLI::App& app) {
    std::vector<const CLI::App*> out;
    collectLeaves(app, out);
    return out;
}

std::string troffEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        // Hyphens and backslashes are escaped so troff prints them literally: "--from" becomes
        // "\-\-from".
        if (c == '-' || c == '\\') out += '\\';
        out += c;
    }
    // A line may not start with a control character.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out = "\\&" + out;
    return out;
}

// A usage line in troff: options and command words bold, values italic.
std::string troffUsage(const std::string& line, std::size_t commandWords) {
    std::istringstream in(line);
    std::string token, out, command;
    // The first commandWords tokens form the command, set bold as one run; with 2, "prog run
    // [--fast] FILE..." gives bold "prog run", "[" bold "\-\-fast" "]" and italic FILE followed by
    // "...".
    for (std::size_t n = 0; in >> token; ++n) {
        if (n < commandWords) {
            command += (command.empty() ? "" : " ") + token;
            if (n + 1 == commandWords) out = "\\fB" + troffEscape(command) + "\\fR";
            continue;
        }
        std::string head, tail;
        // Brackets and parentheses are peeled off so only the word is styled and the grouping
        // marks stay roman.
        while (!token.empty() && (token.front() == '[' || token.front() == '(')) {
            head += token.front();
            token.erase(0, 1);
        }
        if (token.size() >= 3 && token.ends_with("...")) {
            tail = "...";
            token.resize(token.size() - 3);
        }
        while (!token.empty() && (token.back() == ']' || token.back() == ')')) {
            tail.insert(tail.begin(), token.back());
            token.pop_back();
        }
        std::string core;
        // An empty remainder or a bare "|" between alternatives stays unstyled.
        if (token.empty() || token == "|") core = token;
        else if (token.starts_with("-")) core = "\\fB" + troffEscape(token) + "\\fR";
        else core = "\\fI" + troffEscape(token) + "\\fR";
        out += (out.empty() ? "" : " ") + head + core + tail;
    }
    // A line with fewer words than commandWords leaves out empty here, so the words read are set
    // bold as the command.
    if (out.empty() && !command.empty()) out = "\\fB" + troffEscape(command) + "\\fR";
    return out;
}

std::size_t wordCount(const std::string& text) {
    std::istringstream in(text);
    std::size_t n = 0;
    for (std::string w; in >> w;) ++n;
    return n;
}

std::string manSynopsis(const CLI::App& app) {
    std::string out;
    const std::string program = app.get_name();
    for (const CLI::App* leaf : leaves(app)) {
        const std::string path = program + " " + commandPath(*leaf);
        // The count of command words is that of the program name plus the leaf's path; each usage
        // line ends with .br so the synopsis breaks line by line.
        for (const auto& line : synopsisLines(*leaf)) out += troffUsage(line, wordCount(path)) + "\n.br\n";
    }
    out += "\\fB" + troffEscape(program) + " \\-\\-version\\fR\n.br\n";
    out += "\\fB" + troffEscape(program) + " \\-\\-help\\fR | \\fICOMANDO\\fR \\fB\\-\\-help\\fR\n";
    return out;
}

std::string manCommands(const CLI::App& app) {
    std::string out;
    for (const CLI::App* leaf : leaves(app)) {
        const std::string path = commandPath(*leaf);
        // The leaf's first usage line is its .TP tag; its options and positionals follow as nested
        // .TP entries between .RS and .RE.
        out += ".TP\n" + troffUsage(commandSynopses(*leaf).front(), wordCount(path)) + "\n";
        out += troffEscape(leaf->get_description()) + "\n";
        const auto items = synopsisItems(*leaf);
        if (items.empty()) continue;
        out += ".RS\n";
        for (const auto& item : items) {
            std::string tag = item.positional ? "\\fI" + troffEscape(item.name) + "\\fR"
                                              : "\\fB" + troffEscape(item.name) + "\\fR";
            // An option with a value kind shows it in italics after its name; a positional shows
            // only its name.
            if (!item.positional && !item.valueKind.empty()) tag += " \\fI" + troffEscape(item.valueKind) + "\\fR";
            out += ".TP\n" + tag + "\n" + troffEscape(item.description) + "\n";
        }
        out += ".RE\n";
    }
    return out;
}

std::string readmeList(const CLI::App& app) {
    std::string out;
    for (const CLI::App* leaf : leaves(app))
        out += "- `" + commandSynopses(*leaf).front() + "` — " + leaf->get_description() + "\n";
    return out;
}

// Single spaces between words and none at the ends; an empty list gives an empty string.
std::string joined(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& w : words) out += (out.empty() ? "" : " ") + w;
    return out;
}

// The script completes the first word from the top commands, the second from a command's
// subcommands, then joins both into the command path and switches on it to offer that leaf's
// options.
std::string completion(const CLI::App& app) {
    std::ostringstream out;
    const std::string program = app.get_name();
    std::vector<std::string> top;
    for (const CLI::App* sub : namedSubcommands(app)) top.push_back(sub->get_name());
    out << "# bash completion for " << program << ", written by the build from the program's own\n"
        << "# declarations of its commands and options (" << program << " --doc completion).\n\n"
        << "_quiralxml_cli() {\n"
        << "    local cur=${COMP_WORDS[COMP_CWORD]}\n"
        << "    local prev=\"\"\n"
        << "    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}\n"
        << "    COMPREPLY=()\n"
        << "    if ((COMP_CWORD == 1)); then\n"
        << "        mapfile -t COMPREPLY < <(compgen -W \"" << joined(top) << " --version --help\" -- \"$cur\")\n"
        << "        return\n"
        << "    fi\n"
        << "    local command=${COMP_WORDS[1]}\n"
        << "    case $command in\n";
    // Only commands with subcommands get a case here; a top-level leaf keeps the command variable
    // as its own name.
    for (const CLI::App* sub : namedSubcommands(app)) {
        const auto inner = namedSubcommands(*sub);
        if (inner.empty()) continue;
        std::vector<std::string> names;
        for (const CLI::App* s : inner) names.push_back(s->get_name());
        out << "        " << sub->get_name() << ")\n"
            << "            if ((COMP_CWORD == 2)); then\n"
            << "                mapfile -t COMPREPLY < <(compgen -W \"" << joined(names) << " --help\" -- \"$cur\")\n"
            << "                return\n"
            << "            fi\n"
            << "            command=\"" << sub->get_name() << " ${COMP_WORDS[2]}\"\n"
            << "            ;;\n";
    }
    out << "    esac\n"
        << "    # Options of the command; those followed by a file, folder or database name fall back\n"
        << "    # to file names, the others offer their values or nothing.\n"
        << "    local options=\"\" paths=\" \" values=\" \"\n"
        << "    case $command in\n";
    for (const CLI::App* leaf : leaves(app)) {
        std::vector<std::string> options, paths, others;
        std::string enumerated;
        for (const auto& item : synopsisItems(*leaf)) {
            if (item.positional) continue;
            options.push_back(item.name);
            if (item.valueKind.empty()) continue;
            // Path options return with no reply, so bash falls back to file names; other valued
            // options go to values, where the script turns default completion off.
            if (namesAPath(item.valueKind)) paths.push_back(item.name);
            else others.push_back(item.name);
            // A value kind with "|" lists its choices: "text|json" offers text and json right
            // after that option.
            if (item.valueKind.find('|') != std::string::npos) {
                std::string words = item.valueKind;
                for (char& c : words)
                    if (c == '|') c = ' ';
                enumerated += "            [[ $prev == " + item.name + " ]] && mapfile -t COMPREPLY < <(compgen -W \"" +
                              words + "\" -- \"$cur\")\n";
            }
        }
        options.push_back("--help");
        // paths and values are padded with spaces so the script's *" $prev "* test matches whole
        // option names only.
        out << "        \"" << commandPath(*leaf) << "\")\n"
            << "            options=\"" << joined(options) << "\" paths=\" " << joined(paths) << " \" values=\" "
            << joined(others) << " \"\n"
            << enumerated << "            ;;\n";
    }
    // Unknown commands complete nothing; a reply already made for an option's choices returns at
    // once.
    out << "        *) return ;;\n"
        << "    esac\n"
        << "    ((${#COMPREPLY[@]} > 0)) && return\n"
        << "    [[ $paths == *\" $prev \"* ]] && return\n"
        << "    if [[ $values == *\" $prev \"* ]]; then\n"
        << "        compopt +o default +o bashdefault 2>/dev/null || true\n"
        << "        return\n"
        << "    fi\n"
        << "    if [[ $cur == -* ]]; then\n"
        << "        mapfile -t COMPREPLY < <(compgen -W \"$options\" -- \"$cur\")\n"
        << "    fi\n"
        << "}\n\n"
        << "complete -o bashdefault -o default -F _quiralxml_cli " << program << "\n";
    return out.str();
}

} // namespace

// Ignores the name and mode given: lists each leaf's usage lines with its description below, then
// --version and --help.
std::string CommandListFormatter::make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const {
    std::ostringstream out;
    out << app->get_description() << "\n\nUso: " << app->get_name() << " COMANDO [ARGUMENTOS]\n\nComandos:\n";
    for (const CLI::App* leaf : leaves(*app)) {
        for (const auto& line : commandSynopses(*leaf)) out << "  " << line << "\n";
        out << "      " << leaf->get_description() << "\n";
    }
    out << "  --version\n      mostra a versão\n  --help\n      mostra esta ajuda\n\n"
        << "Cada comando responde a --help com o seu uso e as suas opções.\n";
    return out.str();
}

std::string document(const CLI::App& app, const std::string& kind) {
    if (kind == "man-synopsis") return manSynopsis(app);
    if (kind == "man-commands") return manCommands(app);
    if (kind == "readme") return readmeList(app);
    if (kind == "completion") return completion(app);
    return {};
}

int writeDocument(const CLI::App& app, const std::string& kind, std::ostream& out, std::ostream& err) {
    const std::string text = document(app, kind);
    // Any empty document, including one for an unknown kind, is reported with the list of kinds
    // and exit code 2.
    if (text.empty()) {
        err << "Documento desconhecido: " << kind << " (man-synopsis, man-commands, readme, completion)\n";
        return 2;
    }
    out << text;
    return 0;
}

} // namespace quiral::cli
