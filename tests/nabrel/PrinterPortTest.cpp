/*
 * Tests how a port finds a printer by model in a device folder and then exchanges bytes with it.
 * Pseudo-terminals take the place of the printers: the port opens the device side through the
 * links lp0 and lp1, and the test reads and sends on the other side. A reader passed to the port
 * supplies the device IDs that a terminal cannot give. The folder is built before each test and
 * removed after it.
 */
#include "PrinterPort.h"
#include "PtyPair.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace nabrel::test {
namespace {

namespace fs = std::filesystem;

// A device folder whose lp0 and lp1 lead to two pseudo-terminals, with a
// device-ID reader that knows which model each one is.
class PrinterPortTest : public ::testing::Test {
protected:
    // Both pairs have to be declared before idByDevice, whose initialiser asks them for their
    // paths: members are built in the order of their declaration.
    PtyPair zenta{PtyPair::Raw{}};
    PtyPair orvik{PtyPair::Raw{}};
    fs::path folder = fs::temp_directory_path() / ("nabrel-test-" + std::to_string(::getpid()));
    std::map<std::string, std::string> idByDevice{{zenta.DevicePath(), "MFG:Maker;MDL:ZENTA30V;"},
                                                  {orvik.DevicePath(), "MFG:Maker;MDL:ORVIK-100;"}};

    void SetUp() override
    {
        fs::create_directories(folder);
        fs::create_symlink(zenta.DevicePath(), folder / "lp0");
        fs::create_symlink(orvik.DevicePath(), folder / "lp1");
        // An entry that is no printer lies in the folder for every test, and the reader has no ID
        // for its target.
        fs::create_symlink("/dev/null", folder / "not-a-printer");
    }
    void TearDown() override { fs::remove_all(folder); }

