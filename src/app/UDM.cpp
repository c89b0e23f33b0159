/*
 * Sets up the data module: both connections take the same credentials and each shared query gets
 * its default statement. openTerminals then rebuilds the terminal list from TBTerminal, and
 * currentTerminalRow reads it back.
 */
#include "app/UDM.h"

namespace quiral {

TDM::TDM(const db::Credentials& credentials) {
    IbConexaoNFe.setCredentials(credentials);
    DB_FRENTE.setCredentials(credentials);
    IBEmpresa.setSql("select * from empresa");
    TBLancNF1.setSql("select * from lancnf1");
    TBTerminal.setSql("select * from Terminal");
    QVenNFCe.setSql("select * from vendas");
    QVenNFCe_itens.setSql("select * from vendas");
}

void TDM::openTerminals(const std::string& sql) {
    terminals.clear();
    currentTerminal = -1;
    TBTerminal.close();
    TBTerminal.setSql(sql);
    TBTerminal.open();
    for (; !TBTerminal.eof(); TBTerminal.next())
        terminals.push_back(TerminalRow{TBTerminal.field("TERMINAL").asString(), TBTerminal.field("ENDERECO").asString()});
    if (!terminals.empty()) currentTerminal = 0;
}

const TerminalRow* TDM::currentTerminalRow() const {
    // Checks both ends: -1, which an empty reload leaves, and any index past the list give
    // nullptr.
    if (currentTerminal < 0 || static_cast<std::size_t>(currentTerminal) >= terminals.size()) return nullptr;
    return &terminals[static_cast<std::size_t>(currentTerminal)];
}

} // namespace quiral
