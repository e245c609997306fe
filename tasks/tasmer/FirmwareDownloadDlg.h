#pragma once
// Firmware download: a firmware file chosen, checked whole and against the printer of the settings
// file (its model, "1.04 → 1.11", a downgrade said plainly), downloaded once confirmed with the
// bytes and the time left shown, and done only once the printer restarted with the new version.
// Every other end says what the printer is left with and what to do.

#include "FirmwareDownload.h"
#include "FirmwareImage.h"
#include "PortSpec.h"
#include "TaskStyleDialog.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QTimer;

class CFirmwareDownloadDlg : public TaskStyleDialog {
    Q_OBJECT
public:
    // Asks the user for a firmware file; empty when none was chosen. A test gives its own.
    using ChooseFile = std::function<std::string(QWidget *parent)>;
    CFirmwareDownloadDlg(std::string iniPath, ChooseFile choose, printer::FirmwareTimes times = {});

    BOOL OnInitDialog() override;

private:
    // Written by the download's thread, read by the window's timer.
    struct Pace {
        std::atomic<std::size_t> sent{0};
        std::atomic<std::size_t> total{0};
        std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    };

    void OnChoose();
    void OnDownload();
    void ShowPace();
    void Say(const QString &text, bool box);
    void EnableDownload(bool on);

    std::string m_iniPath;
    ChooseFile m_choose;
    printer::FirmwareTimes m_times;
    std::optional<printer::PortSpec> m_port;
    std::shared_ptr<const printer::firmware::Image> m_image;
    std::optional<printer::FirmwarePlan> m_plan;
    std::shared_ptr<Pace> m_pace;
    QTimer *m_paceTimer = nullptr;
};
