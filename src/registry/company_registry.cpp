/*
 * Opens, reads and writes the SQLite company registry, and creates new registry files. Each
 * database step runs inside guarded, which reports any exception as an error headed by the
 * action's message and the file's name. The required-column check runs before guarded, so
 * InvalidCompany reaches the caller unwrapped. The constructor opens one connection that the
 * object keeps for its lifetime, and each method prepares and runs its own single statement on it.
 * createFile is static and deletes the file it started when the schema script fails.
 */
#include "registry/company_registry.h"

#include <stdexcept>
#include <system_error>

#include "core/path_text.h"
#include "core/text_helpers.h"

namespace quiral::registry {
namespace {

namespace fs = std::filesystem;

// For example, kOpening followed by a space and the file's display path.
std::string headline(const char* what, const fs::path& file) {
    return std::string(what) + " " + displayFromPath(file);
}

// Runs `work`; an error of the registry comes out as OperationError with `what` and the file.
template <typename Work>
auto guarded(const char* what, const fs::path& file, Work work) -> decltype(work()) {
    // The return type of guarded is the type of work(), so list() gets its vector back through it.
    // catch (...) also catches exceptions that are not SQLite errors.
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
    // A pointer to member lets one loop read every required column from the Company.
    std::string Company::*field;
};
const RequiredColumn kRequired[] = {
    {"razao", "Razão Social", &Company::razao},
    {"nivo_ip", "IP do NIVO", &Company::nivo_ip},
    {"nivo_db", "Caminho NIVO", &Company::nivo_db},
    {"frente_ip", "IP do NFC-e", &Company::frente_ip},
};

void checkRequired(const Company& company, const fs::path& file) {
    // trimText makes a value of blanks alone count as empty. The columns are checked in
    // kRequired's order, so an empty razao is reported before an empty nivo_ip. Example: razao "
    // " throws InvalidCompany with the field "razao".
    for (const RequiredColumn& r : kRequired)
        if (trimText(company.*r.field).empty())
            throw InvalidCompany(r.column, std::string("Falta o campo obrigatório ") + r.column + " (" + r.caption +
                                               "): a empresa não foi gravada em " + displayFromPath(file));
}

// Binds the company's columns as parameters 1 to 7; an empty text is stored as null.
void bindRow(db::SqliteStatement& q, const Company& c) {
    int index = 1;
    // This order must match the "?" placeholders of both INSERT and UPDATE: cnpj is parameter 1
    // and frente_db is 7, which is why update binds the id as 8.
    for (const std::string* text : {&c.cnpj, &c.razao, &c.fantasia, &c.nivo_ip, &c.nivo_db, &c.frente_ip, &c.frente_db}) {
        if (text->empty()) q.bindNull(index);
        else q.bindText(index, *text);
        ++index;
    }
}

} // namespace

CompanyRegistry::CompanyRegistry(const fs::path& file)
    : file_(file), connection_(guarded(kOpening, file, [&] {
          std::error_code ignored;
          // The existence check runs before any SQLite open, so a missing file gets the plain
          // reason "o arquivo não existe".
          if (!fs::exists(file, ignored))
              throw OperationError(headline(kOpening, file), {"o arquivo não existe", {}});
          return std::make_unique<db::SqliteConnection>(utf8FromPath(file), db::SqliteOpen::Existing);
      })) {}

CompanyRegistry::~CompanyRegistry() = default;

std::vector<Company> CompanyRegistry::list() {
    return guarded(kReading, file_, [&] {
        std::vector<Company> companies;
        db::SqliteStatement q(*connection_, kCompanyListSql);
        // The columns are looked up by name once, before stepping, because "SELECT *" returns them
        // in the table's own order.
        const int id = q.columnIndex("id");
        struct Text {
            int column;
            std::string Company::*field;
        };
        const Text texts[] = {{q.columnIndex("cnpj"), &Company::cnpj},       {q.columnIndex("razao"), &Company::razao},
                              {q.columnIndex("fantasia"), &Company::fantasia}, {q.columnIndex("nivo_ip"), &Company::nivo_ip},
                              {q.columnIndex("nivo_db"), &Company::nivo_db},   {q.columnIndex("frente_ip"), &Company::frente_ip},
                              {q.columnIndex("frente_db"), &Company::frente_db}};
        while (q.step()) {
            Company c;
            c.id = q.columnInt(id);
            for (const Text& t : texts) c.*t.field = q.columnText(t.column);
            companies.push_back(std::move(c));
        }
        return companies;
    });
}

std::int64_t CompanyRegistry::insert(const Company& company) {
    // This runs outside guarded so that InvalidCompany is not rewrapped as a write failure.
    checkRequired(company, file_);
    return guarded(kWriting, file_, [&] {
        db::SqliteStatement q(*connection_,
                              "INSERT INTO EMPRESAS (cnpj, razao, fantasia, nivo_ip, nivo_db, frente_ip, frente_db)"
                              " VALUES (?, ?, ?, ?, ?, ?, ?)");
        bindRow(q, company);
        q.execute();
        // Read on the same connection right after the insert, so it gives this row's id.
        return connection_->lastInsertRowId();
    });
}

void CompanyRegistry::update(const Company& company) {
    checkRequired(company, file_);
    guarded(kWriting, file_, [&] {
        db::SqliteStatement q(*connection_, "UPDATE EMPRESAS SET cnpj = ?, razao = ?, fantasia = ?, nivo_ip = ?, nivo_db = ?,"
                                            " frente_ip = ?, frente_db = ? WHERE id = ?");
        bindRow(q, company);
        q.bindInt(8, company.id);
        q.execute();
    });
}

void CompanyRegistry::remove(std::int64_t id) {
    guarded(kDeleting, file_, [&] {
        db::SqliteStatement q(*connection_, "DELETE FROM EMPRESAS WHERE id = ?");
        q.bindInt(1, id);
        q.execute();
    });
}

void CompanyRegistry::createFile(const fs::path& file) {
    std::error_code ec;
    if (fs::exists(file, ec)) throw OperationError(headline(kCreating, file), {"o arquivo já existe", {}});
    // An error creating the folders is left in ec. If the folder is still missing, the SQLite open
    // below fails and reports it.
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
    try {
        db::SqliteConnection connection(utf8FromPath(file), db::SqliteOpen::Create);
        connection.exec(registrySchemaScript());
    } catch (...) {
        // By this point the connection has already closed, because it was destroyed when control
        // left the try block. Removing the partly written file lets a later attempt pass the
        // exists check.
        fs::remove(file, ec);
        rethrowWithHeadline(headline(kCreating, file));
    }
}

} // namespace quiral::registry
