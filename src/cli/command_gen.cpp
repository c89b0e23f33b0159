// quiralxml-cli gen: a folder of NFC-e files and the matching point-of-sale database.

#include <ostream>
#include <string_view>

#include "cli/command.h"
#include "core/format_settings.h"
#include "datagen/generator.h"

namespace quiral::cli {
namespace {

std::optional<datagen::Planted> kindNamed(std::string_view name) {
    for (int k = 0; k < datagen::kPlantedKinds; ++k)
        if (datagen::plantedName(static_cast<datagen::Planted>(k)) == name) return static_cast<datagen::Planted>(k);
    return std::nullopt;
}

std::optional<long long> integer(const std::string& text) {
    try {
        std::size_t used = 0;
        const long long v = std::stoll(text, &used);
        if (used != text.size() || v < 0) return std::nullopt;
        return v;
    } catch (...) {
        return std::nullopt;
    }
}

int runGen(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    datagen::GeneratorOptions options;
    const FormatSettings fs = FormatSettings::brazilian();
    std::string folder;
    bool sharesGiven = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!a.empty() && a[0] != '-') {
            if (!folder.empty()) {
                err << "Só uma pasta pode ser informada\n";
                return 2;
            }
            folder = a;
            continue;
        }
        if (i + 1 >= args.size()) {
            err << "Falta o valor de " << a << "\n";
            return 2;
        }
        const std::string v = args[++i];
        if (a == "--seed" || a == "--sales" || a == "--first" || a == "--items") {
            const auto n = integer(v);
            if (!n) {
                err << "Número inválido em " << a << ": " << v << "\n";
                return 2;
            }
            if (a == "--seed") options.seed = static_cast<std::uint64_t>(*n);
            else if (a == "--sales") options.sales = static_cast<int>(*n);
            else if (a == "--first") options.firstNumber = *n;
            else options.itemsPerSale = static_cast<int>(*n);
        } else if (a == "--from" || a == "--to") {
            const auto d = parseShortDate(v, fs);
            if (!d) {
                err << (a == "--from" ? "Data inicial inválida" : "Data final inválida") << "\n";
                return 2;
            }
            (a == "--from" ? options.from : options.to) = *d;
        } else if (a == "--pos") {
            options.posDatabase = v;
        } else if (a == "--count" || a == "--share") {
            const auto eq = v.find('=');
            const auto kind = eq == std::string::npos ? std::nullopt : kindNamed(std::string_view(v).substr(0, eq));
            const auto n = eq == std::string::npos ? std::nullopt : integer(v.substr(eq + 1));
            if (!kind || !n) {
                err << "Use " << a << " TIPO=NUMERO; tipos:";
                for (int k = 1; k < datagen::kPlantedKinds; ++k) err << ' ' << datagen::plantedName(static_cast<datagen::Planted>(k));
                err << "\n";
                return 2;
            }
            if (a == "--count") options.setCount(*kind, static_cast<int>(*n));
            else options.counts[static_cast<int>(*kind)] = -static_cast<int>(*n) - 1;  // resolved below
            sharesGiven = sharesGiven || a == "--share";
        } else {
            err << "Opção desconhecida: " << a << "\n";
            return 2;
        }
    }
    if (folder.empty()) {
        err << "Uso: quiralxml-cli gen [opções] PASTA\n";
        return 2;
    }
    if (sharesGiven)
        for (int k = 0; k < datagen::kPlantedKinds; ++k)
            if (options.counts[static_cast<std::size_t>(k)] < 0)
                options.setShare(static_cast<datagen::Planted>(k), -options.counts[static_cast<std::size_t>(k)] - 1);
    options.xmlFolder = folder;
    const datagen::Manifest manifest = datagen::generate(options);
    out << manifest.text();
    return 0;
}

const CommandRegistration registration{Command{
    "gen",
    "gen [--seed N] [--sales N] [--from DD/MM/AAAA] [--to DD/MM/AAAA] [--first N] [--items N] "
    "[--count TIPO=N]... [--share TIPO=PERCENTUAL]... [--pos BANCO] PASTA",
    "gera NFC-e processadas na PASTA (e o banco do frente de caixa em --pos) e mostra as diferenças plantadas",
    runGen}};

} // namespace
} // namespace quiral::cli
