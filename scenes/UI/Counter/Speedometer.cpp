// The speedometer: tick labels, binding, polling and the needle.
#include "scenes/UI/Counter/Speedometer.h"

#include <cmath>

#include "engine/core/Print.h"
#include "engine/ui/Label.h"
#include "engine/ui/TextureRect.h"
#include "src/global_var.h"

using mx::String;
using mx::Variant;
using mx::print_line;
using namespace ui_kit;

// Shows one actor's speed on a needle and a text reading. _ready fills in missing textures, takes
// the needle's resting angle from the scene, places the tick labels and looks the actor up by
// name. After that _process calls updateUI at the set interval, which reads the actor's velocity
// and its map's scale by property name and converts them to km/h. Ticks and needle share
// angle_start, angle_end and value_max, so a change to one of these needs another setTicks call to
// keep them in step.
MX_REGISTER_CLASS(Speedometer)
void Speedometer::_bind(mx::ClassBinder<Speedometer>& b) {
    b.ready(&Speedometer::_ready);
    b.process(&Speedometer::_process);
    b.property("VELOCITY", &Speedometer::k_<VELOCITY>);
    b.property("ACCELERATION", &Speedometer::k_<ACCELERATION>);
    b.property("CLOCK_UPDATE_TIMEDELAY", &Speedometer::CLOCK_UPDATE_TIMEDELAY);
    b.property("spriteName", &Speedometer::spriteName);
    b.property("attributeMonitor", &Speedometer::attributeMonitor);
    b.property("value", &Speedometer::value);
    b.property("value_max", &Speedometer::value_max);
    b.property("spriteObj", &Speedometer::spriteObj);
    b.method("updateUI", &Speedometer::updateUI);
    b.method("spriteIsDead", &Speedometer::spriteIsDead);
    b.method("setTicks", &Speedometer::setTicks);
    b.method("_on_Speedometer_gui_input", &Speedometer::_on_Speedometer_gui_input);
}

namespace {
constexpr double kPi = 3.14159265358979323846;

// The dial: a dark disc with a light rim.
mx::Ref<mx::ImageTexture> dial_texture(int size) {
    // Distances are measured from pixel centres, hence the 0.5, which keeps the disc symmetric.
    // For size 100 the radius is 50: the rim covers distances above 46 up to 50, and pixels
    // further out are transparent.
    double r = size / 2.0;
    return make_texture(size, size, [r](int x, int y) {
        double d = std::hypot(x + 0.5 - r, y + 0.5 - r);
        if (d > r) return mx::Color(0, 0, 0, 0);
        if (d > r - 4) return mx::Color(0.85, 0.85, 0.9, 1);
        return mx::Color(0.08, 0.08, 0.12, 1);
    });
}
}  // namespace

void Speedometer::_ready() {
    if (auto* back = get_node_as<mx::TextureRect>("Back_TextureRect"))
        if (!back->get_texture()) back->set_texture(dial_texture(int(back->get_size().x)));
    if (auto* needle = get_node_as<mx::TextureRect>("Indicator_TextureRect")) {
        if (!needle->get_texture())
            needle->set_texture(solid_texture(int(needle->get_size().x), int(needle->get_size().y),
                                              mx::Color(0.95, 0.15, 0.1, 1)));
        // The needle's rotation in the scene stands for value 0 and replaces the default of 30. It
        // has to be read before setTicks, which places the labels from it, and before updateUI
        // first turns the needle.
        angle_start = needle->get_rotation_degrees();
    }
    setTicks();
    global_var* g = gv();
    if (!spriteName.empty()) spriteObj = call_if(g ? g->map.get() : nullptr, "getSpriteFromName", {spriteName});
    if (prop(prop(spriteObj, "ownerPlayer"), "playThisGame").to_bool()) show();
    join_dead_listeners(this);
}

