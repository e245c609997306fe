#pragma once
// Talking to a printer beside the window: a job runs on a thread of its own while the window keeps
// painting, moving and taking the Cancel; when it ends, its continuation runs on the window's
// thread with what the job threw. One job at a time.

#include "Cancellation.h"
#include "SendInPieces.h"

#include <QObject>

#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <thread>

class PrinterWork : public QObject {
    Q_OBJECT
public:
    // The job's connections watch `cancel`; `progress` tells how much of an upload went out.
    using Job = std::function<void(const printer::Cancellation &cancel, const printer::SendProgress &progress)>;
    // On the window's thread; `failure` is what the job threw, or null.
    using Done = std::function<void(std::exception_ptr failure)>;

    explicit PrinterWork(QObject *parent = nullptr) : QObject(parent) {}
    // Cancels a job still running and waits for it: the connections end it within a moment.
    ~PrinterWork() override;
    PrinterWork(const PrinterWork &) = delete;
    PrinterWork &operator=(const PrinterWork &) = delete;

    // False (and nothing started) while another job runs.
    bool Start(Job job, Done done);
    void Cancel();
    [[nodiscard]] bool Running() const { return m_running; }
    [[nodiscard]] bool Cancelled() const { return m_cancel && m_cancel->IsCancelled(); }
    // Bytes of the current upload: sent and in all (0 in all: none so far).
    [[nodiscard]] std::size_t Sent() const { return m_sent.load(); }
    [[nodiscard]] std::size_t Total() const { return m_total.load(); }

signals:
    void Finished();

private:
    void Join();

    std::unique_ptr<printer::Cancellation> m_cancel;
    std::thread m_thread;
    bool m_running = false; // on the window's thread only
    std::atomic<std::size_t> m_sent{0};
    std::atomic<std::size_t> m_total{0};
};
