// The captioned picture.
#include "scenes/UI/Buttons/ImageBox.h"

#include "scenes/UI/UiWidgetSupport.h"

using mx::String;
using mx::Variant;
using namespace ui_kit;

// Exposes the caption and picture of two child nodes as properties and as callable methods; the
// widget stores neither, so the children hold the only copy.
MX_REGISTER_CLASS(ImageBox)
void ImageBox::_bind(mx::ClassBinder<ImageBox>& b) {
    b.property("label", &ImageBox::getLabel, &ImageBox::setLabel);
    b.property("texture", &ImageBox::getTexture, &ImageBox::setTexture);
    b.method("setLabel", &ImageBox::setLabel);
    b.method("getLabel", &ImageBox::getLabel);
    b.method("setTexture", &ImageBox::setTexture);
    b.method("getTexture", &ImageBox::getTexture);
}

void ImageBox::setLabel(const Variant& value) { set_child_text(this, "Label", value); }
String ImageBox::getLabel() const { return child_text(this, "Label"); }
// The setter and getter must name the same child, or a picture set here would not be the one read
// back.
void ImageBox::setTexture(const Variant& value) { set_child_texture(this, "TextureRect", value); }
Variant ImageBox::getTexture() const { return child_texture(this, "TextureRect"); }
