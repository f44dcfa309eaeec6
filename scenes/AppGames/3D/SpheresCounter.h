// The VR starter level's counter panel: registers itself on the level root ("Scene") when
// ready and shows how many target spheres are still standing.
#pragma once

#include "engine/ui/Label.h"

class SpheresCounter : public mx::Label {
    MX_CLASS(SpheresCounter, mx::Label)
public:
    void update_ui(int64_t spheres_left);

private:
    void _ready();
};
