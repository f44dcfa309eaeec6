// A labelled pair of attribute lists (those that hold, those that do not) with a payload such
// as a board; `Lib_AI_WorldProblem` pairs a start state with an end state.
#pragma once

#include "engine/scene/Node.h"

class Lib_AI_WorldState : public mx::Node {
    MX_CLASS(Lib_AI_WorldState, mx::Node)
public:
    mx::String label = "";
    mx::Array attributesTrue, attributesFalse;
    mx::Variant state = mx::Array();

    mx::String toString() const;
};

class Lib_AI_WorldProblem : public mx::Node {
    MX_CLASS(Lib_AI_WorldProblem, mx::Node)
public:
    mx::Variant worldState_Start, worldState_End;
};
