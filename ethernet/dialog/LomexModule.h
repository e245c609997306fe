#pragma once
// The module-wide state of the Ethernet settings library and the work of its entry.

class CEth2_SetUp;

// 0 when the dialog opens; 1 once a change has gone out over the network. The entry's result.
extern unsigned char g_settingChanged;
// The dialog of the last call; it lives on after that call and goes at the start of the next.
extern CEth2_SetUp *g_pSetUpDialog;

// Destroys the previous dialog, shows a new one modally on the calling thread and returns
// g_settingChanged once it has closed. Without a Qt application in the process, one is made on
// this thread and kept for later calls; a host's own application is used as it is.
unsigned char RunEth2Setting();

// Destroys the last dialog while the application it was made under lives, then the application
// the module made, if any. Runs at the process's end; a dialog that cannot be destroyed safely
// any more, or one made on another thread than the one ending the process, is left to the end.
void ReleaseModuleState();
