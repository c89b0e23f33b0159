/*
 * Tests IniFile, which reads and writes values by section and key, matched in any letter case.
 * Reads create nothing and give an empty text or the default for whatever is missing. Each
 * writeString changes one line or appends a section and replaces the file through a temporary file
 * beside it. It keeps CRLF endings, comments, the file's encoding and its permissions.
 * requireString turns a missing file or an empty key into a MissingSetting naming the file,
 * section and key.
 */
#include "core/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/missing_setting.h"
#include "core/operation_error.h"

namespace {

class IniFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The run's random seed and the test name keep folders of different tests and runs apart;
        // remove_all first clears one left by an earlier run.
        dir_ = std::filesystem::temp_directory_path() /
               ("ini_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        path_ = dir_ / "Conf.ini";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Binary mode keeps CRLF and raw bytes exactly as written, both here and in read().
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
    // Reading never creates the file or a temporary copy of it.
    EXPECT_FALSE(std::filesystem::exists(dir_ / "Conf.ini.tmp"));
}

TEST_F(IniFileTest, NamesMatchInAnyLetterCase) {
    write("[dados]\r\ncaminho_dados = srv:C:\\Dados\\NIVO.FDB\r\n");
    // The value keeps its backslashes and colon; only the blanks around the equals sign go.
    EXPECT_EQ(quiral::IniFile(path_).readString("DADOS", "Caminho_Dados"), "srv:C:\\Dados\\NIVO.FDB");
}

TEST_F(IniFileTest, WriteKeepsEveryOtherLineAndCreatesWhatIsMissing) {
    write("; comentário\r\n[DADOS]\r\nCaminho_Dados=x.fdb\r\n\r\n[nfe]\r\nDATA_INI=01/01/2024\r\n");
    quiral::IniFile ini(path_);
    // A key already present under another letter case is rewritten in place, keeping the spelling
    // of the section and key already in the file.
    ini.writeString("NFE", "data_ini", "01/02/2024");
    // A new key becomes the last line of its existing section.
    ini.writeString("NFE", "DATA_FIN", "29/02/2024");
    // A missing section is appended after a blank line; the value is stored in the file's
    // single-byte encoding and read back below as UTF-8.
    ini.writeString("OUTRA", "CHAVE", "São Paulo");
    // Sections are set apart by one blank line, as the settings library writes them.
    EXPECT_EQ(read(),
              "; comentário\r\n[DADOS]\r\nCaminho_Dados=x.fdb\r\n\r\n[nfe]\r\nDATA_INI=01/02/2024\r\n"
              "DATA_FIN=29/02/2024\r\n\r\n[OUTRA]\r\nCHAVE=S\xE3o Paulo\r\n");
    EXPECT_EQ(ini.readString("outra", "chave"), "São Paulo");
}

TEST_F(IniFileTest, WriteCreatesTheFileAndFolder) {
    quiral::IniFile ini(dir_ / "sub" / "Conf.ini");
    // The first write also creates the missing sub folder.
    ini.writeString("NFE", "CAMINHOIMP_NFCe", "/xml/");
    EXPECT_EQ(ini.readString("NFE", "CAMINHOIMP_NFCe"), "/xml/");
}

TEST_F(IniFileTest, ValuesReadAsTheProfileFunctionsReadThem) {
    struct Case {
        const char* line;
        const char* value;
    };
    // Each line is read with a default, which is used only when the key is absent; an empty value
    // still wins.
    for (const Case c : {Case{"K=\"C:\\Program Files\\x\"", "C:\\Program Files\\x"},  // quotes dropped
                         Case{"K = a b ", "a b"},                                    // blanks trimmed
                         Case{"K=v ; x", "v ; x"},                                   // no comment after a value
                         Case{"K=", ""},
                         Case{"K=S\xE3o Jo\xE3o", "São João"}}) {                    // Windows-1252
        SCOPED_TRACE(c.line);
        write(std::string("[S]\r\n") + c.line + "\r\n");
        // Section and key are asked for in lower case while the file has them in upper case.
        EXPECT_EQ(quiral::IniFile(path_).readString("s", "k", "padrão"), c.value);
    }
}

TEST_F(IniFileTest, AFileWithTheUtf8SignatureIsReadAndKeptInUtf8) {
    // With the UTF-8 signature first, values are read as they stand, new ones are written without
    // conversion, and the signature is kept.
    write("\xEF\xBB\xBF[DADOS]\r\nCaminho_Dados=/Área de Trabalho/ERP.FDB\r\n");
    quiral::IniFile ini(path_);
    EXPECT_EQ(ini.readString("DADOS", "Caminho_Dados"), "/Área de Trabalho/ERP.FDB");
    ini.writeString("NFE", "CAMINHOIMP_NFCe", "/São João/");
    EXPECT_EQ(read(), "\xEF\xBB\xBF[DADOS]\r\nCaminho_Dados=/Área de Trabalho/ERP.FDB\r\n\r\n"
                      "[NFE]\r\nCAMINHOIMP_NFCe=/São João/\r\n");
}

// The test fails if one thread's replacement drops a key the other has just added, so all 120 keys
// must be found afterwards.
TEST_F(IniFileTest, WritesFromTwoThreadsAtOnceLoseNoKey) {
    // As a window's write of the folder and a worker's write of the period meet: each write
    // reads the file, sets its key and replaces the file.
    constexpr int kWrites = 60;
    auto writer = [this](const std::string& key) {
        quiral::IniFile ini(path_);  // an object of its own, as each caller has
        for (int i = 0; i < kWrites; ++i) ini.writeString("NFE", key + std::to_string(i), std::to_string(i));
    };
    std::thread window(writer, "JANELA_");
    std::thread worker(writer, "TAREFA_");
    window.join();
    worker.join();
    quiral::IniFile ini(path_);
    for (int i = 0; i < kWrites; ++i) {
        EXPECT_EQ(ini.readString("NFE", "JANELA_" + std::to_string(i)), std::to_string(i));
        EXPECT_EQ(ini.readString("NFE", "TAREFA_" + std::to_string(i)), std::to_string(i));
    }
    // Only Conf.ini remains: neither thread left a temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1) << "no temporary file left";
}

TEST_F(IniFileTest, AWriteKeepsTheFilesPermissions) {
    write("[FIREBIRD]\r\nSenha=segredo\r\n");
    std::filesystem::permissions(path_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::replace);
    // The file starts owner-only and holds a password line; after the replacement it must still
    // have exactly that mode.
    quiral::IniFile(path_).writeString("CONFIGURACAO", "SenhaHash", "x");
    EXPECT_EQ(std::filesystem::status(path_).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(IniFileTest, AFailedWriteNamesTheFileAndKeepsTheOldOne) {
    write("[NFE]\r\nDATA_INI=01/01/2024\r\n");
    // A folder where the temporary file would go: the write cannot even start.
    const auto blocked = dir_ / "bloqueado" / "Conf.ini";
    std::filesystem::create_directories(dir_ / "bloqueado");
    std::ofstream(dir_ / "arquivo") << "x";
    try {
        // A plain file stands where a folder should be, so not even the temporary file can be
        // made; only the start of the message is checked, as the reason comes from the system.
        quiral::IniFile(dir_ / "arquivo" / "Conf.ini").writeString("NFE", "DATA_INI", "01/02/2024");
        FAIL() << "no error";
    } catch (const quiral::OperationError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Não foi possível gravar o arquivo " + (dir_ / "arquivo" / "Conf.ini").string() +
                                                  ": ",
                                              0),
                  0u)
            << e.what();
    }
    // A folder in the way of the file itself: the rename fails, the temporary file goes.
    std::filesystem::create_directories(blocked / "dentro");
    EXPECT_THROW(quiral::IniFile(blocked).writeString("NFE", "DATA_INI", "01/02/2024"), quiral::OperationError);
    // Only the blocking folder is left in bloqueado: the temporary file of the failed rename was
    // removed.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_ / "bloqueado"), {}), 1);
    // The settings file at path_ was touched by neither failure.
    EXPECT_EQ(read(), "[NFE]\r\nDATA_INI=01/01/2024\r\n");
}

TEST_F(IniFileTest, ARequiredSettingNamesTheFileTheSectionAndTheKey) {
    quiral::IniFile ini(path_);
    const std::string file = path_.string();
    struct Case {
        const char* content;  // nullptr: no file
        const char* message;
    };
    // A missing file, a missing key and a key holding only blanks are the three cases; blanks
    // count as empty.
    for (const Case c :
         {Case{nullptr, "Arquivo de configuração não encontrado: {} (seção [DADOS], chave Caminho_Dados)"},
          Case{"[NFE]\r\n", "Chave Caminho_Dados da seção [DADOS] vazia ou ausente no arquivo de configuração {}"},
          Case{"[DADOS]\r\nCaminho_Dados=  \r\n",
               "Chave Caminho_Dados da seção [DADOS] vazia ou ausente no arquivo de configuração {}"}}) {
        SCOPED_TRACE(c.content ? c.content : "(sem arquivo)");
        // The file is removed so the nullptr case has none; remove just returns false when it is
        // already absent.
        std::filesystem::remove(path_);
        if (c.content) write(c.content);
        std::string expected = c.message;
        // The placeholder is replaced by the file's full path.
        expected.replace(expected.find("{}"), 2, file);
        try {
            ini.requireString("DADOS", "Caminho_Dados");
            FAIL() << "no error";
        } catch (const quiral::MissingSetting& e) {
            EXPECT_EQ(e.what(), expected);
            // field() carries only the key name, without the section.
            EXPECT_EQ(e.field(), "Caminho_Dados");
        }
    }
    write("[dados]\r\ncaminho_dados=srv:/x.fdb\r\n");
    // Once the key is present requireString returns its value, names again matched in any case.
    EXPECT_EQ(ini.requireString("DADOS", "Caminho_Dados"), "srv:/x.fdb");
}

} // namespace
