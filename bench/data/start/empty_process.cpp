// The floor of a process start: a C++ program that does nothing, linked
// against the C++ run-time as every C++ program is.
#include <iostream>

int main() { return 0; }
