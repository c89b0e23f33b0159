#pragma once

// An in-memory dataset whose fields are declared in a chain of calls:
//
//   auto data = utils.CriarClientDataSet();
//   data->AddField("CODIGO", FieldType::Integer, 0, true).AddField("NOME", FieldType::Text, 60, false);
//   data->Append({std::int64_t{1}, std::string("ANA")});
//   data->open();

#include <cstdint>
#include <string>
#include <vector>

#include "db/dataset.h"

namespace quiral::db {

enum class FieldType { Text, Integer, Float, Boolean, Date, DateTime, Money, Blob };

struct FieldDef {
    std::string name;
    FieldType type = FieldType::Text;
    int size = 0;  // characters of a text field; 0 when it has none
    bool required = false;
};

class TDynamicClientDataSet : public Dataset {
public:
    // Adds a field definition and returns the same dataset, so that calls chain. Throws
    // std::invalid_argument for an empty or repeated name.
    TDynamicClientDataSet& AddField(const std::string& FieldName, FieldType DataType, int Size, bool Required);
    const std::vector<FieldDef>& fieldDefs() const { return fields_; }

    // Adds a row, one value per field in field order. Throws std::invalid_argument when the
    // count differs, a required field is null or a text is longer than its field.
    void Append(std::vector<Value> row);
    std::size_t recordCount() const { return rows_.size(); }

    const std::string& sql() const override { return sql_; }
    int paramCount() const override { return 0; }
    void setParam(int index, const Value&) override;
    void open() override;
    void close() override { active_ = false; }
    bool active() const override { return active_; }
    bool eof() const override { return !active_ || current_ >= rows_.size(); }
    void next() override;
    int fieldCount() const override { return static_cast<int>(fields_.size()); }
    std::string fieldName(int index) const override;
    using Dataset::value;
    Value value(int index) const override;
    std::int64_t execute() override;

private:
    std::vector<FieldDef> fields_;
    std::vector<std::vector<Value>> rows_;
    std::string sql_;
    std::size_t current_ = 0;
    bool active_ = false;
};

} // namespace quiral::db
