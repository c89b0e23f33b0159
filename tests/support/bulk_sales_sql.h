#pragma once

// SQL that fills a point-of-sale database with many sales in one statement, for tests that need
// a long-running comparison.

#include <string>

namespace quiral::test {

// A derived table of the numbers 0 to count-1, named `alias`.
inline std::string numbersTable(int count, const std::string& alias) {
    std::string digits = "(select 0 d from rdb$database";
    for (int i = 1; i < 10; ++i) digits += " union all select " + std::to_string(i) + " from rdb$database";
    digits += ")";
    std::string from, sum;
    int weight = 1;
    for (int k = 0; weight < count; ++k, weight *= 10) {
        const std::string name = "d" + std::to_string(k);
        from += (from.empty() ? "" : " cross join ") + digits + " " + name;
        sum += (sum.empty() ? "" : " + ") + std::to_string(weight) + " * " + name + ".d";
    }
    return "(select * from (select " + sum + " n from " + from + ") where n < " + std::to_string(count) + ") " + alias;
}

// Inserts `count` sales at `when` (a timestamp literal) with six items each, from code and
// number `first` on.
inline std::string manySalesSql(int count, int first, const std::string& when) {
    const std::string f = std::to_string(first);
    return "insert into vendas (cod_ven, nfce_num, nfce_data_aut, total_ven, chave_nfce, nfce_protocolo, offline, "
           "cancelada_ven, nfce_cancelada, cod_cli, cod_usu) select " + f + " + s.n, " + f + " + s.n, " + when +
           ", 10, 'K', 'P', 0, 0, 'N', 1, 1 from " + numbersTable(count, "s") +
           ";insert into itens_venda select " + f + " + s.n, '5102', 1, 1.6667, 0, 0, 0 from " +
           numbersTable(count, "s") + " cross join (select 1 k from rdb$database union all select 2 from rdb$database "
           "union all select 3 from rdb$database union all select 4 from rdb$database union all select 5 from "
           "rdb$database union all select 6 from rdb$database) i";
}

} // namespace quiral::test
