#pragma once

// A gate on the sale items of a point-of-sale test database, for tests that stop a run while
// the server runs one of its ledger statements. ITENS_VENDA becomes an updatable view over a
// table with the same rows; while the gate is held, a statement that reads the view waits at
// its first row (up to a limit), so it is still running when the test looks, however fast the
// machine is. Inserts through the view work as before.

#include <string>

#include "db/firebird.h"
#include "firebird_test_database.h"

namespace quiral::test {

class ItemReadGate {
public:
    explicit ItemReadGate(const FirebirdTestDatabase& database) : database_(database) {
        run({"create table ITENS_VENDA_ROWS (COD_VEN integer not null, CFOP_VENDAS_CF_EST_V varchar(5), "
             "QUANT numeric(15,3), VALOR numeric(15,4), DESCONTO numeric(15,2) default 0, "
             "RATEIO_VALORDESC numeric(15,2) default 0, CANCELADO smallint default 0)",
             "insert into ITENS_VENDA_ROWS select * from ITENS_VENDA",
             "drop table ITENS_VENDA",
             "create index IDX_ITENS_VENDA_ROWS_COD_VEN on ITENS_VENDA_ROWS (COD_VEN)",
             "create table ITEM_READ_GATE (HELD_UNTIL timestamp)",
             "insert into ITEM_READ_GATE values (null)",
             // Waits once per transaction. Every turn reads the gate again, so a release ends
             // the wait. The server does not stop this wait on a cancel of the statement: a
             // test releases the gate once it asked for the stop.
             "create function ITEM_READ_WAIT returns integer as declare held_until timestamp; begin "
             "if (rdb$get_context('USER_TRANSACTION', 'ITEM_READ_WAITED') is null) then begin "
             "held_until = (select HELD_UNTIL from ITEM_READ_GATE); "
             "while (held_until is not null and cast('now' as timestamp) < held_until) do "
             "held_until = (select HELD_UNTIL from ITEM_READ_GATE); "
             "rdb$set_context('USER_TRANSACTION', 'ITEM_READ_WAITED', '1'); end return 1; end",
             "create view ITENS_VENDA as select COD_VEN, CFOP_VENDAS_CF_EST_V, QUANT, VALOR, DESCONTO, "
             "RATEIO_VALORDESC, CANCELADO from ITENS_VENDA_ROWS where ITEM_READ_WAIT() = 1"});
    }

    // Statements that start reading the items from now on wait, for `seconds` at most.
    void hold(int seconds = 60) {
        run({"update ITEM_READ_GATE set HELD_UNTIL = dateadd(" + std::to_string(seconds) +
             " second to cast('now' as timestamp))"});
    }
    void release() { run({"update ITEM_READ_GATE set HELD_UNTIL = null"}); }

private:
    // Each statement on its own, committed: a function's body holds semicolons.
    void run(std::initializer_list<std::string> statements) const {
        db::Connection connection;
        database_.configure(connection);
        connection.connect();
        for (const auto& sql : statements) {
            db::Transaction t(connection);
            db::Query q(t);
            q.setSql(sql);
            q.execute();
            q.close();
            t.commit();
        }
    }

    const FirebirdTestDatabase& database_;
};

} // namespace quiral::test
