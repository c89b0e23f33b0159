/*
 * Builds a reproducible set of test data: a run of consecutive document numbers, each given a
 * planted kind, turned into a catalogue sale and its NFC-e document, then altered on one side so
 * the two disagree as that kind requires. The files (documents, cancellation events, voidings) go
 * to the XML folder and the sales to the point-of-sale database, when those are set. Each number's
 * expected facts go into a Manifest, whose query methods derive what a comparison of folder and
 * database should report. Apart from the emitter and each sale's own items, every draw comes from
 * one Random seeded with options.seed, so reordering its calls changes the data a seed yields.
 */
#include "datagen/generator.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "core/format_settings.h"
#include "core/text_helpers.h"
#include "datagen/access_key.h"
#include "datagen/catalogue.h"
#include "datagen/fiscal_event_writer.h"
#include "datagen/nfce_xml_writer.h"
#include "datagen/pos_database_writer.h"
#include "datagen/random.h"

namespace quiral::datagen {
namespace {

constexpr int kFirstSecond = 7 * 3600;   // the shop opens at 07:00
constexpr int kOpenSeconds = 15 * 3600;  // and closes at 22:00

// Splits a second of the day into hours, minutes and seconds; e.g. 25230 gives 07:00:30.
DateTime at(const Date& day, int secondOfDay) {
    return DateTime::encode(day, {secondOfDay / 3600, secondOfDay / 60 % 60, secondOfDay % 60, 0});
}

DateTime plusSeconds(const DateTime& value, int seconds) {
    return value.plus(std::chrono::seconds{seconds});
}

// Copies the product's fields; only the quantity is drawn, and the discount is left at its
// default.
SaleItem itemOf(const Product& p, Random& random) {
    SaleItem item;
    item.cfop = p.cfop;
    item.code = p.code;
    item.ean = p.ean;
    item.description = p.description;
    item.ncm = p.ncm;
    item.cest = p.cest;
    item.unit = p.unit;
    item.unitPrice = Money::fromCents(p.priceCents);
    if (item.unit == "KG")
        item.quantity = Money::fromRaw(random.between(150, 2500) * 10);  // 0,150 to 2,500 kg
    else
        item.quantity = Money::fromUnits(random.percent(80) ? 1 : random.between(2, 4));
    return item;
}

// Per-CFOP values of a sale as the ledger query sums them, and of a document as the summary
// computes them; used to tell whether the ledger comparison finds a difference.
struct Split {
    // Only the 5102 and 5405 columns are kept; items under any other CFOP reach the sale's total
    // here only through the document side.
    Money v5102, v5405, discount, total;
};

// Cancelled items are skipped entirely, and total is just the two columns added, so a 5101 item is
// left out of it.
Split saleSplit(const Sale& sale) {
    Split s;
    for (const auto& item : sale.items) {
        if (item.cancelled) continue;
        if (item.cfop == "5102") s.v5102 += item.net();
        if (item.cfop == "5405") s.v5405 += item.net();
        s.discount += item.discount;
    }
    s.total = s.v5102 + s.v5405;
    return s;
}

// Each item's net is rounded to two places before summing, while discount and total come from the
// document's own summaries rather than from the columns.
Split documentSplit(const Document& doc) {
    Split s;
    for (const auto& item : doc.items) {
        const Money net = (item.value - item.discount).roundedTo(2);
        if (item.cfop == "5102") s.v5102 += net;
        if (item.cfop == "5405") s.v5405 += net;
    }
    s.discount = doc.discountTotal();
    s.total = doc.invoiceTotal();
    return s;
}

bool ledgerDiffers(const Sale& sale, const Document& doc) {
    const Split a = saleSplit(sale), b = documentSplit(doc);
    // Negative column sums compare as zero, while discount and total are compared exactly.
    auto shown = [](Money m) { return m > Money() ? m : Money(); };
    return shown(a.v5102) != shown(b.v5102) || shown(a.v5405) != shown(b.v5405) || a.discount != b.discount ||
           a.total != b.total;
}

// Comma-separated with no spaces, e.g. {1003, 1010} gives "1003,1010"; an empty list gives an
// empty string.
std::string joinNumbers(const std::vector<std::int64_t>& numbers) {
    std::string out;
    for (auto n : numbers) {
        if (!out.empty()) out += ',';
        out += std::to_string(n);
    }
    return out;
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    // Binary mode writes the text byte for byte, and trunc replaces an existing file; a failed
    // open or write shows up at the flush and throws with the path.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) throw std::runtime_error("Não foi possível gravar o arquivo: " + path.string());
}

} // namespace

std::string_view plantedName(Planted kind) {
    // Indexed by the enum's value, so the order must follow the Planted declaration exactly.
    static constexpr std::string_view names[kPlantedKinds] = {
        "concorda", "sem_xml", "xml_sem_venda", "dif_total", "dif_cfop", "dif_desconto",
        "outro_cfop", "cancelada", "offline", "sem_protocolo", "fora_periodo", "cancelada_com_evento",
        "numero_pulado", "numero_inutilizado", "contingencia", "contingencia_fim_periodo"};
    return names[static_cast<int>(kind)];
}

void GeneratorOptions::setShare(Planted kind, double percent) {
    // Truncates toward zero: 100 sales at 2.5% gives 2, while 10 sales at 5% gives 0 and is raised
    // to 1; a negative percent yields a count that generate treats as 0.
    int n = static_cast<int>(sales * percent / 100.0);
    if (percent > 0 && n == 0) n = 1;
    setCount(kind, n);
}

Emitter emitterForSeed(std::uint64_t seed) {
    // A separate Random keeps the emitter from consuming draws of the main generator; eight random
    // digits plus branch "0001" get their check digits appended.
    Random random(seed * 7919 + 17);
    Emitter e;
    std::string base = zeroPadded(8, 0, random.between(10000000, 99999999)) + "0001";
    e.cnpj = cnpjWithCheckDigits(base);
    const auto names = companyNames();
    e.name = names[static_cast<std::size_t>(random.between(0, static_cast<std::int64_t>(names.size()) - 1))];
    // Drops the last word of the name; a name without a space stays whole, since rfind then
    // returns npos.
    e.tradeName = e.name.substr(0, e.name.rfind(' '));
    return e;
}

void assignAccessKey(Sale& sale, const Emitter& emitter, int emissionType) {
    AccessKeyParts parts;
    parts.emissionType = emissionType;
    parts.emitted = sale.emitted.date();
    parts.cnpj = emitter.cnpj;
    parts.series = sale.series;
    parts.number = sale.number;
    // Derived from the number so keys repeat for a seed; e.g. 1001 gives (7926919 + 12345678) %
    // 100000000 = 20272597. Must be called again whenever series, emission date or emission type
    // changes, as generate does.
    parts.randomCode = (sale.number * 7919 + 12345678) % 100000000;
    sale.accessKey = accessKey(parts);
}

Sale catalogueSale(std::uint64_t seed, std::int64_t number, const DateTime& when, int itemCount,
                   const Emitter& emitter) {
    // Mixing the number into the seed makes a sale's products and quantities depend only on seed
    // and number, not on how many sales came before.
    Random random(seed ^ (static_cast<std::uint64_t>(number) * 0x9E3779B97F4A7C15ULL));
    const auto products = catalogue();
    Sale sale;
    sale.number = sale.codVen = number;
    sale.authorised = when;
    // Emission falls one to four seconds before authorisation.
    sale.emitted = plusSeconds(when, -static_cast<int>(random.between(1, 4)));
    // E.g. number 1001 gives protocol "131243000001001".
    sale.protocol = "13124" + zeroPadded(10, 0, 3000000000LL + number);
    for (int i = 0; i < itemCount; ++i)
        sale.items.push_back(
            itemOf(products[static_cast<std::size_t>(random.between(0, static_cast<std::int64_t>(products.size()) - 1))],
                   random));
    assignAccessKey(sale, emitter);
    return sale;
}

std::filesystem::path writeDocument(const std::filesystem::path& folder, const Document& document,
                                    const Emitter& emitter) {
    // Overwrites any file of the same name.
    const auto path = folder / nfceFileName(document);
    writeFile(path, renderNfceXml(document, emitter));
    return path;
}

Manifest generate(const GeneratorOptions& options) {
    if (options.sales < 0) throw std::invalid_argument("número de vendas inválido");
    if (options.to < options.from) throw std::invalid_argument("período inválido");
    int planted = 0;
    // Negative counts count as zero here and below; the Agreeing count, if set, is included too.
    for (int c : options.counts) planted += std::max(c, 0);
    if (planted > options.sales)
        throw std::invalid_argument("as diferenças pedidas passam do número de vendas");

    Random random(options.seed);
    Manifest manifest;
    manifest.emitter = options.emitter ? *options.emitter : emitterForSeed(options.seed);
    manifest.from = options.from;
    manifest.to = options.to;

    // Kinds in number order: the documents authorised after the period come last, those
    // issued in it first.
    const auto afterPeriod = [](Planted k) { return k == Planted::OutOfPeriod || k == Planted::ContingencyAcrossEnd; };
    std::vector<Planted> kinds;
    for (int k = 0; k < kPlantedKinds; ++k)
        if (!afterPeriod(static_cast<Planted>(k)))
            kinds.insert(kinds.end(), static_cast<std::size_t>(std::max(options.counts[static_cast<std::size_t>(k)], 0)),
                         static_cast<Planted>(k));
    // Unplanted numbers fill up to options.sales, so the list has exactly sales entries once the
    // after-period kinds are added.
    kinds.insert(kinds.begin(), static_cast<std::size_t>(options.sales - planted), Planted::Agreeing);
    // Fisher–Yates shuffle over the in-period kinds only.
    for (std::size_t i = kinds.size(); i > 1; --i)
        std::swap(kinds[i - 1], kinds[static_cast<std::size_t>(random.between(0, static_cast<std::int64_t>(i) - 1))]);
    int outOfPeriod = 0;
    // Appended after the shuffle, so these take the highest numbers, ContingencyAcrossEnd before
    // OutOfPeriod; e.g. 10 sales with one OutOfPeriod puts it at firstNumber + 9.
    for (Planted k : {Planted::ContingencyAcrossEnd, Planted::OutOfPeriod}) {
        const int count = std::max(options.counts[static_cast<std::size_t>(k)], 0);
        kinds.insert(kinds.end(), static_cast<std::size_t>(count), k);
        outOfPeriod += count;
    }

    if (!options.xmlFolder.empty()) std::filesystem::create_directories(options.xmlFolder);
    std::unique_ptr<PosDatabaseWriter> pos;
    if (!options.posDatabase.empty()) {
        if (options.createPosDatabase)
            createDatabaseFromScript(options.posDatabase, posSchemaScript(), options.credentials);
        pos = std::make_unique<PosDatabaseWriter>(options.posDatabase, options.credentials);
        const auto clients = clientNames();
        // Clients are numbered from 1 and users are 1 and 2, matching the codCli and codUsu draws
        // below.
        for (std::size_t i = 0; i < clients.size(); ++i) pos->addClient(static_cast<std::int64_t>(i) + 1, clients[i]);
        pos->addUser(1, "CAIXA 01");
        pos->addUser(2, "MARIA DAS DORES");
    }

    const long long days = daysBetween(options.from, options.to) + 1;
    const long long inPeriod = static_cast<long long>(kinds.size()) - outOfPeriod;
    // Open seconds over the whole period, days counted inclusively.
    const long long span = days * kOpenSeconds;
    bool cancelFlag = false;
    bool centUp = false;
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const Planted kind = kinds[i];
        const std::int64_t number = options.firstNumber + static_cast<std::int64_t>(i);
        DateTime when;
        if (kind == Planted::OutOfPeriod) {
            // 07:00 on the day after the period, plus i % 3600 seconds.
            when = at(addDays(options.to, 1), kFirstSecond + static_cast<int>(i % 3600));
        } else if (kind == Planted::ContingencyAcrossEnd) {
            // Within the last ten minutes before closing on the period's last day.
            when = at(options.to, kFirstSecond + kOpenSeconds - 600 + static_cast<int>(i % 300));
        } else {
            // In-period kinds fill indices below inPeriod, so times rise with the number and stay
            // inside the period. E.g. 31 days and 100 numbers: span 1674000, step 16740, i = 50
            // starts at 837000, which is day 15 at 14:30 plus up to 16739 random seconds.
            const long long position = inPeriod > 0 ? static_cast<long long>(i) * span / inPeriod : 0;
            const long long step = inPeriod > 0 ? std::max<long long>(span / inPeriod, 1) : 1;
            const long long second = position + random.between(0, step - 1);
            when = at(addDays(options.from, second / kOpenSeconds), kFirstSecond + static_cast<int>(second % kOpenSeconds));
        }
        Sale sale = catalogueSale(options.seed, number, when, std::max(options.itemsPerSale, 1), manifest.emitter);
        // Drawn even without a database, so the sequence of draws does not depend on posDatabase.
        sale.codCli = random.percent(85) ? 1 : random.between(2, static_cast<std::int64_t>(clientNames().size()));
        sale.codUsu = random.between(1, 2);
        if (options.series != 1) {
            sale.series = options.series;
            // The key embeds the series, so it has to be rebuilt.
            assignAccessKey(sale, manifest.emitter);
        }
        if (random.percent(15)) {  // a discount on one item
            auto& item = sale.items[static_cast<std::size_t>(random.between(0, static_cast<std::int64_t>(sale.items.size()) - 1))];
            // Capped one cent below the item's value and never below zero.
            item.discount = std::min(Money::fromCents(random.between(10, 200)), item.value() - Money::fromCents(1));
            if (item.discount < Money()) item.discount = Money();
        }
        if (random.percent(5)) {  // an item cancelled at the till: recorded, not invoiced
            // The copy is appended last, so the OtherCfop step below may act on it and make it an
            // invoiced item again.
            SaleItem cancelled = sale.items.front();
            cancelled.cancelled = true;
            sale.items.push_back(cancelled);
        }
        if (kind == Planted::OtherCfop) {
            sale.items.back().cancelled = false;
            sale.items.back().cfop = "5101";
        }
        if (kind == Planted::TotalDifference || kind == Planted::DiscountDifference) {
            // With quantity 1 and no discount, the later one-cent price change moves the total by
            // exactly one cent, and the planted discount is the only one on the item.
            sale.items.front().quantity = Money::fromUnits(1);
            sale.items.front().discount = Money();
        }

        if (kind == Planted::ContingencyNextDay || kind == Planted::ContingencyAcrossEnd) {
            // Issued offline late in the day, sent when the shop opens the next morning.
            Date day = when.date();
            // Moves a last-day case back one day so its authorisation still falls inside the
            // period; a one-day period keeps the day, and authorisation then lands after it.
            if (kind == Planted::ContingencyNextDay && day == options.to && options.from < options.to)
                day = addDays(day, -1);
            // Emitted between 21:45 and about 21:55, then authorised the next morning from 07:05
            // on.
            sale.emitted = at(day, kFirstSecond + kOpenSeconds - 900 + static_cast<int>(i % 600));
            sale.authorised = at(addDays(day, 1), kFirstSecond + 300 + static_cast<int>(i % 600));
            assignAccessKey(sale, manifest.emitter, 9);
        }
        if (kind == Planted::CancelledWithEvent) sale.nfceCancelled = "S";

        // The document is taken from the sale before the switch, so each case below changes just
        // one side afterwards.
        Document doc = documentOf(sale);
        switch (kind) {
        case Planted::TotalDifference:
            // The database records the first item one cent dearer or cheaper than invoiced.
            sale.items.front().unitPrice += Money::fromCents(centUp ? 1 : -1);
            centUp = !centUp;
            break;
        case Planted::SplitDifference:
            // Flips between the two columns; any other CFOP becomes 5102.
            doc.items.front().cfop = doc.items.front().cfop == "5102" ? "5405" : "5102";
            break;
        case Planted::DiscountDifference: {
            const Money d = Money::fromCents(random.between(100, 300));
            // Price and discount rise by the same amount, so the document's net and total stay
            // unchanged.
            doc.items.front().unitPrice += d;
            doc.items.front().value += d;
            doc.items.front().discount += d;
            break;
        }
        case Planted::Cancelled:
            // Alternates the two cancellation flags, the first Cancelled number getting
            // cancelledSale.
            if (cancelFlag) sale.nfceCancelled = "S";
            else sale.cancelledSale = 1;
            cancelFlag = !cancelFlag;
            break;
        case Planted::Offline: sale.offline = 1; break;
        case Planted::Unauthorised: sale.protocol.reset(); break;
        default: break;
        }

        ManifestEntry entry;
        entry.number = number;
        entry.kind = kind;
        // Skipped and voided numbers leave no sale and no document at all.
        const bool unused = kind == Planted::NumberSkipped || kind == Planted::NumberVoided;
        entry.hasXml = kind != Planted::WithoutXml && kind != Planted::Unauthorised && !unused;
        entry.hasSale = kind != Planted::XmlWithoutSale && !unused;
        entry.inLedger = entry.hasSale && kind != Planted::Cancelled && kind != Planted::Offline &&
                         kind != Planted::Unauthorised && kind != Planted::OutOfPeriod &&
                         kind != Planted::CancelledWithEvent && kind != Planted::ContingencyAcrossEnd;
        // saleTotal is the whole sale, while ledgerValue keeps only the 5102 and 5405 columns.
        entry.saleTotal = entry.hasSale ? sale.total() : Money();
        entry.xmlTotal = entry.hasXml ? doc.invoiceTotal() : Money();
        entry.ledgerValue = entry.hasSale ? saleSplit(sale).total : Money();
        entry.ledgerDiffers = entry.inLedger && entry.hasXml && ledgerDiffers(sale, doc);
        if (entry.hasXml) {
            // Names and keys are recorded even without an XML folder, so the manifest lists them
            // either way.
            entry.file = nfceFileName(doc);
            entry.key = doc.accessKey;
            if (!options.xmlFolder.empty()) writeDocument(options.xmlFolder, doc, manifest.emitter);
        }
        if (kind == Planted::CancelledWithEvent) {
            // Uses EventFields defaults: a cancellation, sequence 1, status 135, registered ten
            // minutes after authorisation.
            EventFields cancel;
            cancel.key = doc.accessKey;
            cancel.cnpj = manifest.emitter.cnpj;
            cancel.when = plusSeconds(doc.authorised, 600);
            cancel.documentProtocol = doc.protocol;
            cancel.text = "Cancelamento a pedido do cliente";
            entry.extraFile = eventFileName(cancel);
            if (!options.xmlFolder.empty()) writeEvent(options.xmlFolder, cancel);
        }
        if (kind == Planted::NumberVoided) {
            VoidingFields voiding;
            voiding.cnpj = manifest.emitter.cnpj;
            // A voiding of this single number, with its two-digit year taken from the planned
            // time.
            voiding.year = when.date().year % 100;
            voiding.series = sale.series;
            voiding.first = voiding.last = number;
            voiding.when = plusSeconds(when, 3600);
            entry.extraFile = voidingFileName(voiding);
            if (!options.xmlFolder.empty()) writeVoiding(options.xmlFolder, voiding);
        }
        // Numbers without a sale are left out of the database; every added sale is committed once,
        // after the loop.
        if (entry.hasSale && pos) pos->addSale(sale);
        manifest.entries.push_back(std::move(entry));
    }
    if (pos) pos->commit();
    return manifest;
}

