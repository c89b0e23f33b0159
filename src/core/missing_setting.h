#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "core/operation_error.h"

namespace quiral {

// A setting that must be given and is not: the settings file is missing, or the key is
// missing, empty or blank. what() names the file, the section and the key:
//
//   Arquivo de configuração não encontrado: /x/Conf.ini (seção [DADOS], chave Caminho_Dados)
//   Chave Caminho_Dados da seção [DADOS] vazia ou ausente no arquivo de configuração /x/Conf.ini
class MissingSetting : public InvalidInput {
public:
    enum class Why { NoFile, EmptyKey };
    MissingSetting(const std::filesystem::path& file, std::string_view section, std::string_view key, Why why);

    const std::filesystem::path& file() const { return file_; }
    const std::string& section() const { return section_; }
    Why why() const { return why_; }

private:
    std::filesystem::path file_;
    std::string section_;
    Why why_;
};

} // namespace quiral
