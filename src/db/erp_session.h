#pragma once

// The ERP database of the company: its connection and the few reads the program makes on it
// outside the modules that own their own statements. Each read is a scoped statement in a
// transaction of its own.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/operation_error.h"
#include "db/firebird.h"

namespace quiral::db {

// One row of the terminal list: TERMINAL and ENDERECO (the terminal's point-of-sale database
// as the Firebird client takes it).
struct Terminal {
    std::string name;
    std::string databaseName;
    bool operator==(const Terminal&) const = default;
};

// The first row of empresa.
struct Company {
    std::string name;  // nome
    std::string cnpj;  // CPF_CGC
};

// A terminal asked for by name that is not among the active ones. what() names it, says when
// it is deactivated, and lists the active terminals:
//   "Terminal não encontrado: CAIXA 03 (desativado). Terminais ativos: CAIXA 01, CAIXA 02"
//   "Terminal não encontrado: CAIXA 09. Terminais ativos: CAIXA 01, CAIXA 02"
//   "Terminal não encontrado: CAIXA 09. Nenhum terminal ativo no banco ERP"
class UnknownTerminal : public InvalidInput {
public:
    UnknownTerminal(const std::string& name, bool deactivated, const std::vector<std::string>& active);
    bool deactivated() const { return deactivated_; }
    const std::vector<std::string>& activeNames() const { return active_; }

private:
    bool deactivated_;
    std::vector<std::string> active_;
};

inline constexpr std::string_view kTerminalListSql =
    "Select * from TERMINAL where (desativar = 'NAO' OR DESATIVAR IS NULL) ORDER BY NREG";

class ErpSession {
public:
    explicit ErpSession(const Credentials& credentials = {});
    ErpSession(const ErpSession&) = delete;
    ErpSession& operator=(const ErpSession&) = delete;

    // The ERP connection, for the modules that run their own statements on it.
    Connection& connection() { return connection_; }
    const Connection& connection() const { return connection_; }

    // Each read below that finds the attachment lost (the server went away) attaches again
    // and reads once more; when that attach fails too, the next read attaches first.
    // The active terminals in NREG order. Throws FirebirdError.
    std::vector<Terminal> activeTerminals();
    // The active terminal whose TERMINAL is `name` (blanks around either ignored). Throws
    // UnknownTerminal when there is none, FirebirdError. One read of the whole table.
    Terminal findActiveTerminal(std::string_view name);
    // empresa's first row; nullopt when the table is empty. Throws FirebirdError.
    std::optional<Company> company();
    // Whether conftela's row `sigla` (one of the program's flag names) has status "SIM" exactly
    // (no row: false). Throws FirebirdError.
    bool importFlag(std::string_view sigla);

private:
    template <typename Read>
    auto reading(Read read) -> decltype(read());
    std::vector<Terminal> readActiveTerminals();
    Terminal readTerminalNamed(std::string_view name);
    std::optional<Company> readCompany();
    bool readImportFlag(std::string_view sigla);

    Connection connection_;
    bool reattach_ = false;  // the connection was lost and attaching again failed
};

} // namespace quiral::db
