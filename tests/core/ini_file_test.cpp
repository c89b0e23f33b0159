#include "core/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("ini_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        path_ = dir_ / "Conf.ini";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    void write(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
    std::string read() {
        std::ifstream in(path_, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path dir_, path_;
};

TEST_F(IniFileTest, MissingFileSectionOrKeyReadsEmpty) {
    quiral::IniFile ini(path_);
    EXPECT_EQ(ini.readString("DADOS", "Caminho_Dados"), "");
    write("[NFE]\r\nDATA_INI=01/02/2024\r\n");
    EXPECT_EQ(ini.readString("DADOS", "Caminho_Dados"), "");
    EXPECT_EQ(ini.readString("NFE", "DATA_FIN"), "");
    EXPECT_FALSE(std::filesystem::exists(dir_ / "Conf.ini.tmp"));
}

TEST_F(IniFileTest, NamesMatchInAnyLetterCase) {
    write("[dados]\r\ncaminho_dados = srv:C:\\Dados\\NIVO.FDB\r\n");
    EXPECT_EQ(quiral::IniFile(path_).readString("DADOS", "Caminho_Dados"), "srv:C:\\Dados\\NIVO.FDB");
}

TEST_F(IniFileTest, WriteKeepsEveryOtherLineAndCreatesWhatIsMissing) {
    write("; comentário\r\n[DADOS]\r\nCaminho_Dados=x.fdb\r\n\r\n[nfe]\r\nDATA_INI=01/01/2024\r\n");
    quiral::IniFile ini(path_);
    ini.writeString("NFE", "data_ini", "01/02/2024");
    ini.writeString("NFE", "DATA_FIN", "29/02/2024");
    ini.writeString("OUTRA", "CHAVE", "São Paulo");
    EXPECT_EQ(read(),
              "; comentário\r\n[DADOS]\r\nCaminho_Dados=x.fdb\r\n\r\n[nfe]\r\nDATA_INI=01/02/2024\r\n"
              "DATA_FIN=29/02/2024\r\n[OUTRA]\r\nCHAVE=S\xE3o Paulo\r\n");
    EXPECT_EQ(ini.readString("outra", "chave"), "São Paulo");
}

TEST_F(IniFileTest, WriteCreatesTheFileAndFolder) {
    quiral::IniFile ini(dir_ / "sub" / "Conf.ini");
    ini.writeString("NFE", "CAMINHOIMP_NFCe", "/xml/");
    EXPECT_EQ(ini.readString("NFE", "CAMINHOIMP_NFCe"), "/xml/");
}

} // namespace
