/*
 * Turns Firebird client errors raised during an import into Portuguese messages for the operator.
 * DatabaseWriteError records the table, field and status code of a refused statement, preferring
 * any names the client's text gives. errorHeadline maps the code to a headline, and tableNamedBy
 * and fieldNamedBy pick names from the quoted spans of the client's text. operatorMessage joins
 * file, document, table, field, headline and the raw text. keyTaken and rowInUse sort codes into
 * taken keys and locked rows.
 */
#include "purchase_import/database_error.h"

#include "db/firebird.h"

namespace quiral::purchase_import {
namespace {

// Status codes of the Firebird client (iberror.h).
constexpr std::intptr_t kArithmetic = 335544321;
constexpr std::intptr_t kConversion = 335544334;
constexpr std::intptr_t kDeadlock = 335544336;
constexpr std::intptr_t kLockConflict = 335544345;
constexpr std::intptr_t kNotValid = 335544347;
constexpr std::intptr_t kNoDuplicate = 335544349;
constexpr std::intptr_t kUpdateConflict = 335544451;
constexpr std::intptr_t kUniqueKey = 335544665;
constexpr std::intptr_t kCancelled = 335544794;
constexpr std::intptr_t kTruncation = 335544914;

// The text between the first pair of double quotes after `marker`.
std::string quotedAfter(const std::string& text, const std::string& marker, std::size_t from = 0) {
    // The marker is searched from `from`, and the first quoted span after it is taken; the result
    // is empty when the marker or either quote is missing, and also for "".
    const auto at = text.find(marker, from);
    if (at == std::string::npos) return {};
    const auto open = text.find('"', at + marker.size());
    if (open == std::string::npos) return {};
    const auto close = text.find('"', open + 1);
    if (close == std::string::npos) return {};
    return text.substr(open + 1, close - open - 1);
}

} // namespace

DatabaseWriteError::DatabaseWriteError(std::string table, std::string field, const db::FirebirdError& cause)
    : std::runtime_error(cause.what()), table_(std::move(table)), field_(std::move(field)), code_(cause.gdsCode()) {
    // Names found in the client's text replace the ones passed in; the passed-in names stay only
    // when the text names none.
    if (const std::string named = tableNamedBy(what()); !named.empty()) table_ = named;
    if (const std::string named = fieldNamedBy(what()); !named.empty()) field_ = named;
}

std::string errorHeadline(std::intptr_t code, const std::string& text) {
    switch (code) {
    case kUniqueKey:
    case kNoDuplicate: return "chave já usada por outro registro";
    case kTruncation: return "texto maior que o campo";
    case kArithmetic:
        // The arithmetic code covers both numeric overflow and string truncation, told apart by
        // the word "truncation" in the client's text.
        if (text.find("truncation") != std::string::npos) return "texto maior que o campo";
        return "número fora dos limites do campo";
    case kConversion: return "valor em formato que o campo não aceita";
    case kNotValid: return "valor que o campo não aceita (obrigatório ou fora das regras do ERP)";
    case kDeadlock:
    case kLockConflict:
    case kUpdateConflict: return "registro em uso por outra estação";
    case kCancelled: return "operação interrompida";
    default: break;
    }
    // Unknown codes, including 0 for an exception that is not from the database, get the generic
    // headline.
    return "erro do banco de dados";
}

std::string tableNamedBy(const std::string& text) {
    if (std::string t = quotedAfter(text, "on table"); !t.empty()) return t;
    // For 'column "LANCNF1"."NDOC"' the first quoted span is the table, so that text gives table
    // LANCNF1 here and field NDOC in fieldNamedBy.
    if (std::string t = quotedAfter(text, "column"); !t.empty()) return t;
    return {};
}

std::string fieldNamedBy(const std::string& text) {
    // 'validation error for column "LANCNF1"."NDOC", value ...'
    if (const auto at = text.find("column \""); at != std::string::npos) {
        // The field is the second quoted name, after the "." that joins table and column.
        const auto dot = text.find("\".\"", at);
        if (dot != std::string::npos) {
            const auto end = text.find('"', dot + 3);
            if (end != std::string::npos) return text.substr(dot + 3, end - dot - 3);
        }
    }
    // 'Problematic key value is ("NLANC" = 5)'
    if (std::string f = quotedAfter(text, "key value is ("); !f.empty()) return f;
    return {};
}

bool keyTaken(std::intptr_t code) {
    // Duplicate codes and every lock code count as a taken key; rowInUse is the lock subset
    // without the duplicates.
    return code == kUniqueKey || code == kNoDuplicate || code == kLockConflict || code == kDeadlock ||
           code == kUpdateConflict;
}

bool rowInUse(std::intptr_t code) { return code == kLockConflict || code == kDeadlock || code == kUpdateConflict; }

std::string operatorMessage(const std::exception& e, const std::string& file, const std::string& document) {
    std::string where = "arquivo " + file;
    if (!document.empty()) where += ", nota " + document;
    std::intptr_t code = 0;
    std::string table, field;
    // A DatabaseWriteError brings its own table and field, and a bare FirebirdError has them
    // parsed from its text. Any other exception keeps code 0 and no names, so it gets the generic
    // headline.
    if (const auto* w = dynamic_cast<const DatabaseWriteError*>(&e)) {
        code = w->code();
        table = w->table();
        field = w->field();
    } else if (const auto* fb = dynamic_cast<const db::FirebirdError*>(&e)) {
        code = fb->gdsCode();
        table = tableNamedBy(fb->what());
        field = fieldNamedBy(fb->what());
    }
    if (!table.empty()) where += ", tabela " + table;
    if (!field.empty()) where += ", campo " + field;
    return "Erro do banco de dados ao importar (" + where + "): " + errorHeadline(code, e.what()) +
           ". Nada desta nota foi gravado.\nTexto do Firebird: " + e.what();
}

} // namespace quiral::purchase_import
