#pragma once

#include "UsbLink.h"
#include "WaitClock.h"

#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <set>
#include <string>
#include <vector>

namespace lomex::test {

// A USB link that plays a script: the model names it answers to, the chunks
// its reads hand out (an empty chunk is an empty read; after the script every
// read is empty), and which writes fail. It logs every call.
class FakeUsbLink final : public UsbLink {
public:
    struct Write {
        std::vector<std::uint8_t> bytes;
        int mode = 0;
    };

    std::set<std::string> attached;
    std::deque<std::vector<std::uint8_t>> readScript;
    std::set<std::size_t> failingWrites; // 0-based index among all writes

    std::vector<std::string> opens;
    std::vector<Write> writes;
    std::vector<unsigned> readLimits;
    int closes = 0;

    int Open(void *, const char *modelName) override
    {
        opens.emplace_back(modelName);
        return attached.contains(modelName) ? 1 : 0;
    }

    int Write(const void *data, unsigned int length, int mode) override
    {
        const auto *bytes = static_cast<const std::uint8_t *>(data);
        writes.push_back({{bytes, bytes + length}, mode});
        return failingWrites.contains(writes.size() - 1) ? 0 : 1;
    }

    unsigned char Read(void *buffer, unsigned int maxLength) override
    {
        readLimits.push_back(maxLength);
        if (readScript.empty()) {
            return 0;
        }
        std::vector<std::uint8_t> chunk = std::move(readScript.front());
        readScript.pop_front();
        if (!chunk.empty()) {
            std::memcpy(buffer, chunk.data(), chunk.size());
        }
        return static_cast<unsigned char>(chunk.size());
    }

    void Close() override { ++closes; }

    // Adds a chunk of text (without its terminating zero) to the read script.
    void Answer(const std::string &text) { readScript.emplace_back(text.begin(), text.end()); }
    void EmptyReads(int count)
    {
        for (int i = 0; i < count; ++i) {
            readScript.emplace_back();
        }
    }
};

class FakeClock final : public WaitClock {
public:
    std::vector<std::chrono::milliseconds> waits;
    void Wait(std::chrono::milliseconds duration) override { waits.push_back(duration); }
};

} // namespace lomex::test
