#pragma once

// A dataset handed out by the database utility layer: a statement over one connection with
// positional parameters, opened and walked row by row, or run as a command. It belongs to
// whoever holds the pointer.

#include <cstdint>
#include <string>
#include <string_view>

#include "db/value.h"

namespace quiral::db {

class Dataset {
public:
    virtual ~Dataset() = default;

    virtual const std::string& sql() const = 0;
    virtual int paramCount() const = 0;
    // Parameters in the order the text names them, from 0; throws std::out_of_range past the
    // last one.
    virtual void setParam(int index, const Value& value) = 0;

    // Runs a statement that returns rows and stands on the first one.
    virtual void open() = 0;
    virtual void close() = 0;
    virtual bool active() const = 0;
    virtual bool eof() const = 0;
    virtual void next() = 0;

    // Columns of the current row (after open).
    virtual int fieldCount() const = 0;
    virtual std::string fieldName(int index) const = 0;
    virtual Value value(int index) const = 0;
    Value value(std::string_view name) const;

    // Runs a statement without rows; the number of rows it touched.
    virtual std::int64_t execute() = 0;
};

} // namespace quiral::db
