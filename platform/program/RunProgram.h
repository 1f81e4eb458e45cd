// The life of a program with one main form in a real window: the font check, the backend the
// environment picks, the application loop, and the exit status. A program's entry is then
//
//   int main(int argc, char** argv) {
//     return RunMainForm(argc, argv, {"MyCalc", "1.0", "a form with a numeric edit"}, MainForm);
//   }
#pragma once

// Macros of Xlib named like names here, for a file that included Xlib first: saved, then
// restored at the end of this header.
#pragma push_macro("Status")
#undef Status

#include <exception>

#include "platform/accessibility/Accessibility.h"
#include "platform/forms/Forms.h"
#include "platform/program/ProgramOptions.h"

namespace zc {

// Sets up allocation, checks that a font face exists and opens the window system. Returns 0, or
// the exit status (1) after saying on stderr, as Name, what is missing.
int OpenWindowSystem(const char* Name);
// Frees what the application owns and closes the window system; the exit status: 128 + the
// termination signal that ended the run, else 0.
int CloseWindowSystem();

// An exception that left the start of the run (the main form or its window could not be made,
// no memory for them): says so in one line as Name, closes the window system; the exit status, 1.
int ReportStartFailure(const char* Name, const std::exception& Ex);

// Runs the program whose main form is Form (created here, freed before this returns). Once the
// loop runs, an exception becomes the framework's error box; one it cannot show ends the run here.
template <class TMainForm>
int RunMainForm(const char* Name, TMainForm*& Form) {
  if (const int Status = OpenWindowSystem(Name)) return Status;
  int Status;
  try {
    Application->Initialize();  // reads the locale's separators
    Application->CreateForm(Form);
    StartAccessibilityWhenAsked(Name);
    Application->Run();
    StopAccessibility();
    Status = CloseWindowSystem();
  } catch (const std::exception& Ex) {
    StopAccessibility();  // before the window system closes, as at a normal end
    Status = ReportStartFailure(Name, Ex);
  }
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

}  // namespace zc
#pragma pop_macro("Status")
