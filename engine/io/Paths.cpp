// The resource root and the per-user data directory, and path folding.
#include "engine/io/Paths.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/core/Object.h"

namespace fs = std::filesystem;

namespace mx {

namespace {

// Turns resource, user and OS paths into absolute paths of the OS, measured from two roots kept in
// one function-local static. Until a resource root is found or set, it is the current directory as
// it was on first use. globalize() sends its input through normalize(), which folds dots and
// refuses climbing, and only then joins the result to a root. It returns strings of its own, so
// changing a root affects later calls, not paths already handed out. The helpers at the end work
// on the text alone and touch neither disk nor state.
struct Roots {
    String res_root;
    String app_name = "Motorix";
    // Empty means no override: get_user_dir() then works the directory out from the environment.
    String user_dir_override;
    String user_dir_created;  // the user dir last created, so it is made once
};

// The first call captures the current directory, so a later change of directory does not move the
// root. The error_code form keeps a failure from throwing; the root is then empty.
Roots& roots() {
    static Roots r = [] {
        Roots x;
        std::error_code ec;
        x.res_root = fs::current_path(ec).string();
        return x;
    }();
    return r;
}

// Trailing slashes go because callers add their own '/' when joining; "/" alone is kept. With
// "/home" as current directory, "data/../x/" becomes "/home/x".
String absolute_clean(const String& dir) {
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(dir), ec).lexically_normal();
    String s = p.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

bool is_dir(const String& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// Folds "." and ".." in a '/'-separated relative path; false when it climbs out.
bool fold(const String& rel, String& out) {
    std::vector<String> parts;
    size_t i = 0;
    // The "<=" gives an empty path one round with an empty part, which is skipped, so "" folds to
    // "" and succeeds: the root itself. "a/./b/../c" leaves "a/c".
    while (i <= rel.size()) {
        size_t j = rel.find('/', i);
        if (j == String::npos) j = rel.size();
        String part = rel.substr(i, j - i);
        if (part == "..") {
            // Tested at each step, not at the end, so "a/../../b" is refused at its second "..".
            if (parts.empty()) return false;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        i = j + 1;
    }
    out.clear();
    for (size_t k = 0; k < parts.size(); ++k) {
        if (k) out += '/';
        out += parts[k];
    }
    return true;
}

}  // namespace

// An explicit directory or a non-empty variable is final: if it does not exist the search fails
// instead of trying the next source.
bool Paths::find_resource_root(const String& explicit_dir) {
    auto take = [](const String& dir, const char* from) {
        if (!is_dir(dir)) {
            print_error("Resource directory " + dir + " (" + from + ") does not exist.");
            return false;
        }
        set_resource_root(dir);
        return true;
    };
    if (!explicit_dir.empty()) return take(explicit_dir, "--res-dir");
    if (const char* env = std::getenv("MOTORIX_RES_DIR"); env && *env) return take(env, "MOTORIX_RES_DIR");
    String exe = get_executable_path();
    if (!exe.empty()) {
        std::error_code ec;
        for (fs::path dir = fs::path(exe).parent_path(); !dir.empty(); dir = dir.parent_path()) {
            if (fs::is_regular_file(dir / "project.cfg", ec)) {
                set_resource_root(dir.string());
                return true;
            }
            // The parent of "/" is "/" itself, so without this stop the loop would never end.
            if (dir == dir.root_path()) break;
        }
    }
    print_error("No project.cfg found beside or above " + exe + ": give --res-dir.");
    return false;
}

void Paths::set_resource_root(const String& dir) { roots().res_root = absolute_clean(dir); }

const String& Paths::get_resource_root() { return roots().res_root; }

void Paths::set_app_name(const String& name) { roots().app_name = name.empty() ? String("Motorix") : name; }

const String& Paths::get_app_name() { return roots().app_name; }

void Paths::set_user_dir(const String& dir) {
    roots().user_dir_override = dir.empty() ? String() : absolute_clean(dir);
}

String Paths::get_user_dir() {
    Roots& r = roots();
    String dir = r.user_dir_override;
    if (dir.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        // A relative XDG_DATA_HOME is ignored, as if it were unset.
        if (xdg && *xdg == '/') {
            dir = String(xdg) + "/" + r.app_name;
        } else {
            const char* home = std::getenv("HOME");
            dir = String(home && *home ? home : "/tmp") + "/.local/share/" + r.app_name;
        }
        dir = absolute_clean(dir);
    }
    // Remembered only after success, so a failed creation is tried and reported again on the next
    // call. The path is returned either way.
    if (r.user_dir_created != dir) {
        std::error_code ec;
        fs::create_directories(dir, ec);
        if (ec) print_error("Cannot create the user data directory " + dir + ": " + ec.message());
        else r.user_dir_created = dir;
    }
    return dir;
}

String Paths::normalize(const String& path) {
    String folded;
    if (is_user_path(path)) {
        if (!fold(path.substr(7), folded)) return "";
        return "user://" + folded;
    }
    if (is_os_path(path)) {
        // An absolute path cannot climb above "/": "/../a" becomes "/a", so this branch refuses
        // nothing.
        String s = fs::path(path).lexically_normal().string();
        while (s.size() > 1 && s.back() == '/') s.pop_back();
        return s;
    }
    // Whatever is neither a user nor an OS path counts as a resource, with or without its prefix.
    String rel = is_res_path(path) ? path.substr(6) : path;
    if (!fold(rel, folded)) return "";
    return "res://" + folded;
}

String Paths::res_relative(const String& normalized) {
    return is_res_path(normalized) ? normalized.substr(6) : String();
}

String Paths::globalize(const String& path) {
    String n = normalize(path);
    if (n.empty()) {
        print_error("Path refused (it leaves its root): " + path);
        return "";
    }
    if (is_os_path(n)) return n;
    if (is_user_path(n)) {
        String rest = n.substr(7);
        return rest.empty() ? get_user_dir() : get_user_dir() + "/" + rest;
    }
    String rest = n.substr(6);
    return rest.empty() ? get_resource_root() : get_resource_root() + "/" + rest;
}

String Paths::get_executable_path() {
    std::error_code ec;
    fs::path p = fs::read_symlink("/proc/self/exe", ec);
    return ec ? String() : p.string();
}

// Only the last component counts, so "v1.2/readme" has no extension. A leading dot belongs to the
// name: ".cfg" gives "".
String Paths::get_extension(const String& path) {
    String file = get_file(path);
    size_t dot = file.rfind('.');
    if (dot == String::npos || dot == 0) return "";
    return file.substr(dot + 1);
}

String Paths::get_basename(const String& path) {
    String ext = get_extension(path);
    return ext.empty() ? path : path.substr(0, path.size() - ext.size() - 1);
}

String Paths::get_file(const String& path) {
    size_t slash = path.rfind('/');
    return slash == String::npos ? path : path.substr(slash + 1);
}

// "a/b.png" gives "a", "/x" gives "/" and "x" gives "".
String Paths::get_base_dir(const String& path) {
    size_t slash = path.rfind('/');
    if (slash == String::npos) return "";
    if (slash > 0 && path[slash - 1] == '/') return path.substr(0, slash + 1);  // "user://" keeps its slashes
    return path.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace mx
