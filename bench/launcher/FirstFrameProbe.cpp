// Linked into both start-up probes: as soon as the program's first window has been painted and
// put on screen, prints the resident memory and ends the process at once.

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace {
long ResidentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

class FirstFrameWatcher : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!m_seen && event->type() == QEvent::Paint && widget && widget->isWindow()) {
            m_seen = true;
            // Runs after the whole window, children included, has been painted and flushed.
            QTimer::singleShot(0, [] {
                std::printf("rss_kb=%ld\n", ResidentKilobytes());
                std::fflush(stdout);
                _exit(0);
            });
        }
        return false;
    }

private:
    bool m_seen = false;
};

void InstallWatcher()
{
    QCoreApplication::instance()->installEventFilter(new FirstFrameWatcher(QCoreApplication::instance()));
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallWatcher)
