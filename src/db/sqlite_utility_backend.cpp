/*
 * Adapts a SqliteConnection to the UtilityBackend and Dataset interfaces. Each dataset compiles
 * its SQL lazily on first need, tracks which parameters have values, and refuses to open or
 * execute until all of them are set. open loads the first row, next steps, and value reads the
 * current row. close resets the statement, and setParam does the same before binding. Transactions
 * map to BEGIN, COMMIT and ROLLBACK, guarded by SQLite's autocommit flag.
 */
#include <sqlite3.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "db/sqlite.h"
#include "db/utility_backend.h"

namespace quiral::db {
namespace {

// Formats the value as zero-padded year-month-day hours:minutes:seconds text, because it is stored
// as a SQLite TEXT value.
std::string dateTimeText(const DateTime& value) {
    const Date d = value.date();
    const TimeOfDay t = value.time();
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, t.hour,
                  t.minute, t.second);
    return buffer;
}

class SqliteDataset : public Dataset {
public:
    // Prepared on first use, as the Firebird statements are.
    SqliteDataset(SqliteConnection& connection, std::string sql) : connection_(connection), sql_(std::move(sql)) {}
    ~SqliteDataset() override { sqlite3_finalize(stmt_); }

    const std::string& sql() const override { return sql_; }
    // Triggers prepare, so the count equals the slots in assigned_, which is
    // sqlite3_bind_parameter_count.
    int paramCount() const override {
        prepare();
        return static_cast<int>(assigned_.size());
    }

    void setParam(int index, const Value& value) override {
        // index is 0-based here, while SQLite numbers parameters from 1, hence n = index + 1.
        if (index < 0 || index >= paramCount())
            throw std::out_of_range("Índice de parâmetro fora do intervalo: " + std::to_string(index));
        // SQLite refuses new bindings on a statement that has been stepped and not reset, so any
        // open result is dropped first.
        close();
        const int n = index + 1;
        const int rc = std::visit(
            [this, n](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, std::monostate>) return sqlite3_bind_null(stmt_, n);
                else if constexpr (std::is_same_v<T, std::int64_t>) return sqlite3_bind_int64(stmt_, n, v);
                else if constexpr (std::is_same_v<T, double>) return sqlite3_bind_double(stmt_, n, v);
                else if constexpr (std::is_same_v<T, bool>) return sqlite3_bind_int64(stmt_, n, v ? 1 : 0);
                else {
                    // Strings, DateTime text and the toPlainString of any other alternative are
                    // all bound as UTF-8 text. SQLITE_TRANSIENT makes SQLite copy them, since text
                    // is a local variable.
                    std::string text;
                    if constexpr (std::is_same_v<T, std::string>) text = v;
                    else if constexpr (std::is_same_v<T, DateTime>) text = dateTimeText(v);
                    else text = v.toPlainString();
                    return sqlite3_bind_text64(stmt_, n, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
                }
            },
            value);
        check(rc);
        // A slot is marked only after the bind succeeds, because check throws otherwise.
        assigned_[static_cast<std::size_t>(index)] = true;
    }

    void open() override {
        requireValues();
        close();
        active_ = true;
        // Steps once so that the first row is current; eof_ is true at once when the query has no
        // rows.
        eof_ = !step();
    }
    void close() override {
        if (stmt_) sqlite3_reset(stmt_);
        active_ = false;
        eof_ = true;
    }
    bool active() const override { return active_; }
    // A dataset that is not open always reports eof.
    bool eof() const override { return !active_ || eof_; }
    void next() override {
        if (eof()) return;
        eof_ = !step();
    }
    int fieldCount() const override {
        prepare();
        return sqlite3_column_count(stmt_);
    }
    std::string fieldName(int index) const override {
        checkColumn(index);
        const char* name = sqlite3_column_name(stmt_, index);
        return name ? name : "";
    }

    Value value(int index) const override {
        checkColumn(index);
        // A closed dataset, or one past its last row, yields a default Value instead of reading
        // the statement.
        if (eof()) return {};
        switch (sqlite3_column_type(stmt_, index)) {
        case SQLITE_INTEGER: return static_cast<std::int64_t>(sqlite3_column_int64(stmt_, index));
        case SQLITE_FLOAT: return sqlite3_column_double(stmt_, index);
        case SQLITE_NULL: return {};
        // Both TEXT and BLOB columns come back as a std::string of their bytes.
        default: {
            const auto* text = sqlite3_column_text(stmt_, index);
            return std::string(reinterpret_cast<const char*>(text),
                               static_cast<std::size_t>(sqlite3_column_bytes(stmt_, index)));
        }
        }
    }