void Speedometer::setTicks() {
    int64_t maxv = int64_t(value_max);
    // Integer division: a maximum of 200 gives steps of 25, while 100 gives 12, so the labels run
    // 12, 24 up to 84 and the last is set to 100 directly.
    int64_t step = maxv / 8;
    mx::Control* back = get_node_as<mx::Control>("Back_TextureRect");
    for (int k = 0; k <= 8; ++k) {
        auto* l = back ? back->get_node_as<mx::Label>(std::to_string(k)) : nullptr;
        if (!l) continue;
        l->set_text(std::to_string(k == 8 ? maxv : k * step));
        // Around the dial, at the angle the needle has for that value.
        double a = (angle_start + (angle_end - angle_start) * k / 8) * kPi / 180;
        mx::Vector2 c = back->get_size() / 2;
        double r = c.x - 22;
        // With y pointing down, angle 0 lies at the bottom of the dial, 90 at the left and 180 at
        // the top, so values grow clockwise.
        mx::Vector2 at(c.x - std::sin(a) * r, c.y + std::cos(a) * r);
        // A label's position is its top-left corner, so half its size is taken off to centre it on
        // the point.
        l->set_position(at - l->get_size() / 2);
    }
}

void Speedometer::_process(double) {
    // A negative delay, the default, turns polling off and leaves updates to direct updateUI
    // calls; 0 updates on every frame.
    if (CLOCK_UPDATE_TIMEDELAY < 0) return;
    int64_t now = now_msec();
    if (now - timeLastUpdate >= CLOCK_UPDATE_TIMEDELAY) {
        timeLastUpdate = now;
        updateUI();
    }
}

void Speedometer::updateUI() {
    mx::Object* actor = spriteObj.to_object();
    // An actor without an isAliveUnit method counts as alive. For a missing or dead one the last
    // reading stays.
    if (!actor || (actor->has_method("isAliveUnit") && !actor->call("isAliveUnit").to_bool())) return;
    auto* needle = get_node_as<mx::Control>("Indicator_TextureRect");
    auto* reading = get_node_as<mx::Label>("Back_TextureRect/Vel_Label");
    if (attributeMonitor == ACCELERATION) {
        if (needle) needle->set_rotation_degrees(0);
        if (reading) reading->set_text("0 Kmh");
        return;
    }
    if (attributeMonitor != VELOCITY || !prop(spriteObj, "ownerPlayer").to_object()) return;
    // The actor's own map when it names one, else the scene's map.
    Variant map = prop(spriteObj, "map");
    if (!map.to_object()) {
        global_var* g = gv();
        map = Variant(g ? g->map.get() : nullptr);
    }
    Variant cell = prop(map, "cell_size");
    // The cell size may be a vector, of which x is used, or a plain number.
    double cellWidth = cell.get_type() == Variant::VECTOR2 ? cell.to_vector2().x : cell.to_real();
    Variant kmV = prop(map, "map_cell_size_km");
    double km = kmV.is_num() ? kmV.to_real() : 128;
    Variant vel = prop(spriteObj, "linear_velocity");
    // Written as a negated comparison so that NaN is refused along with zero and negative widths,
    // before the division below.
    if (!(cellWidth > 0) || vel.get_type() != Variant::VECTOR2) {
        log_.print("map", log_prefix(this) + "Speedometer:updateUI: no cell width or velocity to read");
        return;
    }
    // Pixels per second become cells per second, then kilometres per second, then km/h. With
    // 64-pixel cells of 0.01 km, 128 pixels per second is 2 cells, or 0.02 km, per second, which
    // makes 72. On a dial from 30 to 230 degrees with maximum 200, the needle then stands at 102
    // degrees.
    value = vel.to_vector2().length() / cellWidth * km * 3600;
    if (!(value_max > 0)) {
        log_.print("max", log_prefix(this) + "Speedometer:updateUI: value_max " + Variant(value_max).to_string() +
                              " is not positive; the needle stays");
    } else if (needle) {
        needle->set_rotation_degrees(angle_start + (value / value_max) * (angle_end - angle_start));
    }
    if (reading) reading->set_text(Variant(std::round(value * 10) / 10).to_string() + " Kmh");
}

void Speedometer::spriteIsDead(const Variant& sprite) {
    // The null test matters once the dial is unbound: two null objects would compare equal and
    // hide it. Deaths of other actors are ignored.
    if (!sprite.to_object() || sprite.to_object() != spriteObj.to_object()) return;
    spriteObj = Variant();
    hide();
}

void Speedometer::_on_Speedometer_gui_input(const Variant& event) {
    if (is_left_release(event_of(event))) print_line("Speedometer clicked");
}
