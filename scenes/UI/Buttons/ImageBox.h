// `ImageBox`: a picture ("TextureRect") with a caption ("Label").
#pragma once

#include "engine/ui/Control.h"

class ImageBox : public mx::Control {
    MX_CLASS(ImageBox, mx::Control)
public:
    void setLabel(const mx::Variant& value);
    mx::String getLabel() const;
    void setTexture(const mx::Variant& value);
    mx::Variant getTexture() const;
};
