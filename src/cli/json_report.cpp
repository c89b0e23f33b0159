#include "cli/json_report.h"

#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "reconcile/result_text.h"
#include "reconcile/total_fields.h"

namespace quiral::cli {
namespace {

using nlohmann::json;
using reconcile::LogLine;

json dateTimeJson(const DateTime& value) { return value.empty() ? json(nullptr) : json(value.toIsoString()); }

json optionalAmount(const std::optional<Money>& value) { return value ? json(decimalText(*value)) : json(nullptr); }

const char* logKind(LogLine::Kind kind) {
    using Kind = LogLine::Kind;
    switch (kind) {
    case Kind::FileRejected: return "file_rejected";
    case Kind::FileFailed: return "file_failed";
    case Kind::FileWithoutDocument: return "file_without_document";
    case Kind::LookupDifference: return "lookup_difference";
    case Kind::LookupSeparator: return "lookup_separator";
    case Kind::LedgerHeading: return "ledger_heading";
    case Kind::SaleWithoutXml: return "sale_without_xml";
    case Kind::Blank: return "blank";
    case Kind::LedgerDifference: return "ledger_difference";
    case Kind::TerminalCount: return "terminal_count";
    case Kind::TerminalTotal: return "terminal_total";
    case Kind::Cancelled: return "cancelled";
    case Kind::DocumentCancelled: return "document_cancelled";
    case Kind::Contingency: return "contingency";
    case Kind::ContingencyExplains: return "contingency_explains";
    case Kind::DocumentNotAuthentic: return "document_not_authentic";
    }
    return "other";
}

json logJson(const std::vector<LogLine>& lines, const std::vector<reconcile::SummaryRow>& summary,
             const FormatSettings& fs) {
    json out = json::array();
    for (const auto& line : lines) {
        json entry = {{"kind", logKind(line.kind)}, {"text", reconcile::logLineText(line, fs)}};
        if (!line.fileName.empty()) entry["file"] = line.fileName;
        if (line.summaryIndex >= 0 && static_cast<std::size_t>(line.summaryIndex) < summary.size())
            entry["access_key"] = summary[static_cast<std::size_t>(line.summaryIndex)].chNFe;
        switch (line.kind) {
        case LogLine::Kind::LookupDifference:
            entry["xml_total"] = decimalText(line.xml);
            entry["database_total"] = decimalText(line.db);
            entry["difference"] = decimalText(line.difference);
            break;
        case LogLine::Kind::SaleWithoutXml:
            entry["sale_number"] = line.text;
            entry["database_total"] = decimalText(line.db);
            break;
        case LogLine::Kind::LedgerDifference:
            entry["xml_total"] = decimalText(line.xml);
            entry["ledger_total"] = decimalText(line.db);
            entry["difference"] = decimalText(line.difference);
            break;
        case LogLine::Kind::TerminalCount: entry["count"] = line.count; break;
        case LogLine::Kind::TerminalTotal: entry["database_total"] = decimalText(line.db); break;
        default: break;
        }
        out.push_back(std::move(entry));
    }
    return out;
}

json summaryRowJson(const reconcile::SummaryRow& row, const reconcile::LookupResult* lookup) {
    json out = {
        {"access_key", row.chNFe},
        {"number", row.nNF},
        {"series", row.serie},
        {"issued_at", dateTimeJson(row.dhEmi)},
        {"authorised_at", dateTimeJson(row.dhRecbto)},
        {"products_total", decimalText(row.vProd)},
        {"discount", decimalText(row.vDesc)},
        {"invoice_total", decimalText(row.vNF)},
        {"has_cfop_5102", row.has5102},
        {"value_5102", decimalText(row.value5102)},
        {"has_cfop_5405", row.has5405},
        {"value_5405", decimalText(row.value5405)},
        {"emitter_cnpj", row.emitterCnpj},
    };
    if (lookup)
        out["lookup"] = {{"agrees", lookup->agrees},
                         {"sale_total", decimalText(lookup->saleTotal)},
                         {"difference", decimalText(lookup->difference)}};
    return out;
}

json summaryJson(const std::vector<reconcile::SummaryRow>& rows, const std::vector<reconcile::LookupResult>* lookups) {
    json out = json::array();
    for (std::size_t i = 0; i < rows.size(); ++i)
        out.push_back(summaryRowJson(rows[i], lookups && i < lookups->size() ? &(*lookups)[i] : nullptr));
    return out;
}

json ledgerJson(const std::vector<reconcile::LedgerRow>& rows, const std::vector<reconcile::SummaryRow>& summary) {
    json out = json::array();
    for (const auto& row : rows) {
        const bool found = row.summaryIndex >= 0 && static_cast<std::size_t>(row.summaryIndex) < summary.size();
        const reconcile::SummaryRow* document = found ? &summary[static_cast<std::size_t>(row.summaryIndex)] : nullptr;
        json entry = {
            {"sale_number", row.sale.number ? json(*row.sale.number) : json(nullptr)},
            {"authorised_at", dateTimeJson(row.sale.authorised)},
            {"sale_total", decimalText(row.sale.vTotal)},
            {"has_cfop_5102", row.has5102},
            {"value_5102", optionalAmount(row.shown5102())},
            {"has_cfop_5405", row.has5405},
            {"value_5405", optionalAmount(row.shown5405())},
            {"discount", decimalText(row.discount)},
            {"discount_share", decimalText(row.discountShare)},
            {"products_total", decimalText(row.total())},
            {"access_key", document ? json(document->chNFe) : json(nullptr)},
            {"xml_number", document ? json(document->nNF) : json(nullptr)},
            {"xml_invoice_total", document ? json(decimalText(document->vNF)) : json(nullptr)},
            {"differs", row.differs},
            {"discount_difference", row.differs ? json(decimalText(row.discountDifference)) : json(nullptr)},
        };
        out.push_back(std::move(entry));
    }
    return out;
}

json totalsJson(const reconcile::ReconciliationTotals& totals, bool compared, bool folderOnly) {
    json out = json::object();
    for (const auto& field : reconcile::kTotalFields) {
        if (folderOnly && field.source != reconcile::TotalSource::FolderLoad) continue;
        const bool reached = compared || field.source == reconcile::TotalSource::FolderLoad;
        const reconcile::TotalValue value =
            reconcile::totalValue(field, reached ? totals : reconcile::ReconciliationTotals{});
        if (const auto* count = std::get_if<std::int64_t>(&value)) out[std::string(field.jsonKey)] = *count;
        else out[std::string(field.jsonKey)] = decimalText(std::get<Money>(value));
    }
    return out;
}

json findingsJson(const reconcile::MonthCloseFindings& f) {
    json cancelled = json::array();
    for (const auto& doc : f.cancellations.cancelled)
        cancelled.push_back({{"access_key", doc.key},
                             {"number", doc.number},
                             {"invoice_total", decimalText(doc.total)},
                             {"event_type", doc.tpEvento},
                             {"event_at", dateTimeJson(doc.dhEvento)},
                             {"protocol", doc.nProt},
                             {"substitute_access_key", doc.chNFeRef.empty() ? json(nullptr) : json(doc.chNFeRef)}});
    json numbering = json::array();
    for (const auto& series : f.gaps) {
        json gaps = json::array();
        for (const auto& gap : series.gaps)
            gaps.push_back({{"first", gap.first},
                            {"last", gap.last},
                            {"count", gap.count()},
                            {"voided", gap.kind == month_close::GapKind::Voided}});
        numbering.push_back({{"series", series.series},
                             {"lowest", series.lowest},
                             {"highest", series.highest},
                             {"gaps", std::move(gaps)},
                             {"voided_but_used", series.voidedButUsed}});
    }
    json contingency = json::array();
    for (const auto& note : f.contingency.notes)
        contingency.push_back({{"access_key", note.key},
                               {"number", note.number},
                               {"invoice_total", decimalText(note.total)},
                               {"issued_at", dateTimeJson(note.dhEmi)},
                               {"authorised_at", dateTimeJson(note.dhRecbto)},
                               {"crosses_period_end", note.crossesPeriodEnd}});
    return {
        {"cancelled", std::move(cancelled)},
        {"cancelled_keys_without_document", f.cancellations.cancelledKeysWithoutDocument},
        {"xml_total", decimalText(f.cancellations.xmlTotal)},
        {"xml_total_without_cancelled", decimalText(f.cancellations.xmlTotalWithoutCancelled)},
        {"numbering", std::move(numbering)},
        {"contingency", std::move(contingency)},
        {"crossing_period_end_total", decimalText(f.contingency.crossingTotal)},
        {"period_difference", decimalText(f.periodDifference)},
        {"difference_explained_by_contingency", f.differenceExplainedByContingency},
    };
}

const char* verdictCode(nfe::AuthenticityVerdict verdict) {
    using Verdict = nfe::AuthenticityVerdict;
    switch (verdict) {
    case Verdict::Valid: return "valid";
    case Verdict::Altered: return "altered";
    case Verdict::InvalidSignature: return "invalid_signature";
    case Verdict::ProtocolMismatch: return "protocol_mismatch";
    case Verdict::AccessKeyMismatch: return "access_key_mismatch";
    case Verdict::Unsigned: return "unsigned";
    }
    return "other";
}

json rowsAuthenticityJson(const std::vector<reconcile::SummaryRow>& rows) {
    json out = json::array();
    for (const auto& row : rows)
        if (row.authenticity) out.push_back(authenticityJson(*row.authenticity));
    return out;
}

json periodJson(const Date& from, const Date& to) { return {{"from", isoDate(from)}, {"to", isoDate(to)}}; }

json terminalJson(const db::Terminal& t) { return {{"name", t.name}, {"database", t.databaseName}}; }

json reconciliationJson(const reconcile::Reconciliation& r, const FormatSettings& fs) {
    return {
        {"summary", summaryJson(r.summary, &r.lookups)},
        {"ledger", ledgerJson(r.ledger, r.summary)},
        {"totals", totalsJson(r.totals, true, false)},
        {"log", logJson(r.log, r.summary, fs)},
        {"findings", findingsJson(r.monthClose)},
    };
}

} // namespace

std::string decimalText(Money value) {
    const std::int64_t raw = value.raw();
    const std::uint64_t magnitude = raw < 0 ? 0 - static_cast<std::uint64_t>(raw) : static_cast<std::uint64_t>(raw);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%s%llu.%04llu", raw < 0 ? "-" : "",
                  static_cast<unsigned long long>(magnitude / 10000), static_cast<unsigned long long>(magnitude % 10000));
    std::string text = buffer;
    while (text.size() > 2 && text.back() == '0' && text[text.size() - 3] != '.') text.pop_back();
    return text;
}

