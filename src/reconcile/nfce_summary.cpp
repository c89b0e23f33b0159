#include "reconcile/nfce_summary.h"

#include <exception>

#include "core/text_helpers.h"
#include "nfe/txt_reader.h"

namespace quiral::reconcile {
namespace {

constexpr int kAmountWidth = 12;

std::string amountCell(Money value, const FormatSettings& fs) {
    return AlinharDireita(formatFloat("###0.00", value, fs), kAmountWidth, ' ');
}

// An item's value, vProd - vDesc, as its "###0.00" text read back: rounded to cents.
Money itemValue(const nfe::TProd& prod, const FormatSettings& fs) {
    Money value = prod.vProd - prod.vDesc;
    if (auto readBack = parseAmount(formatFloat("###0.00", value, fs), fs)) return *readBack;
    return value.roundedTo(2);
}

// True when the TXT-layout reader took the file; the documents it read are then in `notas`.
bool readAsTxtLayout(nfe::DocumentList& notas, const std::filesystem::path& file) {
    notas.Clear();
    notas.Add();
    nfe::TxtReader reader(notas);
    return reader.CarregarArquivo(file.string()) && reader.LerTxt();
}

} // namespace

DocumentSummary summariseDocument(const nfe::TNFe& nfe, const FormatSettings& fs) {
    DocumentSummary summary;
    summary.emitterName = nfe.emit.xNome;
    summary.emitterCnpj = nfe.emit.CNPJCPF;

    auto& cells = summary.cells;
    cells[0] = formatShortDate(nfe.procNFe.dhRecbto.date(), fs);
    cells[1] = FormatarZeros(9, 0, static_cast<std::int64_t>(nfe.ide.nNF), fs);
    cells[2] = amountCell(nfe.total.ICMSTot.vProd, fs);
    cells[3] = amountCell(nfe.total.ICMSTot.vDesc, fs);
    cells[4] = amountCell(nfe.total.ICMSTot.vNF, fs);
    cells[5] = nfe.procNFe.chNFe;

    for (const auto& item : nfe.det) {
        const auto& prod = item.prod;
        if (prod.CFOP == "5102") {
            cells[9] = "5102";
            summary.value5102 += itemValue(prod, fs);
        }
        if (prod.CFOP == "5405") {
            cells[11] = "5405";
            summary.value5405 += itemValue(prod, fs);
        }
    }
    if (summary.value5102 > Money()) cells[10] = formatFloat("#,##0.00", summary.value5102, fs);
    else summary.value5102 = Money();
    if (summary.value5405 > Money()) cells[12] = formatFloat("#,##0.00", summary.value5405, fs);
    else summary.value5405 = Money();

    summary.vDesc = nfe.total.ICMSTot.vDesc;
    summary.vNF = nfe.total.ICMSTot.vNF;
    return summary;
}

FileSummary summariseFile(nfe::DocumentList& notas, const std::filesystem::path& file,
                          const FormatSettings& fs) {
    FileSummary result;
    try {
        if (!readAsTxtLayout(notas, file)) {
            notas.Clear();
            try {
                notas.LoadFromFile(file.string(), false);
            } catch (const std::exception& e) {
                result.outcome = FileSummary::Outcome::Rejected;
                result.error = e.what();
            } catch (...) {
                result.outcome = FileSummary::Outcome::Rejected;
                result.error = "erro desconhecido";
            }
            if (result.outcome == FileSummary::Outcome::Rejected) {
                notas.Clear();
                return result;
            }
        }
        result.documents.reserve(static_cast<std::size_t>(notas.Count()));
        for (int i = 0; i < notas.Count(); ++i) result.documents.push_back(summariseDocument(notas[i].NFe, fs));
    } catch (const std::exception& e) {
        result.outcome = FileSummary::Outcome::Failed;
        result.documents.clear();
        result.error = e.what();
    } catch (...) {
        result.outcome = FileSummary::Outcome::Failed;
        result.documents.clear();
        result.error = "erro desconhecido";
    }
    notas.Clear();
    return result;
}

} // namespace quiral::reconcile
