#pragma once

namespace platform {
// Qt's own texts (the standard buttons of message boxes: "Yes", "No", "OK") in the system's
// language: under Korean they read 예, 아니요 and 확인, like the texts around them.

// Installs Qt's Korean translations into the running application when the system's default
// language is Korean; once per application, harmless to call again. Nothing without an
// application, or when the translations are not installed.
void InstallStandardTranslations();

} // namespace platform
