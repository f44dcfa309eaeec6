// World states and world problems: plain holders.
#include "src/lib/AI/Lib_AI_WorldState.h"

MX_REGISTER_CLASS(Lib_AI_WorldState)
MX_REGISTER_CLASS(Lib_AI_WorldProblem)

void Lib_AI_WorldState::_bind(mx::ClassBinder<Lib_AI_WorldState>& b) {
    b.property("label", &Lib_AI_WorldState::label);
    b.property("attributesTrue", &Lib_AI_WorldState::attributesTrue);
    b.property("attributesFalse", &Lib_AI_WorldState::attributesFalse);
    // The payload starts as an empty array; Lib_AI_WorldAction::executeAction() hands the next
    // state a duplicate of it.
    b.property("state", &Lib_AI_WorldState::state);
    b.method("toString", &Lib_AI_WorldState::toString);
}

void Lib_AI_WorldProblem::_bind(mx::ClassBinder<Lib_AI_WorldProblem>& b) {
    b.property("worldState_Start", &Lib_AI_WorldProblem::worldState_Start);
    b.property("worldState_End", &Lib_AI_WorldProblem::worldState_End);
}

// The payload is left out, so two states that differ only in their board print the same text.
// Compare the state field itself to tell them apart.
mx::String Lib_AI_WorldState::toString() const {
    return label + " true=" + mx::Variant(attributesTrue).to_string() + " false=" +
           mx::Variant(attributesFalse).to_string();
}