    // The returned reader keeps a pointer to this fixture, so a port that uses it must not outlive
    // the test.
    DeviceIdReader Reader()
    {
        return [this](int fd) -> std::optional<std::string> {
            // On Linux this link leads from the descriptor to the file that is really open. A
            // device opened through lp0 therefore comes out under its terminal path, which is the
            // key in idByDevice.
            const fs::path device = fs::read_symlink("/proc/self/fd/" + std::to_string(fd));
            const auto found = idByDevice.find(device.string());
            return found == idByDevice.end() ? std::nullopt : std::optional(found->second);
        };
    }
    PrinterPort MakePort() { return PrinterPort(folder.string(), Reader()); }
};

TEST_F(PrinterPortTest, OpensTheDeviceOfThatModelAndWritesToIt)
{
    PrinterPort port = MakePort();
    ASSERT_TRUE(port.Open("ORVIK-100"));
    ASSERT_TRUE(port.Write("\x1B\x40", 2));
    EXPECT_EQ(orvik.Drain(), "\x1B\x40");
    EXPECT_EQ(zenta.Drain(), "");
}

// A stand-in names its device ID in a file beside it, which counts only where stand-ins are
// allowed, and is never taken for a device itself.
TEST_F(PrinterPortTest, AStandInIsFoundByTheDeviceIdFileBesideItOnlyWhereAllowed)
{
    PtyPair standIn{PtyPair::Raw{}};
    fs::create_symlink(standIn.DevicePath(), folder / "lp2");
    std::ofstream(folder / "lp2.device-id") << "MFG:printer-sim;MDL:ZENTA30H;CMD:ESC/POS;\n";
    // This file names the wanted model too, but the reader already gives ORVIK-100 for lp1, so the
    // file must have no effect. The empty drain of orvik below shows that lp1 was not taken.
    std::ofstream(folder / "lp1.device-id") << "MFG:Other;MDL:ZENTA30H;\n"; // lp1 answers the request itself

    for (const bool allowed : {false, true}) {
        PrinterPort port(folder.string(), Reader(), allowed);
        ASSERT_EQ(port.Open("ZENTA30H"), allowed);
        if (allowed) {
            ASSERT_TRUE(port.Write("\x10\x04\x01", 3));
            EXPECT_EQ(standIn.Drain(), "\x10\x04\x01");
            EXPECT_EQ(orvik.Drain(), "");
        }
    }
}

TEST_F(PrinterPortTest, NewOpenReplacesTheOldOne)
{
    PrinterPort port = MakePort();
    ASSERT_TRUE(port.Open("ORVIK-100"));
    ASSERT_TRUE(port.Open("ZENTA30V"));
    ASSERT_TRUE(port.Write("A", 1));
    EXPECT_EQ(zenta.Drain(), "A");
    EXPECT_EQ(orvik.Drain(), "");

    // No device in the folder has this model, so the open has to fail.
    EXPECT_FALSE(port.Open("ZENTA30H"));
    EXPECT_FALSE(port.IsOpen()); // the failed open closed the earlier device
    EXPECT_FALSE(port.Write("A", 1));
}

TEST_F(PrinterPortTest, ReadsWhatArrivedWithoutWaiting)
{
    PrinterPort port = MakePort();
    ASSERT_TRUE(port.Open("ZENTA30V"));
    std::array<char, 99> buffer{};

    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(port.Read(buffer.data(), buffer.size()), 0u);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));

    zenta.Send("_1.05");
    // The pseudo-terminal hands bytes over asynchronously: poll as the link's users do.
    std::size_t got = 0;
    // Tries for about half a second at most, 100 times 5 ms. Each read asks for 3 of the 5 bytes
    // sent, so the remaining "05" must still be there for the next read.
    for (int attempt = 0; attempt < 100 && got == 0; ++attempt) {
        got = port.Read(buffer.data(), 3);
        if (got == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    EXPECT_EQ(std::string(buffer.data(), got), "_1.");
    EXPECT_EQ(port.Read(buffer.data(), buffer.size()), 2u);
    EXPECT_EQ(std::string(buffer.data(), 2), "05");
}

TEST_F(PrinterPortTest, WriteLargerThanTheKernelBufferWaitsForTheReader)
{
    PrinterPort port = MakePort();
    ASSERT_TRUE(port.Open("ORVIK-100"));
    const std::string block(64 * 1024, 'x');
    std::string received;
    // The block is larger than the terminal can hold, so Write can finish only while another
    // thread drains the printer side. The text in received is compared after the join, so it needs
    // no lock.
    std::thread printer([&] {
        while (received.size() < block.size()) {
            received += orvik.Drain();
        }
    });
    EXPECT_TRUE(port.Write(block.data(), block.size()));
    printer.join();
    EXPECT_EQ(received, block);
}

// Listing the folder opens a descriptor of its own. It is counted in each call alike, so two
// counts can still be compared.
std::size_t OpenDescriptorCount()
{
    const auto entries = fs::directory_iterator("/proc/self/fd");
    return static_cast<std::size_t>(std::distance(fs::begin(entries), fs::end(entries)));
}

// The descriptor of the device being looked at is owned while its ID is read.
TEST_F(PrinterPortTest, DeviceIdReaderThatThrowsLeavesNoDescriptorOpen)
{
    PrinterPort port(folder.string(),
                     [](int) -> std::optional<std::string> { throw std::runtime_error("unreadable"); });
    // Counted after the port is made, so that only what Open leaves behind can change the number.
    const std::size_t before = OpenDescriptorCount();
    EXPECT_THROW(port.Open("ORVIK-100"), std::runtime_error);
    EXPECT_EQ(OpenDescriptorCount(), before);
    EXPECT_FALSE(port.IsOpen());
}

TEST_F(PrinterPortTest, NothingOpenFailsQuietly)
{
    PrinterPort port = MakePort();
    char byte = 0;
    EXPECT_FALSE(port.Write(&byte, 1));
    EXPECT_EQ(port.Read(&byte, 1), 0u);
    port.Close();
    port.Close();
}

} // namespace
} // namespace nabrel::test
