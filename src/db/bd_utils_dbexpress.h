#pragma once

#include <memory>

#include "db/bd_utils.h"

namespace quiral::db {

class UtilityBackend;

// The database utility layer over the data layer's own connections (Firebird and SQLite).
// Without IniciarTransacao, each ExecutarSQL is committed (or undone) on its own; queries read
// in a long-lived read-committed transaction of the connection.
class TBDUtilsDBExpress : public TBDUtils {
public:
    explicit TBDUtilsDBExpress(Interaction& interaction);
    ~TBDUtilsDBExpress() override;

    using TBDUtils::ObterValorCampo;

    void SetConexao(Connection& connection) override;
    void SetConexao(SqliteConnection& connection) override;

    std::unique_ptr<Dataset> CriarQuery(std::string_view Query, const Parametros& parametros = {}) override;
    std::unique_ptr<Dataset> CriarStoredProcedure(std::string_view NomeStoredProcedure,
                                                  const Parametros& parametros = {}) override;
    std::int64_t ExecutarSQL(std::string_view Query, const Parametros& parametros, bool lancarExcecao) override;

    std::string ObterValorCampo(std::string_view ExprSQL, const std::string& ValorDefault) override;
    int ObterValorCampo(std::string_view ExprSQL, int ValorDefault) override;
    double ObterValorCampo(std::string_view ExprSQL, double ValorDefault) override;
    bool ObterValorCampo(std::string_view ExprSQL, bool ValorDefault) override;
    DateTime ObterValorCampoData(std::string_view ExprSQL, DateTime ValorDefault) override;
    int ObterValorGenerator(std::string_view NomeGenerator, int Incremento) override;

    void IniciarTransacao(int IDTransacao = 0,
                          TBdUtTransIsolationLevel NivelIsolamento = TBdUtTransIsolationLevel::tilREADCOMMITTED) override;
    void ConfirmarTransacao(int IDTransacao = 0) override;
    void CancelarTransacao(int IDTransacao = 0) override;
    // Always true, whatever the connection's state.
    bool EmTransacao(int IDTransacao = 0) override;

private:
    UtilityBackend& backend();
    // Reads the first column of the first row; shows the error and gives null on a failure.
    Value firstValue(std::string_view sql);
    template <class T, class Convert>
    T readValue(std::string_view sql, Convert convert);

    std::unique_ptr<UtilityBackend> backend_;
};

// The layer for a kind of connection: bdutDBExpress gives a TBDUtilsDBExpress (the caller owns
// it and sets its connection); bdutIBX raises "Estrutura ainda não foi desenvolvida para IBX".
struct TBDUtilsFactory {
    static std::unique_ptr<TBDUtils> BuildBDUtils(TBDUtilsType bdUtilsType, Interaction& interaction);
};

} // namespace quiral::db
