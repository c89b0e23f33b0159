#pragma once

// The statements of a comparison run on the point-of-sale database. The number and the
// period ends are bound as parameters (:NUM an integer, :DATA_INI and :DATA_FIN dates).

namespace quiral::reconcile::statements {

// The sale total of one document number.
inline constexpr const char* kLookup =
    "select total_ven from vendas where nfce_num = :NUM and NFCE_PROTOCOLO is not null";

// The authorised sales of the period, by number.
inline constexpr const char* kSales =
    "select c.nfce_num,c.NFCE_DATA_AUT, cl.nome_cli,(total_ven)vTotal,u.nome_usu from vendas c inner join "
    "cliente cl on cl.COD_cli=c.cod_cli inner join usuario u on u.cod_usu=c.cod_usu where c.chave_nfce is not "
    "null and offline=0 and c.chave_nfce is not null and cancelada_ven = 0 and nfce_cancelada= 'N'  and "
    "CAST(NFCE_DATA_AUT AS DATE) >= :DATA_INI and  CAST(NFCE_DATA_AUT AS DATE) <= :DATA_FIN and NFCE_PROTOCOLO "
    "is not null order by 1";

// One row per CFOP of the sales with a number: net item value, discounts, discount shares.
inline constexpr const char* kItems =
    "select NFCE_NUM,(i.CFOP_VENDAS_CF_EST_V) as CFOP,sum(trunc(i.quant*i.valor,2)-i.desconto-I.RATEIO_VALORDESC) "
    "as vTotal, sum(i.desconto)desconto,sum(I.RATEIO_VALORDESC)RATEIO_VALORDESC from vendas c inner join "
    "itens_venda i on i.cod_ven=c.cod_ven where c.chave_nfce is not null and offline=0 and cancelada_ven = 0 and "
    "i.cancelado = 0 and nfce_cancelada= 'N' and nfce_num = :NUM and NFCE_PROTOCOLO is not null group by 1,2 ";

// The total of the authorised sales of the period.
inline constexpr const char* kPeriodTotal =
    "select sum(total_ven)vTotal from vendas c where c.chave_nfce is not null and offline=0 and c.chave_nfce is "
    "not null and cancelada_ven = 0 and nfce_cancelada= 'N'  and CAST(NFCE_DATA_AUT AS DATE) >= :DATA_INI and  "
    "CAST(NFCE_DATA_AUT AS DATE) <= :DATA_FIN and NFCE_PROTOCOLO is not null";

} // namespace quiral::reconcile::statements
