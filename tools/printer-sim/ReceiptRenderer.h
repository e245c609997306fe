#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace printersim {

// A receipt picture: grey dots row by row, 0 ink and 255 paper.
struct ReceiptPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> dots;

    bool Ink(int x, int y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height &&
               dots[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] < 128;
    }
};

// QtGui draws text only while a QGuiApplication exists. This makes an offscreen one when the
// program has none and ends it when destroyed: Qt needs it gone before the program exits, so a
// program keeps this in a scope of main (a renderer holds one itself).
class OffscreenGui {
public:
    OffscreenGui();
    ~OffscreenGui();
    OffscreenGui(const OffscreenGui &) = delete;
    OffscreenGui &operator=(const OffscreenGui &) = delete;

private:
    struct Application;
    std::unique_ptr<Application> m_application; // empty when the program had one already
};

// Prints what an ESC/POS printer receives onto a picture of its paper roll, from the public
// commands: text in the printer's sizes and styles, placed by positions (ESC $, ESC \), tab stops,
// character spacing, the print area (GS L, GS W) and alignment, upside down, feeds, cuts (a torn edge), CODE128
// and the other GS k barcodes, QR codes (GS ( k), raster images (GS v 0) and graphics (GS ( L,
// GS 8 L, FS q and FS p), in the code page of ESC t and the character set of ESC R. Commands it
// does not draw are passed over by their length; unknown ones by their first two bytes.
class ReceiptRenderer {
public:
    static constexpr int kPaper80 = 576; // dots across 80 mm paper
    static constexpr int kPaper58 = 384; // dots across 58 mm paper

    explicit ReceiptRenderer(int paperDots = kPaper80);
    ~ReceiptRenderer();
    ReceiptRenderer(const ReceiptRenderer &) = delete;
    ReceiptRenderer &operator=(const ReceiptRenderer &) = delete;

    // Takes the next bytes the printer receives (commands may span calls).
    void Feed(std::string_view bytes);

    // The roll as printed so far: a line still waiting for its line feed is not on it yet.
    ReceiptPicture Picture() const;
    // Writes the picture as a PNG file; false when it cannot.
    bool SavePng(const std::string &path) const;

    int CodePage() const;
    int Cuts() const;

    // The settings the printer keeps, as at its start or after its restart: the code page it
    // starts with (also after ESC @) and the print density, -6 (lighter dots) to 6 (darker).
    void UsePrinterSettings(int codePage, int density);

    // Where the lines about commands passed over and numbers not known go (each kind once);
    // standard error, after "printer-sim: ", unless set.
    void SetLog(std::function<void(const std::string &)> log);

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace printersim
