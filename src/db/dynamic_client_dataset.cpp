/*
 * Implements the name lookup shared by every Dataset, and an in-memory dataset that keeps its
 * field definitions and rows in two vectors. Fields must be declared before the first row, because
 * AddField refuses once rows exist, and Append checks each row against those definitions. open
 * stands on row 0 and next walks forward until eof. This dataset has no parameters and runs no
 * commands, so setParam and execute only throw.
 */
#include "db/dynamic_client_dataset.h"

#include <stdexcept>

#include "db/sql_parameters.h"

namespace quiral::db {
namespace {

// Characters of a UTF-8 text (bytes that do not continue a sequence).
std::size_t characters(const std::string& text) {
    // Counts the bytes whose top two bits are not 10, which is one per UTF-8 sequence; "AÇÃ" is 5
    // bytes and counts 3.
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

} // namespace

// Linear search over the columns by fieldName; the first one sameName accepts wins, and no match
// throws std::out_of_range.
Value Dataset::value(std::string_view name) const {
    for (int i = 0; i < fieldCount(); ++i)
        if (sameName(fieldName(i), name)) return value(i);
    throw std::out_of_range("Campo não encontrado: " + std::string(name));
}

TDynamicClientDataSet& TDynamicClientDataSet::AddField(const std::string& FieldName, FieldType DataType, int Size,
                                                       bool Required) {
    // Names are checked before the rows, so an empty or repeated name is reported even when rows
    // already exist.
    if (FieldName.empty()) throw std::invalid_argument("Nome de campo vazio");
    for (const FieldDef& f : fields_)
        if (sameName(f.name, FieldName)) throw std::invalid_argument("Campo repetido: " + FieldName);
    // A field added after rows exist would leave every stored row one value short of fields_.
    if (!rows_.empty()) throw std::invalid_argument("O conjunto de dados já tem registros: " + FieldName);
    fields_.push_back(FieldDef{FieldName, DataType, Size, Required});
    return *this;
}

void TDynamicClientDataSet::Append(std::vector<Value> row) {
    if (row.size() != fields_.size())
        throw std::invalid_argument("Número de valores diferente do número de campos");
    for (std::size_t i = 0; i < row.size(); ++i) {
        const FieldDef& f = fields_[i];
        if (f.required && isNull(row[i])) throw std::invalid_argument("Campo obrigatório sem valor: " + f.name);
        // The limit counts characters, not bytes, and applies only to string values in Text fields
        // with a size above 0. With size 3, "AÇÃ" (5 bytes) passes.
        if (f.type == FieldType::Text && f.size > 0 && std::holds_alternative<std::string>(row[i]) &&
            characters(std::get<std::string>(row[i])) > static_cast<std::size_t>(f.size))
            throw std::invalid_argument("Texto longo demais para o campo " + f.name);
    }
    rows_.push_back(std::move(row));
}

// paramCount is 0, so every index is past the last parameter.
void TDynamicClientDataSet::setParam(int index, const Value&) {
    throw std::out_of_range("Índice de parâmetro fora do intervalo: " + std::to_string(index));
}

// Opening again rewinds to the first row. With no rows, eof is true at once.
void TDynamicClientDataSet::open() {
    active_ = true;
    current_ = 0;
}

void TDynamicClientDataSet::next() {
    // At eof the position stays put, so current_ never goes past rows_.size().
    if (!eof()) ++current_;
}

std::string TDynamicClientDataSet::fieldName(int index) const {
    if (index < 0 || index >= fieldCount()) throw std::out_of_range("Campo fora do intervalo: " + std::to_string(index));
    return fields_[static_cast<std::size_t>(index)].name;
}

Value TDynamicClientDataSet::value(int index) const {
    // Called only for its range check, which throws std::out_of_range for a bad index before eof
    // is looked at, even on a closed dataset.
    fieldName(index);
    // A closed dataset or a position past the last row yields a default-constructed Value.
    if (eof()) return {};
    return rows_[current_][static_cast<std::size_t>(index)];
}

std::int64_t TDynamicClientDataSet::execute() {
    throw std::logic_error("Um conjunto de dados em memória não executa comandos");
}

} // namespace quiral::db
