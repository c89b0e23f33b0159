/*
 * Reads the columns of a Query's current row straight from its raw row buffer. Cell pairs the
 * query's state with one column's layout and loads values at the column's offsets. Each Field::as*
 * then converts by SQL type: a null gives an empty or zero default, and a type it cannot convert
 * throws FirebirdError. Text is converted from the connection's character set unless the column is
 * binary, and blobs are read through the query's transaction with readBlob. writeBlob stores bytes
 * as a new blob.
 */
#include <ibase.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/text_helpers.h"
#include "db/fb_values.h"
#include "db/firebird_impl.h"

namespace quiral::db {
namespace {

// Columns with this character set id are copied as bytes, with no conversion.
constexpr unsigned kCharsetOctets = 1;

template <typename T>
T load(const std::vector<unsigned char>& buffer, unsigned offset) {
    T value;
    // memcpy reads a value at any offset of the byte buffer, whatever its alignment.
    std::memcpy(&value, buffer.data() + offset, sizeof value);
    return value;
}

struct Cell {
    const Query::Impl& q;
    const Column& c;

    bool isNull() const {
        // A query that is not active or has no current row reads as null, so every as* returns its
        // default instead of touching the buffer.
        if (!q.active || !q.hasRow) return true;
        return load<short>(q.row, c.nullOffset) != 0;
    }

    bool isInteger() const { return c.type == SQL_SHORT || c.type == SQL_LONG || c.type == SQL_INT64; }

    std::int64_t integer() const {
        switch (c.type) {
        case SQL_SHORT: return load<std::int16_t>(q.row, c.offset);
        case SQL_LONG: return load<std::int32_t>(q.row, c.offset);
        // Reached for SQL_INT64, the third type isInteger admits.
        default: return load<std::int64_t>(q.row, c.offset);
        }
    }

    double real() const {
        // Any type other than SQL_FLOAT is loaded as a double.
        return c.type == SQL_FLOAT ? load<float>(q.row, c.offset) : load<double>(q.row, c.offset);
    }

    // Text and blob content converted to UTF-8 (binary content as it is).
    std::string text() const {
        const Connection::Impl& conn = q.requireConnection();
        const char* data = reinterpret_cast<const char*>(q.row.data() + c.offset);
        bool binary = c.charset == kCharsetOctets;
        switch (c.type) {
        case SQL_TEXT: {
            // SQL_TEXT has a fixed width of c.length bytes, padding included; SQL_VARYING begins
            // with a 2-byte length.
            std::string_view bytes(data, c.length);
            return binary ? std::string(bytes) : conn.fromClient(bytes);
        }
        case SQL_VARYING: {
            auto size = load<unsigned short>(q.row, c.offset);
            std::string_view bytes(data + 2, size);
            return binary ? std::string(bytes) : conn.fromClient(bytes);
        }
        case SQL_BLOB: {
            Transaction::Impl& tran = q.requireTransaction();
            // A blob can only be read while its transaction is still open.
            if (!tran.handle) throw FirebirdError("Transação encerrada: o campo " + c.name + " não pode ser lido");
            // Subtype 1 blobs are text and are converted; other subtypes come back as raw bytes.
            return readBlob(q.requireConnection(), tran.handle, load<ISC_QUAD>(q.row, c.offset), c.subType == 1);
        }
        default:
            throw FirebirdError("Campo " + c.name + " não é texto");
        }
    }

    [[noreturn]] void cannot(const char* what) const {
        throw FirebirdError("Campo " + c.name + " não pode ser lido como " + what);
    }
};

Cell cell(const Field& f) {
    const Column& column = f.query->column(f.index);
    return Cell{*f.query, column};
}

std::string trimmedString(const std::string& text) { return std::string(trimText(text)); }

} // namespace

bool Field::isNull() const { return cell(*this).isNull(); }

std::string Field::name() const { return query->column(index).name; }

std::string Field::asString() const {
    Cell v = cell(*this);
    if (v.isNull()) return {};
    const Column& c = v.c;
    // Scaled integers keep their decimals: NUMERIC 1250 at scale -2 gives "12.50".
    if (v.isInteger()) return fb::scaledToString(v.integer(), c.scale);
    switch (c.type) {
    case SQL_FLOAT:
    case SQL_DOUBLE: return fb::doubleToString(v.real());
    case SQL_TYPE_DATE: return fb::dateToString(fb::fromIscDate(load<ISC_DATE>(query->row, c.offset)));
    case SQL_TYPE_TIME: return fb::timeToString(fb::fromIscTime(load<ISC_TIME>(query->row, c.offset)));
    case SQL_TIMESTAMP: {
        auto ts = load<ISC_TIMESTAMP>(query->row, c.offset);
        return fb::timestampToString(fb::fromIscDate(ts.timestamp_date), fb::fromIscTime(ts.timestamp_time));
    }
    case SQL_BOOLEAN: return load<unsigned char>(query->row, c.offset) ? "TRUE" : "FALSE";
    // Remaining types, blobs included, go through text(), which throws for a type that is not
    // text.
    default: return v.text();
    }
}

// Returns a view into the row buffer, with no copy, when the bytes need no conversion; otherwise
// fills buffer and views it. The result is valid only while the row buffer or buffer is unchanged.
std::string_view Field::asStringView(std::string& buffer) const {
    Cell v = cell(*this);
    if (v.isNull()) return {};
    const Column& c = v.c;
    if (c.type == SQL_TEXT || c.type == SQL_VARYING) {
        const char* data = reinterpret_cast<const char*>(query->row.data() + c.offset);
        const std::string_view bytes = c.type == SQL_TEXT ? std::string_view(data, c.length)
                                                          : std::string_view(data + 2, load<unsigned short>(query->row, c.offset));
        // ASCII reads the same in every character set the connection converts.
        const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char b) { return static_cast<unsigned char>(b) < 0x80; });
        // Binary columns, pure-ASCII text and connections without Windows-1252 conversion return
        // the raw bytes. Anything else falls through to the converting asString.
        if (c.charset == kCharsetOctets || ascii || !query->requireConnection().convertsWin1252()) return bytes;
    }
    buffer = asString();
    return buffer;
}

