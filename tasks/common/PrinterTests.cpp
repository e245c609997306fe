/*
 * Runs a printer check beside the window and keeps its result for the next request. Run starts the
 * check and puts a result in m_last when the job did not throw; Latest answers from m_last when
 * the port matches and otherwise goes through Run.
 */
#include "PrinterTests.h"

#include <QCoreApplication>

#include <memory>

void PrinterTests::Run(const printer::PortSpec &port, Then then)
{
    // Shared by the job, which fills it on its own thread, and the continuation, which reads it
    // after the job has ended; Run has returned by then.
    auto check = std::make_shared<printer::PrinterCheck>();
    m_dialog.RunBeside(
        QCoreApplication::translate("TaskWork", "Asking the printer"),
        [port, check](const printer::Cancellation &cancel, const printer::SendProgress &) {
            *check = printer::CheckPrinter(port, printer::kAnswerTime, &cancel);
        },
        [this, check, then = std::move(then)](std::exception_ptr thrown) {
            try {
                if (thrown)
                    std::rethrow_exception(thrown);
            } catch (const std::exception &error) {
                // Cancelled (or a fault): no result to keep.
                m_dialog.SetDlgItemText(m_resultControl, QString::fromStdString(error.what()));
                return;
            }
            m_last = *check;
            m_dialog.SetDlgItemText(m_resultControl, QString::fromStdString(printer::DescribeCheck(*m_last)));
            if (then)
                then(*m_last);
        });
}

void PrinterTests::Latest(const printer::PortSpec &port, Then then)
{
    if (m_last && m_last->port == printer::FormatPortSpec(port)) {
        then(*m_last);
        return;
    }
    Run(port, std::move(then));
}
