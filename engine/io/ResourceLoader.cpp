// Resource base classes, the loader registry and the cache.
#include "engine/io/ResourceLoader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "engine/io/FileAccess.h"
#include "engine/io/Paths.h"
#include "engine/io/ResourcePack.h"

namespace mx {

// Finds, loads and shares resources by path. load() normalises the request, tries the cache,
// resolves the path to an existing file, and runs the loader registered for its extension, or the
// text loader when there is none. Two maps make up the cache: aliases lead from requested paths to
// resolved ones, and the cache leads from those to the resource, so "Bar" and "Bar.scene" share
// one object. Loaders may call load() again for what they refer to; the stack of paths in progress
// catches cycles. Mounting a pack drops the entries it affects.
MX_REGISTER_CLASS(Resource)
void Resource::_bind(ClassBinder<Resource>& b) {
    b.method("get_path", &Resource::get_path);
    // Setting the path changes only the resource's own label; the cache keeps the key it was
    // stored under.
    b.property("resource_path", &Resource::get_path, &Resource::set_path);
}

String Resource::to_string() const { return "[" + get_class() + ":" + path_ + "]"; }

MX_REGISTER_CLASS(TextResource)
void TextResource::_bind(ClassBinder<TextResource>& b) {
    b.method("get_text", &TextResource::get_text);
    b.method("get_data", &TextResource::get_data);
}

namespace {

struct Registry {
    std::unordered_map<String, ResourceLoader::LoadFn> loaders;
    std::unordered_map<String, Ref<Resource>> cache;    // by resolved path
    std::unordered_map<String, String> aliases;          // requested path -> resolved path
    std::vector<String> loading;                         // paths being loaded, for cycles
};

Registry& reg() {
    static Registry r;
    return r;
}

// The cast matters: tolower() is undefined for negative char values, which bytes outside ASCII can
// have.
String lower(String s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

Ref<Resource> load_text(const String& path) {
    Error err = OK;
    PackedByteArray bytes = FileAccess::get_file_as_bytes(path, &err);
    if (err != OK) {
        print_error("Cannot read " + path);
        return nullptr;
    }
    auto res = std::make_shared<TextResource>();
    res->set_data(std::move(bytes));
    return res;
}

// An empty hint accepts everything.
bool check_hint(const Ref<Resource>& res, const String& path, const String& hint) {
    if (hint.empty() || res->is_class(hint)) return true;
    print_error("Resource " + path + " is a " + res->get_class() + ", not a " + hint + ".");
    return false;
}

}  // namespace

// Lower-cased here and again at lookup, so "PNG" and "png" reach the same loader.
void ResourceLoader::add_loader(const String& extension, LoadFn fn) { reg().loaders[lower(extension)] = std::move(fn); }

String ResourceLoader::resolve(const String& path) {
    String n = Paths::normalize(path);
    if (n.empty()) return "";
    // The exact name wins; ".scene" is tried only when no such file exists.
    if (FileAccess::file_exists(n)) return n;
    if (FileAccess::file_exists(n + ".scene")) return n + ".scene";
    return "";
}

bool ResourceLoader::exists(const String& path) {
    String n = Paths::normalize(path);
    if (n.empty()) return false;
    // An alias answers without looking at the files again.
    if (reg().aliases.count(n)) return true;
    return !resolve(n).empty();
}

Ref<Resource> ResourceLoader::load(const String& path, const String& type_hint, bool use_cache) {
    Registry& r = reg();
    String n = Paths::normalize(path);
    if (n.empty()) {
        print_error("Cannot load " + path + ": the path leaves its root.");
        return nullptr;
    }
    // A path requested before is answered from the two maps, without any file lookup.
    if (use_cache) {
        auto a = r.aliases.find(n);
        if (a != r.aliases.end()) {
            auto c = r.cache.find(a->second);
            if (c != r.cache.end()) return check_hint(c->second, a->second, type_hint) ? c->second : nullptr;
        }
    }
    String key = resolve(n);
    if (key.empty()) {
        print_error("Cannot load " + path + ": no such resource.");
        return nullptr;
    }
    // Checked even when the cache is off, since a loader that asks for its own path would
    // otherwise recurse without end. If A loads B and B loads A, the chain printed is A -> B -> A.
    if (std::find(r.loading.begin(), r.loading.end(), key) != r.loading.end()) {
        String chain;
        for (const auto& p : r.loading) chain += p + " -> ";
        print_error("Cannot load " + key + ": it refers to itself (" + chain + key + ").");
        return nullptr;
    }
    if (use_cache) {
        auto c = r.cache.find(key);
        if (c != r.cache.end()) {
            // The same file was loaded under another name; the alias makes the next request by
            // this name take the short way above.
            r.aliases[n] = key;
            return check_hint(c->second, key, type_hint) ? c->second : nullptr;
        }
    }
    auto l = r.loaders.find(lower(Paths::get_extension(key)));
    // A copy of the function, so it stays valid if the loader changes the registry while it runs.
    LoadFn fn = l != r.loaders.end() ? l->second : LoadFn(load_text);
    r.loading.push_back(key);
    Ref<Resource> res = fn(key);
    r.loading.pop_back();
    if (!res) return nullptr;
    // A path the loader set itself is kept.
    if (res->get_path().empty()) res->set_path(key);
    // Stored before the hint is checked: a resource of the wrong class gives nullptr here but
    // stays cached for a request that fits. Failed loads are not stored, so they are tried again.
    if (use_cache) {
        r.cache[key] = res;
        r.aliases[n] = key;
    }
    return check_hint(res, key, type_hint) ? res : nullptr;
}

// Compares the text as given, so pass the result of resolve(), not a bare or unresolved name.
bool ResourceLoader::is_loading(const String& resolved_path) {
    const auto& l = reg().loading;
    return std::find(l.begin(), l.end(), resolved_path) != l.end();
}

bool ResourceLoader::has_cached(const String& path) {
    String n = Paths::normalize(path);
    auto a = reg().aliases.find(n);
    return a != reg().aliases.end() && reg().cache.count(a->second);
}

void ResourceLoader::remove_from_cache(const String& path) {
    Registry& r = reg();
    String n = Paths::normalize(path);
    auto a = r.aliases.find(n);
    // A copy, because the loop below erases the alias it came from. Without an alias the path is
    // taken as the resolved key.
    String key = a != r.aliases.end() ? a->second : n;
    r.cache.erase(key);
    for (auto it = r.aliases.begin(); it != r.aliases.end();) {
        if (it->second == key) it = r.aliases.erase(it);
        else ++it;
    }
}

void ResourceLoader::clear_cache() {
    // Moved out first: freeing a resource may load or free others.
    auto old = std::move(reg().cache);
    // A moved-from map has unspecified contents, so it is emptied explicitly before the old
    // resources are freed.
    reg().cache.clear();
    reg().aliases.clear();
    old.clear();
}

int ResourceLoader::get_cache_size() { return int(reg().cache.size()); }

void ResourceLoader::_forget_cached_from_packs() {
    Registry& r = reg();
    // Keys are collected first because remove_from_cache() erases from both maps being walked. A
    // key listed twice does no harm.
    std::vector<String> drop;
    for (const auto& [key, res] : r.cache)
        if (Paths::is_res_path(key) && ResourcePack::has_file(Paths::res_relative(key))) drop.push_back(key);
    // A scene named without extension may now resolve to a file of a pack.
    for (const auto& [alias, key] : r.aliases)
        if (alias != key && Paths::is_res_path(alias) && ResourcePack::has_file(Paths::res_relative(alias)))
            drop.push_back(key);
    for (const auto& k : drop) remove_from_cache(k);
}

}  // namespace mx
