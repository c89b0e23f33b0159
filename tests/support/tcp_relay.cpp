/*
 * Runs a loopback TCP relay on its own thread: the constructor opens a self-wake pipe and a
 * listener, then starts `loop`, which polls the pipe, the listener and both sockets of every
 * `Link` under `mutex_`. Each accepted client gets a fresh connection to the target, and bytes are
 * copied both ways through the link's buffers. The test thread only changes shared flags (`quit_`,
 * `holding_`, the listener) under the mutex and then calls `wake` so the blocked `poll` notices
 * them. `changed_` is signalled after every pass so that `stop` and `waitForHeldBytes` can wait on
 * the loop's progress.
 */
#include "tcp_relay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace quiral::test {

// One relayed connection; deleting it closes both sockets.
struct TcpRelay::Link {
    int client = -1;
    int server = -1;
    // Bytes read from the client but not yet written to the server; while holding, they collect
    // here.
    std::string toServer;  // held or not yet written
    std::string toClient;
    ~Link() {
        if (client >= 0) ::close(client);
        if (server >= 0) ::close(server);
    }
};

namespace {

// Tries each resolved address in turn with a blocking connect and returns the first socket that
// connects, or -1 when the lookup or every attempt fails.
int connectTo(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return -1;
    int fd = -1;
    for (addrinfo* a = found; a; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) == 0) break;
        ::close(fd);
        fd = -1;
    }
    ::freeaddrinfo(found);
    if (fd >= 0) {
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    }
    return fd;
}

// Writes what the socket takes now; false when the peer is gone.
bool flush(int fd, std::string& pending) {
    while (!pending.empty()) {
        // MSG_NOSIGNAL turns a closed peer into an error instead of SIGPIPE, and MSG_DONTWAIT
        // returns EAGAIN rather than blocking when the socket buffer is full.
        const ssize_t n = ::send(fd, pending.data(), pending.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        // A full buffer or an interrupt keeps the rest in `pending` for the next pass and still
        // counts as alive.
        if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        pending.erase(0, static_cast<std::size_t>(n));
    }
    return true;
}

// Appends what can be read now; false at end of stream or on error.
bool drain(int fd, std::string& into) {
    char buffer[16384];
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
        into.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return true;
    // Zero means the peer closed the stream.
    return false;
}

} // namespace

TcpRelay::TcpRelay(std::string targetHost, int targetPort)
    : targetHost_(std::move(targetHost)), targetPort_(targetPort) {
    int pipeFds[2];
    // Non-blocking, so `wake` never stalls on a full pipe, and the loop can empty it with reads
    // until they fail.
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("pipe2");
    wakeRead_ = pipeFds[0];
    wakeWrite_ = pipeFds[1];
    listen();
    thread_ = std::thread([this] { loop(); });
}

TcpRelay::~TcpRelay() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake();
    thread_.join();
    closeAll();
    // Closed only after the join, so the loop thread can no longer be touching any descriptor.
    if (listener_ >= 0) ::close(listener_);
    ::close(wakeRead_);
    ::close(wakeWrite_);
}

std::string TcpRelay::databaseName(const std::string& serverDatabaseName) const {
    // "host:path" or "host/port:path" -> "127.0.0.1/<relay port>:path" (paths here are absolute).
    const auto colon = serverDatabaseName.find(":/");
    if (colon == std::string::npos) throw std::invalid_argument("not a server database name: " + serverDatabaseName);
    return "127.0.0.1/" + std::to_string(port_) + serverDatabaseName.substr(colon);
}

void TcpRelay::listen() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) throw std::runtime_error("socket");
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // On the first call `port_` is 0, so the system picks a free port; later calls reuse the one
    // read back below.
    address.sin_port = htons(static_cast<std::uint16_t>(port_));
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        throw std::runtime_error(std::string("relay: cannot listen: ") + std::strerror(errno));
    }
    socklen_t length = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    std::lock_guard lock(mutex_);
    listener_ = fd;
}

void TcpRelay::wake() {
    const char c = 1;
    // The byte only has to make `poll` return; if the pipe is full, a wake-up is already pending.
    [[maybe_unused]] const ssize_t ignored = ::write(wakeWrite_, &c, 1);
}

void TcpRelay::closeAll() {
    for (Link* link : links_) delete link;
    links_.clear();
}

