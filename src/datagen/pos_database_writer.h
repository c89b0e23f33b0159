#pragma once

#include <memory>
#include <string>

#include "db/firebird.h"
#include "datagen/sale.h"

namespace quiral::datagen {

// The schema scripts of the ERP and point-of-sale databases, as built into the program.
const std::string& erpSchemaScript();
const std::string& posSchemaScript();

// Creates `databaseName` (a local path or host:path; it must not exist) and runs `script` on it.
void createDatabaseFromScript(const std::string& databaseName, const std::string& script,
                              const db::Credentials& credentials);

// Writes the rows of a point-of-sale database: clients, operators, sales and their items.
// Every statement is prepared once; the rows become visible on commit().
class PosDatabaseWriter {
public:
    PosDatabaseWriter(const std::string& databaseName, const db::Credentials& credentials);
    ~PosDatabaseWriter();
    PosDatabaseWriter(const PosDatabaseWriter&) = delete;
    PosDatabaseWriter& operator=(const PosDatabaseWriter&) = delete;

    void addClient(std::int64_t code, const std::string& name);
    void addUser(std::int64_t code, const std::string& name);
    void addSale(const Sale& sale);
    void commit();

private:
    struct Statements;
    db::Connection connection_;
    db::Transaction transaction_{connection_};
    std::unique_ptr<Statements> statements_;
};

} // namespace quiral::datagen
