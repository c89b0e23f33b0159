/*
 * Tests CompanyRegistry over a SQLite file of companies. The constructor opens only an existing
 * file, and createFile makes a new one together with its missing folders. insert, update, remove
 * and list then work on the table. A company with a required column blank is refused with
 * InvalidCompany naming that column. Failures of the file raise OperationError, with a Portuguese
 * message naming the action, the file and the cause. sample fills every column, so a case can
 * blank just one.
 */
#include "registry/company_registry.h"

#include <gtest/gtest.h>

#include <fstream>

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
    const auto file = folder.path() / "multiemp.db";
    // Opening a missing file throws and leaves no file behind.
    EXPECT_ANY_THROW(CompanyRegistry{file});
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(CompanyRegistry, CreatedFileTakesAddsChangesAndDeletes) {
    test::TempDir folder;
    const auto file = folder.path() / "nivo" / "multiemp.db";
    // The "nivo" folder does not exist yet; createFile makes it.
    CompanyRegistry::createFile(file);
    // A second createFile on the same path throws rather than reuse the file.
    EXPECT_THROW(CompanyRegistry::createFile(file), std::runtime_error);

    CompanyRegistry registry(file);
    EXPECT_TRUE(registry.list().empty());
    Company a = sample("EMPRESA A");
    // insert returns the new id, which comes out 1 and then 2 in insertion order.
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
        CompanyRegistry other(file);
        // The companies come back in insertion order, and B's blank frente_db is read back as an
        // empty string.
        const auto companies = other.list();
        ASSERT_EQ(companies.size(), 2u);
        EXPECT_EQ(companies[0].razao, "EMPRESA A");
        EXPECT_EQ(companies[0].cnpj, "12345678000195");
        EXPECT_EQ(companies[0].frente_ip, "servidor");
        EXPECT_EQ(companies[1].razao, "EMPRESA B");
        EXPECT_EQ(companies[1].frente_db, "");
    }
    // Removing A leaves only B, with its id unchanged.
    registry.remove(a.id);
    const auto left = registry.list();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].id, b.id);
}

TEST(CompanyRegistry, ACompanyWithoutARequiredColumnIsRefusedAsBadInput) {
    test::TempDir folder;
    const auto file = folder.path() / "multiemp.db";
    CompanyRegistry::createFile(file);
    CompanyRegistry registry(file);
    struct Case {
        std::string Company::*field;
        const char* value;
        const char* column;
        const char* caption;
    };
    // A razao of only spaces counts as blank; frente_db is not checked because it may be empty.
    for (const Case c : {Case{&Company::razao, "", "razao", "Razão Social"}, Case{&Company::razao, "   ", "razao", "Razão Social"},
                         Case{&Company::nivo_ip, "", "nivo_ip", "IP do NIVO"},
                         Case{&Company::nivo_db, "", "nivo_db", "Caminho NIVO"},
                         Case{&Company::frente_ip, "", "frente_ip", "IP do NFC-e"}}) {
        SCOPED_TRACE(c.column);
        Company company = sample("X");
        // The member pointer blanks one column of an otherwise complete company.
        company.*c.field = c.value;
        for (bool inserting : {true, false}) {
            try {
                // Both insert and update are tried, and each must throw InvalidCompany instead of
                // writing.
                if (inserting) registry.insert(company);
                else registry.update(company);
                ADD_FAILURE() << "accepted";
            } catch (const InvalidCompany& e) {
                EXPECT_EQ(e.field(), c.column);
                EXPECT_EQ(std::string(e.what()), std::string("Falta o campo obrigatório ") + c.column + " (" +
                                                     c.caption + "): a empresa não foi gravada em " + file.string());
            }
        }
    }
    // No refused attempt left a row behind.
    EXPECT_TRUE(registry.list().empty());
}

TEST(CompanyRegistry, FailuresOfTheFileSayWhatWasDoneOnWhichFileInPortuguese) {
    test::TempDir folder;
    const auto missing = folder.path() / "multiemp.db";
    const auto text = folder.path() / "texto.db";
    std::ofstream(text) << "isto não é um banco SQLite, apenas texto comum.....";
    const auto empty = folder.path() / "vazio.db";
    std::ofstream(empty) << "";  // an empty file is an empty SQLite database: no table
    struct Case {
        const char* name;
        std::filesystem::path file;
        std::string message;
    };
    // A missing file fails on opening and the other two fail on reading, with SQLite's own error
    // text in parentheses.
    const Case cases[] = {
        {"no file", missing, "Não foi possível abrir o cadastro de empresas " + missing.string() + ": o arquivo não existe"},
        {"not SQLite", text,
         "Não foi possível ler o cadastro de empresas " + text.string() +
             ": o arquivo não é um banco de dados SQLite (file is not a database)"},
        {"no table", empty,
         "Não foi possível ler o cadastro de empresas " + empty.string() +
             ": a tabela EMPRESAS não existe (no such table: EMPRESAS)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // The constructor or list may throw; the message is checked wherever it is raised.
            CompanyRegistry registry(c.file);
            registry.list();
            ADD_FAILURE() << "no error";
        } catch (const OperationError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
    try {
        CompanyRegistry::createFile(text);
        FAIL() << "no error";
    } catch (const OperationError& e) {
        EXPECT_EQ(std::string(e.what()), "Não foi possível criar o cadastro de empresas " + text.string() +
                                             ": o arquivo já existe");
    }
}

TEST(CompanyRegistry, LivesInAndNamesFoldersWithAccents) {
    test::TempDir folder;
    // The path is built from a UTF-8 string, and createFile makes both accented folders.
    const auto file = folder.path() / std::u8string(u8"Área de Trabalho/São João/multiemp.db");
    CompanyRegistry::createFile(file);
    Company company = sample("AÇOUGUE SÃO JOÃO");
    company.nivo_db = "/home/loja/Área de Trabalho/São João/ERP.FDB";
    // Each temporary registry opens its own connection, so the row is read back through a fresh
    // one.
    CompanyRegistry(file).insert(company);
    const auto companies = CompanyRegistry(file).list();
    ASSERT_EQ(companies.size(), 1u);
    EXPECT_EQ(companies[0].razao, "AÇOUGUE SÃO JOÃO");
    EXPECT_EQ(companies[0].nivo_db, "/home/loja/Área de Trabalho/São João/ERP.FDB");
}

TEST(CompanyRegistry, AFileThatIsNotARegistryFailsToList) {
    test::TempDir folder;
    const std::string file = folder.write("multiemp.db", "isto não é um banco SQLite, apenas texto comum.....");
    // The braces make construction and listing a single statement for the macro.
    EXPECT_ANY_THROW({
        CompanyRegistry registry(file);
        registry.list();
    });
}

} // namespace
