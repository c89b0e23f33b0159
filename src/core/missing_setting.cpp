/*
 * Builds the MissingSetting message from the file, section, key and cause, and hands the key to
 * InvalidInput as the field, so callers learn which setting was missing.
 */
#include "core/missing_setting.h"

#include "core/path_text.h"

namespace quiral {
namespace {

std::string messageOf(const std::filesystem::path& file, std::string_view section, std::string_view key,
                      MissingSetting::Why why) {
    // displayFromPath keeps a path that is not valid UTF-8 readable in the message.
    const std::string name = displayFromPath(file);
    if (why == MissingSetting::Why::NoFile)
        return "Arquivo de configuração não encontrado: " + name + " (seção [" + std::string(section) + "], chave " +
               std::string(key) + ")";
    // EmptyKey covers a key that is missing, empty or blank.
    return "Chave " + std::string(key) + " da seção [" + std::string(section) +
           "] vazia ou ausente no arquivo de configuração " + name;
}

} // namespace

MissingSetting::MissingSetting(const std::filesystem::path& file, std::string_view section, std::string_view key,
                               Why why)
    : InvalidInput(std::string(key), messageOf(file, section, key, why)),
      file_(file),
      section_(section),
      why_(why) {}

} // namespace quiral
