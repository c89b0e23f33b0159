#include <ibase.h>

#include <algorithm>

#include "core/win1252.h"
#include "db/firebird_impl.h"

namespace quiral::db {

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
    disconnect();
    for (Transaction::Impl* t : transactions) t->connection = nullptr;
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
    for (Transaction::Impl* t : transactions) {
        t->rollbackQuietly();
        t->releaseStatements();
    }
    Firebird::IAttachment* detaching = nullptr;
    {
        std::lock_guard lock(attachmentMutex);
        detaching = attachment;
        attachment = nullptr;
    }
    fb::Status status;
    detaching->detach(&status);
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
    if (c.attachment) return;
    if (c.databaseName.empty()) throw FirebirdError("Nome do banco de dados não informado");
    fb::XpbBuilder dpb(Firebird::IXpbBuilder::DPB);
    dpb.string(isc_dpb_user_name, c.credentials.user.empty() ? "SYSDBA" : c.credentials.user);
    if (!c.credentials.password.empty()) dpb.string(isc_dpb_password, c.credentials.password);
    if (!c.credentials.charset.empty()) dpb.string(isc_dpb_lc_ctype, c.credentials.charset);
    if (!c.provider) c.provider = fb::master()->getDispatcher();
    fb::Status status;
    // The name is a file name or host:path: passed as the operating system spells it.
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
    for (Transaction::Impl* t : c.transactions) {
        t->rollbackQuietly();
        t->releaseStatements();
    }
    fb::Status status;
    c.attachment->dropDatabase(&status);
    status.check();
    std::lock_guard lock(c.attachmentMutex);
    c.attachment = nullptr;
}

// ---- Transaction --------------------------------------------------------------------------

Transaction::Impl::~Impl() {
    rollbackQuietly();
    for (Query::Impl* q : queries) {
        q->releaseStatement();
        q->transaction = nullptr;
    }
    if (connection) std::erase(connection->transactions, this);
}

Connection::Impl& Transaction::Impl::requireConnection() const {
    if (!connection) throw FirebirdError("Transação sem conexão");
    return *connection;
}

void Transaction::Impl::start() {
    if (handle) return;
    Firebird::IAttachment* attachment = requireConnection().requireAttachment();
    fb::XpbBuilder tpb(Firebird::IXpbBuilder::TPB);
    tpb.tag(isc_tpb_write);
    tpb.tag(isc_tpb_read_committed);
    tpb.tag(isc_tpb_rec_version);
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
    closeCursors();
    fb::Status status;
    if (commit)
        handle->commit(&status);
    else
        handle->rollback(&status);
    if (status.failed()) {
        // A failed commit leaves the transaction open: the caller may still roll it back.
        if (commit) status.raise();
        handle->release();
        handle = nullptr;
        status.raise();
    }
    handle = nullptr;
}

void Transaction::Impl::rollbackQuietly() noexcept {
    try {
        finish(false);
    } catch (...) {
    }
}

Transaction::Transaction(Connection& connection) : impl_(std::make_unique<Impl>()) {
    impl_->owner = &connection;
    impl_->connection = &connection.impl();
    impl_->connection->transactions.push_back(impl_.get());
}

Transaction::~Transaction() = default;

void Transaction::start() { impl_->start(); }
void Transaction::commit() { impl_->finish(true); }
void Transaction::rollback() { impl_->finish(false); }
bool Transaction::active() const { return impl_->handle != nullptr; }
Connection& Transaction::connection() { return *impl_->owner; }
Transaction::Impl& Transaction::impl() { return *impl_; }

void Transaction::commitRetaining() {
    if (!impl_->handle) return;
    fb::Status status;
    impl_->handle->commitRetaining(&status);
    status.check();
}

} // namespace quiral::db
