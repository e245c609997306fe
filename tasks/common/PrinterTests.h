#pragma once
// The "Test" of port set-up and network configuration: the printer is asked (busy pointer
// meanwhile), the result shown in the dialog, and kept, so that OK asks again only when another
// port is chosen since.

#include "Dialog.h"
#include "PrinterCheck.h"

#include <optional>

class PrinterTests {
public:
    // `resultControl`: the static of `dialog` that shows the result.
    PrinterTests(CDialog &dialog, int resultControl) : m_dialog(dialog), m_resultControl(resultControl) {}

    // Asks the printer on `port` now.
    const printer::PrinterCheck &Run(const printer::PortSpec &port);
    // The last test when it was of `port`, else a new one.
    const printer::PrinterCheck &Latest(const printer::PortSpec &port);
    // The printers have changed (a new search): no earlier test counts.
    void Forget() { m_last.reset(); }

private:
    CDialog &m_dialog;
    int m_resultControl;
    std::optional<printer::PrinterCheck> m_last;
};
