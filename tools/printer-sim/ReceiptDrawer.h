#pragma once
// Draws framed commands onto the paper roll, as a printer prints them.

#include "EscPosParser.h"

#include <memory>
#include <string>

namespace printersim {

class Paper;

// Needs a QGuiApplication (OffscreenGui) for its whole life, as it draws text with QtGui.
class ReceiptDrawer {
public:
    using Log = std::function<void(const std::string &)>;

    ReceiptDrawer(int paperDots, Log log = {});
    ~ReceiptDrawer();
    ReceiptDrawer(const ReceiptDrawer &) = delete;
    ReceiptDrawer &operator=(const ReceiptDrawer &) = delete;

    void Draw(const EscPosCommand &command);
    // The settings the printer keeps, as after its restart: the code page it starts with (also
    // after ESC @) and the print density (-6 to 6).
    void UsePrinterSettings(int codePage, int density);

    const Paper &PaperRoll() const;
    int CodePage() const;
    int Cuts() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace printersim
