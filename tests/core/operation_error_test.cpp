/*
 * Tests OperationError, whose message joins a headline, a Portuguese reason and the system's
 * original text in parentheses. It also tests reasonOf, reasonOfErrno and rethrowWithHeadline,
 * which turn caught exceptions into such reasons. rethrowWithHeadline is called inside a catch
 * block and wraps the current exception under a new headline. Errors that already carry a
 * headline, and refused input, pass through with their own words.
 */
#include "core/operation_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <ios>
#include <new>
#include <stdexcept>
#include <string>
#include <system_error>

namespace quiral {
namespace {

TEST(OperationError, TheMessageIsHeadlineReasonAndOriginalText) {
    // reasonOfErrno maps an errno value to Portuguese text and keeps the system's English text as
    // the original.
    const OperationError e("Não foi possível gravar o arquivo /x/NFCe.csv", reasonOfErrno(EACCES));
    EXPECT_STREQ(e.what(), "Não foi possível gravar o arquivo /x/NFCe.csv: permissão negada (Permission denied)");
    EXPECT_EQ(e.headline(), "Não foi possível gravar o arquivo /x/NFCe.csv");
    EXPECT_EQ(e.reason().text, "permissão negada");
    EXPECT_EQ(e.reason().original, "Permission denied");
    // A reason with nothing more to say is not repeated.
    EXPECT_EQ(operationMessage("Falhou", {"motivo", "motivo"}), "Falhou: motivo");
    // An empty original also leaves off the parentheses.
    EXPECT_EQ(operationMessage("Falhou", {"motivo", ""}), "Falhou: motivo");
}

TEST(OperationError, EveryKindOfFailureGetsAPortugueseReason) {
    struct Case {
        const char* name;
        std::exception_ptr error;
        const char* text;
        const char* original;
    };
    // Filesystem and system errors are matched by their error code and memory exhaustion and
    // stream failures by their kind. An OperationError gives its own reason, and any other
    // exception gives its what() text with an empty original.
    const Case cases[] = {
        {"file system", std::make_exception_ptr(std::filesystem::filesystem_error(
                            "cannot create directories", std::filesystem::path("/x"),
                            std::make_error_code(std::errc::not_a_directory))),
         "parte do caminho não é uma pasta", "Not a directory"},
        {"system", std::make_exception_ptr(std::system_error(ENOSPC, std::generic_category())), "sem espaço no disco",
         "No space left on device"},
        {"memory", std::make_exception_ptr(std::bad_alloc()), "memória insuficiente", "std::bad_alloc"},
        {"stream", std::make_exception_ptr(std::ios_base::failure("basic_filebuf::underflow error")),
         "erro de entrada e saída", nullptr},
        {"already Portuguese", std::make_exception_ptr(OperationError("Cabeçalho", {"motivo", "original"})), "motivo",
         "original"},
        {"any other", std::make_exception_ptr(std::runtime_error("texto")), "texto", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ErrorReason reason = reasonOf(c.error);
        EXPECT_EQ(reason.text, c.text);
        // A stream failure's original text comes from the standard library, so only that it is
        // present is checked.
        if (c.original) EXPECT_EQ(reason.original, c.original);
        else EXPECT_FALSE(reason.original.empty());
    }
}

TEST(OperationError, AHeadlineIsGivenToWhatFailedBelowIt) {
    // Throws the given exception, rewraps it under a headline inside the catch block, and returns
    // the message that finally escapes.
    auto failing = [](std::exception_ptr error) {
        try {
            try {
                std::rethrow_exception(error);
            } catch (...) {
                rethrowWithHeadline("Não foi possível criar a pasta /x");
            }
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
        // Reached only if nothing was thrown; the empty text then fails the comparison.
        return std::string();
    };
    EXPECT_EQ(failing(std::make_exception_ptr(std::filesystem::filesystem_error(
                  "cannot create directories", std::make_error_code(std::errc::not_a_directory)))),
              "Não foi possível criar a pasta /x: parte do caminho não é uma pasta (Not a directory)");
    // An error that already says what was done, and refused input, keep their own words.
    EXPECT_EQ(failing(std::make_exception_ptr(OperationError("Não foi possível gravar o arquivo /y", {"motivo", {}}))),
              "Não foi possível gravar o arquivo /y: motivo");
    // An InvalidInput message is kept without the headline.
    EXPECT_EQ(failing(std::make_exception_ptr(InvalidInput("razao", "O campo razao é obrigatório"))),
              "O campo razao é obrigatório");
}

} // namespace
} // namespace quiral
