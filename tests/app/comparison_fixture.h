#pragma once

// A whole comparison set-up on real Firebird: an ERP database with the company, a
// point-of-sale database, a folder of generated NFC-e files, the data module, the NFC-e
// page's workspace and the two grids' models (checked by QAbstractItemModelTester), with a
// recorder of what the window would show.

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>

#include "db/erp_session.h"
#include "core/format_settings.h"
#include "core/ini_file.h"
#include "bulk_sales_sql.h"
#include "firebird_test_database.h"
#include "datagen/generator.h"
#include "datagen/pos_database_writer.h"
#include "app/nfce_models.h"
#include "app/nfce_total_texts.h"
#include "app/nfce_workspace.h"
#include "db/pos_session.h"
#include "reconcile/comparison_run.h"
#include "reconcile/result_text.h"
#include "temp_dir.h"

namespace quiral::app::testing {

// The tests read the typed values of the run (src/reconcile) beside the page's texts.
using namespace quiral::reconcile;
using quiral::test::manySalesSql;

// What the window would show of a run: its progress texts (an empty one when the pop-up
// closes), its messages and its status bar.
class ComparisonUi : public ProgressSink {
public:
    std::vector<std::string> messages;
    std::vector<std::string> statuses;
    std::function<void(const std::string&)> onStatus;
    std::string panels[2];

    void report(const std::string& status, int, int) override {
        statuses.push_back(status);
        if (onStatus) onStatus(status);
    }
    bool statusClosed() const { return !statuses.empty() && statuses.back().empty(); }
};

// A grid as the window shows it through its model: row 0 holds the titles, the model's rows
// follow.
class GridView {
public:
    explicit GridView(const QAbstractItemModel& model) : model_(model) {}
    int rowCount() const { return model_.rowCount() + 1; }
    std::string cell(int col, int row) const {
        const QVariant v = row == 0 ? model_.headerData(col, Qt::Horizontal, Qt::DisplayRole)
                                    : model_.data(model_.index(row - 1, col), Qt::DisplayRole);
        return v.toString().toStdString();
    }
    std::vector<std::string> row(int r) const {
        std::vector<std::string> cells;
        for (int c = 0; c < model_.columnCount(); ++c) cells.push_back(cell(c, r));
        return cells;
    }

private:
    const QAbstractItemModel& model_;
};

// One item of a hand-made sale: quantity 1, the value as unit price.
struct PlannedItem {
    const char* cfop;
    std::int64_t valueCents;
    std::int64_t discountCents = 0;
};

inline DateTime marchDay(int day, int hour = 10) { return DateTime::encode({2024, 3, day}, {hour, 0, 0, 0}); }

// Sees the statements that other attachments run on a database of the test server.
class StatementWatch {
public:
    explicit StatementWatch(const test::FirebirdTestDatabase& database) {
        database.configure(monitor_);
        monitor_.connect();
    }
    // A statement whose text contains `text` runs now.
    bool runs(const std::string& text) {
        return count("select count(*) from mon$statements s where s.mon$state > 0 and s.mon$attachment_id <> "
                     "current_connection and s.mon$sql_text containing '" + text + "'") > 0;
    }
    // User attachments to the database besides this one.
    int otherAttachments() {
        return count("select count(*) from mon$attachments a where a.mon$attachment_id <> current_connection and "
                     "a.mon$system_flag = 0");
    }

private:
    int count(const std::string& sql) {
        db::Transaction t(monitor_);
        db::Query q(t);
        q.setSql(sql);
        q.open();
        const int n = q.field(0).asInt();
        q.close();
        t.rollback();
        return n;
    }

    db::Connection monitor_;
};

class ComparisonWorld {
public:
    explicit ComparisonWorld(const std::optional<test::ServerInfo>& server = std::nullopt)
        : emitter(datagen::emitterForSeed(7)),
          erp(server ? test::FirebirdTestDatabase::onServer(*server, "erp.sql")
                     : test::FirebirdTestDatabase::embedded("erp.sql")),
          pos(server ? test::FirebirdTestDatabase::onServer(*server, "pos.sql")
                     : test::FirebirdTestDatabase::embedded("pos.sql")),
          settings(files.path() / "Conf.ini") {
        std::filesystem::create_directories(xmlFolder());
        pos.exec("insert into cliente (COD_cli, nome_cli) values (1, 'CONSUMIDOR FINAL');"
                 "insert into usuario (cod_usu, nome_usu) values (1, 'CAIXA 01')");
        setCompany(emitter.cnpj, "EMPRESA DE TESTE LTDA");
        dm = std::make_unique<db::ErpSession>(erp.credentials());
        erp.configure(dm->connection());
        dm->connection().connect();
        posSession = std::make_unique<db::PosSession>(dm->connection().credentials());
        workspace.setUp();
        terminal = db::Terminal{"CAIXA 01", pos.name()};
    }
    ~ComparisonWorld() {
        posSession.reset();
        dm.reset();
    }

    std::filesystem::path xmlFolder() const { return files.path() / "xml"; }

