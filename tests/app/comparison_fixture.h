#pragma once

// A whole comparison set-up on real Firebird: an ERP database with the company, a
// point-of-sale database, a folder of generated NFC-e files, the data module, the NFC-e page
// and the comparison, with a fake window that records what it is asked.

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "db/erp_session.h"
#include "core/format_settings.h"
#include "core/ini_file.h"
#include "bulk_sales_sql.h"
#include "firebird_test_database.h"
#include "datagen/generator.h"
#include "datagen/pos_database_writer.h"
#include "app/nfce_comparison.h"
#include "app/nfce_page.h"
#include "temp_dir.h"

namespace quiral::app::testing {

// The tests read the typed values of the run (src/reconcile) beside the page's texts.
using namespace quiral::reconcile;
using quiral::test::manySalesSql;

class ComparisonUi : public NfcePageUi {
public:
    std::vector<std::string> messages;
    std::vector<std::string> statuses;
    std::function<void(const std::string&)> onStatus;
    std::string panels[2];

    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    std::optional<std::string> OpenFileDialog(const std::string&) override { return std::nullopt; }
    void Status(const std::string& text) override {
        statuses.push_back(text);
        if (onStatus) onStatus(text);
    }
    void Progress(int, int) override {}
    void ProcessMessages() override {}
    void SetStatusPanel(int panel, const std::string& text) override {
        if (panel == 0 || panel == 1) panels[panel] = text;
    }
    bool statusClosed() const { return !statuses.empty() && statuses.back().empty(); }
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
        page = std::make_unique<NfcePage>(fs, IniFile(settings), ui);
        page->TabSheet2Show();
        comparison = std::make_unique<NfceComparison>(*page, *dm);
        comparison->terminal = db::Terminal{"CAIXA 01", pos.name()};
    }
    ~ComparisonWorld() {
        comparison.reset();
        page.reset();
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
        page->Edit1 = xmlFolder().string() + "/";
        page->ListarPasta();
        page->DTi = from;
        page->DTf = to;
        comparison->Button3Click();
    }

    // Rows of the grids by number (column 1 of the summary, column 0 of the comparison).
    int summaryRow(std::int64_t number) const {
        for (int r = 1; r < page->StringGrid1.rowCount(); ++r)
            if (page->StringGrid1.cell(1, r) == FormatarZerosText(number)) return r;
        return -1;
    }
    int comparisonRow(std::int64_t number) const {
        for (int r = 1; r < page->StringGrid2.rowCount(); ++r)
            if (page->StringGrid2.cell(0, r) == std::to_string(number)) return r;
        return -1;
    }
    std::vector<std::string> comparisonRowCells(std::int64_t number) const {
        const int r = comparisonRow(number);
        if (r < 0) return {};
        return page->StringGrid2.row(r);
    }
    static std::string FormatarZerosText(std::int64_t number) {
        std::string text = std::to_string(number);
        return std::string(text.size() < 9 ? 9 - text.size() : 0, '0') + text;
    }
    int memoCount(const std::string& prefix) const {
        return static_cast<int>(std::count_if(page->Memo1.begin(), page->Memo1.end(),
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
    std::unique_ptr<NfcePage> page;
    std::unique_ptr<NfceComparison> comparison;

private:
    mutable std::int64_t nextCodVen_ = 1;
};

} // namespace quiral::app::testing
