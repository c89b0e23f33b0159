/*
 * Runs the utility layer's queries, commands, single-value reads, generator reads and transactions
 * through a UtilityBackend chosen by the connection kind. SetConexao must come first; until then
 * every operation reaches backend() and raises logic_error. Parameters are bound by position, with
 * the query or command binding rule. The single-value reads go through CriarQuery, which opens
 * only SELECT text, then firstValue and readValue, where any exception is shown and the empty
 * value of the type comes back.
 */
#include "db/bd_utils_dbexpress.h"

#include <stdexcept>

#include "core/text_helpers.h"
#include "db/param_binding.h"
#include "db/sql_parameters.h"
#include "db/utility_backend.h"

namespace quiral::db {
namespace {

bool opensAsSelect(std::string_view sql) {
    // Leading blanks are trimmed and letter case is ignored, so "  select ..." is opened. Text
    // that starts any other way, such as "WITH", is only prepared.
    return upperName(Trim(sql)).starts_with("SELECT");
}

// Parameter i goes to position i after the rule has converted it.
void bindAll(Dataset& dataset, const Parametros& parametros, Value (*rule)(DeclaredType, const Value&)) {
    // The statement's parameters were made from its text: none carries a declared type.
    for (std::size_t i = 0; i < parametros.size(); ++i)
        dataset.setParam(static_cast<int>(i), rule(DeclaredType::None, parametros[i]));
}

} // namespace

std::string generatorStatement(std::string_view NomeGenerator, int Incremento) {
    return "SELECT FIRST 1 CAST(GEN_ID(" + std::string(NomeGenerator) + ", " + std::to_string(Incremento) +
           ") AS INTEGER) AS NOVASEQUENCIA " + "  FROM RDB$DATABASE";
}

TBDUtilsDBExpress::TBDUtilsDBExpress(Interaction& interaction) : TBDUtils(interaction) {}
TBDUtilsDBExpress::~TBDUtilsDBExpress() = default;

void TBDUtilsDBExpress::SetConexao(Connection& connection) {
    // The old backend is dropped before the new one is made. If making it throws, backend_ stays
    // empty while FConexao already points at the new connection.
    backend_.reset();
    TBDUtils::SetConexao(connection);
    backend_ = firebirdBackend(connection);
}

void TBDUtilsDBExpress::SetConexao(SqliteConnection& connection) {
    backend_.reset();
    TBDUtils::SetConexao(connection);
    backend_ = sqliteBackend(connection);
}

UtilityBackend& TBDUtilsDBExpress::backend() {
    if (!backend_) throw std::logic_error("Conexão não informada ao utilitário de banco de dados");
    return *backend_;
}

std::unique_ptr<Dataset> TBDUtilsDBExpress::CriarQuery(std::string_view Query, const Parametros& parametros) {
    auto dataset = backend().statement(std::string(Query));
    bindAll(*dataset, parametros, &bindingForQuery);
    if (opensAsSelect(Query)) dataset->open();
    return dataset;
}

std::unique_ptr<Dataset> TBDUtilsDBExpress::CriarStoredProcedure(std::string_view NomeStoredProcedure,
                                                                 const Parametros& parametros) {
    // The procedure is created with the parameter count, and the values are set as they are,
    // without a binding rule.
    auto dataset = backend().storedProcedure(std::string(NomeStoredProcedure), static_cast<int>(parametros.size()));
    for (std::size_t i = 0; i < parametros.size(); ++i) dataset->setParam(static_cast<int>(i), parametros[i]);
    return dataset;
}

std::int64_t TBDUtilsDBExpress::ExecutarSQL(std::string_view Query, const Parametros& parametros, bool lancarExcecao) {
    // The text is recorded before the command runs, so it is kept even when the command fails.
    SetSQLCommand(std::string(Query));
    try {
        auto command = backend().command(std::string(Query));
        bindAll(*command, parametros, &bindingForCommand);
        return backend().runCommand(*command);
    } catch (const std::exception& e) {
        // When no exception is wanted, the error is shown and 0 comes back. That is the same
        // result as a command that touched no rows.
        if (lancarExcecao) throw;
        interaction().showError(kErrorCaption, e.what());
        return 0;
    }
}

Value TBDUtilsDBExpress::firstValue(std::string_view sql) {
    auto dataset = CriarQuery(sql);
    // A null Value comes back when the query was not opened (text that is not a SELECT), has no
    // row, or has no column.
    if (!dataset->active() || dataset->eof() || dataset->fieldCount() == 0) return {};
    return dataset->value(0);
}

template <class T, class Convert>
T TBDUtilsDBExpress::readValue(std::string_view sql, Convert convert) {
    // Catches failures of the query and of the conversion alike. T{} gives "", 0, 0.0, false or a
    // default DateTime.
    try {
        return convert(firstValue(sql));
    } catch (const std::exception& e) {
        interaction().showError(kErrorCaption, e.what());
        return T{};
    }
}

std::string TBDUtilsDBExpress::ObterValorCampo(std::string_view ExprSQL, const std::string&) {
    return readValue<std::string>(ExprSQL, [](const Value& v) { return toText(v); });
}

int TBDUtilsDBExpress::ObterValorCampo(std::string_view ExprSQL, int) {
    return readValue<int>(ExprSQL, [](const Value& v) { return static_cast<int>(toInteger(v)); });
}

double TBDUtilsDBExpress::ObterValorCampo(std::string_view ExprSQL, double) {
    return readValue<double>(ExprSQL, [](const Value& v) { return toDouble(v); });
}

bool TBDUtilsDBExpress::ObterValorCampo(std::string_view ExprSQL, bool) {
    return readValue<bool>(ExprSQL, [](const Value& v) { return toBoolean(v); });
}

DateTime TBDUtilsDBExpress::ObterValorCampoData(std::string_view ExprSQL, DateTime) {
    return readValue<DateTime>(ExprSQL, [](const Value& v) { return toDateTime(v); });
}

int TBDUtilsDBExpress::ObterValorGenerator(std::string_view NomeGenerator, int Incremento) {
    // Only the name check is inside this try. A bad name is shown and gives 0 without any query,
    // and errors of the query itself go through readValue.
    try {
        // The name goes into the statement text: only a plain identifier is taken.
        if (!isPlainIdentifier(NomeGenerator))
            throw std::invalid_argument("Nome de gerador inválido: " + std::string(NomeGenerator));
    } catch (const std::exception& e) {
        interaction().showError(kErrorCaption, e.what());
        return 0;
    }
    // For example, ("GEN_X", 1) runs "SELECT FIRST 1 CAST(GEN_ID(GEN_X, 1) AS INTEGER) ..." and
    // gives the advanced value. An increment of 0 reads the current value without changing it.
    return readValue<int>(generatorStatement(NomeGenerator, Incremento),
                          [](const Value& v) { return static_cast<int>(toInteger(v)); });
}

// The transaction number and isolation level are ignored; all four calls go straight to the
// backend.
void TBDUtilsDBExpress::IniciarTransacao(int, TBdUtTransIsolationLevel) { backend().begin(); }
void TBDUtilsDBExpress::ConfirmarTransacao(int) { backend().commit(); }
void TBDUtilsDBExpress::CancelarTransacao(int) { backend().rollback(); }
bool TBDUtilsDBExpress::EmTransacao(int) { return true; }

std::unique_ptr<TBDUtils> TBDUtilsFactory::BuildBDUtils(TBDUtilsType bdUtilsType, Interaction& interaction) {
    switch (bdUtilsType) {
    case TBDUtilsType::bdutDBExpress: return std::make_unique<TBDUtilsDBExpress>(interaction);
    case TBDUtilsType::bdutIBX: break;
    }
    // Reached for bdutIBX and also for any value outside the enum.
    throw std::runtime_error("Estrutura ainda não foi desenvolvida para IBX");
}

} // namespace quiral::db
