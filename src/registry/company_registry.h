#pragma once

// The company registry: the SQLite file whose table EMPRESAS names, per company, the host and
// file of its ERP database and of its point-of-sale database. Reads and writes go through the
// database utility layer; every write reaches the file at once.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/interaction.h"
#include "db/bd_utils_dbexpress.h"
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

class CompanyRegistry {
public:
    // Opens an existing registry file; never creates one. Throws db::SqliteError.
    CompanyRegistry(const std::filesystem::path& file, Interaction& interaction);
    ~CompanyRegistry();

    // Every company in the table's order ("SELECT *" / "  FROM EMPRESAS"). Throws the
    // database's error (a file that is not a registry, a missing table).
    std::vector<Company> list();
    // Stores a new company and returns its id; the table's error when it refuses the row.
    std::int64_t insert(const Company& company);
    void update(const Company& company);
    void remove(std::int64_t id);

    // Creates a registry file with an empty EMPRESAS table (administrators' tool only; the
    // program never creates it). Throws std::runtime_error when the file already exists.
    static void createFile(const std::filesystem::path& file);

private:
    db::SqliteConnection connection_;
    db::TBDUtilsDBExpress utils_;
};

// The statement that reads the registry, as the company window runs it.
inline constexpr const char* kCompanyListSql = "SELECT *\n  FROM EMPRESAS";

const char* registrySchemaScript();

} // namespace quiral::registry