void TcpRelay::stop() {
    std::unique_lock lock(mutex_);
    if (listener_ >= 0) {
        ::close(listener_);
        listener_ = -1;
    }
    // The loop closes the connections; wait until it has.
    lock.unlock();
    wake();
    lock.lock();
    // The loop sees the closed listener, deletes every link and notifies; this waits until that
    // has happened.
    changed_.wait(lock, [this] { return links_.empty(); });
    heldBytes_ = false;
}

void TcpRelay::restart() {
    {
        std::lock_guard lock(mutex_);
        // Already listening: calling it twice is harmless.
        if (listener_ >= 0) return;
    }
    listen();
    wake();
}

void TcpRelay::hold(bool on) {
    {
        std::lock_guard lock(mutex_);
        holding_ = on;
        if (!on) heldBytes_ = false;
    }
    wake();
}

bool TcpRelay::waitForHeldBytes(int milliseconds) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return heldBytes_; });
}

int TcpRelay::connectionsAccepted() const {
    std::lock_guard lock(mutex_);
    return accepted_;
}

void TcpRelay::loop() {
    std::vector<pollfd> fds;
    for (;;) {
        std::unique_lock lock(mutex_);
        if (quit_) return;
        // `stop` closed the listener, so every existing connection is cut as well.
        if (listener_ < 0 && !links_.empty()) {
            closeAll();
            changed_.notify_all();
        }
        fds.clear();
        fds.push_back({wakeRead_, POLLIN, 0});
        if (listener_ >= 0) fds.push_back({listener_, POLLIN, 0});
        const std::size_t firstLink = fds.size();
        for (Link* link : links_) {
            short toClient = POLLIN;
            if (!link->toClient.empty()) toClient |= POLLOUT;
            // While holding, the server is neither read nor written, so no reply can reach the
            // client.
            short toServer = holding_ ? 0 : POLLIN;
            if (!holding_ && !link->toServer.empty()) toServer |= POLLOUT;
            // While holding, the client is still read (into the held bytes).
            fds.push_back({link->client, toClient, 0});
            fds.push_back({link->server, toServer, 0});
        }
        // Remembered so that a listener closed and reopened during `poll` is not mistaken for the
        // one that was polled.
        const int listener = listener_;
        lock.unlock();

        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return;

        lock.lock();
        if (fds[0].revents & POLLIN) {
            char sink[64];
            while (::read(wakeRead_, sink, sizeof sink) > 0) {
            }
        }
        // A listener that changed means the poll results no longer match `links_`, so the pass
        // starts over.
        if (listener_ < 0 || listener_ != listener) continue;  // stopped meanwhile: connections go
        // With a listener present, its entry is always at index 1, right after the wake pipe.
        if (fds[1].revents & POLLIN) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                const int one = 1;
                ::setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
                const int server = connectTo(targetHost_, targetPort_);
                if (server < 0) {
                    ::close(client);
                } else {
                    links_.push_back(new Link{client, server, {}, {}});
                    ++accepted_;
                }
            }
        }
        std::vector<Link*> alive;
        for (std::size_t i = 0; i < links_.size(); ++i) {
            Link* link = links_[i];
            // Each link has two entries, client then server.
            const std::size_t at = firstLink + 2 * i;
            bool ok = true;
            // A link accepted in this same pass has no poll entries: with 3 entries before and 1
            // older link, the new one would need entries 5 and 6 of a 5-entry array, so it is only
            // flushed.
            if (at + 1 < fds.size()) {
                const pollfd& c = fds[at];
                const pollfd& s = fds[at + 1];
                if (c.revents & (POLLIN | POLLHUP | POLLERR)) ok = drain(link->client, link->toServer) && ok;
                if (s.revents & (POLLIN | POLLHUP | POLLERR)) ok = drain(link->server, link->toClient) && ok;
            }
            if (ok) ok = flush(link->client, link->toClient);
            if (ok && !holding_) ok = flush(link->server, link->toServer);
            // Signals `waitForHeldBytes` through the notify at the end of the pass.
            if (holding_ && !link->toServer.empty()) heldBytes_ = true;
            if (ok) alive.push_back(link);
            else delete link;
        }
        links_ = std::move(alive);
        changed_.notify_all();
    }
}

} // namespace quiral::test
