// The Motorix executable.
int main() { return 0; }
