// `Tool_SpriteSheet`: an editor tool that is itself an actor's animated sprite. `runExport`
// cuts the sibling sheet node's texture into PNG files beside it (one file per key of each
// animation, one strip per direction); `run` fills the node's frame animations from those
// files and gives each animation of the sibling "AnimationPlayer" the two tracks that make
// this node follow it.
#pragma once

#include "engine/canvas/AnimatedSprite2D.h"
#include "scenes/Tools/ToolSupport.h"

namespace mx {
class Sprite2D;
class AnimationPlayer;
}  // namespace mx

class Tool_SpriteSheet : public mx::AnimatedSprite2D {
    MX_CLASS(Tool_SpriteSheet, mx::AnimatedSprite2D)
public:
    inline static const char* DIRECTIONS[8] = {"Up", "Up_Left", "Up_Right", "Down", "Down_Left", "Down_Right",
                                               "Left", "Right"};

    Tool_SpriteSheet();

    mx::String spriteSheetNodeToImport = "AnimatedSpriteSheet";
    bool scratchAll = true;
    bool splitSingleFrame = false;
    bool splitForDirection = true;
    // Action label -> [first frame, last frame, step, seconds between keys].
    mx::Dictionary animStartEndIndexArray_dict;
    bool runExport_ = false;
    bool run = false;

    void init_tool();
    void runExport(bool value);
    void run_tool(bool value);
    bool get_runExport() const { return runExport_; }
    bool get_run() const { return run; }

private:
    void _ready();
    // A switch's setter: runs the job when switched on, then turns the switch off.
    void run_switch(bool value, bool& flag, bool (Tool_SpriteSheet::*job)(), const char* end_line);
    // The frame size and the size line; false (with one line) when the sheet cannot be cut.
    bool frame_size(mx::Vector2& size);
    mx::String sheet_folder() const;
    bool export_frames();
    bool import_frames();
    mx::Sprite2D* sheet() const;
    mx::AnimationPlayer* player() const;
    ToolServices services_;
    mx::WeakRef<mx::Node> sheet_, player_;
};
