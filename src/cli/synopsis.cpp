/*
 * Writes usage lines for commands from their CLI11 declarations. itemOf turns each visible option
 * into a SynopsisItem, word and optional render it, and ownSynopsis joins the words after the
 * command's path. commandSynopses recurses through named subcommands so each leaf command gets its
 * own line, and synopsisLines prefixes the root's name.
 */
#include "cli/synopsis.h"

namespace quiral::cli {
namespace {

bool visible(const CLI::Option* option, const CLI::App& app) {
    return option != app.get_help_ptr() && option != app.get_help_all_ptr() && !option->get_group().empty();
}

SynopsisItem itemOf(const CLI::Option& option) {
    SynopsisItem item;
    item.positional = option.get_positional();
    item.name = item.positional ? option.get_name(true) : option.get_name();
    // A flag expects no value (type size 0), so it keeps an empty valueKind; a positional always
    // shows its type name.
    if (option.get_type_size() > 0 || item.positional) item.valueKind = option.get_type_name();
    item.required = option.get_required();
    // An argument repeats when it may take more than one item, an option when every occurrence is
    // kept (TakeAll).
    item.repeated = item.positional ? option.get_items_expected_max() > 1
                                    : option.get_multi_option_policy() == CLI::MultiOptionPolicy::TakeAll;
    item.description = option.get_description();
    return item;
}

std::string word(const SynopsisItem& item) {
    // A positional's "..." goes on the bare name ("ARQUIVO..."), while an option gets its value
    // kind after a space.
    if (item.positional) return item.name + (item.repeated ? "..." : "");
    return item.name + (item.valueKind.empty() ? "" : " " + item.valueKind);
}

// "--x V", "[--x V]", and "[--x V]..." for an option that may be repeated.
std::string optional(const SynopsisItem& item) {
    std::string text = item.required ? word(item) : "[" + word(item) + "]";
    if (item.repeated && !item.positional) text += "...";
    return text;
}

std::vector<const CLI::App*> optionGroups(const CLI::App& app) {
    // CLI11 holds an option group as a subcommand with an empty name; namedSubcommands takes the
    // others.
    return app.get_subcommands([](const CLI::App* sub) { return sub->get_name().empty(); });
}

// The line of `app` itself: its option groups, its options, then its arguments.
std::string ownSynopsis(const CLI::App& app) {
    std::string line = commandPath(app);
    auto add = [&line](const std::string& text) { line += " " + text; };
    for (const CLI::App* group : optionGroups(app)) {
        std::string choice;
        for (const CLI::Option* option : group->get_options())
            if (visible(option, *group)) choice += (choice.empty() ? "" : " | ") + word(itemOf(*option));
        if (choice.empty()) continue;
        // A group that requires at least one option shows "(--a V | --b)", otherwise "[--a V |
        // --b]"; a group with no visible option adds nothing.
        add(group->get_require_option_min() > 0 ? "(" + choice + ")" : "[" + choice + "]");
    }
    // Two passes put every option before every positional argument, whatever their declaration
    // order.
    for (const bool positional : {false, true})
        for (const CLI::Option* option : app.get_options())
            if (option->get_positional() == positional && visible(option, app)) {
                add(optional(itemOf(*option)));
            }
    return line;
}

} // namespace

std::vector<SynopsisItem> synopsisItems(const CLI::App& app) {
    std::vector<SynopsisItem> items, positionals;
    // Group options come first, then the command's own options, with positionals gathered aside
    // and appended last.
    for (const CLI::App* group : optionGroups(app))
        for (const CLI::Option* option : group->get_options())
            if (visible(option, *group)) items.push_back(itemOf(*option));
    for (const CLI::Option* option : app.get_options()) {
        if (!visible(option, app)) continue;
        (option->get_positional() ? positionals : items).push_back(itemOf(*option));
    }
    items.insert(items.end(), positionals.begin(), positionals.end());
    return items;
}

std::string commandPath(const CLI::App& app) {
    std::string path;
    // Stops below the root, so the program's name is left out: "add" under "registry" gives
    // "registry add", and the root alone gives an empty path.
    for (const CLI::App* a = &app; a != nullptr && a->get_parent() != nullptr; a = a->get_parent())
        path = a->get_name() + (path.empty() ? "" : " " + path);
    return path;
}

std::vector<const CLI::App*> namedSubcommands(const CLI::App& app) {
    return app.get_subcommands([](const CLI::App* sub) { return !sub->get_name().empty(); });
}

std::vector<std::string> commandSynopses(const CLI::App& app) {
    const auto subs = namedSubcommands(app);
    // A leaf, or the root itself, is one line; otherwise each named subcommand is expanded
    // recursively in declaration order.
    if (subs.empty() || app.get_parent() == nullptr) return {ownSynopsis(app)};
    std::vector<std::string> lines;
    for (const CLI::App* sub : subs)
        for (auto& line : commandSynopses(*sub)) lines.push_back(std::move(line));
    return lines;
}

std::vector<std::string> synopsisLines(const CLI::App& app) {
    std::string program;
    const CLI::App* root = &app;
    while (root->get_parent() != nullptr) root = root->get_parent();
    program = root->get_name();
    if (&app == root) return {program + " COMANDO [ARGUMENTOS]"};
    std::vector<std::string> lines;
    for (const auto& line : commandSynopses(app)) lines.push_back(program + " " + line);
    return lines;
}

} // namespace quiral::cli
