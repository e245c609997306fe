#pragma once
// The "Test" of port set-up and network configuration: the printer is asked beside the window,
// the result shown in the dialog, and kept, so that OK asks again only when another port is
// chosen since. A Cancel leaves no result.

#include "PrinterCheck.h"
#include "TaskStyleDialog.h"

#include <functional>
#include <optional>

class PrinterTests {
public:
    using Then = std::function<void(const printer::PrinterCheck &)>;
    // `resultControl`: the static of `dialog` that shows the result.
    PrinterTests(TaskStyleDialog &dialog, int resultControl) : m_dialog(dialog), m_resultControl(resultControl) {}

    // Asks the printer on `port` now; then `then` (if any) on the window's thread.
    void Run(const printer::PortSpec &port, Then then = {});
    // The last test when it was of `port`, else a new one.
    void Latest(const printer::PortSpec &port, Then then);
    // The printers have changed (a new search): no earlier test counts.
    void Forget() { m_last.reset(); }

private:
    TaskStyleDialog &m_dialog;
    int m_resultControl;
    std::optional<printer::PrinterCheck> m_last;
};
