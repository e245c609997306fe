#pragma once

// The output rate the terminal holds, rates without a B constant included,
// which tcgetattr() and stty cannot show.
unsigned DeviceOutputSpeed(int fd);