    std::int64_t execute() override {
        requireValues();
        close();
        // close() first restarts a dataset that was left open. The loop then drains any rows, and
        // the reset comes before the change count is read.
        while (step()) {
        }
        sqlite3_reset(stmt_);
        return sqlite3_changes(db());
    }

private:
    sqlite3* db() const { return connection_.handle(); }
    void prepare() const {
        if (stmt_) return;
        sqlite3_stmt* prepared = nullptr;
        const int rc = sqlite3_prepare_v2(db(), sql_.c_str(), static_cast<int>(sql_.size()), &prepared, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(prepared);
            throw SqliteError(sqlite3_errmsg(db()), rc);
        }
        // A success code with no statement means the SQL was empty, or held only whitespace or
        // comments.
        if (!prepared) throw SqliteError("Comando vazio", SQLITE_MISUSE);
        stmt_ = prepared;
        // One unset slot per parameter. SQLite's count is the highest parameter index.
        assigned_.assign(static_cast<std::size_t>(sqlite3_bind_parameter_count(stmt_)), false);
    }
    void check(int rc) const {
        if (rc != SQLITE_OK) throw SqliteError(sqlite3_errmsg(db()), rc);
    }
    void checkColumn(int index) const {
        if (index < 0 || index >= fieldCount())
            throw std::out_of_range("Campo fora do intervalo: " + std::to_string(index));
    }
    void requireValues() const {
        prepare();
        for (std::size_t i = 0; i < assigned_.size(); ++i)
            if (!assigned_[i]) throw SqliteError("Parâmetro sem valor: " + std::to_string(i), SQLITE_RANGE);
    }
    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        std::string message = sqlite3_errmsg(db());
        sqlite3_reset(stmt_);
        // A failed step clears active_, so eof() becomes true and next() does nothing.
        active_ = false;
        throw SqliteError(message, rc);
    }

    SqliteConnection& connection_;
    std::string sql_;
    // These are mutable because prepare runs from const members such as paramCount and fieldCount.
    mutable sqlite3_stmt* stmt_ = nullptr;
    mutable std::vector<bool> assigned_;
    bool active_ = false;
    bool eof_ = true;
};

class SqliteBackend : public UtilityBackend {
public:
    explicit SqliteBackend(SqliteConnection& connection) : connection_(connection) {}

    std::unique_ptr<Dataset> statement(std::string sql) override {
        return std::make_unique<SqliteDataset>(connection_, std::move(sql));
    }
    // Statements and commands are the same kind of dataset on SQLite.
    std::unique_ptr<Dataset> command(std::string sql) override { return statement(std::move(sql)); }
    // Outside BEGIN ... COMMIT, SQLite commits each statement by itself.
    std::int64_t runCommand(Dataset& command) override { return command.execute(); }

    std::unique_ptr<Dataset> storedProcedure(const std::string&, int) override {
        throw SqliteError("O SQLite não tem procedimentos armazenados", SQLITE_ERROR);
    }

    void begin() override {
        // BEGIN is sent only while autocommit is on, that is, with no transaction open, so a
        // second begin does nothing instead of failing.
        if (sqlite3_get_autocommit(connection_.handle())) connection_.exec("BEGIN");
    }
    void commit() override {
        // COMMIT and ROLLBACK are sent only inside a transaction; otherwise these calls do
        // nothing.
        if (!sqlite3_get_autocommit(connection_.handle())) connection_.exec("COMMIT");
    }
    void rollback() override {
        if (!sqlite3_get_autocommit(connection_.handle())) connection_.exec("ROLLBACK");
    }

private:
    SqliteConnection& connection_;
};

} // namespace

// The backend and every dataset it creates hold references to connection, which must outlive them
// all.
std::unique_ptr<UtilityBackend> sqliteBackend(SqliteConnection& connection) {
    return std::make_unique<SqliteBackend>(connection);
}

} // namespace quiral::db
