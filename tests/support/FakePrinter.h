#pragma once

#include "UniqueFd.h"
#include "WakeEvent.h"

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>

// A printer that answers the commands it was given answers for, wherever they start in
// what it receives, says nothing to anything else, and keeps what it received; with `echo` it sends
// back every byte instead. It listens on a loopback TCP port (one connection at a time), or serves
// the printer side of a pseudo-terminal.
class FakePrinter {
public:
    using Command = std::string;
    struct Script {
        std::map<Command, std::string> answers;
        bool echo = false;
        // Closes the connection after this many received bytes (0: never).
        std::size_t closeAfter = 0;
        // Answered late, as a busy printer answers what waits in its buffer: only once it has
        // answered the next command of `answers` (a real-time request jumps the queue), right
        // behind that answer.
        std::map<Command, std::string> lateAnswers{};
    };

    // A ready printer: online, no fault, paper present; firmware "2.01", model "R-80", no maker.
    static Script Healthy();
    // The same printer with its cover open: offline.
    static Script CoverOpen();

    // On a loopback TCP port.
    explicit FakePrinter(Script script);
    // On `stream`, which stays the caller's.
    FakePrinter(Script script, int stream);
    ~FakePrinter();
    FakePrinter(const FakePrinter &) = delete;
    FakePrinter &operator=(const FakePrinter &) = delete;

    std::uint16_t Port() const { return m_port; }
    std::string Received() const;

private:
    void Accept();
    void Serve(int stream);
    // Answers what `pending` holds; `owed` keeps the late answers until the next answer.
    void Answer(int stream, std::string &pending, std::string &owed);
    ssize_t Put(int stream, const char *bytes, std::size_t length) const;

    Script m_script;
    platform::posix::UniqueFd m_listener;
    std::uint16_t m_port = 0;
    const platform::WakeEvent m_stop;
    mutable std::mutex m_lock;
    std::string m_received;
    std::thread m_thread;
};
