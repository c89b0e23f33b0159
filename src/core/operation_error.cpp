/*
 * Turns failures of any kind into an ErrorReason (Portuguese text plus the library's own text) and
 * joins it to a headline. reasonOf picks the reason by exception type; rethrowWithHeadline uses it
 * to wrap whatever exception is being handled into an OperationError.
 */
#include "core/operation_error.h"

#include <cstring>
#include <ios>
#include <new>

#include "core/path_text.h"
#include "core/system_error_text.h"

namespace quiral {

// The base is built before headline_, so operationMessage reads headline before it is moved into
// the member.
OperationError::OperationError(std::string headline, const ErrorReason& reason)
    : ReasonedError(operationMessage(headline, reason), reason), headline_(std::move(headline)) {}

std::string operationMessage(std::string_view headline, const ErrorReason& reason) {
    std::string message(headline);
    if (!reason.text.empty()) message += ": " + reason.text;
    // With text "permissão negada" and original "Permission denied", the result is "headline:
    // permissão negada (Permission denied)"; an original equal to the text adds nothing.
    if (!reason.original.empty() && reason.original != reason.text) message += " (" + reason.original + ")";
    return message;
}

ErrorReason reasonOfErrno(int errorNumber) {
    return {systemErrorText(errorNumber), std::strerror(errorNumber)};
}

ErrorReason reasonOf(const std::error_code& code) {
    // Only these two categories hold errno-style numbers that systemErrorText can translate; any
    // other category keeps its own message as the text, with no original.
    if (code.category() == std::generic_category() || code.category() == std::system_category())
        return {systemErrorText(code.value()), code.message()};
    return {code.message(), {}};
}

ErrorReason reasonOf(const std::exception& error) {
    // ReasonedError is tested first so its known reason wins; filesystem_error is a system_error
    // and so goes through its code.
    if (const auto* reasoned = dynamic_cast<const ReasonedError*>(&error)) return reasoned->reason();
    if (const auto* system = dynamic_cast<const std::system_error*>(&error)) {
        // An I/O stream's failure carries no reason of its own.
        if (system->code() == std::io_errc::stream) return {"erro de entrada e saída", system->what()};
        return reasonOf(system->code());
    }
    if (dynamic_cast<const std::bad_alloc*>(&error)) return {"memória insuficiente", error.what()};
    // Any other exception's what() becomes the reason text as it is, with no original.
    return {error.what(), {}};
}

ErrorReason reasonOf(std::exception_ptr error) {
    try {
        // Rethrowing recovers the stored exception's type; anything not derived from
        // std::exception becomes "erro desconhecido".
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return reasonOf(e);
    } catch (...) {
        return {"erro desconhecido", {}};
    }
}

std::string writingFileHeadline(const std::filesystem::path& file) {
    return "Não foi possível gravar o arquivo " + displayFromPath(file);
}

std::string readingFileHeadline(const std::filesystem::path& file) {
    return "Não foi possível ler o arquivo " + displayFromPath(file);
}

std::string creatingFolderHeadline(const std::filesystem::path& folder) {
    return "Não foi possível criar a pasta " + displayFromPath(folder);
}

// A bare throw with no exception being handled calls std::terminate, so this must run inside a
// catch block.
void rethrowWithHeadline(const std::string& headline) {
    try {
        throw;
    } catch (const OperationError&) {
        throw;
    } catch (const InvalidInput&) {
        throw;
    } catch (const std::exception& e) {
        throw OperationError(headline, reasonOf(e));
    } catch (...) {
        throw OperationError(headline, {"erro desconhecido", {}});
    }
}

} // namespace quiral
