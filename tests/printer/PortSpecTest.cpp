/*
 * Checks the parser and formatter of port texts from both sides. Accepted texts run through one
 * parameterised test, which compares the parsed value with an expected PortSpec, formats it, and
 * parses the canonical text once more, so that saving and loading cannot change a port. Refused
 * texts run through a table, where each must give a PortSpecError whose message names the
 * offending part. The parser returns a variant, so the tests check which alternative it holds
 * before they read it.
 */
#include "PortSpec.h"

#include <gtest/gtest.h>

#include <string>

using namespace printer;

namespace {

// One case: the text as typed, the value it must parse to, and the text it must be written back
// as. The last two differ from the first where defaults are filled in, as when "COM3" becomes
// "COM3:9600,8N1,none".
struct Accepted {
    const char *text;
    PortSpec spec;
    const char *canonical;
};

// The default arguments equal what a bare COM name must parse to, so a case spells out just what
// its text changes. Serial("COM1", 19200) still expects 8 bits, no parity, 1 stop bit and no
// handshake.
SerialPortSpec Serial(const char *name, int baud = 9600, int bits = 8, Parity parity = Parity::None, int stop = 1,
                      Handshake handshake = Handshake::None)
{
    return {name, baud, bits, parity, stop, handshake};
}

class AcceptedPortSpec : public ::testing::TestWithParam<Accepted> {};

} // namespace

TEST_P(AcceptedPortSpec, ParsesAndFormatsToItsCanonicalForm)
{
    const auto parsed = ParsePortSpec(GetParam().text);
    // The streamed message is evaluated only when the check fails. That matters, because std::get
    // throws on the alternative the variant does not hold.
    ASSERT_TRUE(std::holds_alternative<PortSpec>(parsed)) << std::get<PortSpecError>(parsed).message;
    EXPECT_EQ(std::get<PortSpec>(parsed), GetParam().spec);
    EXPECT_EQ(FormatPortSpec(std::get<PortSpec>(parsed)), GetParam().canonical);
    // What the settings file keeps reads back as the same port.
    const auto again = ParsePortSpec(GetParam().canonical);
    // An ASSERT rather than an EXPECT: it leaves the test before the std::get below could throw.
    ASSERT_TRUE(std::holds_alternative<PortSpec>(again));
    EXPECT_EQ(std::get<PortSpec>(again), GetParam().spec);
}

// A TCP text without a port expects 9100. In "tcp:::1" what follows the prefix is "::1", which
// must be taken whole as an IPv6 host and not split at its last colon; the canonical form adds
// brackets, so that a port can follow.
INSTANTIATE_TEST_SUITE_P(
    PortSpec, AcceptedPortSpec,
    ::testing::Values(Accepted{"COM3", Serial("COM3"), "COM3:9600,8N1,none"},
                      Accepted{"COM1:19200", Serial("COM1", 19200), "COM1:19200,8N1,none"},
                      Accepted{"COM12:38400,7E2", Serial("COM12", 38400, 7, Parity::Even, 2), "COM12:38400,7E2,none"},
                      Accepted{"COM256:115200,8N1,rtscts",
                               Serial("COM256", 115200, 8, Parity::None, 1, Handshake::RtsCts),
                               "COM256:115200,8N1,rtscts"},
                      Accepted{"COM4:9600,7S1,none", Serial("COM4", 9600, 7, Parity::Space), "COM4:9600,7S1,none"},
                      Accepted{"COM5:4800,8M1,none", Serial("COM5", 4800, 8, Parity::Mark), "COM5:4800,8M1,none"},
                      Accepted{"COM6:1200,7O1", Serial("COM6", 1200, 7, Parity::Odd), "COM6:1200,7O1,none"},
                      Accepted{"usb", UsbPortSpec{}, "usb"},
                      Accepted{"usb:ZENTA30V", UsbPortSpec{"ZENTA30V"}, "usb:ZENTA30V"},
                      Accepted{"tcp:192.168.0.20", TcpPortSpec{"192.168.0.20", 9100}, "tcp:192.168.0.20:9100"},
                      Accepted{"tcp:printer.local:9101", TcpPortSpec{"printer.local", 9101}, "tcp:printer.local:9101"},
                      Accepted{"tcp:[fe80::1]:9100", TcpPortSpec{"fe80::1", 9100}, "tcp:[fe80::1]:9100"},
                      Accepted{"tcp:::1", TcpPortSpec{"::1", 9100}, "tcp:[::1]:9100"},
                      Accepted{"tcp:[::1]", TcpPortSpec{"::1", 9100}, "tcp:[::1]:9100"}));

