#pragma once

// The statements a comparison run reads the point-of-sale database with: a fixed number per
// run, whatever the month's size. Each reads a table at most once, so a database with only
// its primary keys is read in linear time. Every value is a parameter: the period ends as
// DATE values, and the lowest and highest document numbers a run asks about.

namespace quiral::reconcile::statements {

// The sale total of every document number in a range; several rows for a number come in the
// order the per-number lookup ("... where nfce_num = N and NFCE_PROTOCOLO is not null")
// returns them, and the first one counts.
inline constexpr const char* kLookupTotals =
    "select nfce_num, total_ven from vendas where nfce_num between :NUM_MIN and :NUM_MAX and NFCE_PROTOCOLO is "
    "not null";

// The authorised sales of the period: the rows the period total adds up, with the columns of
// the ledger's sales. A sale whose customer and operator are both found is a sale of the
// ledger: the ledger's inner joins are written as outer joins, and the reader checks their
// keys. Both are keys of their tables, so a sale gives one row.
// The reader puts the ledger in number order itself: an "order by" would walk the whole
// VENDAS.NFCE_NUM index where there is one, every earlier month included, instead of the
// period's rows. The period is tested first: the server tests the conditions in the order
// written, and the period leaves out most rows of a table that holds earlier months.
inline constexpr const char* kPeriodSales =
    "select c.nfce_num,c.NFCE_DATA_AUT, cl.nome_cli,(total_ven)vTotal,u.nome_usu,c.chave_nfce,cl.COD_cli,u.cod_usu "
    "from vendas c left join cliente cl on cl.COD_cli=c.cod_cli left join usuario u on u.cod_usu=c.cod_usu where "
    "CAST(NFCE_DATA_AUT AS DATE) >= :DATA_INI and  CAST(NFCE_DATA_AUT AS DATE) <= :DATA_FIN and c.chave_nfce is not "
    "null and offline=0 and c.chave_nfce is not null and cancelada_ven = 0 and nfce_cancelada= 'N'  and "
    "NFCE_PROTOCOLO is not null";

// One row per number and CFOP of the sales with a number in a range: net item value,
// discounts, discount shares. The filters are those of the ledger's items of one number,
// which takes every sale of that number, in the period or not. The sale's side of the join is
// "c.cod_ven+0", so that the sale's primary key cannot serve it: with an index on
// ITENS_VENDA.COD_VEN the server walks the range's sales and their items, and without one it
// reads each table once and joins them by hashing, instead of looking a sale up by its key
// for every item of the database.
inline constexpr const char* kItemGroups =
    "select NFCE_NUM,(i.CFOP_VENDAS_CF_EST_V) as CFOP,sum(trunc(i.quant*i.valor,2)-i.desconto-I.RATEIO_VALORDESC) "
    "as vTotal, sum(i.desconto)desconto,sum(I.RATEIO_VALORDESC)RATEIO_VALORDESC from vendas c inner join "
    "itens_venda i on i.cod_ven=c.cod_ven+0 where c.chave_nfce is not null and offline=0 and cancelada_ven = 0 "
    "and i.cancelado = 0 and nfce_cancelada= 'N' and nfce_num between :NUM_MIN and :NUM_MAX and NFCE_PROTOCOLO is not "
    "null group by 1,2 ";

// The access key of every sale with a number in a range or authorised in the period, whatever
// its state: the documents a terminal issued.
inline constexpr const char* kIssuedKeys =
    "select c.nfce_num, c.chave_nfce from vendas c where c.chave_nfce is not null and (c.nfce_num between "
    ":NUM_MIN and :NUM_MAX or CAST(c.NFCE_DATA_AUT AS DATE) between :DATA_INI and :DATA_FIN)";

} // namespace quiral::reconcile::statements
