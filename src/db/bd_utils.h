#pragma once

// The database utility layer: run a query with positional parameters, run a command and get
// the rows it touched, read one value of a given type, draw a generator's next value, and
// bracket work in a transaction, on a Firebird or an SQLite connection alike.
// Every dataset it returns belongs to the caller. Errors of the single-value reads (and of
// ExecutarSQL when asked not to raise) are shown through the Interaction with the caption
// "Erro".

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/date_time.h"
#include "core/interaction.h"
#include "db/dataset.h"
#include "db/dynamic_client_dataset.h"
#include "db/value.h"

namespace quiral::db {

class Connection;
class SqliteConnection;

enum class TBDUtilsType { bdutDBExpress, bdutIBX };
enum class TBdUtTransIsolationLevel { tilREADCOMMITTED, tilREPEATABLEREAD, tilDIRTYREAD, tilCUSTOM };

using Parametros = std::vector<Value>;
// The connection every operation uses; not owned. Empty until SetConexao.
using ConexaoRef = std::variant<std::monostate, Connection*, SqliteConnection*>;

inline constexpr const char* kErrorCaption = "Erro";

class TBDUtils {
public:
    explicit TBDUtils(Interaction& interaction) : interaction_(interaction) {}
    virtual ~TBDUtils() = default;
    TBDUtils(const TBDUtils&) = delete;
    TBDUtils& operator=(const TBDUtils&) = delete;

    virtual void SetConexao(Connection& connection) { FConexao = &connection; }
    virtual void SetConexao(SqliteConnection& connection) { FConexao = &connection; }
    const ConexaoRef& Conexao() const { return FConexao; }
    const std::string& SQLCommand() const { return FSQLCommand; }
    void SetSQLCommand(std::string text) { FSQLCommand = std::move(text); }

    // Opens the query only when its text, trimmed and upper-cased, begins with "SELECT".
    virtual std::unique_ptr<Dataset> CriarQuery(std::string_view Query, const Parametros& parametros = {}) = 0;
    // Neither prepared nor run.
    virtual std::unique_ptr<Dataset> CriarStoredProcedure(std::string_view NomeStoredProcedure,
                                                          const Parametros& parametros = {}) = 0;
    virtual std::int64_t ExecutarSQL(std::string_view Query, const Parametros& parametros, bool lancarExcecao) = 0;

    // The first column of the first row; on a failure the error is shown and the empty value
    // of the type comes back. ValorDefault is not used.
    virtual std::string ObterValorCampo(std::string_view ExprSQL, const std::string& ValorDefault) = 0;
    std::string ObterValorCampo(std::string_view ExprSQL, const char* ValorDefault) {
        return ObterValorCampo(ExprSQL, std::string(ValorDefault));
    }
    virtual int ObterValorCampo(std::string_view ExprSQL, int ValorDefault) = 0;
    virtual double ObterValorCampo(std::string_view ExprSQL, double ValorDefault) = 0;
    virtual bool ObterValorCampo(std::string_view ExprSQL, bool ValorDefault) = 0;
    virtual DateTime ObterValorCampoData(std::string_view ExprSQL, DateTime ValorDefault) = 0;
    virtual int ObterValorGenerator(std::string_view NomeGenerator, int Incremento) = 0;

    virtual void IniciarTransacao(int IDTransacao = 0,
                                  TBdUtTransIsolationLevel NivelIsolamento = TBdUtTransIsolationLevel::tilREADCOMMITTED) = 0;
    virtual void ConfirmarTransacao(int IDTransacao = 0) = 0;
    virtual void CancelarTransacao(int IDTransacao = 0) = 0;
    virtual bool EmTransacao(int IDTransacao = 0) = 0;

    // A new, empty in-memory dataset.
    std::unique_ptr<TDynamicClientDataSet> CriarClientDataSet() const {
        return std::make_unique<TDynamicClientDataSet>();
    }

protected:
    Interaction& interaction() { return interaction_; }

    ConexaoRef FConexao;
    std::string FSQLCommand;

private:
    Interaction& interaction_;
};

// The generator statement of ObterValorGenerator.
std::string generatorStatement(std::string_view NomeGenerator, int Incremento);

} // namespace quiral::db
