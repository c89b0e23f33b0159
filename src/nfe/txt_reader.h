#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/date_time.h"
#include "core/money.h"
#include "nfe/txt_layouts.h"

namespace quiral::nfe {

class TNFe;
class DocumentList;

// How a field value of a TXT record is converted.
enum class TipoCampoTXT {
    Texto,      // entity references decoded, blanks trimmed
    TextoBruto, // only the leading blanks removed
    Inteiro,    // only the digits kept
    Decimal,    // "." and "," both act as decimal separator
    Data,       // YYYY-MM-DD
    DataHora,   // YYYY-MM-DDThh:mm:ss, anything after the seconds ignored
    Hora,       // hh:mm:ss
};

// Text for Texto/TextoBruto, int for Inteiro, the parsed number for Decimal, a DateTime
// for the date kinds.
using ValorCampoTXT = std::variant<std::string, int, double, DateTime>;

// Reads an NF-e in the TXT layout (one record a line, fields separated by "|", each record
// identified by its group id) into the document model.
//
// The reader tries a file: CarregarArquivo, then LerTxt. LerTxt returns false for any file
// that is not in this layout (XML included) and then leaves the document untouched.
// Conversion errors raise std::runtime_error "Erro ao ler o campo <TAG>. Conteúdo inválido = <valor>";
// a record that needs a list entry that does not exist (an item record before any H record,
// I25 without I18 ...) and a file without a second line raise std::out_of_range.
class TxtReader {
public:
    // Reads into one document; every record of the file goes into it.
    explicit TxtReader(TNFe& NFe);
    // Reads into the last document of the list (adding one when the list is empty). When the
    // header announces several notes ("NOTAFISCAL|2"), every further A record starts a new
    // document added to the list, so each note of the file gets its own document in file order.
    explicit TxtReader(DocumentList& Notas);

    TxtReader(const TxtReader&) = delete;
    TxtReader& operator=(const TxtReader&) = delete;

    // False when the file does not exist. Otherwise loads its lines as CarregarBytes does.
    // A file that exists but cannot be read raises std::runtime_error.
    bool CarregarArquivo(const std::string& CaminhoArquivo);
    // Loads the lines of file bytes already in memory: a byte-order mark selects UTF-8 or
    // UTF-16, without one the bytes are Windows-1252; lines end at CR, LF or CR LF. Bytes whose
    // first line is not a TXT-layout header (an XML file) are not decoded at all: no line is
    // kept and LerTxt refuses them, as it would on their first line.
    void CarregarBytes(std::string_view Bytes);
    // Loads lines from text already decoded to UTF-8 (the same line splitting).
    void CarregarTexto(std::string_view Texto);

    // Checks the format, selects the layout of the file's version and reads every record.
    // False, with the document untouched, when the file is not a TXT-layout NF-e. In a file
    // of several notes, a further A record of an unknown version raises std::runtime_error.
    // Records that share a tax group (O07/O10/O11, Q.., R.., S.., T..) leave alone the fields
    // their own layout line does not carry, so a later record does not wipe an earlier value.
    bool LerTxt();

    // Reads one prepared record line ("§" + line + "|") into the document.
    void LerRegistro(const std::string& Registro);

    // The value of field TAG of the current record, converted by Tipo.
    ValorCampoTXT LerCampo(TipoCampoTXT Tipo, std::string_view TAG) const;

    // Typed forms of LerCampo.
    std::string LerTexto(std::string_view TAG) const;
    std::string LerTextoBruto(std::string_view TAG) const;
    int LerInteiro(std::string_view TAG) const;
    Money LerDecimal(std::string_view TAG) const;
    double LerReal(std::string_view TAG) const;
    DateTime LerData(std::string_view TAG) const;
    DateTime LerDataHora(std::string_view TAG) const;
    DateTime LerHora(std::string_view TAG) const;

    // Whether the layout names field TAG for the current record (in the form it is written in).
    bool TemCampo(std::string_view TAG) const;
    // The layout version of the note being read (4.0 for "4.00").
    double Versao() const { return Versao_; }

    TNFe& NFe() const { return *NFe_; }
    const std::vector<std::string>& ConteudoArquivo() const { return ConteudoArquivo_; }
    const std::vector<std::string>& LayoutArquivoTXT() const { return LayoutArquivoTXT_; }
    const std::string& Registro() const { return Registro_; }
    const std::string& ID() const { return ID_; }

private:
    // The raw text of field TAG of the current record, leading blanks removed.
    std::string_view ValorBruto(std::string_view TAG) const;
    void SelecionarLayout(std::string_view versao);
    void IniciarNota(std::string_view linhaA, bool novaNota);

    TNFe* NFe_;
    // Gives the document of the next note of a file that announces several; empty when the
    // reader was built on a single document.
    std::function<TNFe&()> ProximaNota_;

    std::vector<std::string> ConteudoArquivo_;
    std::vector<std::string> LayoutArquivoTXT_;
    IndiceLayoutTXT Indice_;
    std::string Registro_;
    std::string ID_;
    // The id whose layout line names the fields of the current record: ID_, or the form of
    // a record that the tax reform changed ("B#27" ...).
    std::string IdLayout_;
    // The fields of the current record: [0] is "§" + id, [n] the n-th field.
    std::vector<std::string_view> Campos_;
    double Versao_ = 0;
};

} // namespace quiral::nfe