std::int64_t Field::asInt() const {
    Cell v = cell(*this);
    if (v.isNull()) return 0;
    if (v.isInteger()) return fb::scaledToInt(v.integer(), v.c.scale);
    switch (v.c.type) {
    case SQL_FLOAT:
    // llround rounds halves away from zero, like scaledToInt.
    case SQL_DOUBLE: return std::llround(v.real());
    case SQL_BOOLEAN: return load<unsigned char>(query->row, v.c.offset) ? 1 : 0;
    case SQL_TEXT:
    case SQL_VARYING:
    case SQL_BLOB: {
        // The text is trimmed and must parse completely, so " 42 " gives 42 while "42a" or ""
        // throws.
        std::string text = trimmedString(v.text());
        std::int64_t value = 0;
        auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
            v.cannot("número inteiro");
        return value;
    }
    // cannot is [[noreturn]], so no value is needed after it.
    default: v.cannot("número inteiro");
    }
}

Money Field::asMoney() const {
    Cell v = cell(*this);
    if (v.isNull()) return Money{};
    if (v.isInteger()) return fb::scaledToMoney(v.integer(), v.c.scale);
    switch (v.c.type) {
    case SQL_FLOAT:
    case SQL_DOUBLE: return Money::fromDouble(v.real());
    case SQL_TEXT:
    case SQL_VARYING:
    case SQL_BLOB: {
        // parsePlain gives an empty optional for text it cannot read, and that throws here.
        auto value = Money::parsePlain(trimmedString(v.text()));
        if (!value) v.cannot("valor");
        return *value;
    }
    default: v.cannot("valor");
    }
}

double Field::asDouble() const {
    Cell v = cell(*this);
    if (v.isNull()) return 0.0;
    if (v.isInteger()) return fb::scaledToDouble(v.integer(), v.c.scale);
    switch (v.c.type) {
    case SQL_FLOAT:
    case SQL_DOUBLE: return v.real();
    case SQL_TEXT:
    case SQL_VARYING:
    case SQL_BLOB: {
        std::string text = trimmedString(v.text());
        double value = 0;
        // from_chars ignores the locale, so the decimal separator is always '.'.
        auto result = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
            v.cannot("número");
        return value;
    }
    default: v.cannot("número");
    }
}

DateTime Field::asDateTime() const {
    Cell v = cell(*this);
    if (v.isNull()) return DateTime{};
    const Column& c = v.c;
    switch (c.type) {
    case SQL_TYPE_DATE: return DateTime::encode(fb::fromIscDate(load<ISC_DATE>(query->row, c.offset)));
    // A TIME column yields a time-only DateTime.
    case SQL_TYPE_TIME: return DateTime::encodeTime(fb::fromIscTime(load<ISC_TIME>(query->row, c.offset)));
    case SQL_TIMESTAMP: {
        auto ts = load<ISC_TIMESTAMP>(query->row, c.offset);
        return DateTime::encode(fb::fromIscDate(ts.timestamp_date), fb::fromIscTime(ts.timestamp_time));
    }
    default: v.cannot("data");
    }
}

// ---- Blobs --------------------------------------------------------------------------------

namespace {
// Releases the blob on every exit, exceptions included. After a successful close it is set to null
// so the destructor does not release it.
struct BlobGuard {
    Firebird::IBlob* blob;
    ~BlobGuard() {
        if (blob) blob->release();
    }
};
} // namespace

std::string readBlob(Connection::Impl& connection, Firebird::ITransaction* tra, ISC_QUAD id, bool text) {
    fb::Status status;
    // The returned pointer goes to the guard before the status check, so a throwing check still
    // releases whatever was returned.
    BlobGuard guard{connection.requireAttachment()->openBlob(&status, tra, &id, 0, nullptr)};
    status.check();
    std::string bytes;
    char buffer[16384];
    for (;;) {
        unsigned got = 0;
        int result = guard.blob->getSegment(&status, sizeof buffer, buffer, &got);
        // RESULT_NO_DATA ends the blob; any other result is checked, and the got bytes, which may
        // be fewer than the buffer holds, are appended.
        if (result == Firebird::IStatus::RESULT_NO_DATA) break;
        status.check();
        bytes.append(buffer, got);
    }
    guard.blob->close(&status);
    status.check();
    guard.blob = nullptr;
    // Only text blobs go through the connection's character conversion.
    return text ? connection.fromClient(bytes) : bytes;
}

ISC_QUAD writeBlob(Connection::Impl& connection, Firebird::ITransaction* tra, std::string_view bytes) {
    fb::Status status;
    ISC_QUAD id{};
    BlobGuard guard{connection.requireAttachment()->createBlob(&status, tra, &id, 0, nullptr)};
    status.check();
    constexpr std::size_t kSegment = 32768;
    // Writes in 32768-byte segments: 70000 bytes go as 32768, 32768 and 4464. Empty input writes
    // no segment but still creates and returns an empty blob.
    for (std::size_t at = 0; at < bytes.size(); at += kSegment) {
        std::size_t size = std::min(kSegment, bytes.size() - at);
        guard.blob->putSegment(&status, static_cast<unsigned>(size), bytes.data() + at);
        status.check();
    }
    guard.blob->close(&status);
    status.check();
    guard.blob = nullptr;
    return id;
}

} // namespace quiral::db
