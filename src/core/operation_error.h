#pragma once

// Errors for the operator, in Portuguese, whatever layer they come from. A message has three
// parts: a headline that says what was being done and on which file ("Não foi possível
// gravar o arquivo /x/NFCe.csv"), the reason in Portuguese ("permissão negada"), and the
// original text of the library or system that failed ("Permission denied"), kept for support:
//
//   Não foi possível gravar o arquivo /x/NFCe.csv: permissão negada (Permission denied)
//
// The layers below the edges throw OperationError (or a ReasonedError that knows its reason)
// and the edges show what() as it is.

#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace quiral {

struct ErrorReason {
    std::string text;      // in Portuguese; never empty
    std::string original;  // the failing library's own text; empty when it says nothing more
};

// An error whose reason is known in Portuguese. what() is whatever its thrower chose (a
// database error keeps the client's own text there, as the windows show it).
class ReasonedError : public std::runtime_error {
public:
    ReasonedError(const std::string& what, const ErrorReason& reason) : std::runtime_error(what), reason_(reason) {}
    const ErrorReason& reason() const { return reason_; }

private:
    ErrorReason reason_;
};

// A failed operation on a file, a folder or a database: what() is the whole message.
class OperationError : public ReasonedError {
public:
    OperationError(std::string headline, const ErrorReason& reason);
    const std::string& headline() const { return headline_; }

private:
    std::string headline_;
};

// Input that the program refuses before doing any work: what() says which field and why.
// The command line answers it with its usage status.
class InvalidInput : public std::invalid_argument {
public:
    InvalidInput(std::string field, const std::string& message)
        : std::invalid_argument(message), field_(std::move(field)) {}
    // The field's name as its owner knows it (a column, a settings key, an option).
    const std::string& field() const { return field_; }

private:
    std::string field_;
};

// "<headline>: <reason> (<original>)"; the original is left out when empty or equal to the
// reason.
std::string operationMessage(std::string_view headline, const ErrorReason& reason);

// The reason of a failed system call or file-system operation.
ErrorReason reasonOf(const std::error_code& code);
ErrorReason reasonOfErrno(int errorNumber);
// The reason of any exception: a ReasonedError's own; a file-system, system or stream error's
// code; memory exhausted; otherwise its text as it is.
ErrorReason reasonOf(const std::exception& error);
ErrorReason reasonOf(std::exception_ptr error);

// The headlines, one wording for each kind of operation, with the path as the operator
// typed it.
std::string writingFileHeadline(const std::filesystem::path& file);     // Não foi possível gravar o arquivo X
std::string readingFileHeadline(const std::filesystem::path& file);     // Não foi possível ler o arquivo X
std::string creatingFolderHeadline(const std::filesystem::path& folder);  // Não foi possível criar a pasta X

// Inside a catch block: throws the exception being handled again as an OperationError with
// `headline` (an OperationError keeps its own headline; InvalidInput passes unchanged).
[[noreturn]] void rethrowWithHeadline(const std::string& headline);

} // namespace quiral
