#include "reconcile/folder_load.h"

#include "reconcile/nfce_parallel_load.h"
#include "reconcile/xml_folder.h"

namespace quiral::reconcile {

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
                     const CancelToken& cancel, const RowSink* sink) {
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
        });
    cancel.throwIfStopped();
    progress.report(kLoadingStatus, total, total);
    return load;
}

} // namespace

FolderLoad loadFolder(const std::vector<std::filesystem::path>& files, unsigned workers, ProgressSink& progress,
                      const CancelToken& cancel) {
    return loadFiles(files, workers, progress, cancel, nullptr);
}

FolderLoad loadFolder(const std::vector<std::filesystem::path>& files, unsigned workers, ProgressSink& progress,
                      const CancelToken& cancel, const RowSink& sink) {
    return loadFiles(files, workers, progress, cancel, &sink);
}

} // namespace quiral::reconcile
