#pragma once

// The company registry: the SQLite file whose table EMPRESAS names, per company, the host and
// file of its ERP database and of its point-of-sale database. Each write is a statement of its
// own and reaches the file at once.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/operation_error.h"
#include "db/sqlite.h"

namespace quiral::registry {

// One row of EMPRESAS. An empty text is stored as null (so a required column left empty is
// refused by the table).
struct Company {
    std::int64_t id = 0;  // 0: not yet stored
    std::string cnpj;
    std::string razao;
    std::string fantasia;
    std::string nivo_ip;
    std::string nivo_db;
    std::string frente_ip;
    std::string frente_db;
};

inline constexpr const char* kLocalHost = "127.0.0.1";

// A company refused before it reaches the file: a column the table requires (razao,
// nivo_ip, nivo_db, frente_ip) is empty or blank. field() is the column; what() reads
// "Falta o campo obrigatório razao (Razão Social): a empresa não foi gravada em <file>".
class InvalidCompany : public InvalidInput {
public:
    using InvalidInput::InvalidInput;
};

// Every failure of the file is an OperationError whose headline says what was being done on
// which file, followed by SQLite's reason in Portuguese and its own text:
//   "Não foi possível abrir o cadastro de empresas <file>: o arquivo não existe"
//   "Não foi possível ler o cadastro de empresas <file>: a tabela EMPRESAS não existe (no such table: EMPRESAS)"
//   "Não foi possível gravar a empresa no cadastro <file>: ..."
//   "Não foi possível excluir a empresa do cadastro <file>: ..."
//   "Não foi possível criar o cadastro de empresas <file>: o arquivo já existe"
class CompanyRegistry {
public:
    // Opens an existing registry file; never creates one.
    explicit CompanyRegistry(const std::filesystem::path& file);
    ~CompanyRegistry();

    // Every company in the table's order ("SELECT *" / "  FROM EMPRESAS").
    std::vector<Company> list();
    // Stores a new company and returns its id. Throws InvalidCompany first when a required
    // column is empty.
    std::int64_t insert(const Company& company);
    void update(const Company& company);
    void remove(std::int64_t id);

    // Creates a registry file with an empty EMPRESAS table (administrators' tool only; the
    // program never creates it); refused when the file already exists.
    static void createFile(const std::filesystem::path& file);

    static constexpr const char* kOpening = "Não foi possível abrir o cadastro de empresas";
    static constexpr const char* kReading = "Não foi possível ler o cadastro de empresas";
    static constexpr const char* kWriting = "Não foi possível gravar a empresa no cadastro";
    static constexpr const char* kDeleting = "Não foi possível excluir a empresa do cadastro";
    static constexpr const char* kCreating = "Não foi possível criar o cadastro de empresas";

private:
    std::filesystem::path file_;
    std::unique_ptr<db::SqliteConnection> connection_;
};

// The statement that reads the registry, as the company window runs it.
inline constexpr const char* kCompanyListSql = "SELECT *\n  FROM EMPRESAS";

const char* registrySchemaScript();

} // namespace quiral::registry
