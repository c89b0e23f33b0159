/*
 * Tests chooseErpDatabase, which takes the installation paths and a company choice and returns the
 * ERP database to use. Without a registry file, it uses DADOS/Caminho_Dados from the settings file
 * and refuses any named company. With a registry, it ignores the settings file and takes the only
 * company when none is named. Otherwise it matches the choice by id, by razao ignoring case, or by
 * fantasia, and returns nivo_ip and nivo_db joined by ':'. The fixture keeps every path inside one
 * temporary folder.
 */
#include "registry/erp_choice.h"

#include <gtest/gtest.h>

#include "core/ini_file.h"
#include "registry/company_registry.h"
#include "temp_dir.h"

namespace {

using namespace quiral;
using namespace quiral::registry;

class ErpChoice : public testing::Test {
protected:
    test::TempDir folder;
    // None of these files exists until a test writes it.
    InstallationPaths paths{folder.path() / "Conf.ini", folder.path() / "instalacao.ini",
                            folder.path() / "multiemp.db", folder.path() / "NFCe.csv", folder.path(), folder.path()};

    // The registry file must already exist; only the required columns and fantasia are filled.
    void addCompany(const std::string& razao, const std::string& fantasia, const std::string& db) {
        CompanyRegistry registry(paths.registryFile);
        Company c;
        c.razao = razao;
        c.fantasia = fantasia;
        c.nivo_ip = "127.0.0.1";
        c.nivo_db = db;
        c.frente_ip = "127.0.0.1";
        registry.insert(c);
    }
};

TEST_F(ErpChoice, WithoutRegistryTheSettingsFileNamesTheDatabase) {
    // With no settings file and no registry there is nothing to choose.
    EXPECT_THROW(chooseErpDatabase(paths, ""), ErpChoiceError);
    IniFile(paths.settingsFile).writeString("DADOS", "Caminho_Dados", "/dados/ERP.FDB");
    EXPECT_EQ(chooseErpDatabase(paths, ""), "/dados/ERP.FDB");
    // A company asked for where there is no registry is an error, not the settings' database.
    EXPECT_THROW(chooseErpDatabase(paths, "1"), ErpChoiceError);
}

TEST_F(ErpChoice, RegistryWinsOverTheSettingsFile) {
    IniFile(paths.settingsFile).writeString("DADOS", "Caminho_Dados", "/antigo/ERP.FDB");
    CompanyRegistry::createFile(paths.registryFile);
    // An empty registry fails even though the settings file names a database.
    EXPECT_THROW(chooseErpDatabase(paths, ""), ErpChoiceError);  // no company at all
    addCompany("MERCADO UM LTDA", "UM", "/empresa1/ERP.FDB");
    EXPECT_EQ(chooseErpDatabase(paths, ""), "127.0.0.1:/empresa1/ERP.FDB");  // the only one
    addCompany("MERCADO DOIS LTDA", "", "/empresa2/ERP.FDB");

    const struct {
        const char* given;
        const char* expected;  // empty: refused
    } cases[] = {
        {"", ""},  // two companies: one must be named
        {"1", "127.0.0.1:/empresa1/ERP.FDB"},
        {"2", "127.0.0.1:/empresa2/ERP.FDB"},
        {"mercado dois ltda", "127.0.0.1:/empresa2/ERP.FDB"},
        {"UM", "127.0.0.1:/empresa1/ERP.FDB"},
        {"3", ""},
        {"MERCADO TRES", ""},
    };
    // An empty expected text means the choice is refused. A refused choice must throw
    // ErpChoiceError, whose message lists every company as "id - razao".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        if (*c.expected) {
            EXPECT_EQ(chooseErpDatabase(paths, c.given), c.expected);
        } else {
            try {
                chooseErpDatabase(paths, c.given);
                ADD_FAILURE() << "aceito";
            } catch (const ErpChoiceError& e) {
                // The message lists the companies there are.
                EXPECT_NE(std::string(e.what()).find("1 - MERCADO UM LTDA, 2 - MERCADO DOIS LTDA"), std::string::npos) << e.what();
            }
        }
    }
}

} // namespace
