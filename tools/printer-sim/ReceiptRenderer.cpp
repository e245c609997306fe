/*
 * Turns a printer's byte stream into a grey picture: the parser frames commands from the bytes and
 * hands each to the drawer, whose paper roll Picture and SavePng then read. The public class only
 * forwards to Impl, where parser and drawer share one log and rely on a Qt application made before
 * them.
 */
#include "ReceiptRenderer.h"

#include "EscPosParser.h"
#include "Paper.h"
#include "ReceiptDrawer.h"

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <cstdio>

namespace printersim {

// The application comes last because members are built in order and its constructor reads argc and
// argv. The null that ends argv is not counted in argc.
struct OffscreenGui::Application {
    // QGuiApplication keeps references to these for its whole life.
    int argc = 3;
    char name[12] = "printer-sim";
    char platformOption[10] = "-platform";
    char platform[10] = "offscreen";
    char *argv[4] = {name, platformOption, platform, nullptr};
    QGuiApplication application{argc, argv};
};

OffscreenGui::OffscreenGui()
{
    // A second OffscreenGui finds the first one's application and holds none, so the first must
    // outlive it.
    if (QCoreApplication::instance() == nullptr)
        m_application = std::make_unique<Application>();
}

OffscreenGui::~OffscreenGui() = default;

class ReceiptRenderer::Impl {
public:
    // The callbacks read m_log at each line, so SetLog also reaches a parser and drawer already
    // built. They capture this, so an Impl must stay at its address.
    explicit Impl(int paperDots)
        : m_parser([this](const std::string &line) { m_log(line); }),
          m_drawer(paperDots, [this](const std::string &line) { m_log(line); })
    {
    }

    void SetLog(std::function<void(const std::string &)> log) { m_log = std::move(log); }

    void Feed(std::string_view bytes)
    {
        m_parser.Feed(bytes, [this](const EscPosCommand &command) { m_drawer.Draw(command); });
    }

    void UsePrinterSettings(int codePage, int density) { m_drawer.UsePrinterSettings(codePage, density); }
    const Paper &PaperRoll() const { return m_drawer.PaperRoll(); }
    int CodePage() const { return m_drawer.CodePage(); }
    int Cuts() const { return m_drawer.Cuts(); }

private:
    OffscreenGui m_gui; // first: made before any drawing, ended after it
    std::function<void(const std::string &)> m_log = [](const std::string &line) {
        std::fprintf(stderr, "printer-sim: %s\n", line.c_str());
    };
    EscPosParser m_parser;
    ReceiptDrawer m_drawer;
};

ReceiptRenderer::ReceiptRenderer(int paperDots) : m_impl(std::make_unique<Impl>(paperDots)) {}

ReceiptRenderer::~ReceiptRenderer() = default;

void ReceiptRenderer::Feed(std::string_view bytes)
{
    m_impl->Feed(bytes);
}

ReceiptPicture ReceiptRenderer::Picture() const
{
    const Paper &paper = m_impl->PaperRoll();
    return ReceiptPicture{paper.Width(), paper.Height(), paper.Dots()};
}

bool ReceiptRenderer::SavePng(const std::string &path) const
{
    const Paper &paper = m_impl->PaperRoll();
    // Blank paper still makes a picture: one row of it.
    const std::vector<std::uint8_t> blank(static_cast<std::size_t>(paper.Width()), Paper::kBlank);
    const std::uint8_t *dots = paper.Height() > 0 ? paper.Dots().data() : blank.data();
    // QImage borrows the dots, so they must live until the save. The row length is passed because
    // QImage otherwise expects rows padded to 4 bytes: a width of 10 would be read as 12.
    const QImage image(dots, paper.Width(), std::max(paper.Height(), 1), paper.Width(), QImage::Format_Grayscale8);
    return image.save(QString::fromStdString(path), "PNG");
}

int ReceiptRenderer::CodePage() const
{
    return m_impl->CodePage();
}

void ReceiptRenderer::UsePrinterSettings(int codePage, int density)
{
    m_impl->UsePrinterSettings(codePage, density);
}

int ReceiptRenderer::Cuts() const
{
    return m_impl->Cuts();
}

void ReceiptRenderer::SetLog(std::function<void(const std::string &)> log)
{
    // An empty function is ignored and the current log stays, as calling an empty std::function
    // throws.
    if (log)
        m_impl->SetLog(std::move(log));
}

} // namespace printersim
