// The entry of the program Valmira.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "main/valmira_program.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return Valmira_Program::Run_Valmira(arguments, std::cin, std::cout, isatty(STDIN_FILENO) == 1);
}
