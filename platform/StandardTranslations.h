#pragma once

namespace platform {
// The texts in the system's language: under Korean, Qt's own (the standard buttons of message
// boxes read 예, 아니요 and 확인) and the dialogs' own (captions, titles, messages), like the texts
// around them.

// Installs Qt's Korean translations and this system's into the running application when the
// system's default language is Korean; once per application, harmless to call again. Nothing
// without an application, or for a translation file that is not installed.
void InstallStandardTranslations();

} // namespace platform
