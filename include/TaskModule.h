/* The task libraries of the launcher (libHarnel.so, libCorvain.so, libGrivel.so, libDeltor.so,
 * libTasmer.so, libWicken.so) and the record they exchange with it.
 *
 * Each library exports one entry:
 *
 *   extern "C" ModuleContext TaskModuleEntry(ModuleContext context);
 *
 * The launcher calls it on its user-interface thread and waits until it returns. The argument is
 * a copy of the launcher's record that shares the characters of `iniPath`; on this platform the
 * caller destroys the argument after the call, so a library never releases it itself, and the
 * sharing count of `iniPath` is the same after the call as before. Only the records returned by
 * the port set-up (Harnel) and network configuration (Wicken) libraries are taken back; their
 * `ready` byte unlocks (1) or locks (anything else) the four other tasks.
 *
 * The entry must not let an exception out. It may show dialogs: the calling program has a
 * QApplication.
 *
 * This header and CString.h are all a task library needs (C++17 or later, nothing to link):
 *
 *   c++ -shared -fPIC -I <these headers> task.cpp -o libHarnel.so
 *
 * A library built with -fvisibility=hidden defines TASK_MODULE_BUILDING so that the entry is
 * still exported. */
#ifndef TASK_MODULE_H
#define TASK_MODULE_H

#include "CString.h"

#include <cstddef>
#include <cstdint>

#if defined(TASK_MODULE_BUILDING)
#define TASK_MODULE_EXPORT __attribute__((visibility("default")))
#else
#define TASK_MODULE_EXPORT
#endif

struct ModuleContext {
    // Offsets 0 to 39 belong to the task libraries; the launcher only carries them.
    std::uint8_t headBytes[12] = {};
    std::uint32_t valueA = 0;
    std::uint8_t quadBytes[4] = {};
    std::uint8_t blockBytes[16] = {};
    std::uint32_t valueB = 0;
    // 1: the four dependent tasks may be started; any other value: they may not.
    std::uint8_t ready = 0;
    // The settings file: the working directory followed by "/Log.ini".
    CString iniPath;

    ModuleContext() noexcept = default;
    ModuleContext(const ModuleContext &other) noexcept
    {
        CopyFields(other);
        iniPath = other.iniPath;
    }
    ModuleContext &operator=(const ModuleContext &other) noexcept
    {
        CopyFields(other);
        iniPath = other.iniPath;
        return *this;
    }
    ~ModuleContext() = default;

private:
    // Field by field, so the padding after `ready` is never written.
    void CopyFields(const ModuleContext &other) noexcept
    {
        for (std::size_t i = 0; i < sizeof headBytes; ++i)
            headBytes[i] = other.headBytes[i];
        valueA = other.valueA;
        for (std::size_t i = 0; i < sizeof quadBytes; ++i)
            quadBytes[i] = other.quadBytes[i];
        for (std::size_t i = 0; i < sizeof blockBytes; ++i)
            blockBytes[i] = other.blockBytes[i];
        valueB = other.valueB;
        ready = other.ready;
    }
};

// The string is one pointer, so iniPath sits at 48 here (44 on a 32-bit build).
static_assert(offsetof(ModuleContext, headBytes) == 0);
static_assert(offsetof(ModuleContext, valueA) == 12);
static_assert(offsetof(ModuleContext, quadBytes) == 16);
static_assert(offsetof(ModuleContext, blockBytes) == 20);
static_assert(offsetof(ModuleContext, valueB) == 36);
static_assert(offsetof(ModuleContext, ready) == 40);
static_assert(offsetof(ModuleContext, iniPath) == (sizeof(void *) == 8 ? 48 : 44));
static_assert(sizeof(ModuleContext) == (sizeof(void *) == 8 ? 56 : 48));

using TaskModuleEntryFunction = ModuleContext (*)(ModuleContext context);

// Unmangled so that the launcher finds it by name; only C++ calls it, so the C++ record is fine.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreturn-type-c-linkage"
#endif
extern "C" TASK_MODULE_EXPORT ModuleContext TaskModuleEntry(ModuleContext context);
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

#endif
