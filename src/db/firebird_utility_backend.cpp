/*
 * Adapts the Firebird Query and Transaction classes to the utility layer's Dataset and
 * UtilityBackend interfaces. Datasets made by statement() always run in the backend's shared
 * transaction. Datasets made by command() outside begin()..commit()/rollback() get a transaction
 * of their own, which runCommand() commits after executing. Each dataset records which positional
 * parameters have been given a value and refuses to open or execute until all have. A stored
 * procedure becomes EXECUTE PROCEDURE text with one '?' per parameter, once its name passes
 * isPlainIdentifier.
 */
#include <ibase.h>

#include <stdexcept>
#include <vector>

#include "db/firebird_impl.h"
#include "db/utility_backend.h"

namespace quiral::db {
namespace {

class FirebirdDataset : public Dataset {
public:
    // Shares the backend's transaction. init() parses the text at once, so paramCount() is known
    // before anything is prepared.
    FirebirdDataset(Transaction& transaction, std::string sql) : query_(transaction) { init(std::move(sql)); }
    // A statement with a transaction of its own.
    FirebirdDataset(Connection& connection, std::string sql)
        : own_(std::make_unique<Transaction>(connection)), query_(*own_) {
        init(std::move(sql));
    }

    const std::string& sql() const override { return query_.sql(); }
    // The count of distinct parameters, as init() sized assigned_ from the query. A named
    // parameter used twice counts once, and each '?' counts separately.
    int paramCount() const override { return static_cast<int>(assigned_.size()); }

    // A null Value binds as null, a bool as 1 or 0, and the one alternative left (Money) through
    // setMoney.
    void setParam(int index, const Value& value) override {
        if (index < 0 || index >= paramCount())
            throw std::out_of_range("Índice de parâmetro fora do intervalo: " + std::to_string(index));
        Param p = query_.param(index);
        std::visit(
            [&p](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::monostate>) p.setNull();
                else if constexpr (std::is_same_v<T, std::int64_t>) p.setInt(v);
                else if constexpr (std::is_same_v<T, double>) p.setDouble(v);
                else if constexpr (std::is_same_v<T, bool>) p.setInt(v ? 1 : 0);
                else if constexpr (std::is_same_v<T, std::string>) p.setString(v);
                else if constexpr (std::is_same_v<T, DateTime>) p.setDateTime(v);
                else p.setMoney(v);
            },
            value);
        // Set for a null too, so an explicit null counts as a value for requireValues().
        assigned_[static_cast<std::size_t>(index)] = true;
    }

    // Every parameter needs a value before the query runs; an unassigned one throws rather than
    // binding as null.
    void open() override {
        requireValues();
        query_.open();
    }
    void close() override { query_.close(); }
    bool active() const override { return query_.active(); }
    bool eof() const override { return query_.eof(); }
    void next() override { query_.next(); }
    int fieldCount() const override { return query_.fieldCount(); }
    std::string fieldName(int index) const override { return query_.fieldName(index); }

    // field(index) throws on an index out of range before the active/eof check. A closed query,
    // one past its last row, or a null field all give an empty Value.
    Value value(int index) const override {
        const Field f = query_.field(index);
        if (!query_.active() || query_.eof() || f.isNull()) return {};
        const Column& c = f.query->column(index);
        switch (c.type) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            // An integer column with a scale, such as NUMERIC(15,2) stored as SQL_INT64 with scale
            // -2, comes back as Money. Scale 0 comes back as a plain integer.
            if (c.scale == 0) return f.asInt();
            return f.asMoney();
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT: return f.asDouble();
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIME:
        case SQL_TIMESTAMP: return f.asDateTime();
        // A boolean is read through asInt(), and any non-zero value becomes true.
        case SQL_BOOLEAN: return f.asInt() != 0;
        // CHAR, VARCHAR, blobs and every other type come back as text.
        default: return f.asString();
        }
    }

    std::int64_t execute() override {
        requireValues();
        return query_.execute();
    }

