#pragma once

#include "PortSpec.h"
#include "SampleReceipt.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace printer::cli {

struct HelpRequest {};
struct VersionRequest {};
// The listing, or a change to an assignment file: `name` given `device`, or no longer assigned.
struct PortsRequest {
    enum class Change { None, Assign, Unassign };
    bool json = false;
    Change change = Change::None;
    std::string name;     // COMn
    std::string device;   // as given
    bool machine = false; // the machine's file, else the user's
};
enum class Question { Status, Identity, Sample, Logos };
struct AskRequest {
    Question question = Question::Status;
    // At least one of the two: the port given wins, and is saved in the settings file once the
    // printer answered; without it the port comes from the settings file.
    std::optional<PortSpec> port;
    std::optional<std::string> iniPath;
    bool json = false;
    SampleOptions sample;    // for Sample: the paper and the code page
    bool paperGiven = false; // else the paper is the settings file's, if it names one
};
// A logo from a picture file: stored in the printer under `key`, or with `previewPath` only
// drawn as the printer would print it (no printer needed); or, with `deleteKey`, a stored logo
// deleted.
struct LogoRequest {
    std::string picturePath;
    std::optional<std::string> deleteKey;
    std::optional<PortSpec> port;
    std::optional<std::string> iniPath;
    std::optional<std::string> previewPath;
    std::string key = "L1";
    bool bitImage = false;             // the older form (FS q), for printers without stored graphics: no key
    std::optional<int> paperMm;        // 80 or 58; else the settings file's, else 80
    bool fit = false;                  // scaled to the paper's width; else the picture's own size
    std::optional<std::string> dither; // else threshold for line art, Floyd-Steinberg otherwise
    int threshold = 128;
    int brightness = 0;
    int contrast = 0;
};
// Firmware from `filePath` downloaded to the printer; `yes`: no question before it.
struct FirmwareRequest {
    std::string filePath;
    std::optional<PortSpec> port;
    std::optional<std::string> iniPath;
    bool yes = false;
};
// Wrong usage: the message names the bad argument.
struct UsageError {
    std::string message;
};

using Command =
    std::variant<HelpRequest, VersionRequest, PortsRequest, AskRequest, LogoRequest, FirmwareRequest, UsageError>;

// Reads the arguments after the program name.
Command ParseArguments(std::span<const std::string_view> arguments);

std::string_view UsageText();

} // namespace printer::cli