    void setCompany(const std::string& cnpj, const std::string& name) {
        erp.exec("delete from empresa;insert into empresa (nome, CPF_CGC, Estado) values ('" + name + "', '" + cnpj +
                 "', 'MG')");
    }

    datagen::Sale sale(std::int64_t number, std::vector<PlannedItem> items, DateTime when = marchDay(15)) const {
        datagen::Sale s;
        s.codVen = nextCodVen_++;
        s.number = number;
        s.authorised = when;
        s.emitted = when;
        s.protocol = "131240000" + std::to_string(100000 + number);
        for (const auto& wanted : items) {
            datagen::SaleItem item;
            item.cfop = wanted.cfop;
            item.code = "0001";
            item.ean = "SEM GTIN";
            item.description = "PRODUTO " + std::string(wanted.cfop);
            item.unitPrice = Money::fromCents(wanted.valueCents);
            item.discount = Money::fromCents(wanted.discountCents);
            s.items.push_back(item);
        }
        datagen::assignAccessKey(s, emitter);
        return s;
    }

    void store(const datagen::Sale& s) const {
        datagen::PosDatabaseWriter writer(pos.name(), pos.credentials());
        writer.addSale(s);
        writer.commit();
    }
    void write(const datagen::Document& document) const { datagen::writeDocument(xmlFolder(), document, emitter); }
    // The sale in the database and its own document in the folder.
    void storeWithDocument(const datagen::Sale& s) const {
        store(s);
        write(datagen::documentOf(s));
    }

    void run(Date from = {2024, 3, 1}, Date to = {2024, 3, 31}) {
        workspace.folder = xmlFolder().string() + "/";
        workspace.listFolder();
        workspace.from = from;
        workspace.to = to;
        compare();
    }

    // "Comparar BD x XML" as the window runs it: the run, then its outcome applied in one step.
    void compare() {
        running = true;
        const ComparisonInput input = workspace.comparisonInput(terminal);
        ui.report("Aguarde, comparando com banco de dados", 0, 0);
        ComparisonOutcome outcome = runComparison(input, *dm, *posSession, ui, cancel);
        ui.statuses.emplace_back();
        const AppliedComparison applied = workspace.applyComparison(std::move(outcome), input);
        summaryModel.refresh();
        ledgerModel.refresh();
        if (applied.companyName) ui.panels[0] = *applied.companyName;
        if (applied.databaseName) ui.panels[1] = *applied.databaseName;
        for (int i = 0; i < applied.rejectedFiles; ++i) ui.messages.emplace_back(kInvalidFileText);
        if (applied.message) ui.messages.push_back(*applied.message);
        running = false;
    }
    bool lastRunCompleted() const { return workspace.compared.has_value(); }
    std::vector<std::string> memo() const {
        std::vector<std::string> lines;
        for (const auto& line : workspace.log) lines.push_back(logLineText(line, fs));
        return lines;
    }
    std::string total(std::string_view role) const { return totalText(role, workspace, fs).value(); }

    // Rows of the grids by number (column 1 of the summary, column 0 of the comparison).
    int summaryRow(std::int64_t number) const {
        for (int r = 1; r < grid1.rowCount(); ++r)
            if (grid1.cell(1, r) == zeroPaddedText(number)) return r;
        return -1;
    }
    int comparisonRow(std::int64_t number) const {
        for (int r = 1; r < grid2.rowCount(); ++r)
            if (grid2.cell(0, r) == std::to_string(number)) return r;
        return -1;
    }
    std::vector<std::string> comparisonRowCells(std::int64_t number) const {
        const int r = comparisonRow(number);
        if (r < 0) return {};
        return grid2.row(r);
    }
    static std::string zeroPaddedText(std::int64_t number) {
        std::string text = std::to_string(number);
        return std::string(text.size() < 9 ? 9 - text.size() : 0, '0') + text;
    }
    int memoCount(const std::string& prefix) const {
        const std::vector<std::string> lines = memo();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
    }

    FormatSettings fs;
    datagen::Emitter emitter;
    test::TempDir files;
    test::FirebirdTestDatabase erp;
    test::FirebirdTestDatabase pos;
    std::filesystem::path settings;
    ComparisonUi ui;
    std::unique_ptr<db::ErpSession> dm;
    std::unique_ptr<db::PosSession> posSession;
    NfceWorkspace workspace{IniFile(settings), fs};
    SummaryModel summaryModel{workspace, fs};
    LedgerModel ledgerModel{workspace, fs};
    QAbstractItemModelTester summaryTester{&summaryModel, QAbstractItemModelTester::FailureReportingMode::Fatal};
    QAbstractItemModelTester ledgerTester{&ledgerModel, QAbstractItemModelTester::FailureReportingMode::Fatal};
    GridView grid1{summaryModel};
    GridView grid2{ledgerModel};
    std::optional<db::Terminal> terminal;
    CancelToken cancel;
    bool running = false;

private:
    mutable std::int64_t nextCodVen_ = 1;
};

} // namespace quiral::app::testing
