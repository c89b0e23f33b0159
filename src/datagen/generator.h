#pragma once

// Generates a folder of processed NFC-e XML files and the matching point-of-sale database,
// with chosen numbers of planted differences, and tells what it planted.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/date_time.h"
#include "core/money.h"
#include "db/firebird.h"
#include "datagen/sale.h"

namespace quiral::datagen {

enum class Planted {
    Agreeing,            // sale and document agree
    WithoutXml,          // sale, no document in the folder
    XmlWithoutSale,      // document, no sale in the database
    TotalDifference,     // document total one cent above or below the sale's
    SplitDifference,     // one item under the other CFOP (5102/5405) in the document; same total
    DiscountDifference,  // the document gives a discount the sale does not record; same total
    OtherCfop,           // one item under CFOP 5101 on both sides (outside the 5102/5405 split)
    Cancelled,           // sale cancelled (cancelada_ven = 1 or nfce_cancelada = 'S'); document kept
    Offline,             // sale issued offline (offline = 1); document kept
    Unauthorised,        // sale without protocol (NFCE_PROTOCOLO null); no document
    OutOfPeriod,         // authorised the day after the period; document kept
    // Month-close cases.
    CancelledWithEvent,  // sale cancelled (nfce_cancelada = 'S'); document and its cancellation event kept
    NumberSkipped,       // no sale, no document, nothing else: a gap in the numbering
    NumberVoided,        // no sale, no document; a voiding file (procInutNFe) covers the number
    ContingencyNextDay,  // issued offline (tpEmis 9) and authorised the next day, inside the period
    ContingencyAcrossEnd,  // issued offline on the period's last day, authorised the day after it
};
inline constexpr int kPlantedKinds = 16;
std::string_view plantedName(Planted kind);

struct GeneratorOptions {
    std::uint64_t seed = 1;
    int sales = 100;                 // numbers used (sales and documents together)
    Date from{2024, 3, 1};
    Date to{2024, 3, 31};
    std::int64_t firstNumber = 1001;
    int series = 1;
    std::optional<Emitter> emitter;  // default: emitterForSeed(seed)
    int itemsPerSale = 8;
    // How many numbers of each kind (index: Planted); the rest agree.
    std::array<int, kPlantedKinds> counts{};
    std::filesystem::path xmlFolder;  // created when missing; empty: no files
    std::string posDatabase;          // empty: no database
    bool createPosDatabase = true;    // create it from the schema (it must not exist), or add to it
    db::Credentials credentials;

    void setCount(Planted kind, int count) { counts[static_cast<int>(kind)] = count; }
    // Counts from percentages of `sales` (rounded down, at least 1 when the share is above 0).
    void setShare(Planted kind, double percent);
};

// The emitter of a seed's documents: a valid CNPJ and a company name.
Emitter emitterForSeed(std::uint64_t seed);

struct ManifestEntry {
    std::int64_t number = 0;
    Planted kind = Planted::Agreeing;
    bool hasXml = false;
    bool hasSale = false;
    bool inLedger = false;       // a sale of the period that the ledger walk lists
    Money saleTotal;             // total_ven
    Money xmlTotal;              // vNF
    Money ledgerValue;           // the sale's 5102 and 5405 values together (the ledger's column 7)
    bool ledgerDiffers = false;  // split, discount or total differ between sale and document
    std::string file;            // the XML file name, when there is one
    std::string extraFile;       // the event or voiding file planted with the number
    std::string key;             // the document's access key, when there is one
};

struct Manifest {
    Emitter emitter;
    Date from, to;
    std::vector<ManifestEntry> entries;  // by number

    std::vector<std::int64_t> numbers(Planted kind) const;
    // What a comparison of the whole folder against the database over the period reports:
    std::vector<std::int64_t> lookupDifferences() const;  // documents marked "DIF"
    std::vector<std::int64_t> ledgerNumbers() const;      // sales of the ledger walk
    std::vector<std::int64_t> ledgerDifferences() const;  // sales marked "<- DIF"
    std::vector<std::int64_t> salesWithoutXml() const;    // "XML não encontrado" lines
    int xmlDocuments() const;
    Money ledgerTotal() const;       // column 7 of the matched sales
    Money matchedXmlTotal() const;   // XML totals of the matched sales
    Money periodTotal() const;       // total_ven of the sales of the period
    Money xmlTotal() const;          // vNF of every document of the folder

    // A readable listing: one "key=value" line per fact, then one line per number.
    std::string text() const;
};

// Writes what the options ask for and returns the manifest. Throws std::runtime_error
// (Firebird errors as db::FirebirdError) when a file or the database cannot be written.
Manifest generate(const GeneratorOptions& options);

// A sale of the generator's catalogue, as `generate` plans it (for tests that build their own
// cases): `itemCount` items, no discount, authorised at `when`.
Sale catalogueSale(std::uint64_t seed, std::int64_t number, const DateTime& when, int itemCount,
                   const Emitter& emitter);

// Fills the access key of a sale from its emitter, date, series and number; tpEmis 9 marks a
// document issued offline.
void assignAccessKey(Sale& sale, const Emitter& emitter, int emissionType = 1);

// Writes the document's XML file into `folder`; returns its path.
std::filesystem::path writeDocument(const std::filesystem::path& folder, const Document& document,
                                    const Emitter& emitter);

} // namespace quiral::datagen
