// Resources: shared data loaded by path (scenes, textures, fonts, sounds, texts), held
// through mx::Ref<T> and kept in the loader's cache by their normalised path.
#pragma once

#include "engine/core/Object.h"

namespace mx {

class Resource : public Object {
    MX_CLASS(Resource, Object)
public:
    // The normalised path it was loaded from ("res://scenes/UI/Bar.scene"), "" when made in code.
    const String& get_path() const { return path_; }
    void set_path(const String& path) { path_ = path; }
    String to_string() const override;

private:
    String path_;
};

// A text or data file loaded whole: the fallback for every extension without a loader.
class TextResource : public Resource {
    MX_CLASS(TextResource, Resource)
public:
    const PackedByteArray& get_data() const { return data_; }
    void set_data(PackedByteArray data) { data_ = std::move(data); }
    String get_text() const { return String(data_.begin(), data_.end()); }

private:
    PackedByteArray data_;
};

}  // namespace mx