std::string isoDate(const Date& date) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", date.year, date.month, date.day);
    return buffer;
}

json authenticityJson(const nfe::DocumentAuthenticity& document) {
    const std::string detail = document.detail();
    return {
        {"access_key", document.accessKey},
        {"verdict", verdictCode(document.verdict())},
        {"verdict_text", std::string(nfe::verdictText(document.verdict()))},
        {"detail", detail.empty() ? json(nullptr) : json(detail)},
        {"certificate_outside_validity", document.certificateOutsideValidity},
    };
}

json verifyJson(const std::vector<FileAuthenticity>& files) {
    json entries = json::array();
    int documents = 0, valid = 0;
    for (const auto& file : files)
        for (const auto& document : file.documents) {
            json entry = {{"file", file.name}};
            entry.update(authenticityJson(document));
            entries.push_back(std::move(entry));
            ++documents;
            valid += document.valid();
        }
    return {{"authenticity", std::move(entries)},
            {"documents", documents},
            {"valid", valid},
            {"scope", std::string(nfe::kSignatureScopeNote)}};
}

json folderSummaryJson(const reconcile::FolderLoad& load, const FormatSettings& fs) {
    std::vector<reconcile::SummaryRow> none;
    return {
        {"summary", summaryJson(load.rows, nullptr)},
        {"totals", totalsJson(reconcile::folderTotals(load.totals), false, true)},
        {"log", logJson(reconcile::fileNoteLines(load.notes), none, fs)},
        {"authenticity", rowsAuthenticityJson(load.rows)},
    };
}

