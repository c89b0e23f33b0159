/*
 * Splits SQL script text into statements, runs them one by one on a Firebird connection, and
 * creates new Firebird databases through the client's dispatcher. splitScript does the scanning,
 * stepping over quotes and comments so that a ';' inside them never ends a statement. runScript
 * gives each resulting piece its own transaction and commits it. createDatabase builds a database
 * parameter block, creates the file through one attachment and then detaches.
 */
#include "db/script.h"

#include <ibase.h>

#include "core/text_helpers.h"
#include "db/fb_client.h"
#include "db/firebird_impl.h"

namespace quiral::db {
namespace {

// True when the text holds nothing but blanks and comments.
bool isBlank(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
        } else if (text.substr(i, 2) == "--") {
            std::size_t end = text.find('\n', i);
            i = end == std::string_view::npos ? text.size() : end + 1;
        } else if (text.substr(i, 2) == "/*") {
            std::size_t end = text.find("*/", i + 2);
            i = end == std::string_view::npos ? text.size() : end + 2;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

std::vector<std::string> splitScript(std::string_view script) {
    std::vector<std::string> statements;
    std::size_t start = 0;
    std::size_t i = 0;
    // Takes the text from start up to end, without the ';' itself, and keeps it trimmed unless it
    // is blank.
    auto flush = [&](std::size_t end) {
        std::string_view piece = script.substr(start, end - start);
        if (!isBlank(piece)) statements.emplace_back(trimText(piece));
    };
    while (i < script.size()) {
        char c = script[i];
        // A quote jumps to the next matching quote, so a ';' inside 'x;y' does not split. An
        // unclosed quote swallows the rest of the script.
        if (c == '\'' || c == '"') {
            std::size_t end = script.find(c, i + 1);
            i = end == std::string_view::npos ? script.size() : end + 1;
        } else if (script.substr(i, 2) == "--") {
            std::size_t end = script.find('\n', i);
            i = end == std::string_view::npos ? script.size() : end + 1;
        } else if (script.substr(i, 2) == "/*") {
            std::size_t end = script.find("*/", i + 2);
            i = end == std::string_view::npos ? script.size() : end + 2;
        } else if (c == ';') {
            flush(i);
            start = ++i;
        } else {
            ++i;
        }
    }
    // The last piece needs no ';'. A script that ends in ';' leaves only blank text here, which
    // flush drops.
    flush(script.size());
    return statements;
}

void runScript(Connection& connection, std::string_view script) {
    for (const std::string& statement : splitScript(script)) {
        std::string upper = upperAscii(statement);
        // The comparison is exact after upper-casing, so "commit" is skipped, but "COMMIT RETAIN"
        // is executed as a statement.
        if (upper == "COMMIT" || upper == "COMMIT WORK") continue;
        Transaction transaction(connection);
        Query query(transaction);
        query.setSql(statement);
        try {
            query.execute();
            transaction.commit();
        } catch (const FirebirdError& e) {
            // The same GDS code is kept, so callers can still test it after the statement text is
            // appended.
            throw FirebirdError(std::string(e.what()) + "\nComando: " + statement, e.gdsCode());
        }
    }
}

void createDatabase(const std::string& name, const Credentials& credentials) {
    fb::XpbBuilder dpb(Firebird::IXpbBuilder::DPB);
    Credentials login = credentials;
    // Only the copy gets the default connection charset; the caller's credentials are left
    // unchanged.
    if (login.charset.empty()) login.charset = "WIN1252";
    fb::addAttachmentParameters(dpb, login);
    // This is the charset stored in the new database, which is separate from the connection
    // charset set just above.
    dpb.string(isc_dpb_set_db_charset, "WIN1252");
    dpb.integer(isc_dpb_sql_dialect, SQL_DIALECT_V6);
    dpb.integer(isc_dpb_force_write, 0);

    Firebird::IProvider* provider = fb::master()->getDispatcher();
    // Releases the dispatcher on every way out of the function, including the throws from raise.
    struct ProviderGuard {
        Firebird::IProvider* p;
        ~ProviderGuard() { p->release(); }
    } providerGuard{provider};
    fb::Status status;
    Firebird::IAttachment* attachment = provider->createDatabase(&status, name.c_str(), dpb.length(), dpb.buffer());
    if (status.failed()) {
        // A failed create may return no attachment, so it is released only when present.
        if (attachment) attachment->release();
        status.raise(credentials.password);
    }
    // The database is closed right after creation; release is called only on the failure path.
    attachment->detach(&status);
    if (status.failed()) {
        attachment->release();
        status.raise(credentials.password);
    }
}

} // namespace quiral::db
