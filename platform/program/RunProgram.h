// The life of a program with one main form in a real window: the font check, the backend the
// environment picks, the application loop, and the exit status. A program's entry is then
//
//   int main(int argc, char** argv) {
//     return RunMainForm(argc, argv, {"MyCalc", "1.0", "a form with a numeric edit"}, MainForm);
//   }
#pragma once

#include "platform/accessibility/Accessibility.h"
#include "platform/forms/Forms.h"
#include "platform/program/ProgramOptions.h"

// Sets up allocation, checks that a font face exists and opens the window system. Returns 0, or
// the exit status (1) after saying on stderr, as Name, what is missing.
int OpenWindowSystem(const char* Name);
// Frees what the application owns and closes the window system; the exit status: 128 + the
// termination signal that ended the run, else 0.
int CloseWindowSystem();

// Runs the program whose main form is Form (created here, freed before this returns).
template <class TMainForm>
int RunMainForm(const char* Name, TMainForm*& Form) {
  if (const int Status = OpenWindowSystem(Name)) return Status;
  Application->Initialize();  // reads the locale's separators
  Application->CreateForm(Form);
  StartAccessibilityWhenAsked(Name);
  Application->Run();
  StopAccessibility();
  const int Status = CloseWindowSystem();
  Form = nullptr;
  return Status;
}

// The same after the command line: --help and --version end the program with status 0 and
// anything else with status 2 before any window opens.
template <class TMainForm>
int RunMainForm(int Argc, const char* const* Argv, const TProgramInfo& Info, TMainForm*& Form) {
  if (const std::optional<int> Status = HandleProgramOptions(Argc, Argv, Info)) return *Status;
  return RunMainForm(Info.Name, Form);
}