    // A no-op for datasets sharing the backend's transaction. Those are committed or rolled back
    // only by the backend's commit() or rollback().
    void commitOwnTransaction() {
        if (own_) own_->commit();
    }

private:
    void init(std::string sql) {
        query_.setSql(std::move(sql));
        assigned_.assign(static_cast<std::size_t>(query_.paramCount()), false);
    }
    // Throws on the first parameter without a value, e.g. "Parâmetro sem valor: 1" for the second
    // one.
    void requireValues() const {
        for (std::size_t i = 0; i < assigned_.size(); ++i)
            if (!assigned_[i]) throw FirebirdError("Parâmetro sem valor: " + std::to_string(i));
    }

    // Declared before query_ so it is built first, because query_ is initialised from *own_, and
    // destroyed after it. An uncommitted own transaction rolls back when the dataset goes.
    std::unique_ptr<Transaction> own_;
    mutable Query query_;
    std::vector<bool> assigned_;
};

class FirebirdBackend : public UtilityBackend {
public:
    // The shared transaction is not started here; a Query starts it on first use.
    explicit FirebirdBackend(Connection& connection) : connection_(connection), transaction_(connection) {}

    std::unique_ptr<Dataset> statement(std::string sql) override {
        return std::make_unique<FirebirdDataset>(transaction_, std::move(sql));
    }

    // Between begin() and commit()/rollback(), commands join the shared transaction so they
    // succeed or fail with it. Otherwise each command gets its own transaction, committed by
    // runCommand().
    std::unique_ptr<Dataset> command(std::string sql) override {
        if (explicit_) return std::make_unique<FirebirdDataset>(transaction_, std::move(sql));
        return std::make_unique<FirebirdDataset>(connection_, std::move(sql));
    }

    // The dataset must have been made by this backend. If execute() throws, the own transaction is
    // not committed and rolls back when the dataset is destroyed.
    std::int64_t runCommand(Dataset& command) override {
        auto& dataset = static_cast<FirebirdDataset&>(command);
        const std::int64_t rows = dataset.execute();
        dataset.commitOwnTransaction();
        return rows;
    }

    // E.g. name "P" with 2 parameters gives "EXECUTE PROCEDURE P(?, ?)". With 0 parameters it
    // gives "EXECUTE PROCEDURE P", without parentheses.
    std::unique_ptr<Dataset> storedProcedure(const std::string& name, int paramCount) override {
        // The name is spliced into the SQL text, so only plain identifiers are let through.
        if (!isPlainIdentifier(name)) throw FirebirdError("Nome de procedimento inválido: " + name);
        std::string sql = "EXECUTE PROCEDURE " + name;
        for (int i = 0; i < paramCount; ++i) sql += i == 0 ? "(?" : ", ?";
        if (paramCount > 0) sql += ")";
        return statement(std::move(sql));
    }

    // explicit_ is set only after start() succeeds. If start() throws, later commands keep their
    // own transactions.
    void begin() override {
        transaction_.start();
        explicit_ = true;
    }
    // explicit_ is cleared first, so even when commit() throws, later commands no longer join the
    // shared transaction.
    void commit() override {
        explicit_ = false;
        transaction_.commit();
    }
    void rollback() override {
        explicit_ = false;
        transaction_.rollback();
    }

private:
    Connection& connection_;
    Transaction transaction_;  // queries, and the work between begin and commit / rollback
    bool explicit_ = false;
};

} // namespace

std::unique_ptr<UtilityBackend> firebirdBackend(Connection& connection) {
    return std::make_unique<FirebirdBackend>(connection);
}

// The first character must be an ASCII letter, and the rest letters, digits, '_' or '$'. "P_1"
// passes; "1P", "A B" and a quoted name do not.
bool isPlainIdentifier(std::string_view name) {
    if (name.empty()) return false;
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!letter(name.front())) return false;
    for (char c : name)
        if (!letter(c) && !digit(c) && c != '_' && c != '$') return false;
    return true;
}

} // namespace quiral::db