// In entry order, which is ascending number.
std::vector<std::int64_t> Manifest::numbers(Planted kind) const {
    std::vector<std::int64_t> out;
    for (const auto& e : entries)
        if (e.kind == kind) out.push_back(e.number);
    return out;
}

std::vector<std::int64_t> Manifest::lookupDifferences() const {
    std::vector<std::int64_t> out;
    for (const auto& e : entries) {
        const bool withProtocol = e.hasSale && e.kind != Planted::Unauthorised;
        // A document is reported when no sale with a protocol matches it or the two totals differ.
        if (e.hasXml && (!withProtocol || e.saleTotal != e.xmlTotal)) out.push_back(e.number);
    }
    return out;
}

std::vector<std::int64_t> Manifest::ledgerNumbers() const {
    std::vector<std::int64_t> out;
    for (const auto& e : entries)
        if (e.inLedger) out.push_back(e.number);
    return out;
}

std::vector<std::int64_t> Manifest::ledgerDifferences() const {
    std::vector<std::int64_t> out;
    for (const auto& e : entries)
        if (e.ledgerDiffers) out.push_back(e.number);
    return out;
}

// Sales the ledger walk lists but for which no document was written.
std::vector<std::int64_t> Manifest::salesWithoutXml() const {
    std::vector<std::int64_t> out;
    for (const auto& e : entries)
        if (e.inLedger && !e.hasXml) out.push_back(e.number);
    return out;
}

