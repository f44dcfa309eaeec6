// The expert system's problem store: the tree of folders and problems kept in shared memory,
// its file, the problem template, and the names derived from a problem's key (its solutions
// cache and its label on the web service).
#pragma once

#include "engine/core/Variant.h"

class Lib_network_DataLayer;

namespace problem_store {

inline const mx::String STORE_KEY = "userDataModel";
inline const mx::String SELECTED_KEY = "userDataModelSelectedObject";
inline const mx::String PROBLEMS_FILE = "user://problems.json";
inline const mx::String TEMPLATE_FILE = "res://assets/data/AI_ExpertSystem/ProblemTemplate.json";
inline const mx::String BUSINESS_SITE_SETTING = "BUSINESS_DATA_WEBSITE";

// A decimal whole number given as text (digits only) or as a whole number >= 0.
bool is_whole_number(const mx::Variant& v);
// The number of a whole-number text or value, -1 for anything else.
int64_t whole_number(const mx::Variant& v);

// The store read from `path`: {} when the file is missing; an unparsable file (or one that
// is not a JSON object) is moved aside to path + ".bad" first, with one line. Nodes that are
// not folders or problems, lack "Key" or "Label", or carry a key that is no whole number are
// reported one line each and kept as they are.
mx::Dictionary load(const mx::String& path);
// Writes the store as one JSON text through a temporary file renamed into place; on a failure
// the old file stays and one line is printed. An unparsable file at `path` is kept aside as
// path + ".bad" before it is replaced.
bool write(const mx::String& path, const mx::Dictionary& store);

// The store and the selected node in global_var's shared memory (the store is made empty
// when there is none).
mx::Dictionary store();
void set_store(const mx::Dictionary& store);
mx::Variant selected();
void set_selected(const mx::Variant& node);

// A folder or problem of the store (any dictionary), a problem (one with "Type").
bool is_node(const mx::Variant& v);
bool is_problem(const mx::Variant& v);

// A key as text: a text as it is, a whole number in decimal.
mx::String key_text(const mx::Variant& key);
// The problem's label on the web service: the user id, "_" and the key.
mx::String service_label(const mx::String& user_id, const mx::Variant& key);
// The data layer pointed at the business-data site; nullptr without one.
Lib_network_DataLayer* business_data_layer();

// The solutions cache file of a problem key, "" (with one line) for a key that is not a
// whole number.
mx::String solutions_cache_file(const mx::Variant& key);

}  // namespace problem_store