json comparisonJson(const reconcile::ComparisonOutcome& outcome, const FormatSettings& fs) {
    using End = reconcile::ComparisonOutcome::End;
    const bool completed = outcome.end == End::Completed;
    const reconcile::Reconciliation& r = outcome.result;
    json out;
    out["completed"] = completed;
    out["message"] = completed ? json(nullptr) : json(outcome.message);
    if (completed) {
        out["terminal"] = terminalJson(r.terminal);
        out["period"] = periodJson(r.from, r.to);
        json body = reconciliationJson(r, fs);
        for (auto& [key, value] : body.items()) out[key] = std::move(value);
        if (outcome.reload) out["totals"] = totalsJson([&] {
                reconcile::ReconciliationTotals t = r.totals;
                t.xml = outcome.reload->totals;
                return t;
            }(), true, false);
        out["authenticity"] = rowsAuthenticityJson(r.summary);
        return out;
    }
    out["terminal"] = nullptr;
    out["period"] = nullptr;
    const std::vector<reconcile::SummaryRow> none;
    const auto& rows = outcome.reload ? outcome.reload->rows : none;
    out["summary"] = summaryJson(rows, nullptr);
    out["ledger"] = json::array();
    out["totals"] = totalsJson(reconcile::folderTotals(outcome.reload ? outcome.reload->totals : reconcile::XmlTotals{}),
                               false, false);
    out["log"] = outcome.reload ? logJson(reconcile::fileNoteLines(outcome.reload->notes), rows, fs) : json::array();
    out["findings"] = nullptr;
    out["authenticity"] = rowsAuthenticityJson(rows);
    return out;
}

json allTerminalsJson(const reconcile::AllTerminalsReconciliation& all, const FormatSettings& fs) {
    json terminals = json::array();
    for (const auto& t : all.terminals) {
        json entry = {{"terminal", terminalJson(t.terminal)}, {"error", t.error ? json(*t.error) : json(nullptr)}};
        json keys = json::array();
        for (std::size_t index : t.documents)
            if (index < all.summary.size()) keys.push_back(all.summary[index].chNFe);
        entry["documents"] = std::move(keys);
        if (!t.error) {
            json body = reconciliationJson(t.result, fs);
            for (auto& [key, value] : body.items()) entry[key] = std::move(value);
        }
        terminals.push_back(std::move(entry));
    }
    json unclaimed = json::array();
    for (std::size_t index : all.unclaimed)
        if (index < all.summary.size()) unclaimed.push_back(summaryRowJson(all.summary[index], nullptr));
    return {
        {"period", periodJson(all.from, all.to)},
        {"terminals", std::move(terminals)},
        {"unclaimed", std::move(unclaimed)},
        {"log", logJson(reconcile::fileNoteLines(all.notes), all.summary, fs)},
    };
}

void printJson(const nlohmann::json& document, std::ostream& out) {
    out << document.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

} // namespace quiral::cli
