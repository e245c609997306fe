#pragma once
// The application object of the Ethernet settings library, made when the library is loaded.
// It names the application after the library's file ("libLomex.so" -> "Lomex"), the caption
// of the application-level boxes, and checks that PNG pictures can be decoded, which the
// dialog's look needs; when they cannot, it says "Fail" and the library stays usable.

#include <functional>
#include <string>
#include <string_view>

// While it lives it is the module's application object (AfxGetLomexApp); at its end the one made
// before it, if that one still lives, is again.
class CLomexApp final {
public:
    using PngCheck = std::function<bool()>;

    // `pngAvailable` stands in for the real check in tests.
    explicit CLomexApp(PngCheck pngAvailable = {});
    ~CLomexApp();
    CLomexApp(const CLomexApp &) = delete;
    CLomexApp &operator=(const CLomexApp &) = delete;

    // Shows the "Fail" box held back at load when no Qt application existed then; the entry
    // calls it once an application runs.
    void ReportStartFailure();

private:
    // The start and the end of the object's work, run by the constructor and the destructor.
    bool InitInstance();
    int ExitInstance();

    PngCheck m_pngAvailable;
    bool m_failurePending = false;
    CLomexApp *m_previous = nullptr; // the application object made before this one
};

// The file name without folder, "lib" prefix and extension.
std::string ApplicationNameFromPath(std::string_view path);
// The path of the library (or program) this code is linked into.
std::string ModuleFilePath();

// The module's application object; null before it is made and after it is gone.
CLomexApp *AfxGetLomexApp();
