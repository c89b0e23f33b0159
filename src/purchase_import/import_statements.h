#pragma once

// Statement texts of the import. Values taken from a document are always parameters; only
// numbers the program makes itself (entry numbers, nine-digit document numbers, digits of a
// CNPJ) are written into a text.

namespace quiral::purchase_import::sql {

inline constexpr const char* kSupplierByDocument = "select CODIGO from fornec where CPF_CGC = :CPF_CGC";
inline constexpr const char* kInsertSupplier =
    "insert into fornec(CODIGO,NOME,ENDERECO,BAIRRO,CIDADE,ESTADO,CEP,TELEFONE,CPF_CGC,INSCEST,NUM_END,NOMEFANTASIA,CODIGOCIDADE) "
    "values (:CODIGO,:NOME,:ENDERECO,:BAIRRO,:CIDADE,:ESTADO,:CEP,:TELEFONE,:CPF_CGC,:INSCEST,:NUM_END,:NOMEFANTASIA,:CODIGOCIDADE) ";
// Followed by the digits of the emitter's CNPJ/CPF and "'".
inline constexpr const char* kSupplierByDigitsPrefix = "select * from fornec where cpf_cgc ='";
inline constexpr const char* kCompany = "select * from empresa";
// Followed by the nine-digit number and kOwnDuplicateSuffix.
inline constexpr const char* kOwnDuplicatePrefix = "Select ndoc from lancnf1 where ndoc = '";
inline constexpr const char* kOwnDuplicateSuffix = "' and PROPRIO_TERCEIRO = 'P' ";
inline constexpr const char* kSupplierDuplicate =
    "select ndoc from lancnf1 where ndoc = :NDOC and CNPJ_Destin = :CNPJ_DESTIN";
inline constexpr const char* kSupplierRow = "select * from fornec where cpf_cgc = :CPF_CGC";
inline constexpr const char* kClientRow = "select * from clientes where cpf = :CPF";
inline constexpr const char* kInsertHeader =
    "insert into lancnf1(NLANC,Entrada_Saida,PROPRIO_TERCEIRO,NDOC,SERIE,modelo,TIPO_CLI_FOR,CodFor,Nome_Destin,Endereco_Destin,Bairro_Destin, "
    "Cidade_Destin,UF_Destin,Cep_Destin,Fone_Fax_Destin,CNPJ_Destin,NUM_END,InscEst_Destin,CFPO,CONDPGTO,OBS,NaturezaOperacao, "
    "DataEntrega,DataEmissao,DataSaida,TotalNota,TotalProdutos,BASECALCULO,ValorICMS,Desconto,BaseSubstituicao,DIG_BCI_SUB, "
    "ICMSSubstituicao,DIG_VRICMS_SUB,ipi,FRETE,Seguro,OUTRASDESPESAS,situacao_nfe,protocolo,chave_nfe,Lote_NFE,FRETE_BCI, "
    "DIG_FRETE_NF,DIG_RATEIO_ST,DIG_DESC_RATEIO,DIG_DESCONTO_BCI,DIG_DESPESA_BCI,DIG_SEGURO_BCI,DIG_FRETE, "
    "DIG_DESCONTO,DIG_DESPESAS,DIG_SEGURO,DIG_BCI,DIG_VRICMS,DIG_IPI,DIG_TOTPRODUTO,DIG_TOTNF, "
    "DIG_VRICMS_SUB_NF,ValorTotalIPI) values (:NLANC,:Entrada_Saida,:PROPRIO_TERCEIRO,:NDOC,:SERIE,:modelo,:TIPO_CLI_FOR,:CodFor,:Nome_Destin,:Endereco_Destin,:Bairro_Destin, "
    ":Cidade_Destin,:UF_Destin,:Cep_Destin,:Fone_Fax_Destin,:CNPJ_Destin,:NUM_END,:InscEst_Destin,:CFPO,:CONDPGTO,:OBS,:NaturezaOperacao, "
    ":DataEntrega,:DataEmissao,:DataSaida,:TotalNota,:TotalProdutos,:BASECALCULO,:ValorICMS,:Desconto,:BaseSubstituicao,:DIG_BCI_SUB, "
    ":ICMSSubstituicao,:DIG_VRICMS_SUB,:ipi,:FRETE,:Seguro,:OUTRASDESPESAS,:situacao_nfe,:protocolo,:chave_nfe,:Lote_NFE,:FRETE_BCI, "
    ":DIG_FRETE_NF,:DIG_RATEIO_ST,:DIG_DESC_RATEIO,:DIG_DESCONTO_BCI,:DIG_DESPESA_BCI,:DIG_SEGURO_BCI,:DIG_FRETE, "
    ":DIG_DESCONTO,:DIG_DESPESAS,:DIG_SEGURO,:DIG_BCI,:DIG_VRICMS,:DIG_IPI,:DIG_TOTPRODUTO,:DIG_TOTNF, "
    ":DIG_VRICMS_SUB_NF,:ValorTotalIPI)";
// Followed by the entry number just used.
inline constexpr const char* kSetLedgerGenerator = "set generator lancnf1_nlanc_gen to ";

// What other stations (and this run) added since the last read: the rows above the highest
// primary key seen, a range of the primary key's index.
inline constexpr const char* kLedgerHeadersAbove =
    "select NLANC, CNPJ_Destin, NDOC, PROPRIO_TERCEIRO from lancnf1 where NLANC > ?";
inline constexpr const char* kLedgerItemsAbove = "select NREG, NLANC, COD_FORNEC, CODP from lancnf2 where NREG > ?";
inline constexpr const char* kProductsAbove = "select CODIGO, NUMERO, CODIGOBARRA from produto where CODIGO > ?";
inline constexpr const char* kSuppliersAbove = "select CODIGO from fornec where CODIGO > ?";
// The first item key above a bound: a short read of the key's index.
inline constexpr const char* kLedgerItemFirstAbove = "select first 1 NREG from lancnf2 where NREG > ? order by NREG";
// The product history (items with their header's CNPJ_Destin) up to an item key. The ERP has no
// index on the items' NLANC; "+ 0" keeps the optimizer from looking each item's header up by its
// key and from walking the items' key index, so it hashes the headers and reads the items once,
// in their order on disk. kHistoryOfSuppliersFilter and a list of markers narrow it to some
// suppliers.
inline constexpr const char* kHistoryOfAll =
    "select i.NLANC, h.CNPJ_Destin, i.COD_FORNEC, i.CODP from lancnf2 i join lancnf1 h on h.NLANC + 0 = i.NLANC "
    "where i.NREG + 0 <= ? and i.CODP > 0 and i.COD_FORNEC is not null";
inline constexpr const char* kHistoryOfSuppliersFilter = " and h.CNPJ_Destin in ";

// The lock that every import takes on the company row before it reads what it checks and
// writes: held until the commit, so two stations' imports take turns.
inline constexpr const char* kImportersLock = "select CPF_CGC from empresa with lock";
inline constexpr const char* kSavepoint = "savepoint QUIRAL_NOTA";
inline constexpr const char* kReleaseSavepoint = "release savepoint QUIRAL_NOTA only";
inline constexpr const char* kRollbackToSavepoint = "rollback to savepoint QUIRAL_NOTA";
inline constexpr const char* kLedgerGenerator = "select gen_id(lancnf1_nlanc_gen, 0) from rdb$database";

inline constexpr const char* kCfopConversion = "select cfop_conv from tabcfop where codfiscal = :CODFISCAL";
inline constexpr const char* kInsertItem =
    "insert into lancnf2(NREG,NLANC,CODP,COD_FORNEC, DESCRICAO,Refcx, QTDE, VALOR, VALORTOTAL,CFOP,CST,CSOSN,NBM,DESCONTO_VALOR,frete_it,ICMS,BCI_IT,VRICMS_IT,BASE_ICMSUB,VALOR_ICMSUB,BCR,IPI,IPI_IT ) "
    "values (:NREG,:NLANC,:CODP,:COD_FORNEC, :DESCRICAO,:Refcx, :QTDE, :VALOR, :VALORTOTAL,:CFOP,:CST,:CSOSN,:NBM,:DESCONTO_VALOR,:frete_it,:ICMS,:BCI_IT,:VRICMS_IT,:BASE_ICMSUB,:VALOR_ICMSUB,:BCR,:IPI,:IPI_IT) ";

inline constexpr const char* kAliqSequenceMG = "select sequencia from ALIQ where aliq = 18";
inline constexpr const char* kAliqSequenceES = "select sequencia from ALIQ where aliq = 17";
inline constexpr const char* kInsertProductShort =
    "insert into produto(NUMERO,CODIGO,CODFOR,DESCRICAO,ABREVIACAO,REF,CODIGOBARRA,NBM,MODEL_EXTERNO,DESATIVA) "
    "values (:NUMERO,:CODIGO,:CODFOR,:DESCRICAO,:ABREVIACAO, :REF, :CODIGOBARRA, :NBM,:MODEL_EXTERNO,:DESATIVA) ";
inline constexpr const char* kInsertProductTaxed =
    "insert into produto(NUMERO,CODIGO,CODFOR,DESCRICAO,ABREVIACAO,REF,CODIGOBARRA,NBM,MODEL_EXTERNO,SitTributaria,cst,CSOSN,SEQUENCIA,ALIQ,ALIQ_ECF,DESATIVA) "
    "values (:NUMERO,:CODIGO,:CODFOR,:DESCRICAO,:ABREVIACAO, :REF, :CODIGOBARRA, :NBM,:MODEL_EXTERNO,:SitTributaria,:cst,:CSOSN,:SEQUENCIA,:ALIQ,:ALIQ_ECF,:DESATIVA) ";

} // namespace quiral::purchase_import::sql
