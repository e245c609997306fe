#include "PrinterWork.h"

#include <QMetaObject>
#include <QPointer>

PrinterWork::~PrinterWork()
{
    if (m_cancel)
        m_cancel->Cancel();
    Join();
}

bool PrinterWork::Start(Job job, Done done)
{
    if (m_running)
        return false;
    Join(); // the thread of the last job has posted its end and is about to return
    m_cancel = std::make_unique<printer::Cancellation>();
    m_sent = 0;
    m_total = 0;
    m_running = true;
    const printer::Cancellation &cancel = *m_cancel;
    m_thread = std::thread([this, &cancel, job = std::move(job), done = std::move(done)]() mutable {
        std::exception_ptr failure;
        try {
            job(cancel, [this](std::size_t sent, std::size_t total) {
                m_total = total;
                m_sent = sent;
            });
        } catch (...) {
            failure = std::current_exception();
        }
        // Queued to the window's thread; dropped if this object is gone by then.
        QMetaObject::invokeMethod(
            this,
            [this, failure, done = std::move(done)] {
                m_running = false;
                if (done)
                    done(failure);
                emit Finished();
            },
            Qt::QueuedConnection);
    });
    return true;
}

void PrinterWork::Cancel()
{
    if (m_running && m_cancel)
        m_cancel->Cancel();
}

void PrinterWork::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}