int Manifest::xmlDocuments() const {
    return static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const auto& e) { return e.hasXml; }));
}

// Summed only over sales that both appear in the ledger and have a document.
Money Manifest::ledgerTotal() const {
    Money sum;
    for (const auto& e : entries)
        if (e.inLedger && e.hasXml) sum += e.ledgerValue;
    return sum;
}

Money Manifest::matchedXmlTotal() const {
    Money sum;
    for (const auto& e : entries)
        if (e.inLedger && e.hasXml) sum += e.xmlTotal;
    return sum;
}

Money Manifest::xmlTotal() const {
    Money sum;
    for (const auto& e : entries)
        if (e.hasXml) sum += e.xmlTotal;
    return sum;
}

// total_ven of the ledger sales, with or without a document.
Money Manifest::periodTotal() const {
    Money sum;
    for (const auto& e : entries)
        if (e.inLedger) sum += e.saleTotal;
    return sum;
}

std::string Manifest::text() const {
    // Uses default format settings for dates and amounts.
    const FormatSettings fs;
    std::ostringstream out;
    out << "emitente_cnpj=" << emitter.cnpj << "\n"
        << "emitente_nome=" << emitter.name << "\n"
        << "periodo=" << formatShortDate(from, fs) << " a " << formatShortDate(to, fs) << "\n"
        << "documentos_xml=" << xmlDocuments() << "\n"
        << "vendas_livro=" << ledgerNumbers().size() << "\n"
        << "total_periodo=" << formatFloat("####0.00", periodTotal(), fs) << "\n"
        << "dif_consulta=" << joinNumbers(lookupDifferences()) << "\n"
        << "dif_livro=" << joinNumbers(ledgerDifferences()) << "\n"
        << "xml_nao_encontrado=" << joinNumbers(salesWithoutXml()) << "\n";
    // Starts at 1, so agreeing numbers get no line.
    for (int k = 1; k < kPlantedKinds; ++k)
        out << "plantado." << plantedName(static_cast<Planted>(k)) << "=" << joinNumbers(numbers(static_cast<Planted>(k)))
            << "\n";
    return out.str();
}

} // namespace quiral::datagen
