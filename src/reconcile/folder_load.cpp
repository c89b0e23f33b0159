#include "reconcile/folder_load.h"

#include <exception>
#include <memory>

#include "reconcile/nfce_parallel_load.h"
#include "reconcile/xml_folder.h"

namespace quiral::reconcile {
namespace {

// One checker for the process: the certificates it has read serve every later load.
const nfe::AuthenticityChecker* sharedChecker() {
    static const std::unique_ptr<nfe::AuthenticityChecker> checker = []() -> std::unique_ptr<nfe::AuthenticityChecker> {
        try {
            return std::make_unique<nfe::AuthenticityChecker>();
        } catch (const std::exception&) {
            return nullptr;  // the library could not start: the rows carry no verdict
        }
    }();
    return checker.get();
}

} // namespace

std::string authenticityText(const nfe::DocumentAuthenticity& authenticity) {
    std::string text(nfe::verdictText(authenticity.verdict()));
    if (const std::string detail = authenticity.detail(); !detail.empty()) text += " (" + detail + ")";
    return text;
}

AuthenticityCount countAuthenticity(const std::vector<SummaryRow>& rows) {
    AuthenticityCount count;
    for (const auto& row : rows) {
        if (!row.authenticity) continue;
        ++count.checked;
        count.valid += row.authenticity->valid();
    }
    return count;
}

void addFileSummary(FolderLoad& load, const std::filesystem::path& file, FileSummary&& summary, const RowSink* sink) {
    switch (summary.outcome) {
    case FileSummary::Outcome::Rejected:
    case FileSummary::Outcome::Failed:
        load.notes.push_back(FileNote{summary.outcome == FileSummary::Outcome::Rejected ? FileNote::Kind::Rejected
                                                                                     : FileNote::Kind::Failed,
                                      displayFromPath(file.filename()),
                                      std::move(summary.error)});
        return;
    case FileSummary::Outcome::Read:
        if (summary.event) {
            load.events.push_back(std::move(*summary.event));
            return;
        }
        if (summary.voiding) {
            load.voidings.push_back(std::move(*summary.voiding));
            return;
        }
        // Noted so that every file of a load is accounted for; no box, unlike a rejected file.
        if (summary.rows.empty())
            load.notes.push_back(FileNote{FileNote::Kind::NoDocument, displayFromPath(file.filename()), {}});
        break;
    }
    for (auto& row : summary.rows) {
        if (row.authenticity && !row.authenticity->valid())
            load.notes.push_back(FileNote{FileNote::Kind::NotAuthentic, displayFromPath(file.filename()),
                                          authenticityText(*row.authenticity)});
        load.totals.documents += 1;
        load.totals.discount += row.vDesc;
        load.totals.invoice += row.vNF;
        load.totals.total5102 += row.value5102;
        load.totals.total5405 += row.value5405;
        if (sink) {
            (*sink)(std::move(row));
            continue;
        }
        // The texts a row keeps are made again here: made by a worker, among the file buffers it
        // reads and lets go, they would pin that memory for as long as the load is kept.
        row.chNFe = std::string(row.chNFe);
        row.emitterName = std::string(row.emitterName);
        row.emitterCnpj = std::string(row.emitterCnpj);
        load.rows.push_back(std::move(row));
    }
}

namespace {

FolderLoad loadFiles(const std::vector<std::filesystem::path>& files, unsigned workers, ProgressSink& progress,
                     const CancelToken& cancel, const RowSink* sink, AuthenticityChecks checks) {
    FolderLoad load;
    if (!sink) load.rows.reserve(files.size());  // one row a file, mostly: no copies of a growing list
    const int total = static_cast<int>(files.size());
    cancel.throwIfStopped();
    progress.report(kLoadingStatus, 0, total);
    summariseFilesInOrder(
        files, workers == 0 ? defaultLoadWorkers() : workers,
        [&](std::size_t index, FileSummary&& summary) { addFileSummary(load, files[index], std::move(summary), sink); },
        [&](std::size_t done) {
            cancel.throwIfStopped();
            progress.report(kLoadingStatus, static_cast<int>(done), total);
        },
        checks == AuthenticityChecks::On ? sharedChecker() : nullptr);
    cancel.throwIfStopped();
    progress.report(kLoadingStatus, total, total);
    return load;
}

} // namespace

FolderLoad loadFolder(const std::vector<std::filesystem::path>& files, unsigned workers, ProgressSink& progress,
                      const CancelToken& cancel, AuthenticityChecks checks) {
    return loadFiles(files, workers, progress, cancel, nullptr, checks);
}

FolderLoad loadFolder(const std::vector<std::filesystem::path>& files, unsigned workers, ProgressSink& progress,
                      const CancelToken& cancel, const RowSink& sink, AuthenticityChecks checks) {
    return loadFiles(files, workers, progress, cancel, &sink, checks);
}

} // namespace quiral::reconcile
