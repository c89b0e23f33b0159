/*
 * Implements Query over the Firebird statement API. setSql() parses the parameter markers into
 * distinct parameters, and Param setters store each value by parameter index. prepare() runs once
 * per text: it checks the server's marker count and records each output column's type and offsets
 * into a row buffer. Each open() or execute() builds a fresh input message from the current
 * values, reusing the previous message description when the values have the same shape. It then
 * either opens a cursor and fetches the first row, or runs the statement once and keeps any output
 * row. Column offsets locate each value inside `row`.
 */
#include <ibase.h>

#include <algorithm>
#include <cstring>

#include "db/fb_values.h"
#include "db/firebird_impl.h"

namespace quiral::db {
namespace {

// Copies the raw bytes with memcpy, so offsets need no alignment. The caller must make sure offset
// + sizeof(T) lies inside the buffer.
template <typename T>
void store(std::vector<unsigned char>& buffer, unsigned offset, T value) {
    std::memcpy(buffer.data() + offset, &value, sizeof value);
}

} // namespace

// Unregisters from the transaction so that it never touches this object after destruction.
Query::Impl::~Impl() {
    releaseStatement();
    if (transaction) std::erase(transaction->queries, this);
}

// The pointer is null once the transaction has been destroyed, and every use then throws.
Transaction::Impl& Query::Impl::requireTransaction() const {
    if (!transaction) throw FirebirdError("Consulta sem transação");
    return *transaction;
}

Connection::Impl& Query::Impl::requireConnection() const { return requireTransaction().requireConnection(); }

// Markers come in text order. A named marker whose name is already in paramNames reuses that
// parameter; a '?' (empty name) always makes a new one. E.g. ":X ... ? ... :X" gives paramNames
// {"X", ""} and markerParam {0, 1, 0}.
void Query::Impl::parse(std::string text) {
    sql = std::move(text);
    parsed = parseSqlParameters(sql);
    paramNames.clear();
    markerParam.clear();
    for (const std::string& name : parsed.markers) {
        int index = -1;
        if (!name.empty()) {
            auto found = std::find(paramNames.begin(), paramNames.end(), name);
            if (found != paramNames.end()) index = static_cast<int>(found - paramNames.begin());
        }
        if (index < 0) {
            index = static_cast<int>(paramNames.size());
            paramNames.push_back(name);
        }
        markerParam.push_back(index);
    }
    // Every parameter starts as null.
    values.assign(paramNames.size(), ParamValue{});
}

void Query::Impl::close() noexcept {
    if (cursor) {
        fb::Status status;
        cursor->close(&status);
        // A successful close also frees the interface, so release() is called only when close
        // fails.
        if (status.failed()) cursor->release();
        cursor = nullptr;
    }
    // Leaves the query inactive, so eof() reports true.
    active = false;
    atEnd = true;
    hasRow = false;
    singleRow = false;
}

void Query::Impl::releaseStatement() noexcept {
    // The cursor depends on the statement, so it goes first.
    close();
    // The cached input description goes too, so the next buildInput() starts from the new
    // statement's metadata.
    if (lastInputMetadata) lastInputMetadata->release();
    lastInputMetadata = nullptr;
    lastInputShape.clear();
    if (inputMetadata) inputMetadata->release();
    if (outputMetadata) outputMetadata->release();
    inputMetadata = outputMetadata = nullptr;
    if (statement) {
        fb::Status status;
        statement->free(&status);
        if (status.failed()) statement->release();
        statement = nullptr;
    }
    columns.clear();
    row.clear();
}

bool Query::Impl::isSelect() const {
    return statementType == isc_info_sql_stmt_select || statementType == isc_info_sql_stmt_select_for_upd;
}

void Query::Impl::prepare() {
    // A no-op once prepared. The text, values and metadata stay until setSql() changes the text.
    if (statement) return;
    Transaction::Impl& tran = requireTransaction();
    Connection::Impl& conn = tran.requireConnection();
    Firebird::IAttachment* attachment = conn.requireAttachment();
    // prepare() takes the transaction handle, so the transaction must be running first.
    tran.start();
    // The text from parseSqlParameters is sent, converted to the attachment's character set.
    std::string text = conn.toClient(parsed.text);
    fb::Status status;
    Firebird::IStatement* prepared = attachment->prepare(&status, tran.handle, static_cast<unsigned>(text.size()),
                                                         text.c_str(), SQL_DIALECT_V6,
                                                         Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    // Any partial statement is released before the error is raised.
    if (status.failed()) {
        if (prepared) prepared->release();
        status.raise();
    }
    statement = prepared;
    try {
        statementType = statement->getType(&status);
        status.check();
        inputMetadata = statement->getInputMetadata(&status);
        status.check();
        outputMetadata = statement->getOutputMetadata(&status);
        status.check();
        unsigned count = inputMetadata->getCount(&status);
        status.check();
        // The server's marker count must equal the parsed one, or values would be written to the
        // wrong markers.
        if (count != markerParam.size())
            throw FirebirdError("Número de parâmetros diferente do esperado pelo comando");
        count = outputMetadata->getCount(&status);
        status.check();
        columns.assign(count, Column{});
        for (unsigned i = 0; i < count; ++i) {
            Column& c = columns[i];
            c.name = outputMetadata->getAlias(&status, i);
            // Clearing the low bit drops Firebird's nullable flag, so types compare directly with
            // the SQL_ constants.
            c.type = outputMetadata->getType(&status, i) & ~1u;
            c.subType = outputMetadata->getSubType(&status, i);
            c.length = outputMetadata->getLength(&status, i);
            c.scale = outputMetadata->getScale(&status, i);
            c.charset = outputMetadata->getCharSet(&status, i);
            c.offset = outputMetadata->getOffset(&status, i);
            c.nullOffset = outputMetadata->getNullOffset(&status, i);
            status.check();
        }
        // The row buffer is sized to the whole output message, and stays empty when the statement
        // returns no columns.
        row.assign(count ? outputMetadata->getMessageLength(&status) : 0, 0);
        status.check();
    } catch (...) {
        releaseStatement();
        throw;
    }
}

Query::Impl::Input::~Input() {
    if (metadata) metadata->release();
}

void Query::Impl::buildInput(Input& input, Firebird::ITransaction* tra) {
    // With no markers, input keeps a null metadata and an empty buffer, and the calls below pass
    // null for the message.
    if (markerParam.empty()) return;
    Connection::Impl& conn = requireConnection();
    fb::Status status;

    // Each marker is described as the type of the value bound to it; the server converts
    // it to the type the statement expects. A text is described at least as long as the
    // statement's own marker, so that texts of other lengths keep the same description.
    const std::size_t count = markerParam.size();
    std::vector<std::string> texts(count);
    std::vector<ISC_QUAD> blobs(count);
    std::vector<bool> isBlob(count, false);
    std::vector<InputSlot> shape(count);
    for (unsigned i = 0; i < count; ++i) {
        // Each marker reads its value through markerParam, so a named parameter used twice writes
        // the same value twice.
        const ParamValue& v = values[static_cast<std::size_t>(markerParam[i])];
        shape[i] = InputSlot{v.kind, 0};
        unsigned declared = inputMetadata->getType(&status, i) & ~1u;
        status.check();
        switch (v.kind) {
        case ParamValue::Kind::Null:
            // A marker of no type of its own (a select list, a comparison of two markers)
            // takes a one-byte text.
            shape[i].length = declared == SQL_NULL ? 1 : 0;
            break;
        case ParamValue::Kind::Text:
            texts[i] = conn.toClient(v.text);
            // A text for a blob marker is first written as a blob in `tra`. The marker keeps its
            // own blob description, and only the blob id goes into the message.
            if (declared == SQL_BLOB) {
                blobs[i] = writeBlob(conn, tra, texts[i]);
                isBlob[i] = true;
                shape[i].kind = ParamValue::Kind::Null;  // described as the statement's own
            } else {
                // The limit applies to the text after conversion to the client character set.
                if (texts[i].size() > 32765) throw FirebirdError("Texto longo demais para um parâmetro");
                unsigned own = 0;
                if (declared == SQL_TEXT || declared == SQL_VARYING) {
                    own = inputMetadata->getLength(&status, i);
                    status.check();
                }
                // E.g. for a VARCHAR(20) marker, "abc" gives length 20 and a 25-byte text gives
                // 25. An empty text for a marker of another type gives 1. A later "abcd" again
                // gives 20, so the shape matches and the description is reused.
                shape[i].length = static_cast<unsigned>(std::max<std::size_t>({texts[i].size(), own, 1}));
            }
            break;
        default:
            break;
        }
    }

    // Input's destructor drops one reference while the cache keeps its own, hence the addRef.
    if (lastInputMetadata && shape == lastInputShape) {
        lastInputMetadata->addRef();
        input.metadata = lastInputMetadata;
    } else {
        // The builder starts from the statement's input metadata, so any slot not set below keeps
        // its declared type.
        Firebird::IMetadataBuilder* builder = inputMetadata->getBuilder(&status);
        status.check();
        struct BuilderGuard {
            Firebird::IMetadataBuilder* b;
            ~BuilderGuard() { b->release(); }
        } guard{builder};
        for (unsigned i = 0; i < count; ++i) {
            const InputSlot& slot = shape[i];
            switch (slot.kind) {
            case ParamValue::Kind::Null:
                if (slot.length > 0) {
                    builder->setType(&status, i, SQL_VARYING);
                    builder->setLength(&status, i, slot.length);
                }
                break;
            case ParamValue::Kind::Text:
                builder->setType(&status, i, SQL_VARYING);
                builder->setLength(&status, i, slot.length);
                break;
            case ParamValue::Kind::Int:
            case ParamValue::Kind::Scaled:
                builder->setType(&status, i, SQL_INT64);
                builder->setLength(&status, i, sizeof(ISC_INT64));
                // Money travels as ten-thousandths, e.g. 12.50 as 125000 with scale -4, and an
                // integer with scale 0.
                builder->setScale(&status, i, slot.kind == ParamValue::Kind::Scaled ? -4 : 0);
                break;
            case ParamValue::Kind::Double:
                builder->setType(&status, i, SQL_DOUBLE);
                builder->setLength(&status, i, sizeof(double));
                builder->setScale(&status, i, 0);
                break;
            case ParamValue::Kind::Date:
                builder->setType(&status, i, SQL_TYPE_DATE);
                builder->setLength(&status, i, sizeof(ISC_DATE));
                builder->setScale(&status, i, 0);
                break;
            case ParamValue::Kind::Timestamp:
                builder->setType(&status, i, SQL_TIMESTAMP);
                builder->setLength(&status, i, sizeof(ISC_TIMESTAMP));
                builder->setScale(&status, i, 0);
                break;
            }
            status.check();
        }
        input.metadata = builder->getMetadata(&status);
        status.check();
        if (lastInputMetadata) lastInputMetadata->release();
        // One reference belongs to input and one to the cache, which replaces any earlier
        // description.
        input.metadata->addRef();
        lastInputMetadata = input.metadata;
        lastInputShape = std::move(shape);
    }

    Firebird::IMessageMetadata* meta = input.metadata;
    // The message is zero-filled, so bytes of a null value or after a short text are 0.
    input.buffer.assign(meta->getMessageLength(&status), 0);
    status.check();
    for (unsigned i = 0; i < count; ++i) {
        const ParamValue& v = values[static_cast<std::size_t>(markerParam[i])];
        unsigned offset = meta->getOffset(&status, i);
        unsigned nullOffset = meta->getNullOffset(&status, i);
        status.check();
        // The null indicator is written for every marker: -1 for null, 0 otherwise.
        store<short>(input.buffer, nullOffset, v.kind == ParamValue::Kind::Null ? -1 : 0);
        switch (v.kind) {
        case ParamValue::Kind::Null:
            break;
        case ParamValue::Kind::Text:
            if (isBlob[i]) {
                store(input.buffer, offset, blobs[i]);
            } else {
                // The VARYING layout is a 2-byte length followed by the bytes. The slot was sized
                // to at least the text's length, so the copy fits.
                store<unsigned short>(input.buffer, offset, static_cast<unsigned short>(texts[i].size()));
                std::memcpy(input.buffer.data() + offset + 2, texts[i].data(), texts[i].size());
            }
            break;
        case ParamValue::Kind::Int:
        case ParamValue::Kind::Scaled:
            store<ISC_INT64>(input.buffer, offset, v.integer);
            break;
        case ParamValue::Kind::Double:
            store(input.buffer, offset, v.real);
            break;
        case ParamValue::Kind::Date:
            store<ISC_DATE>(input.buffer, offset, v.date);
            break;
        case ParamValue::Kind::Timestamp:
            store(input.buffer, offset, ISC_TIMESTAMP{v.date, v.time});
            break;
        }
    }
}

void Query::Impl::fetch() {
    // A single-row result, or a cursor already closed at its end, has nothing more to fetch.
    if (singleRow || !cursor) {
        atEnd = true;
        return;
    }
    // The same status object is cleared and reused on each fetch.
    fetchStatus.clear();
    int result = cursor->fetchNext(&fetchStatus, row.data());
    fetchStatus.check();
    if (result == Firebird::IStatus::RESULT_OK) {
        hasRow = true;
        return;
    }
    // Any result other than RESULT_OK means no more rows. The cursor is closed at once, rather
    // than waiting for close().
    atEnd = true;
    fb::Status status;
    cursor->close(&status);
    if (status.failed()) cursor->release();
    cursor = nullptr;
}

void Query::Impl::open() {
    // Any earlier cursor is closed and the statement prepared if needed. The transaction is
    // started again in case it was committed since prepare().
    close();
    prepare();
    Transaction::Impl& tran = requireTransaction();
    tran.start();
    Input input;
    buildInput(input, tran.handle);
    fb::Status status;
    if (isSelect()) {
        Firebird::IResultSet* opened = statement->openCursor(&status, tran.handle, input.metadata,
                                                             input.buffer.empty() ? nullptr : input.buffer.data(),
                                                             outputMetadata, 0);
        if (status.failed()) {
            if (opened) opened->release();
            status.raise();
        }
        cursor = opened;
        active = true;
        atEnd = false;
        // Positions on the first row; for an empty result the query is active with eof() true.
        fetch();
        return;
    }
    // A non-select with output columns, such as a procedure with outputs, runs once and its row is
    // kept as the only row. A statement without columns cannot be opened.
    if (columns.empty()) throw FirebirdError("O comando não devolve linhas: " + sql);
    statement->execute(&status, tran.handle, input.metadata, input.buffer.empty() ? nullptr : input.buffer.data(),
                       outputMetadata, row.data());
    status.check();
    active = true;
    singleRow = true;
    hasRow = true;
    atEnd = false;
}

std::int64_t Query::Impl::execute() {
    close();
    prepare();
    // A select run through execute() is opened instead and reports 0 touched rows.
    if (isSelect()) {
        open();
        return 0;
    }
    Transaction::Impl& tran = requireTransaction();
    tran.start();
    Input input;
    buildInput(input, tran.handle);
    fb::Status status;
    statement->execute(&status, tran.handle, input.metadata, input.buffer.empty() ? nullptr : input.buffer.data(),
                       columns.empty() ? nullptr : outputMetadata, columns.empty() ? nullptr : row.data());
    status.check();
    if (!columns.empty()) {
        // INSERT ... RETURNING and procedures with outputs leave their row readable.
        active = true;
        singleRow = true;
        hasRow = true;
        atEnd = false;
    }
    ISC_UINT64 affected = statement->getAffectedRecords(&status);
    // The statement has already run, so a failure to read the count gives 0 instead of an error.
    if (status.failed()) return 0;
    return static_cast<std::int64_t>(affected);
}

int Query::Impl::paramIndex(std::string_view name) const {
    // The leading ':' is optional. '?' parameters have empty names and are never found by name.
    // E.g. param(":ID") and param("id") find the same parameter.
    if (!name.empty() && name.front() == ':') name.remove_prefix(1);
    for (std::size_t i = 0; i < paramNames.size(); ++i)
        if (!paramNames[i].empty() && sameName(paramNames[i], name)) return static_cast<int>(i);
    throw FirebirdError("Parâmetro não encontrado: " + std::string(name));
}

int Query::Impl::columnIndex(std::string_view name) const {
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (sameName(columns[i].name, name)) return static_cast<int>(i);
    throw FirebirdError("Campo não encontrado: " + std::string(name));
}

const Column& Query::Impl::column(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= columns.size())
        throw FirebirdError("Campo fora do intervalo: " + std::to_string(index));
    return columns[static_cast<std::size_t>(index)];
}

// ---- Query --------------------------------------------------------------------------------

Query::Query(Transaction& transaction) : impl_(std::make_unique<Impl>()) {
    // Registering with the transaction lets it close this query's cursor, or release its
    // statement, before its own handles go.
    impl_->transaction = &transaction.impl();
    impl_->transaction->queries.push_back(impl_.get());
}

Query::~Query() = default;

void Query::close() { impl_->close(); }

void Query::setSql(std::string sql) {
    impl_->close();
    // The same text keeps the prepared statement and the bound values; close() has already run.
    if (sql == impl_->sql) return;  // keeps the prepared statement and the bound values
    // The old statement is freed before parsing, so its metadata is never paired with the new
    // markers.
    impl_->releaseStatement();
    impl_->parse(std::move(sql));
}

const std::string& Query::sql() const { return impl_->sql; }
void Query::prepare() { impl_->prepare(); }

Param Query::param(std::string_view name) { return Param{impl_.get(), impl_->paramIndex(name)}; }

Param Query::param(int index) {
    // The index counts distinct parameters, not markers.
    if (index < 0 || static_cast<std::size_t>(index) >= impl_->paramNames.size())
        throw FirebirdError("Parâmetro fora do intervalo: " + std::to_string(index));
    return Param{impl_.get(), index};
}

int Query::paramCount() { return static_cast<int>(impl_->paramNames.size()); }

void Query::open() { impl_->open(); }
bool Query::active() const { return impl_->active; }
bool Query::eof() const { return !impl_->active || impl_->atEnd; }

void Query::next() {
    // Does nothing on a closed query or one past its last row.
    if (!impl_->active || impl_->atEnd) return;
    impl_->fetch();
}

Field Query::field(std::string_view name) const { return Field{impl_.get(), impl_->columnIndex(name)}; }

Field Query::field(int index) const {
    // Validates the index, so a Field is only made for an existing column.
    impl_->column(index);
    return Field{impl_.get(), index};
}

int Query::fieldCount() const { return static_cast<int>(impl_->columns.size()); }
std::string Query::fieldName(int index) const { return impl_->column(index).name; }

std::int64_t Query::execute() { return impl_->execute(); }

// ---- Param --------------------------------------------------------------------------------

namespace {
// at() throws std::out_of_range for an index beyond the parameters.
ParamValue& valueOf(Query::Impl* query, int index) { return query->values.at(static_cast<std::size_t>(index)); }
} // namespace

// A default ParamValue is Kind::Null.
void Param::setNull() { valueOf(query, index) = ParamValue{}; }

void Param::setString(std::string_view value) {
    ParamValue v;
    v.kind = ParamValue::Kind::Text;
    v.text = std::string(value);
    valueOf(query, index) = std::move(v);
}

void Param::setInt(std::int64_t value) {
    ParamValue v;
    v.kind = ParamValue::Kind::Int;
    v.integer = value;
    valueOf(query, index) = v;
}

void Param::setMoney(Money value) {
    ParamValue v;
    v.kind = ParamValue::Kind::Scaled;
    // The raw ten-thousandths are stored and bound as SQL_INT64 with scale -4.
    v.integer = value.raw();
    valueOf(query, index) = v;
}

void Param::setDouble(double value) {
    ParamValue v;
    v.kind = ParamValue::Kind::Double;
    v.real = value;
    valueOf(query, index) = v;
}

void Param::setDate(const Date& value) {
    ParamValue v;
    v.kind = ParamValue::Kind::Date;
    // Stored in Firebird's own date encoding, ready to copy into the message.
    v.date = fb::toIscDate(value);
    valueOf(query, index) = v;
}

void Param::setDateTime(const DateTime& value) {
    ParamValue v;
    v.kind = ParamValue::Kind::Timestamp;
    v.date = fb::toIscDate(value.date());
    // The time part uses Firebird's own time encoding and is paired with the date as an
    // ISC_TIMESTAMP when bound.
    v.time = fb::toIscTime(value.time());
    valueOf(query, index) = v;
}

} // namespace quiral::db
