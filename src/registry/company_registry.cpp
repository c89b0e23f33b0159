#include "registry/company_registry.h"

#include <stdexcept>
#include <system_error>

namespace quiral::registry {
namespace {

db::Value textOrNull(const std::string& text) {
    if (text.empty()) return {};
    return text;
}

db::Parametros rowValues(const Company& c) {
    db::Parametros values;
    for (const std::string* text : {&c.cnpj, &c.razao, &c.fantasia, &c.nivo_ip, &c.nivo_db, &c.frente_ip, &c.frente_db})
        values.push_back(textOrNull(*text));
    return values;
}

} // namespace

CompanyRegistry::CompanyRegistry(const std::filesystem::path& file, Interaction& interaction)
    : connection_(file.string(), db::SqliteOpen::Existing), utils_(interaction) {
    utils_.SetConexao(connection_);
}

CompanyRegistry::~CompanyRegistry() = default;

std::vector<Company> CompanyRegistry::list() {
    std::vector<Company> companies;
    auto dataset = utils_.CriarQuery(kCompanyListSql);
    for (; !dataset->eof(); dataset->next()) {
        Company c;
        c.id = db::toInteger(dataset->value("id"));
        c.cnpj = db::toText(dataset->value("cnpj"));
        c.razao = db::toText(dataset->value("razao"));
        c.fantasia = db::toText(dataset->value("fantasia"));
        c.nivo_ip = db::toText(dataset->value("nivo_ip"));
        c.nivo_db = db::toText(dataset->value("nivo_db"));
        c.frente_ip = db::toText(dataset->value("frente_ip"));
        c.frente_db = db::toText(dataset->value("frente_db"));
        companies.push_back(std::move(c));
    }
    return companies;
}

std::int64_t CompanyRegistry::insert(const Company& company) {
    utils_.ExecutarSQL("INSERT INTO EMPRESAS (cnpj, razao, fantasia, nivo_ip, nivo_db, frente_ip, frente_db)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?)",
                       rowValues(company), true);
    return connection_.lastInsertRowId();
}

void CompanyRegistry::update(const Company& company) {
    db::Parametros values = rowValues(company);
    values.emplace_back(std::in_place_type<std::int64_t>, company.id);
    utils_.ExecutarSQL("UPDATE EMPRESAS SET cnpj = ?, razao = ?, fantasia = ?, nivo_ip = ?, nivo_db = ?,"
                       " frente_ip = ?, frente_db = ? WHERE id = ?",
                       values, true);
}

void CompanyRegistry::remove(std::int64_t id) {
    db::Parametros values;
    values.emplace_back(std::in_place_type<std::int64_t>, id);
    utils_.ExecutarSQL("DELETE FROM EMPRESAS WHERE id = ?", values, true);
}

void CompanyRegistry::createFile(const std::filesystem::path& file) {
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) throw std::runtime_error("O arquivo já existe: " + file.string());
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    try {
        db::SqliteConnection connection(file.string(), db::SqliteOpen::Create);
        connection.exec(registrySchemaScript());
    } catch (...) {
        std::filesystem::remove(file, ec);
        throw;
    }
}

} // namespace quiral::registry
