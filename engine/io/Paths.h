// The two roots: the project's resources ("res://x" or a bare "x") and the per-user data
// directory ("user://x"), and the turning of such paths into paths of the OS.
#pragma once

#include "engine/core/MathTypes.h"

namespace mx {

class Paths {
public:
    // Resource root: the explicit directory when given, else $MOTORIX_RES_DIR, else the
    // first directory holding project.cfg beside the executable or above it. False (and a
    // line) when none is found; the root then stays what it was (the current directory).
    static bool find_resource_root(const String& explicit_dir = "");
    static void set_resource_root(const String& dir);
    static const String& get_resource_root();  // absolute, without a trailing '/'

    // User root: set_user_dir() wins; otherwise $XDG_DATA_HOME/<name>, else
    // ~/.local/share/<name>, with the configured application name. Created on first use.
    static void set_app_name(const String& name);
    static const String& get_app_name();
    static void set_user_dir(const String& dir);  // "" returns to the default
    static String get_user_dir();

    // The canonical form of a path: "res://a/b" (also for "a/b", "./a/b" and "res://a/./b"),
    // "user://a/b", or an absolute OS path. Dots are folded; a path that climbs out of its
    // root with ".." gives "" (refused). "res://" alone is the resource root.
    static String normalize(const String& path);
    static bool is_user_path(const String& path) { return path.rfind("user://", 0) == 0; }
    static bool is_res_path(const String& path) { return path.rfind("res://", 0) == 0; }
    static bool is_os_path(const String& path) { return !path.empty() && path[0] == '/'; }
    // The part after "res://" of a normalised resource path ("" for others).
    static String res_relative(const String& normalized);

    // The OS path for a resource, user or OS path; "" (and a line) when the path is refused.
    static String globalize(const String& path);

    static String get_executable_path();

    // Text helpers on '/'-separated paths.
    static String get_extension(const String& path);  // "png" for "a/b.png", "" without
    static String get_basename(const String& path);   // the path without its extension
    static String get_file(const String& path);       // last component
    static String get_base_dir(const String& path);   // all but the last component
};

}  // namespace mx
