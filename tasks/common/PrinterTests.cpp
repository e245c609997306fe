#include "PrinterTests.h"

#include "BusyCursor.h"

const printer::PrinterCheck &PrinterTests::Run(const printer::PortSpec &port)
{
    {
        const BusyCursor busy;
        m_last = printer::CheckPrinter(port);
    }
    m_dialog.SetDlgItemText(m_resultControl, QString::fromStdString(printer::DescribeCheck(*m_last)));
    return *m_last;
}

const printer::PrinterCheck &PrinterTests::Latest(const printer::PortSpec &port)
{
    return m_last && m_last->port == printer::FormatPortSpec(port) ? *m_last : Run(port);
}
