#include "db/erp_session.h"

namespace quiral::db {

ErpSession::ErpSession(const Credentials& credentials) { connection_.setCredentials(credentials); }

template <typename Read>
auto ErpSession::reading(Read read) -> decltype(read()) {
    // An earlier attach again failed, the server being still away: it is tried again now.
    if (reattach_ && !connection_.connected()) connection_.connect();
    reattach_ = false;
    try {
        return read();
    } catch (const FirebirdError& e) {
        if (!e.connectionLost()) throw;
    }
    // The server went away since the last read (stopped, restarted, network cut): attach
    // again and read once more. While it is still away, connect() reports why.
    connection_.disconnect();
    reattach_ = true;
    connection_.connect();
    reattach_ = false;
    return read();
}

std::vector<Terminal> ErpSession::activeTerminals() {
    return reading([this] { return readActiveTerminals(); });
}

std::vector<Terminal> ErpSession::readActiveTerminals() {
    Transaction transaction(connection_);
    Query query(transaction);
    query.setSql(std::string(kTerminalListSql));
    std::vector<Terminal> terminals;
    for (query.open(); !query.eof(); query.next())
        terminals.push_back(Terminal{query.field("TERMINAL").asString(), query.field("ENDERECO").asString()});
    return terminals;
}

std::optional<Company> ErpSession::company() {
    return reading([this] { return readCompany(); });
}

std::optional<Company> ErpSession::readCompany() {
    Transaction transaction(connection_);
    Query query(transaction);
    query.setSql("select * from empresa");
    query.open();
    if (query.eof()) return std::nullopt;
    return Company{query.field("nome").asString(), query.field("CPF_CGC").asString()};
}

bool ErpSession::importFlag(std::string_view sigla) {
    return reading([this, sigla] { return readImportFlag(sigla); });
}

bool ErpSession::readImportFlag(std::string_view sigla) {
    Transaction transaction(connection_);
    Query query(transaction);
    // The program's own flag names, written into the text as the statement has always read.
    query.setSql("select status from conftela where sigla = '" + std::string(sigla) + "' ");
    query.open();
    return !query.eof() && query.field("status").asString() == "SIM";
}

} // namespace quiral::db
