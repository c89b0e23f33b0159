#pragma once

// The data module: the one object that owns every database connection, transaction and
// shared query of the program. Plain C++ so that the windows, the command-line tool and the
// tests share it.

#include <string>
#include <vector>

#include "db/firebird.h"

namespace quiral {

// One row of the terminal list (the fixed fields of TBTerminal).
struct TerminalRow {
    std::string TERMINAL;
    std::string ENDERECO;
};

class TDM {
public:
    explicit TDM(const db::Credentials& credentials = {});
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    db::Connection IbConexaoNFe;  // ERP database
    db::Connection DB_FRENTE;     // point-of-sale database of the terminal being compared

    db::Transaction IbTransNFe{IbConexaoNFe};
    db::Transaction IBTransaction1{IbConexaoNFe};
    db::Transaction TransEmpresa{IbConexaoNFe};
    db::Transaction TransfFrente{DB_FRENTE};

    db::Query IbBuscas{IBTransaction1};
    db::Query IBBuscaTela{IBTransaction1};
    db::Query IBEmpresa{TransEmpresa};        // "select * from empresa"
    db::Query TBLancNF1{IbTransNFe};          // "select * from lancnf1"
    db::Query TBTerminal{IBTransaction1};     // "select * from Terminal"
    db::Query QVenNFCe{TransfFrente};         // "select * from vendas"
    db::Query QVenNFCe_itens{TransfFrente};   // "select * from vendas"

    // TBTerminal's rows as the terminal grid shows them, and the current one.
    // openTerminals runs `sql` on TBTerminal and keeps TERMINAL and ENDERECO of every row.
    void openTerminals(const std::string& sql);
    std::vector<TerminalRow> terminals;
    int currentTerminal = -1;  // -1: no row
    const TerminalRow* currentTerminalRow() const;
};

} // namespace quiral
