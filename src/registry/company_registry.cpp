#include "registry/company_registry.h"

#include <stdexcept>
#include <system_error>

#include "core/path_text.h"
#include "core/text_helpers.h"

namespace quiral::registry {
namespace {

namespace fs = std::filesystem;

std::string headline(const char* what, const fs::path& file) {
    return std::string(what) + " " + displayFromPath(file);
}

// Runs `work`; an error of the registry comes out as OperationError with `what` and the file.
template <typename Work>
auto guarded(const char* what, const fs::path& file, Work work) -> decltype(work()) {
    try {
        return work();
    } catch (...) {
        rethrowWithHeadline(headline(what, file));
    }
}

// The columns EMPRESAS declares NOT NULL, with the names the company window gives them.
struct RequiredColumn {
    const char* column;
    const char* caption;
    std::string Company::*field;
};
const RequiredColumn kRequired[] = {
    {"razao", "Razão Social", &Company::razao},
    {"nivo_ip", "IP do NIVO", &Company::nivo_ip},
    {"nivo_db", "Caminho NIVO", &Company::nivo_db},
    {"frente_ip", "IP do NFC-e", &Company::frente_ip},
};

void checkRequired(const Company& company, const fs::path& file) {
    for (const RequiredColumn& r : kRequired)
        if (Trim(company.*r.field).empty())
            throw InvalidCompany(r.column, std::string("Falta o campo obrigatório ") + r.column + " (" + r.caption +
                                               "): a empresa não foi gravada em " + displayFromPath(file));
}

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

CompanyRegistry::CompanyRegistry(const fs::path& file, Interaction& interaction)
    : file_(file),
      connection_(guarded(kOpening, file, [&] {
          std::error_code ignored;
          if (!fs::exists(file, ignored))
              throw OperationError(headline(kOpening, file), {"o arquivo não existe", {}});
          return std::make_unique<db::SqliteConnection>(utf8FromPath(file), db::SqliteOpen::Existing);
      })),
      utils_(interaction) {
    utils_.SetConexao(*connection_);
}

CompanyRegistry::~CompanyRegistry() = default;

std::vector<Company> CompanyRegistry::list() {
    return guarded(kReading, file_, [&] {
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
    });
}

std::int64_t CompanyRegistry::insert(const Company& company) {
    checkRequired(company, file_);
    return guarded(kWriting, file_, [&] {
        utils_.ExecutarSQL("INSERT INTO EMPRESAS (cnpj, razao, fantasia, nivo_ip, nivo_db, frente_ip, frente_db)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?)",
                           rowValues(company), true);
        return connection_->lastInsertRowId();
    });
}

void CompanyRegistry::update(const Company& company) {
    checkRequired(company, file_);
    guarded(kWriting, file_, [&] {
        db::Parametros values = rowValues(company);
        values.emplace_back(std::in_place_type<std::int64_t>, company.id);
        utils_.ExecutarSQL("UPDATE EMPRESAS SET cnpj = ?, razao = ?, fantasia = ?, nivo_ip = ?, nivo_db = ?,"
                           " frente_ip = ?, frente_db = ? WHERE id = ?",
                           values, true);
    });
}

void CompanyRegistry::remove(std::int64_t id) {
    guarded(kDeleting, file_, [&] {
        db::Parametros values;
        values.emplace_back(std::in_place_type<std::int64_t>, id);
        utils_.ExecutarSQL("DELETE FROM EMPRESAS WHERE id = ?", values, true);
    });
}

void CompanyRegistry::createFile(const fs::path& file) {
    std::error_code ec;
    if (fs::exists(file, ec)) throw OperationError(headline(kCreating, file), {"o arquivo já existe", {}});
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    try {
        db::SqliteConnection connection(utf8FromPath(file), db::SqliteOpen::Create);
        connection.exec(registrySchemaScript());
    } catch (...) {
        fs::remove(file, ec);
        rethrowWithHeadline(headline(kCreating, file));
    }
}

} // namespace quiral::registry
