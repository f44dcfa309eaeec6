// `MapCanvas`: the overlay over the main tile layer (the map's child "Canvas"): the grid,
// the cell coordinates, the suggested city and gathering sites, the debug drawing of
// actors and collisions, the buildings' keep-out circles and the players' decisions.
// It redraws only when the map asks (`update`), and keeps a record of what it drew last.
#pragma once

#include <vector>

#include "engine/canvas/Node2D.h"
#include "engine/render/Font.h"

class MapCanvas : public mx::Node2D {
    MX_CLASS(MapCanvas, mx::Node2D)
public:
    static constexpr double THIN_LINE_WIDTH = 0.5;
    static constexpr double BASE_LINE_WIDTH = 3.0;
    inline static const mx::String DRAW_COLOR_WHITE = "#ffffff";
    inline static const mx::String DRAW_COLOR_GRAY = "A0A0A0";
    inline static const mx::String DRAW_COLOR_RED = "#b81919";
    inline static const mx::String DRAW_COLOR_GREEN = "#26a834";
    inline static const mx::String DRAW_COLOR_BROWN = "#836954";
    inline static const mx::String DRAW_COLOR_BLUE = "#422db8";
    inline static const mx::String DRAW_COLOR_VIOLET = "85139a";
    inline static const mx::String DRAW_COLOR_LIGHT_GREY = "#CECECE";

    bool show_only_selectedPlayer = true;
    bool show_only_selectedSprite = false;
    bool show_playerDecision = false;
    mx::Ref<mx::Font> font;

    mx::WeakRef<mx::Node> map;
    mx::Vector2 cell_size{64, 64};
    mx::Vector2 _half_cell_size{32, 32};

    // One drawing call of the last redraw.
    struct DrawOp {
        enum Kind { LINE, CIRCLE, TEXT } kind = LINE;
        mx::Vector2 a, b;  // line ends; circle centre and text position in `a`
        double radius = 0;  // circles
        double width = 1;   // lines; the advance of a text
        bool antialiased = false;
        mx::Color color;
        mx::String text;
    };
    const std::vector<DrawOp>& draw_record() const { return record_; }
    // Cells a side of one block of the drawn overlay (see _on_draw_recorded).
    static constexpr int BLOCK_CELLS = 8;
    // The same as a list of dictionaries ("op", "from", "to", "center", "radius", "pos",
    // "text", "color", "width").
    mx::Array getDrawRecord() const;

    void _ready();
    mx::Vector2 pixel2tileRelativeCoord(double x, double y) const;
    void draw_empty_circle(mx::Vector2 center, const mx::Variant& radius, const mx::Variant& color,
                           const mx::Variant& resolution);
    virtual void _draw_SpriteInfo(mx::Node* sprite);
    // Hands the redraw's record to the block items that draw it (after the whole drawing
    // step, the war overlay's part included).
    void _on_draw_recorded();

    static mx::Color color_of(const mx::Variant& c);

protected:
    void _draw() override;

    void line(mx::Vector2 from, mx::Vector2 to, mx::Color color, double width, bool antialiased);
    void circle(mx::Vector2 center, double radius, mx::Color color);
    void text(mx::Vector2 pos, const mx::String& s, mx::Color color);

private:
    template <const auto* P>
    auto constant_() const { return *P; }
    double get_THIN_LINE_WIDTH() const { return THIN_LINE_WIDTH; }
    double get_BASE_LINE_WIDTH() const { return BASE_LINE_WIDTH; }
    std::vector<DrawOp> record_;
    mx::Ref<mx::Font> text_font_;
    // The items that draw the record: grid blocks, text blocks, then one for the rest, in
    // that order so the drawing keeps the record's layering.
    mx::WeakRef<mx::Node> layers_[3];
};
