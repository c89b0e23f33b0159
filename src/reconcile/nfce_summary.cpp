#include "reconcile/nfce_summary.h"

#include <exception>
#include <optional>
#include <string>

#include "nfe/field_selection.h"
#include "nfe/file_bytes.h"
#include "nfe/nfe_file_loader.h"
#include "nfe/txt_reader.h"

namespace quiral::reconcile {

std::optional<std::int64_t> SummaryRow::lookupNumber() const {
    if (nNF < 0) return std::nullopt;
    return std::int64_t{nNF} % 1'000'000'000;
}

Money itemValue(Money vProd, Money vDesc) { return (vProd - vDesc).roundedTo(2); }

namespace {

// The fields summariseDocument takes, and cMunFG, a field whose bad value fails a document.
// Every other field is left unread; dates are always read, as a bad one fails a document too.
const nfe::FieldSelection& summaryFields() {
    static const nfe::FieldSelection fields{
        {"nNF", "serie", "chNFe", "vProd", "vDesc", "vNF", "xNome", "CNPJ", "CPF", "CFOP", "cMunFG"},
        nfe::FieldSelection::Taxes::Skipped};
    return fields;
}

// Loads `file` into `documents`, reading it once. The TXT-layout reader gets only bytes whose first
// line is its header, which is all it ever accepts; its errors, and those of reading the file,
// are not a rejection by the XML reader and go to the caller. The XML reader's errors become
// Rejected in `result`.
void loadFile(nfe::DocumentList& documents, const std::filesystem::path& file, FileSummary& result,
              const nfe::AuthenticityChecker* checker, std::vector<nfe::DocumentAuthenticity>& checked,
              nfe::FolderFiles& folder) {
    const std::string& path = file.native();
    auto readAsXml = [&](auto&& load) {
        documents.clear();
        try {
            load();
        } catch (const std::exception& e) {
            result.outcome = FileSummary::Outcome::Rejected;
            result.error = e.what();
        } catch (...) {
            result.outcome = FileSummary::Outcome::Rejected;
            result.error = "erro desconhecido";
        }
    };
    const std::optional<std::string_view> read = folder.readRegular(path);
    if (!read) {
        // Missing, a folder ...: what the XML reader says of the path.
        readAsXml([&] { documents.loadFile(path, false); });
        return;
    }
    const std::string_view bytes = *read;
    // Event and voiding files are not documents: they are read as what they are, and their
    // errors are not a rejection by the XML reader.
    documents.clear();
    switch (nfe::classifyFiscalFile(bytes)) {
    case nfe::FiscalFileKind::Event: result.event = nfe::readFiscalEvent(bytes); return;
    case nfe::FiscalFileKind::Voiding: result.voiding = nfe::readNumberVoiding(bytes); return;
    case nfe::FiscalFileKind::Document:
    case nfe::FiscalFileKind::Other: break;
    }
    if (checker) checked = checker->checkBytes(bytes);
    if (nfe::nfeFileFormat(bytes) == nfe::NfeFileFormat::Txt) {
        documents.clear();
        nfe::TxtReader reader(documents);
        reader.loadBytes(bytes);
        if (reader.read()) return;
    }
    readAsXml([&] {
        struct Restore {
            nfe::DocumentList& list;
            const nfe::FieldSelection* before;
            ~Restore() { list.fieldsToRead = before; }
        } restore{documents, documents.fieldsToRead};
        documents.fieldsToRead = &summaryFields();
        documents.loadBytes(bytes, false);
    });
}

} // namespace

SummaryRow summariseDocument(const nfe::NFe& nfe) {
    SummaryRow row;
    row.nNF = nfe.ide.nNF;
    row.serie = nfe.ide.serie;
    row.chNFe = nfe.procNFe.chNFe;
    row.dhEmi = nfe.ide.dEmi;
    row.dhRecbto = nfe.procNFe.dhRecbto;
    row.vProd = nfe.total.ICMSTot.vProd;
    row.vDesc = nfe.total.ICMSTot.vDesc;
    row.vNF = nfe.total.ICMSTot.vNF;
    row.emitterName = nfe.emit.xNome;
    row.emitterCnpj = nfe.emit.CNPJCPF;
    for (const auto& item : nfe.det) {
        const auto& prod = item.prod;
        if (prod.CFOP == "5102") {
            row.has5102 = true;
            row.value5102 += itemValue(prod.vProd, prod.vDesc);
        }
        if (prod.CFOP == "5405") {
            row.has5405 = true;
            row.value5405 += itemValue(prod.vProd, prod.vDesc);
        }
    }
    if (row.value5102 <= Money()) row.value5102 = Money();
    if (row.value5405 <= Money()) row.value5405 = Money();
    return row;
}

FileSummary summariseFile(nfe::DocumentList& documents, const std::filesystem::path& file,
                          const nfe::AuthenticityChecker* checker, nfe::FolderFiles* folder) {
    FileSummary result;
    try {
        std::vector<nfe::DocumentAuthenticity> checked;
        // Without the caller's reader, one for this file alone.
        nfe::FolderFiles own;
        loadFile(documents, file, result, checker, checked, folder ? *folder : own);
        if (result.outcome == FileSummary::Outcome::Read) {
            result.rows.reserve(static_cast<std::size_t>(documents.count()));
            for (int i = 0; i < documents.count(); ++i) result.rows.push_back(summariseDocument(documents[i].document));
        }
        if (checker) {
            // The readers and the check walk the same bytes; a document the check did not
            // find (they disagree on the file) is not taken as authentic.
            nfe::DocumentAuthenticity unmatched;
            unmatched.signature = nfe::SignatureStatus::Invalid;
            unmatched.signatureProblem = "o documento não foi localizado na conferência da assinatura";
            for (std::size_t i = 0; i < result.rows.size(); ++i)
                result.rows[i].authenticity = i < checked.size() && checked.size() == result.rows.size()
                                                  ? std::move(checked[i])
                                                  : unmatched;
        }
    } catch (const std::exception& e) {
        result.outcome = FileSummary::Outcome::Failed;
        result.rows.clear();
        result.error = e.what();
    } catch (...) {
        result.outcome = FileSummary::Outcome::Failed;
        result.rows.clear();
        result.error = "erro desconhecido";
    }
    documents.clear();
    return result;
}

} // namespace quiral::reconcile
