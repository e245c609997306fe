#include "LauncherResources.h"

// The block the build decoded from the pictures below (pack_pictures), assembled into the
// program's read-only data as it is: mapped from the file, touched only where it is painted.
__asm__(".section .rodata.trevane_decoded_pictures,\"a\",@progbits\n"
        ".balign 4096\n"
        ".globl trevane_decoded_pictures_begin\n"
        ".hidden trevane_decoded_pictures_begin\n"
        "trevane_decoded_pictures_begin:\n"
        ".incbin \"" TREVANE_DECODED_PICTURES "\"\n"
        ".globl trevane_decoded_pictures_end\n"
        ".hidden trevane_decoded_pictures_end\n"
        "trevane_decoded_pictures_end:\n"
        ".previous\n");

extern "C" {
extern const char trevane_decoded_pictures_begin[];
extern const char trevane_decoded_pictures_end[];
}

QByteArrayView LauncherDecodedPictures()
{
    return {trevane_decoded_pictures_begin, trevane_decoded_pictures_end};
}
