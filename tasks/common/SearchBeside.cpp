/*
 * Runs a network search as the dialog's work and hands the result to the caller's function. The
 * job fills a shared NetworkSearch on its own thread, and the continuation reads it on the
 * window's thread once the job has ended.
 */
#include "SearchBeside.h"

#include <QCoreApplication>

#include <exception>
#include <memory>

void SearchBeside(TaskStyleDialog &dialog, int resultControl, std::function<tasks::NetworkSearch()> search,
                  std::function<void(const tasks::NetworkSearch &)> show)
{
    auto found = std::make_shared<tasks::NetworkSearch>();
    dialog.RunBeside(
        QCoreApplication::translate("TaskWork", "Searching the network"),
        [search = std::move(search), found](const printer::Cancellation &, const printer::SendProgress &) {
            if (search)
                *found = search();
        },
        [&dialog, resultControl, found, show = std::move(show)](std::exception_ptr thrown) {
            // Tested before the exception and the result: the search is not given the
            // cancellation, so it can end normally even after a Cancel.
            if (dialog.WorkCancelled()) {
                dialog.SetDlgItemText(resultControl,
                                      QCoreApplication::translate("TaskWork", "The search was cancelled."));
                return;
            }
            try {
                if (thrown)
                    std::rethrow_exception(thrown);
            } catch (const std::exception &error) {
                dialog.SetDlgItemText(resultControl, QCoreApplication::translate("TaskWork", "The search failed: %1")
                                                         .arg(QString::fromStdString(error.what())));
                return;
            }
            show(*found);
        });
}
