// The entry of the program Valmira.
#include <unistd.h>

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "main/valmira_program.h"

int main(int argc, char** argv) {
  // A write past the file-size limit fails with its reason, which the
  // program reports, rather than ending the process.
  std::signal(SIGXFSZ, SIG_IGN);
  // A run cut short by a signal leaves no file of its own behind.
  Valmira_Program::Clean_Up_On_Signals();
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  return Valmira_Program::Run_Valmira(arguments, std::cin, std::cout, isatty(STDIN_FILENO) == 1);
}
