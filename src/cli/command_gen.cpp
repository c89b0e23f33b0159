// quiralxml-cli gen: a folder of NFC-e files and the matching point-of-sale database.

#include <memory>
#include <ostream>
#include <string_view>

#include "cli/cli_options.h"
#include "cli/command.h"
#include "datagen/generator.h"

namespace quiral::cli {
namespace {

// A linear scan over every kind, from 0 to kPlantedKinds - 1. An unknown name gives nullopt.
std::optional<datagen::Planted> kindNamed(std::string_view name) {
    for (int k = 0; k < datagen::kPlantedKinds; ++k)
        if (datagen::plantedName(static_cast<datagen::Planted>(k)) == name) return static_cast<datagen::Planted>(k);
    return std::nullopt;
}

// Starts at 1, so kind 0 is left out of the space-separated list shown in the help and in errors.
std::string kindNames() {
    std::string names;
    for (int k = 1; k < datagen::kPlantedKinds; ++k)
        names += (names.empty() ? "" : " ") + std::string(datagen::plantedName(static_cast<datagen::Planted>(k)));
    return names;
}

struct GenOptions {
    // The defaults are 100 sales, first number 1001 and 8 items per sale. The period falls back to
    // GeneratorOptions' own dates.
    long long seed = 1, sales = 100, first = 1001, items = 8;
    std::optional<Date> from, to;
    std::vector<std::string> counts, shares;
    std::string pos;
    std::string folder;
};

// "TIPO=N" of --count or --share.
std::pair<datagen::Planted, int> plantedValue(const std::string& option, const std::string& text) {
    // The text is split at the first '='; for example, "K=3" gives the kind named "K" and the
    // number 3. No '=', an unknown kind, or an empty or non-digit number all give the same
    // UsageError listing the kinds.
    const auto eq = text.find('=');
    const auto kind = eq == std::string::npos ? std::nullopt : kindNamed(std::string_view(text).substr(0, eq));
    std::string number = eq == std::string::npos ? std::string() : text.substr(eq + 1);
    // The validator is called directly: an empty result means the number passed.
    std::string invalid = nonNegativeNumber()(number);
    if (!kind || !invalid.empty())
        throw UsageError(option + ": use TIPO=NUMERO, não " + text + "; tipos: " + kindNames());
    return {*kind, std::stoi(number)};
}

int runGen(const GenOptions& o, std::ostream& out) {
    datagen::GeneratorOptions options;
    options.seed = static_cast<std::uint64_t>(o.seed);
    options.sales = static_cast<int>(o.sales);
    options.firstNumber = o.first;
    options.itemsPerSale = static_cast<int>(o.items);
    // Each date replaces its default only when it is given. The period check runs after that, so a
    // lone --from later than the default end is refused.
    if (o.from) options.from = *o.from;
    if (o.to) options.to = *o.to;
    checkPeriod(options.from, options.to);
    // Pairs are applied in the order they were given on the command line.
    for (const auto& text : o.counts) {
        const auto [kind, n] = plantedValue("--count", text);
        options.setCount(kind, n);
    }
    for (const auto& text : o.shares) {
        const auto [kind, n] = plantedValue("--share", text);
        options.setShare(kind, n);
    }
    options.posDatabase = o.pos;
    options.xmlFolder = utf8Path(o.folder);
    const datagen::Manifest manifest = datagen::generate(options);
    out << manifest.text();
    return 0;
}

CommandRun defineGen(CLI::App& app) {
    auto o = std::make_shared<GenOptions>();
    app.add_option("--seed", o->seed, "semente dos dados (o mesmo número gera os mesmos arquivos)")
        ->type_name(kNumberValue)
        ->check(nonNegativeNumber());
    app.add_option("--sales", o->sales, "números usados (vendas e documentos), padrão 100")
        ->type_name(kNumberValue)
        ->check(nonNegativeNumber());
    addDateOption(app, "--from", o->from, "início do período, padrão 01/03/2024");
    addDateOption(app, "--to", o->to, "fim do período, padrão 31/03/2024");
    app.add_option("--first", o->first, "primeiro número de NFC-e, padrão 1001")
        ->type_name(kNumberValue)
        ->check(nonNegativeNumber());
    app.add_option("--items", o->items, "itens por venda, padrão 8")->type_name(kNumberValue)->check(nonNegativeNumber());
    // expected(1) with TakeAll: each --count takes one TIPO=N value, and every occurrence is kept.
    app.add_option("--count", o->counts, "quantos números de um tipo de diferença; tipos: " + kindNames())
        ->type_name("TIPO=N")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--share", o->shares, "percentual das vendas de um tipo de diferença")
        ->type_name("TIPO=PERCENTUAL")
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.add_option("--pos", o->pos, "cria também o banco do frente de caixa com as vendas")->type_name(kDatabaseValue);
    // Unlike compare's folder, this one has no existence check.
    app.add_option("PASTA", o->folder, "a pasta dos XMLs (criada quando falta)")->required()->type_name(kFolderValue);
    return [o](std::ostream& out, std::ostream&) { return runGen(*o, out); };
}

const CommandRegistration registration{Command{
    "gen", "gera NFC-e processadas na PASTA (e o banco do frente de caixa em --pos) e mostra as diferenças plantadas",
    defineGen}};

} // namespace
} // namespace quiral::cli
