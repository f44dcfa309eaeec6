// Accessors for the application-wide singletons, the nodes project.cfg's [autoload]
// creates under the tree's root before the first scene. Every script reaches them here.
#pragma once

#include "engine/scene/Node.h"

class Lib_java;
class Lib_AutomaticTextParser;
class Lib_io_jsonParser;
class Lib_io_xmlParser;
class Lib_math;

// The singleton node named `name` under the running tree's root, or nullptr.
mx::Node* get_singleton(const mx::String& name);

// The stateless services. Outside a running tree, or in a tree started without them
// (unit tests, tools), these give one shared instance kept outside the tree, so a
// script never finds them null.
Lib_java* java();
Lib_AutomaticTextParser* textParser();
Lib_io_jsonParser* jsonParser();
Lib_io_xmlParser* xmlParser();
Lib_math* math();
