/*
 * Runs work on a second thread while a nested event loop keeps the calling thread serving events,
 * including the calls that OnWindowThread sends back to it.
 */
#include "WorkBeside.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

#include <exception>
#include <thread>

void RunBesideWindow(const std::function<void()> &work)
{
    QEventLoop loop;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // Queued: if the work ends before exec() starts, the quit waits in the queue and still
        // ends the loop.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Input stays on: the dialog decides what a click means while the work runs.
    loop.exec();
    worker.join();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void OnWindowThread(QObject *window, const std::function<void()> &call)
{
    if (QThread::currentThread() == window->thread()) {
        call();
        return;
    }
    QMetaObject::invokeMethod(window, call, Qt::BlockingQueuedConnection);
}
