#!/usr/bin/env python3
"""A second, independent caller of libBrandel.so: Python's ctypes, no C++ at all.

Opens a pseudo-terminal as COM7 with a notify window, receives every byte value
from the printer side, writes every byte value to it, and closes. Usage: brandel_client.py <folder of libBrandel.so>
"""
import ctypes
import os
import select
import sys
import tempfile

WM_SERIAL_RECEIVED = 1801


class ComPortSettings(ctypes.Structure):
    _fields_ = [(name, ctypes.c_int) for name in ("baudRate", "dataBits", "parity", "stopBits", "flowControl")]


def load(folder):
    window = ctypes.CDLL(os.path.join(folder, "libMsgWindow.so"))
    brandel = ctypes.CDLL(os.path.join(folder, "libBrandel.so"))
    wndproc = ctypes.CFUNCTYPE(ctypes.c_ssize_t, ctypes.c_void_p, ctypes.c_uint, ctypes.c_size_t, ctypes.c_ssize_t)
    window.CreateMessageWindow.restype = ctypes.c_void_p
    window.CreateMessageWindow.argtypes = [wndproc, ctypes.c_void_p]
    window.MessageWindowFd.argtypes = [ctypes.c_void_p]
    window.DispatchWindowMessages.argtypes = [ctypes.c_void_p]
    window.DestroyWindow.argtypes = [ctypes.c_void_p]
    brandel.DLLfunc_COM_OPEN.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.POINTER(ComPortSettings)]
    brandel.DLLfunc_Serial_WriteData.argtypes = [ctypes.c_char_p, ctypes.c_uint]
    brandel.DLLfunc_Serial_ReadData.argtypes = [ctypes.c_char_p, ctypes.c_uint]
    return window, brandel, wndproc


def read_all(brandel):
    buffer = ctypes.create_string_buffer(4096)
    received = b""
    while True:
        n = brandel.DLLfunc_Serial_ReadData(buffer, len(buffer))
        if n <= 0:
            return received
        received += buffer.raw[:n]


def main(folder):
    window_lib, brandel, wndproc = load(folder)
    printer, terminal = os.openpty()
    with tempfile.TemporaryDirectory() as devices:
        os.symlink(os.ttyname(terminal), os.path.join(devices, "COM7"))
        os.environ["BRANDEL_DEVICE_DIR"] = devices

        received = []

        @wndproc
        def on_message(_window, msg, _wparam, _lparam):
            if msg == WM_SERIAL_RECEIVED:
                received.append(read_all(brandel))
            return 0

        window = window_lib.CreateMessageWindow(on_message, None)
        assert window, "no window"
        settings = ComPortSettings(19200, 8, 0, 0, 0)
        assert brandel.DLLfunc_COM_OPEN(window, b"COM7", ctypes.byref(settings)) == 1, "open failed"
        assert brandel.DLLfunc_COM_OPEN(window, b"COM7", ctypes.byref(settings)) == 0, "second open accepted"

        # Every byte value, XON and XOFF included, in a mode without RTS/CTS.
        every = bytes(range(256))
        os.write(printer, every)
        fd = window_lib.MessageWindowFd(window)
        while b"".join(received) != every:
            ready, _, _ = select.select([fd], [], [], 5)
            assert ready, "no WM_SERIAL_RECEIVED within 5 s, got %r" % received
            window_lib.DispatchWindowMessages(window)

        assert brandel.DLLfunc_Serial_WriteData(every, len(every)) == 1, "write failed"
        answer = b""
        while len(answer) < len(every):
            ready, _, _ = select.select([printer], [], [], 5)
            assert ready, "printer got %r" % answer
            answer += os.read(printer, len(every) - len(answer))
        assert answer == every, answer

        brandel.DLLfunc_Serial_Close()
        assert brandel.DLLfunc_Serial_WriteData(b"x", 1) == -1, "instance left after close"
        window_lib.DestroyWindow(window)
    os.close(printer)
    os.close(terminal)
    print("brandel_client: open, every byte value both ways, close passed")


if __name__ == "__main__":
    main(sys.argv[1])
