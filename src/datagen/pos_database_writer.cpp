/*
 * Writes generated point-of-sale rows into a Firebird database through the db layer.
 * createDatabaseFromScript builds a new database from a schema script on a short-lived connection
 * of its own. PosDatabaseWriter holds one connection and one transaction for its whole lifetime,
 * prepares its four insert statements on that transaction in the constructor, and executes them
 * once per row. Rows written through the add calls belong to that single transaction until
 * commit().
 */
#include "datagen/pos_database_writer.h"

#include "db/script.h"

namespace quiral::datagen {

void createDatabaseFromScript(const std::string& databaseName, const std::string& script,
                              const db::Credentials& credentials) {
    // The database has to exist before the connection below can open it.
    db::createDatabase(databaseName, credentials);
    db::Connection connection;
    connection.setCredentials(credentials);
    connection.setDatabaseName(databaseName);
    connection.connect();
    db::runScript(connection, script);
    connection.disconnect();
}

// Holds the four prepared inserts, each bound to the writer's transaction; their :NAME
// placeholders are the names later passed to param().
struct PosDatabaseWriter::Statements {
    explicit Statements(db::Transaction& t) : client(t), user(t), sale(t), item(t) {
        client.setSql("insert into cliente (COD_cli, nome_cli) values (:COD, :NOME)");
        user.setSql("insert into usuario (cod_usu, nome_usu) values (:COD, :NOME)");
        sale.setSql(
            "insert into vendas (cod_ven, nfce_num, NFCE_DATA_AUT, total_ven, chave_nfce, NFCE_PROTOCOLO, offline, "
            "cancelada_ven, nfce_cancelada, cod_cli, cod_usu) values (:COD_VEN, :NFCE_NUM, :DATA_AUT, :TOTAL, "
            ":CHAVE, :PROTOCOLO, :OFFLINE, :CANCELADA, :NFCE_CANCELADA, :COD_CLI, :COD_USU)");
        item.setSql(
            "insert into itens_venda (cod_ven, CFOP_VENDAS_CF_EST_V, quant, valor, desconto, RATEIO_VALORDESC, "
            "cancelado) values (:COD_VEN, :CFOP, :QUANT, :VALOR, :DESCONTO, :RATEIO, :CANCELADO)");
    }
    db::Query client, user, sale, item;
};

PosDatabaseWriter::PosDatabaseWriter(const std::string& databaseName, const db::Credentials& credentials) {
    connection_.setCredentials(credentials);
    connection_.setDatabaseName(databaseName);
    connection_.connect();
    transaction_.start();
    // The statements are built only after the transaction has started, since each query is
    // constructed on it.
    statements_ = std::make_unique<Statements>(transaction_);
}

PosDatabaseWriter::~PosDatabaseWriter() {
    // The queries are released first, while the connection they run on is still open; the
    // destructor never calls commit() itself.
    statements_.reset();
    connection_.disconnect();
}

void PosDatabaseWriter::addClient(std::int64_t code, const std::string& name) {
    auto& q = statements_->client;
    q.param("COD").setInt(code);
    q.param("NOME").setString(name);
    q.execute();
}

void PosDatabaseWriter::addUser(std::int64_t code, const std::string& name) {
    auto& q = statements_->user;
    q.param("COD").setInt(code);
    q.param("NOME").setString(name);
    q.execute();
}

void PosDatabaseWriter::addSale(const Sale& sale) {
    auto& q = statements_->sale;
    q.param("COD_VEN").setInt(sale.codVen);
    q.param("NFCE_NUM").setInt(sale.number);
    // A missing authorisation time, an empty access key and a missing protocol are stored as SQL
    // NULL rather than as empty values.
    if (sale.authorised) q.param("DATA_AUT").setDateTime(*sale.authorised);
    else q.param("DATA_AUT").setNull();
    q.param("TOTAL").setMoney(sale.total());
    if (sale.accessKey.empty()) q.param("CHAVE").setNull();
    else q.param("CHAVE").setString(sale.accessKey);
    if (sale.protocol) q.param("PROTOCOLO").setString(*sale.protocol);
    else q.param("PROTOCOLO").setNull();
    q.param("OFFLINE").setInt(sale.offline);
    q.param("CANCELADA").setInt(sale.cancelledSale);
    q.param("NFCE_CANCELADA").setString(sale.nfceCancelled);
    q.param("COD_CLI").setInt(sale.codCli);
    q.param("COD_USU").setInt(sale.codUsu);
    q.execute();

    // One itens_venda row per item, each carrying the sale's cod_ven; the one prepared query gets
    // every parameter set again before each execute.
    auto& i = statements_->item;
    for (const auto& item : sale.items) {
        i.param("COD_VEN").setInt(sale.codVen);
        i.param("CFOP").setString(item.cfop);
        i.param("QUANT").setMoney(item.quantity);
        i.param("VALOR").setMoney(item.unitPrice);
        i.param("DESCONTO").setMoney(item.discount);
        i.param("RATEIO").setMoney(item.discountShare);
        // The item's cancelled flag is stored as 0 or 1.
        i.param("CANCELADO").setInt(item.cancelled ? 1 : 0);
        i.execute();
    }
}

void PosDatabaseWriter::commit() { transaction_.commit(); }

} // namespace quiral::datagen
