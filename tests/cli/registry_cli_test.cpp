// The administrators' commands of the company registry and of the configuration password.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>

#include "cli_runner.h"
#include "temp_dir.h"

namespace {

using quiral::test::CliResult;
// Runs quiralxml-cli through the shell (arguments as written), output and error together.
CliResult run(const std::string& arguments) { return quiral::test::runCli(arguments); }

// Reads a whole file as text; a file that cannot be opened gives an empty string.
std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(RegistryCommands, InitAddAndList) {
    quiral::test::TempDir folder;
    const std::string file = folder.file("multiemp.db");
    // Listing a registry that does not exist fails with status 1 and must not create the file.
    EXPECT_EQ(run("registry list --file '" + file + "'").status, 1);  // never created by a reader
    EXPECT_FALSE(std::filesystem::exists(file));

    auto init = run("registry init '" + file + "'");
    EXPECT_EQ(init.status, 0) << init.out;
    // Initialising over an existing registry is refused with status 1.
    EXPECT_EQ(run("registry init '" + file + "'").status, 1);

    auto add = run("registry add --file '" + file +
                   "' --razao 'LOJA CENTRO' --nivo-ip 127.0.0.1 --nivo-db /dados/ERP.FDB --frente-ip servidor"
                   " --frente-db /frente/PDV.FDB --cnpj 12345678000195");
    EXPECT_EQ(add.status, 0) << add.out;
    // The first company gets id 1, and the id is the only output.
    EXPECT_EQ(add.out, "id=1\n");
    // A missing required field fails with status 1 and names the field in Portuguese, while an
    // unknown option is a usage error with status 2.
    auto refused = run("registry add --file '" + file + "' --razao X --nivo-db /d --frente-ip h");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.out.find("Falta o campo obrigatório nivo_ip (IP do NIVO)"), std::string::npos) << refused.out;
    EXPECT_EQ(run("registry add --file '" + file + "' --bogus 1").status, 2);

    auto list = run("registry list --file '" + file + "'");
    EXPECT_EQ(list.status, 0);
    // Pipe-separated columns in a fixed order; the fantasia column, not given, stays empty between
    // two pipes.
    EXPECT_EQ(list.out,
              "id|cnpj|razao|fantasia|nivo_ip|nivo_db|frente_ip|frente_db\n"
              "1|12345678000195|LOJA CENTRO||127.0.0.1|/dados/ERP.FDB|servidor|/frente/PDV.FDB\n");
}

TEST(RegistryCommands, SetConfigPasswordStoresOnlyASaltedHash) {
    quiral::test::TempDir folder;
    const auto file = folder.path() / "nivo" / "instalacao.ini";
    const std::string quoted = "'" + file.string() + "'";

    // One file has two different lines; the other repeats the same line, surrounding spaces
    // included, as password and confirmation.
    const std::string different = folder.write("diferentes.txt", "segredo\noutra\n");
    const std::string same = folder.write("iguais.txt", " segredo \n segredo \n");
    // A mismatch fails with status 1 and leaves no settings file behind.
    auto mismatch = run("set-config-password --file " + quoted + " < '" + different + "'");
    EXPECT_EQ(mismatch.status, 1);
    EXPECT_NE(mismatch.out.find("As senhas não conferem"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(file));

    auto set = run("set-config-password --file " + quoted + " < '" + same + "'");
    EXPECT_EQ(set.status, 0) << set.out;
    const std::string text = readFile(file);
    EXPECT_NE(text.find("[CONFIGURACAO]"), std::string::npos) << text;
    // The value is an Argon2id hash string, and neither the file nor the output contains the
    // password itself.
    EXPECT_NE(text.find("SenhaHash=$argon2id$"), std::string::npos) << text;
    EXPECT_EQ(text.find("segredo"), std::string::npos);
    EXPECT_EQ(set.out.find("segredo"), std::string::npos);
    // The file must grant nothing to group or others.
    const auto perms = std::filesystem::status(file).permissions();
    EXPECT_EQ(perms & (std::filesystem::perms::group_all | std::filesystem::perms::others_all),
              std::filesystem::perms::none);

    // Empty input, with no password to read, fails with status 1.
    EXPECT_EQ(run("set-config-password --file " + quoted + " </dev/null").status, 1);
}

TEST(RegistryCommands, DemoWithTwoCompaniesOnTheLoopbackAddress) {
    quiral::test::TempDir folder;
    auto demo = run("demo-companies '" + folder.path().string() + "'");
    ASSERT_EQ(demo.status, 0) << demo.out;
    auto list = run("registry list --file '" + (folder.path() / "data" / "nivo" / "multiemp.db").string() + "'");
    ASSERT_EQ(list.status, 0);
    const std::string erp1 = (folder.path() / "empresa1" / "data" / "nivo" / "ERP.FDB").string();
    const std::string erp2 = (folder.path() / "empresa2" / "data" / "nivo" / "ERP.FDB").string();
    EXPECT_NE(list.out.find("|127.0.0.1|" + erp1 + "|127.0.0.1|"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("|127.0.0.1|" + erp2 + "|127.0.0.1|"), std::string::npos) << list.out;
    EXPECT_NE(list.out.find("(LOJA 2)"), std::string::npos);
    // A second run into the same folder is refused with status 1.
    EXPECT_EQ(run("demo-companies '" + folder.path().string() + "'").status, 1);  // already there
}

} // namespace
