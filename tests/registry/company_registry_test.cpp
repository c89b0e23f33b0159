#include "registry/company_registry.h"

#include <gtest/gtest.h>

#include <fstream>

#include "recording_interaction.h"
#include "temp_dir.h"

namespace {

using namespace quiral;
using namespace quiral::registry;

Company sample(const std::string& razao) {
    Company c;
    c.cnpj = "12345678000195";
    c.razao = razao;
    c.fantasia = "FANTASIA";
    c.nivo_ip = "127.0.0.1";
    c.nivo_db = "/dados/ERP.FDB";
    c.frente_ip = "servidor";
    c.frente_db = "/frente/PDV.FDB";
    return c;
}

TEST(CompanyRegistry, NeverCreatesTheFile) {
    test::TempDir folder;
    test::RecordingInteraction ui;
    const auto file = folder.path() / "multiemp.db";
    EXPECT_ANY_THROW(CompanyRegistry(file, ui));
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(CompanyRegistry, CreatedFileTakesAddsChangesAndDeletes) {
    test::TempDir folder;
    test::RecordingInteraction ui;
    const auto file = folder.path() / "nivo" / "multiemp.db";
    CompanyRegistry::createFile(file);
    EXPECT_THROW(CompanyRegistry::createFile(file), std::runtime_error);

    CompanyRegistry registry(file, ui);
    EXPECT_TRUE(registry.list().empty());
    Company a = sample("EMPRESA A");
    a.id = registry.insert(a);
    Company b = sample("0042");  // digits stay text: the leading zeros are kept
    b.frente_db.clear();         // may be null
    b.id = registry.insert(b);
    EXPECT_EQ(a.id, 1);
    EXPECT_EQ(b.id, 2);

    b.razao = "EMPRESA B";
    registry.update(b);
    // Another connection sees every write at once.
    {
        CompanyRegistry other(file, ui);
        const auto companies = other.list();
        ASSERT_EQ(companies.size(), 2u);
        EXPECT_EQ(companies[0].razao, "EMPRESA A");
        EXPECT_EQ(companies[0].cnpj, "12345678000195");
        EXPECT_EQ(companies[0].frente_ip, "servidor");
        EXPECT_EQ(companies[1].razao, "EMPRESA B");
        EXPECT_EQ(companies[1].frente_db, "");
    }
    registry.remove(a.id);
    const auto left = registry.list();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].id, b.id);
    EXPECT_TRUE(ui.boxes.empty());
}

TEST(CompanyRegistry, RequiredColumnsAreRefusedByTheTable) {
    test::TempDir folder;
    test::RecordingInteraction ui;
    const auto file = folder.path() / "multiemp.db";
    CompanyRegistry::createFile(file);
    CompanyRegistry registry(file, ui);
    for (auto clear : {&Company::razao, &Company::nivo_ip, &Company::nivo_db, &Company::frente_ip}) {
        Company c = sample("X");
        c.*clear = "";
        try {
            registry.insert(c);
            ADD_FAILURE() << "accepted";
        } catch (const std::exception& e) {
            EXPECT_NE(std::string(e.what()).find("NOT NULL"), std::string::npos) << e.what();
        }
    }
    EXPECT_TRUE(registry.list().empty());
}

TEST(CompanyRegistry, AFileThatIsNotARegistryFailsToList) {
    test::TempDir folder;
    test::RecordingInteraction ui;
    const std::string file = folder.write("multiemp.db", "isto não é um banco SQLite, apenas texto comum.....");
    EXPECT_ANY_THROW({
        CompanyRegistry registry(file, ui);
        registry.list();
    });
}

} // namespace
