/*
 * Runs the sample print dialog modally on the record's settings path.
 */
#include "SamplePrintTask.h"

#include "SamplePrintDlg.h"

ModuleContext RunSamplePrint(const ModuleContext &received)
{
    CSamplePrintDlg dlg(received.iniPath.GetString());
    dlg.DoModal();
    return received;
}
