// A start-up marker node.
#include "src/lib/Lib_Bootloader.h"

#include <cstdio>

MX_REGISTER_CLASS(Lib_Bootloader)
void Lib_Bootloader::_bind(mx::ClassBinder<Lib_Bootloader>& b) { b.ready(&Lib_Bootloader::_ready); }

void Lib_Bootloader::_ready() {
    std::printf("Lib_Bootloader: %s ready\n", get_name().c_str());
    // Flushed at once, so the line is out even if the program later stops without closing stdout.
    std::fflush(stdout);
}
