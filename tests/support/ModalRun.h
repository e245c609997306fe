#pragma once
// Helpers for widget tests: run a dialog modally with steps inside its loop, and record every
// message box instead of showing it.

#include "Dialog.h"
#include "MessageBox.h"

#include <QTimer>

#include <functional>
#include <vector>

// Does `steps` inside the dialog's modal loop and ends it with -2 if they did not.
inline int runModal(CDialog &dialog, const std::function<void()> &steps)
{
    QTimer::singleShot(0, &dialog, [&] {
        steps();
        if (dialog.isVisible())
            dialog.EndDialog(-2);
    });
    return dialog.DoModal();
}

class MessageBoxRecorder {
public:
    explicit MessageBoxRecorder(int answer = IDOK)
    {
        m_previous = SetMessageBoxHook([this, answer](const MessageBoxRequest &request) {
            boxes.push_back(request);
            return answer;
        });
    }
    ~MessageBoxRecorder() { SetMessageBoxHook(m_previous); }
    MessageBoxRecorder(const MessageBoxRecorder &) = delete;
    MessageBoxRecorder &operator=(const MessageBoxRecorder &) = delete;

    std::vector<MessageBoxRequest> boxes;

private:
    MessageBoxHook m_previous;
};
