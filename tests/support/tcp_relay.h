#pragma once

// A TCP relay on 127.0.0.1 in front of a server, for tests that need the server to go away in
// the middle of a run without stopping the real one that other tests share.
//
//   TcpRelay relay("127.0.0.1", 3050);
//   std::string name = relay.databaseName(database.name());   // "127.0.0.1/<port>:/path.fdb"
//   relay.stop();      // every open connection is cut and new ones are refused
//   relay.restart();   // listens again on the same port
//
// While `hold` is on, what clients send is kept back: a client that sends waits for an answer
// until the test cuts it (stop) or lets the bytes through (hold off).

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quiral::test {

class TcpRelay {
public:
    TcpRelay(std::string targetHost, int targetPort);
    ~TcpRelay();
    TcpRelay(const TcpRelay&) = delete;
    TcpRelay& operator=(const TcpRelay&) = delete;

    int port() const { return port_; }
    // A server database name ("host:path", "host/port:path") redirected through the relay.
    std::string databaseName(const std::string& serverDatabaseName) const;

    void stop();
    void restart();
    void hold(bool on);
    // True once a client sent bytes that are being held (waits up to `milliseconds`).
    bool waitForHeldBytes(int milliseconds);
    // Connections accepted since the relay was made.
    int connectionsAccepted() const;

private:
    struct Link;
    void listen();
    void loop();
    void wake();
    void closeAll();

    std::string targetHost_;
    int targetPort_;
    int port_ = 0;
    int listener_ = -1;
    int wakeRead_ = -1, wakeWrite_ = -1;
    bool quit_ = false;
    bool holding_ = false;
    bool heldBytes_ = false;
    int accepted_ = 0;
    std::vector<Link*> links_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::thread thread_;
};

} // namespace quiral::test
