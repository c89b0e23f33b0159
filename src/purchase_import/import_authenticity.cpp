/*
 * Runs the authenticity checks on a file's bytes through one checker that is built on first use
 * and kept for the whole program. It also turns each document's verdict into the texts for the
 * question, the refusal, the log line and the tree. A checker that fails to build is not retried:
 * its error is kept, and every later check returns that error as unavailable, with no verdicts.
 */
#include "purchase_import/import_authenticity.h"

#include <exception>
#include <memory>

namespace quiral::purchase_import {
namespace {

// One checker for the program: it keeps the certificates already read between files.
struct SharedChecker {
    std::unique_ptr<nfe::AuthenticityChecker> checker;
    std::string error;
    SharedChecker() {
        try {
            checker = std::make_unique<nfe::AuthenticityChecker>();
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
};

const SharedChecker& shared() {
    // The function-local static is built once, on the first call, even when the read-ahead thread
    // makes that call. Its constructor catches any failure, so a failure leaves checker null and
    // error set instead of throwing.
    static const SharedChecker instance;
    return instance;
}

std::string verdictWithDetail(const nfe::DocumentAuthenticity& d) {
    std::string text(nfe::verdictText(d.verdict()));
    if (const std::string detail = d.detail(); !detail.empty()) text += " (" + detail + ")";
    return text;
}

// A document without an access key is named "sem chave" in the texts.
std::string keyOf(const nfe::DocumentAuthenticity& d) { return d.accessKey.empty() ? "sem chave" : d.accessKey; }

} // namespace

FileAuthenticity checkImportAuthenticity(std::string_view bytes) {
    const SharedChecker& s = shared();
    FileAuthenticity out;
    if (!s.checker) {
        out.unavailable = s.error;
        return out;
    }
    out.documents = s.checker->checkBytes(bytes);
    return out;
}

bool needsAcceptance(const nfe::DocumentAuthenticity& document) {
    // Altered, InvalidSignature and ProtocolMismatch need the operator's acceptance, while Valid,
    // AccessKeyMismatch and Unsigned go on. Any value outside these cases reaches the final return
    // and also needs acceptance.
    switch (document.verdict()) {
    case nfe::AuthenticityVerdict::Altered:
    case nfe::AuthenticityVerdict::InvalidSignature:
    case nfe::AuthenticityVerdict::ProtocolMismatch: return true;
    case nfe::AuthenticityVerdict::Valid:
    case nfe::AuthenticityVerdict::AccessKeyMismatch:
    case nfe::AuthenticityVerdict::Unsigned: return false;
    }
    return true;
}

std::string unauthenticText(const std::string& fileName, const nfe::DocumentAuthenticity& document) {
    return "O documento " + keyOf(document) + " do arquivo " + fileName + " não é autêntico: " +
           verdictWithDetail(document) + ".";
}

std::string unauthenticQuestion(const std::string& fileName, const nfe::DocumentAuthenticity& document) {
    return unauthenticText(fileName, document) + "\n(" + std::string(nfe::kSignatureScopeNote) +
           ")\n\nImportar este documento mesmo assim?";
}

std::string unauthenticRefusal(const std::string& fileName, const nfe::DocumentAuthenticity& document) {
    return "Importação recusada: " + unauthenticText(fileName, document) + " Nada deste arquivo foi gravado.";
}

std::string authenticityNote(const std::string& fileName, const nfe::DocumentAuthenticity& document) {
    return fileName + ": " + verdictWithDetail(document);
}

void addAuthenticityNode(DocumentTree& tree, const std::vector<nfe::DocumentAuthenticity>& documents) {
    // No node is added when there are no verdicts, as happens when the checks were unavailable or
    // the file held no documents.
    if (documents.empty()) return;
    const int top = tree.add(DocumentTree::kNone, kAuthenticityNode);
    for (const auto& d : documents) {
        const int verdict = tree.add(top, std::string(nfe::verdictText(d.verdict())));
        if (!d.accessKey.empty()) tree.add(verdict, "Chave=" + d.accessKey);
        if (const std::string detail = d.detail(); !detail.empty()) tree.add(verdict, detail);
        tree.add(verdict, std::string(nfe::kSignatureScopeNote));
    }
}

} // namespace quiral::purchase_import
