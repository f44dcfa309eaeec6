// A start-up marker node: when ready it prints one line naming itself.
#pragma once

#include "engine/scene/Node.h"

class Lib_Bootloader : public mx::Node {
    MX_CLASS(Lib_Bootloader, mx::Node)
private:
    void _ready();
};
