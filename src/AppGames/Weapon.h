// `Weapon`: a plain item that stands for a projectile: `bulletTypeSceneObj` names the
// projectile's scene template. It has no behaviour of its own. Scene files name it "Weapon".
#pragma once

#include "src/AppGames/Object.h"

class Weapon : public ::Object {
    MX_CLASS(Weapon, ::Object)
public:
    mx::Variant bulletTypeSceneObj;  // a scene path or a loaded scene, or nil
};
