/*
 * Wraps Firebird's object interface for attaching, detaching and dropping a database, and for
 * running read-committed transactions on it. It also turns error codes into Portuguese reasons. A
 * connection's Impl lists its transactions' Impls, and each transaction's Impl lists its queries',
 * so a disconnect, a drop or a destruction can roll back and release everything below it before
 * the handles go. The attachment pointer is swapped under attachmentMutex, so cancelOperation from
 * another thread never uses a handle that is being detached.
 */
#include <ibase.h>

#include <algorithm>

#include "core/win1252.h"
#include "db/firebird_impl.h"

namespace quiral::db {

// Picks a reason from the error code and, for I/O and DSQL errors, from words in the server's
// message. Any other code gets a general reason. The server's text always comes back beside the
// reason.
ErrorReason firebirdReason(std::intptr_t gdsCode, const std::string& text) {
    const auto says = [&](const char* words) { return text.find(words) != std::string::npos; };
    std::string reason;
    switch (gdsCode) {
    case isc_io_error:
        if (says("No such file or directory")) reason = "o arquivo do banco de dados não existe";
        else if (says("Permission denied")) reason = "sem permissão para abrir o arquivo do banco de dados";
        else if (says("Is a directory")) reason = "o nome é de uma pasta, não de um banco de dados";
        else reason = "erro de leitura ou gravação no arquivo do banco de dados";
        break;
    case isc_network_error:
    case isc_unavailable: reason = "o servidor Firebird não respondeu (parado, ou o endereço está errado)"; break;
    case isc_net_read_err:
    case isc_net_write_err:
    case isc_conn_lost:
    case isc_lost_db_connection: reason = "a conexão com o servidor Firebird caiu"; break;
    case isc_login: reason = "usuário ou senha do Firebird recusados"; break;
    case isc_bad_db_format: reason = "o arquivo não é um banco de dados Firebird"; break;
    case isc_wrong_ods: reason = "o banco de dados é de uma versão do Firebird que este servidor não abre"; break;
    case isc_shutdown:
    case isc_att_shutdown: reason = "o banco de dados está desligado"; break;
    case isc_no_priv: reason = "sem permissão no banco de dados"; break;
    case isc_read_only_database: reason = "o banco de dados está em modo somente leitura"; break;
    case isc_lock_conflict:
    case isc_deadlock:
    case isc_update_conflict: reason = "registro em uso por outra estação; tente de novo"; break;
    case isc_cancelled: reason = "operação cancelada"; break;
    case isc_transliteration_failed: reason = "texto com caractere que o banco de dados não aceita"; break;
    case isc_dsql_error:
        if (says("Table unknown")) reason = "tabela desconhecida no banco de dados";
        else if (says("Column unknown")) reason = "coluna desconhecida no banco de dados";
        else reason = "comando SQL recusado pelo banco de dados";
        break;
    default: reason = "erro do banco de dados Firebird";
    }
    return {reason, text};
}

std::string connectingHeadline(std::string_view databaseName) {
    return "Não foi possível conectar ao banco de dados " + std::string(databaseName);
}

// The shutdown codes count as a lost connection together with the network ones.
bool FirebirdError::connectionLost() const {
    switch (gdsCode_) {
    case isc_network_error:
    case isc_net_read_err:
    case isc_net_write_err:
    case isc_conn_lost:
    case isc_lost_db_connection:
    case isc_att_shutdown:
    case isc_shutdown:
        return true;
    default:
        return false;
    }
}

bool FirebirdError::readOnlyDatabase() const { return gdsCode_ == isc_read_only_database; }

// ---- Connection ---------------------------------------------------------------------------

Connection::Impl::~Impl() {
    // Transactions that outlive the connection get a null connection pointer, so their own
    // destruction skips erasing themselves from this list.
    disconnect();
    for (Transaction::Impl* t : transactions) t->connection = nullptr;
    // The provider is released only when connect obtained one.
    if (provider) provider->release();
}

bool Connection::Impl::convertsWin1252() const { return sameName(credentials.charset, "WIN1252"); }

std::string Connection::Impl::toClient(std::string_view utf8) const {
    return convertsWin1252() ? utf8ToWin1252(utf8) : std::string(utf8);
}

std::string Connection::Impl::fromClient(std::string_view bytes) const {
    return convertsWin1252() ? win1252ToUtf8(bytes) : std::string(bytes);
}

Firebird::IAttachment* Connection::Impl::requireAttachment() const {
    if (!attachment) throw FirebirdError("Banco de dados não conectado: " + databaseName);
    return attachment;
}

void Connection::Impl::disconnect() noexcept {
    if (!attachment) return;
    // Every transaction is rolled back and its statements released before the detach, because
    // those handles belong to this attachment.
    for (Transaction::Impl* t : transactions) {
        t->rollbackQuietly();
        t->releaseStatements();
    }
    Firebird::IAttachment* detaching = nullptr;
    {
        // The pointer is cleared under the lock and detached outside it. From then on, connected()
        // is false and cancelOperation does nothing.
        std::lock_guard lock(attachmentMutex);
        detaching = attachment;
        attachment = nullptr;
    }
    fb::Status status;
    detaching->detach(&status);
    // A successful detach releases the interface itself; only after a failure is it released here.
    if (status.failed()) detaching->release();
}

Connection::Connection() : impl_(std::make_unique<Impl>()) {}
Connection::~Connection() = default;

void Connection::setDatabaseName(std::string name) { impl_->databaseName = std::move(name); }
const std::string& Connection::databaseName() const { return impl_->databaseName; }
void Connection::setCredentials(Credentials credentials) { impl_->credentials = std::move(credentials); }
const Credentials& Connection::credentials() const { return impl_->credentials; }
bool Connection::connected() const { return impl_->attachment != nullptr; }
Connection::Impl& Connection::impl() { return *impl_; }

void Connection::connect() {
    Impl& c = *impl_;
    // Calling connect again while already attached does nothing.
    if (c.attachment) return;
    if (c.databaseName.empty()) throw FirebirdError("Nome do banco de dados não informado");
    fb::XpbBuilder dpb(Firebird::IXpbBuilder::DPB);
    fb::addAttachmentParameters(dpb, c.credentials);
    // The dispatcher is obtained once and reused for later connects.
    if (!c.provider) c.provider = fb::master()->getDispatcher();
    fb::Status status;
    // The name is a file name or host:path, in UTF-8 as the program holds every text.
    Firebird::IAttachment* attachment = c.provider->attachDatabase(&status, c.databaseName.c_str(), dpb.length(), dpb.buffer());
    if (status.failed()) {
        if (attachment) attachment->release();
        status.raise(c.credentials.password);
    }
    std::lock_guard lock(c.attachmentMutex);
    c.attachment = attachment;
}

void Connection::cancelOperation() noexcept {
    Impl& c = *impl_;
    // The lock is held during the call, so the attachment cannot be detached mid-call. Failures
    // are swallowed to keep the call noexcept.
    std::lock_guard lock(c.attachmentMutex);
    if (!c.attachment) return;
    try {
        fb::Status status;
        c.attachment->cancelOperation(&status, fb_cancel_raise);
    } catch (...) {
    }
}

void Connection::disconnect() { impl_->disconnect(); }

void Connection::dropDatabase() {
    Impl& c = *impl_;
    c.requireAttachment();
    // Every transaction is ended first, just as disconnect does.
    for (Transaction::Impl* t : c.transactions) {
        t->rollbackQuietly();
        t->releaseStatements();
    }
    fb::Status status;
    c.attachment->dropDatabase(&status);
    // If the drop fails, this raises with the attachment still set. Only a successful drop clears
    // it.
    status.check();
    std::lock_guard lock(c.attachmentMutex);
    c.attachment = nullptr;
}

// ---- Transaction --------------------------------------------------------------------------

Transaction::Impl::~Impl() {
    // The rollback comes first, so an open transaction is undone before its queries lose their
    // statements.
    rollbackQuietly();
    for (Query::Impl* q : queries) {
        q->releaseStatement();
        q->transaction = nullptr;
    }
    // The transaction removes itself only while the connection still exists; the connection's
    // destructor sets this pointer to null.
    if (connection) std::erase(connection->transactions, this);
}

Connection::Impl& Transaction::Impl::requireConnection() const {
    if (!connection) throw FirebirdError("Transação sem conexão");
    return *connection;
}

// Calling start again while a transaction is open does nothing.
void Transaction::Impl::start() {
    if (handle) return;
    Firebird::IAttachment* attachment = requireConnection().requireAttachment();
    fb::XpbBuilder tpb(Firebird::IXpbBuilder::TPB);
    tpb.tag(isc_tpb_write);
    tpb.tag(isc_tpb_read_committed);
    tpb.tag(isc_tpb_rec_version);
    // With nowait, a locked record fails at once with a lock or update conflict instead of
    // waiting. rec_version reads the latest committed version of a record.
    tpb.tag(isc_tpb_nowait);
    fb::Status status;
    Firebird::ITransaction* started = attachment->startTransaction(&status, tpb.length(), tpb.buffer());
    if (status.failed()) {
        if (started) started->release();
        status.raise();
    }
    handle = started;
}

void Transaction::Impl::closeCursors() noexcept {
    for (Query::Impl* q : queries) q->close();
}

void Transaction::Impl::releaseStatements() noexcept {
    for (Query::Impl* q : queries) q->releaseStatement();
}

void Transaction::Impl::finish(bool commit) {
    if (!handle) return;
    // Cursors are closed before the commit or rollback ends the transaction they read in.
    closeCursors();
    fb::Status status;
    if (commit)
        handle->commit(&status);
    else
        handle->rollback(&status);
    if (status.failed()) {
        // A failed commit leaves the transaction open: the caller may still roll it back.
        if (commit) status.raise();
        // After a failed rollback the handle is released and cleared anyway, so the transaction
        // counts as ended before the error is raised.
        handle->release();
        handle = nullptr;
        status.raise();
    }
    handle = nullptr;
}

void Transaction::Impl::rollbackQuietly() noexcept {
    try {
        // Used by destructors and disconnects, so errors are swallowed, and nothing happens
        // without a handle.
        finish(false);
    } catch (...) {
    }
}

Transaction::Transaction(Connection& connection) : impl_(std::make_unique<Impl>()) {
    impl_->owner = &connection;
    impl_->connection = &connection.impl();
    // Registered with the connection so that a disconnect or drop can end this transaction first.
    impl_->connection->transactions.push_back(impl_.get());
}

Transaction::~Transaction() = default;

void Transaction::start() { impl_->start(); }
void Transaction::commit() { impl_->finish(true); }
void Transaction::rollback() { impl_->finish(false); }
bool Transaction::active() const { return impl_->handle != nullptr; }
Connection& Transaction::connection() { return *impl_->owner; }
Transaction::Impl& Transaction::impl() { return *impl_; }

// Commits the work but keeps the same transaction open, with its handle. Without a handle it does
// nothing, and a failure raises.
void Transaction::commitRetaining() {
    if (!impl_->handle) return;
    fb::Status status;
    impl_->handle->commitRetaining(&status);
    status.check();
}

} // namespace quiral::db
