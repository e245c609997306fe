// Its own file: the kernel's termios2 cannot share a file with <termios.h>.
#include "DeviceSpeed.h"

#include <asm/termbits.h>
#include <sys/ioctl.h>

unsigned DeviceOutputSpeed(int fd)
{
    termios2 t{};
    return ::ioctl(fd, TCGETS2, &t) == 0 ? t.c_ospeed : 0;
}
