#pragma once

// Database errors of an import in the operator's words: what went wrong in Portuguese, with the
// file, the document, the table and the field where they are known; the client's own text
// follows for support.

#include <cstdint>
#include <stdexcept>
#include <string>

namespace quiral::db {
class FirebirdError;
}

namespace quiral::purchase_import {

// A statement of the import that the database refused, with the table it wrote (empty for a
// read) and the field the client named (empty when it named none).
class DatabaseWriteError : public std::runtime_error {
public:
    DatabaseWriteError(std::string table, std::string field, const db::FirebirdError& cause);
    const std::string& table() const { return table_; }
    const std::string& field() const { return field_; }
    std::intptr_t code() const { return code_; }

private:
    std::string table_;
    std::string field_;
    std::intptr_t code_;
};

// What the error means, in Portuguese ("chave já usada por outro registro", ...).
std::string errorHeadline(std::intptr_t gdsCode, const std::string& clientText);
// The table and field that the client's text names ("on table "X"", "column "T"."F"",
// "("F" = ...)"); empty when it names none.
std::string tableNamedBy(const std::string& clientText);
std::string fieldNamedBy(const std::string& clientText);

// The insert's key was taken by another transaction (a duplicate key, or a row that another
// station is writing now).
bool keyTaken(std::intptr_t gdsCode);
// A row another transaction holds (the importers' lock).
bool rowInUse(std::intptr_t gdsCode);

// The full message for the operator: headline, where, and the client's text.
std::string operatorMessage(const std::exception& e, const std::string& file, const std::string& document);

} // namespace quiral::purchase_import
