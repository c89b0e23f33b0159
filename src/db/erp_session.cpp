/*
 * Implements the few ERP reads. Each public read passes a private read to `reading`, which
 * reattaches and retries once when the attachment is lost. Each private read builds its own
 * Transaction and Query on connection_, scoped to that call. reattach_ carries a failed reattach
 * over to the next call, so that call connects first. UnknownTerminal gets its message from
 * unknownTerminalText.
 */
#include "db/erp_session.h"

#include "core/text_helpers.h"

namespace quiral::db {
namespace {

std::string unknownTerminalText(const std::string& name, bool deactivated, const std::vector<std::string>& active) {
    std::string text = "Terminal não encontrado: " + name;
    if (deactivated) text += " (desativado)";
    if (active.empty()) return text + ". Nenhum terminal ativo no banco ERP";
    text += ". Terminais ativos: ";
    // The separator goes before every name but the first, so {"CAIXA 01", "CAIXA 02"} becomes
    // "CAIXA 01, CAIXA 02".
    for (std::size_t i = 0; i < active.size(); ++i) text += (i ? ", " : "") + active[i];
    return text;
}

} // namespace

UnknownTerminal::UnknownTerminal(const std::string& name, bool deactivated, const std::vector<std::string>& active)
    : InvalidInput("terminal", unknownTerminalText(name, deactivated, active)),
      deactivated_(deactivated),
      active_(active) {}

ErpSession::ErpSession(const Credentials& credentials) { connection_.setCredentials(credentials); }

template <typename Read>
auto ErpSession::reading(Read read) -> decltype(read()) {
    // An earlier attach again failed, the server being still away: it is tried again now.
    if (reattach_ && !connection_.connected()) connection_.connect();
    // Cleared only after the connect above succeeds; if that connect throws, the flag stays set
    // and the next read tries again.
    reattach_ = false;
    try {
        return read();
    } catch (const FirebirdError& e) {
        // Only a lost connection is retried. Every other FirebirdError, and anything else read
        // throws, goes to the caller unchanged.
        if (!e.connectionLost()) throw;
    }
    // The server went away since the last read (stopped, restarted, network cut): attach
    // again and read once more. While it is still away, connect() reports why.
    connection_.disconnect();
    // Set before connect so that a throwing connect leaves it true for the next read.
    reattach_ = true;
    connection_.connect();
    reattach_ = false;
    // The second read is outside the try, so any failure here, including another lost connection,
    // reaches the caller.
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

Terminal ErpSession::findActiveTerminal(std::string_view name) {
    return reading([this, name] { return readTerminalNamed(name); });
}

Terminal ErpSession::readTerminalNamed(std::string_view name) {
    Transaction transaction(connection_);
    Query query(transaction);
    // The active ones as the terminal list reads them, and the others, in one read.
    query.setSql("select TERMINAL, ENDERECO, case when (desativar = 'NAO' OR DESATIVAR IS NULL) then 1 else 0 end"
                 " as ATIVO from TERMINAL ORDER BY NREG");
    // Both sides are compared trimmed, so " CAIXA 01 " matches a TERMINAL of "CAIXA 01".
    const std::string_view wanted = trimText(name);
    std::vector<std::string> active;
    std::optional<Terminal> found;
    bool deactivated = false;
    for (query.open(); !query.eof(); query.next()) {
        const std::string terminal = query.field("TERMINAL").asString();
        const bool isActive = query.field("ATIVO").asInt() == 1;
        const bool named = trimText(terminal) == wanted;
        if (isActive) {
            // The trimmed names feed the message of UnknownTerminal.
            active.emplace_back(trimText(terminal));
            // Only the first active match is kept, and the Terminal keeps TERMINAL untrimmed. When
            // an active row and an inactive row share the name, the active one is found and
            // nothing is thrown.
            if (named && !found) found = Terminal{terminal, query.field("ENDERECO").asString()};
        } else if (named) {
            // Set only when no active row has the name, since a found terminal returns before this
            // flag is used.
            deactivated = true;
        }
    }
    // The exception carries the trimmed name that was asked for.
    if (!found) throw UnknownTerminal(std::string(wanted), deactivated, active);
    return *found;
}

std::optional<Company> ErpSession::company() {
    return reading([this] { return readCompany(); });
}

std::optional<Company> ErpSession::readCompany() {
    Transaction transaction(connection_);
    Query query(transaction);
    query.setSql("select * from empresa");
    query.open();
    // Only the first row is read; any others are ignored.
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
    // Any status other than "SIM", including other case or surrounding blanks, reads as false.
    return !query.eof() && query.field("status").asString() == "SIM";
}

} // namespace quiral::db
