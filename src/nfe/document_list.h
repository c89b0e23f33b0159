#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "nfe/NFe.h"
#include "nfe/recycled_blocks.h"

namespace quiral::nfe {

class XmlReader;
class FieldSelection;

// One document of a document list: the document and the XML reader bound to it.
class DocumentEntry {
public:
    // A new document at its initial values for the list's configuration.
    explicit DocumentEntry(const DocumentDefaults& config);
    ~DocumentEntry();
    DocumentEntry(const DocumentEntry&) = delete;
    DocumentEntry& operator=(const DocumentEntry&) = delete;

    NFe document;

    // Reads one document's XML text into document. True on success; failures are exceptions
    // (std::exception with a Portuguese message).
    bool readXml(std::string_view xml);
    // The XML reader bound to document, created on first use.
    XmlReader& reader();

private:
    // The reader is created by the XML-reading code, which supplies the deleter, so this
    // header does not need its definition.
    std::unique_ptr<XmlReader, void (*)(XmlReader*)> reader_{nullptr, nullptr};
};

// The document list. Owns its documents; clear() destroys them.
class DocumentList {
public:
    DocumentList() = default;
    explicit DocumentList(DocumentDefaults config) : defaults(std::move(config)) {}
    DocumentList(const DocumentList&) = delete;
    DocumentList& operator=(const DocumentList&) = delete;

    // Model, state, environment, emission form and layout version given to new documents
    // (by default the NFC-e model 65 of "MG", as the program uses it).
    DocumentDefaults defaults;
    // When set, the XML reads of the Load functions fill only these fields of each document
    // (see TagScanner::limitFields); a document that fails to read fails all the same.
    const FieldSelection* fieldsToRead = nullptr;
    // When set (the default), the Load functions read each plain document in one pass over its
    // text (one_pass_reader.h) and the others with the search reader; when cleared, every
    // document with the search reader. Both give the same documents.
    bool onePass = true;

    void clear() noexcept { items_.clear(); }
    // Appends a new document at its initial values and returns it.
    DocumentEntry& add();
    int count() const noexcept { return static_cast<int>(items_.size()); }
    // Document i, counted from 0; std::out_of_range when there is no such document.
    DocumentEntry& at(int i);
    const DocumentEntry& at(int i) const;
    DocumentEntry& operator[](int i) { return at(i); }
    const DocumentEntry& operator[](int i) const { return at(i); }

    // A document as add() creates it, for comparing against the initial values.
    NFe newDocument() const;

    // Reads an XML file holding one or more documents (one DocumentEntry each). True when the
    // list holds at least one document afterwards; false, without an exception, when the
    // text has no document. Unreadable files and rejected documents raise exceptions.
    // createDocument is accepted for compatibility and not used.
    bool loadFile(const std::string& path, bool createDocument = false);
    // The same over the bytes of a file already in memory.
    bool loadBytes(std::string_view bytes, bool createDocument = false);
    bool loadText(std::string_view text, bool createDocument = false);

private:
    std::vector<detail::RecycledPtr<DocumentEntry>> items_;
};

} // namespace quiral::nfe