// Rates outside the dialog's list: a MIDI-speed printer, a fast USB adapter, one a typing slip may
// give, the bounds, and one with a leading zero, which the saved form drops.
INSTANTIATE_TEST_SUITE_P(AnyBaudRate, AcceptedPortSpec,
                         ::testing::Values(Accepted{"COM2:31250", Serial("COM2", 31250), "COM2:31250,8N1,none"},
                                           Accepted{"COM2:250000,8N1,rtscts",
                                                    Serial("COM2", 250000, 8, Parity::None, 1, Handshake::RtsCts),
                                                    "COM2:250000,8N1,rtscts"},
                                           Accepted{"COM2:19201", Serial("COM2", 19201), "COM2:19201,8N1,none"},
                                           Accepted{"COM2:1200", Serial("COM2", 1200), "COM2:1200,8N1,none"},
                                           Accepted{"COM2:1800", Serial("COM2", 1800), "COM2:1800,8N1,none"},
                                           Accepted{"COM2:4000000,7E2", Serial("COM2", 4000000, 7, Parity::Even, 2),
                                                    "COM2:4000000,7E2,none"},
                                           Accepted{"COM2:09600", Serial("COM2", 9600), "COM2:9600,8N1,none"}));

// Values next to the limits pin them down: 1199 and 4000001 lie one outside the baud range, 65536
// one above the highest TCP port, and 99999999999 does not fit in 32 bits. A trailing comma counts
// as one more, empty setting, so "COM3:9600," is refused for its frame.
TEST(PortSpec, RefusesWhatCannotBeUsedAndNamesTheWrongPart)
{
    // The second field is a fragment that must occur in the message, not the whole of it, so
    // wording around it may change.
    const struct {
        const char *text;
        const char *named;
    } cases[] = {
        {"", "is not a port"},
        {"lpt1", "\"lpt1\" is not a port"},
        {"COM0", "\"COM0\""},
        {"COM257", "\"COM257\""},
        {"COM03", "\"COM03\""},
        {"COMx", "\"COMx\""},
        {"com3", "\"com3\""},
        {"COM3:", "\"\" is not a baud rate: use 1200 to 4000000"},
        {"COM3:0", "\"0\" is not a baud rate: use 1200 to 4000000"},
        {"COM3:1199", "\"1199\" is not a baud rate: use 1200 to 4000000"},
        {"COM3:300", "\"300\" is not a baud rate: use 1200 to 4000000"},
        {"COM3:4000001", "\"4000001\" is not a baud rate: use 1200 to 4000000"},
        {"COM3:99999999999", "\"99999999999\" is not a baud rate"},
        {"COM3:-9600", "\"-9600\" is not a baud rate"},
        {"COM3:+9600", "\"+9600\" is not a baud rate"},
        {"COM3:9600.5", "\"9600.5\" is not a baud rate"},
        {"COM3: 9600", "\" 9600\" is not a baud rate"},
        {"COM3:9600,", "\"\" is not a frame"},
        {"COM3:9600,9N1", "\"9N1\" is not a frame"},
        {"COM3:9600,8X1", "\"8X1\" is not a frame"},
        {"COM3:9600,8N3", "\"8N3\" is not a frame"},
        {"COM3:9600,6N1", "\"6N1\" is not a frame"},
        {"COM3:9600,8N1,", "\"\" is not a handshake"},
        {"COM3:9600,8N1,dtr", "\"dtr\" is not a handshake"},
        {"COM3:9600,8N1,xonxoff", "\"xonxoff\" is not a handshake"},
        {"COM3:9600,8N1,none,x", "too many serial settings"},
        {"COM3:9600,8N1,none,", "too many serial settings"},
        {"USB", "\"USB\" is not a port"},
        {"usb:", "\"\" is not a USB model name"},
        {"usb:A;B", "\"A;B\" is not a USB model name"},
        {"tcp:", "needs a host"},
        {"tcp::9100", "needs a host"},
        {"tcp:host:0", "\"0\" is not a TCP port"},
        {"tcp:host:65536", "\"65536\" is not a TCP port"},
        {"tcp:host:", "\"\" is not a TCP port"},
        {"tcp:host:91x", "\"91x\" is not a TCP port"},
        {"tcp:a b", "\"a b\" is not a host"},
        {"tcp:host/path", "\"host/path\" is not a host"},
    };
    // The ASSERT ends the whole test at the first text that is wrongly accepted, while a wrong
    // message is reported and the loop goes on.
    for (const auto &c : cases) {
        const auto parsed = ParsePortSpec(c.text);
        ASSERT_TRUE(std::holds_alternative<PortSpecError>(parsed)) << c.text;
        EXPECT_NE(std::get<PortSpecError>(parsed).message.find(c.named), std::string::npos)
            << c.text << ": " << std::get<PortSpecError>(parsed).message;
    }
}
