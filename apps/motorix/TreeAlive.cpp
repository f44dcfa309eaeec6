// Prints when the tree is alive and, on leaving, how many frames it ran.
#include "apps/motorix/TreeAlive.h"

#include <cstdio>

MX_REGISTER_CLASS(TreeAlive)
void TreeAlive::_bind(mx::ClassBinder<TreeAlive>& b) {
    b.property("frames", &TreeAlive::frames);
    b.ready(&TreeAlive::_ready);
    b.process(&TreeAlive::_process);
    b.exit_tree(&TreeAlive::_exit_tree);
}

void TreeAlive::_ready() {
    std::printf("Motorix: tree alive\n");
    std::fflush(stdout);
}

void TreeAlive::_process(double) { ++frames; }

void TreeAlive::_exit_tree() {
    std::printf("Motorix: tree alive for %d frames\n", frames);
    std::fflush(stdout);
}
