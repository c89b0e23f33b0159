// The terminal asked for by name: found among the active ones, or refused with the names that
// exist and whether the one given is deactivated.

#include <gtest/gtest.h>

#include <string>

#include "db/erp_session.h"
#include "firebird_test_database.h"

namespace quiral::db {
namespace {

// A terminal counts as active when DESATIVAR is null or 'NAO'; 'SIM' marks it as deactivated.
TEST(ErpSession, ATerminalIsFoundByNameOrRefusedWithTheActiveNames) {
    auto database = test::FirebirdTestDatabase::embedded("erp.sql");
    database.exec(
        "insert into TERMINAL (NREG, TERMINAL, ENDERECO, DESATIVAR) values (2, 'CAIXA 02', '/Área/PDV02.FDB', null);"
        "insert into TERMINAL (NREG, TERMINAL, ENDERECO, DESATIVAR) values (1, 'CAIXA 01', '/Área/PDV01.FDB', 'NAO');"
        "insert into TERMINAL (NREG, TERMINAL, ENDERECO, DESATIVAR) values (3, 'CAIXA 03', '/Área/PDV03.FDB', 'SIM')");
    ErpSession erp(database.credentials());
    database.configure(erp.connection());
    erp.connection().connect();

    // Spaces around the name are trimmed before the lookup, and the result carries the terminal's
    // name and address.
    EXPECT_EQ(erp.findActiveTerminal(" CAIXA 02 "), (Terminal{"CAIXA 02", "/Área/PDV02.FDB"}));
    struct Case {
        const char* name;
        const char* message;
        bool deactivated;
    };
    // Names are compared with case, so "caixa 01" is not found and is not reported as deactivated.
    // The active list runs CAIXA 01, CAIXA 02 even though CAIXA 02 was inserted first.
    for (const Case c :
         {Case{"CAIXA 03", "Terminal não encontrado: CAIXA 03 (desativado). Terminais ativos: CAIXA 01, CAIXA 02", true},
          Case{"CAIXA 09", "Terminal não encontrado: CAIXA 09. Terminais ativos: CAIXA 01, CAIXA 02", false},
          Case{"caixa 01", "Terminal não encontrado: caixa 01. Terminais ativos: CAIXA 01, CAIXA 02", false}}) {
        SCOPED_TRACE(c.name);
        try {
            erp.findActiveTerminal(c.name);
            ADD_FAILURE() << "found";
        } catch (const UnknownTerminal& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
            EXPECT_EQ(e.deactivated(), c.deactivated);
            // field() is "terminal" in every case.
            EXPECT_EQ(e.field(), "terminal");
        }
    }

    // With every terminal deactivated, the message ends with a different sentence in place of the
    // list.
    database.exec("update TERMINAL set DESATIVAR = 'SIM'");
    try {
        erp.findActiveTerminal("CAIXA 01");
        FAIL() << "found";
    } catch (const UnknownTerminal& e) {
        EXPECT_EQ(std::string(e.what()), "Terminal não encontrado: CAIXA 01 (desativado). Nenhum terminal ativo no banco ERP");
    }
}

} // namespace
} // namespace quiral::db
