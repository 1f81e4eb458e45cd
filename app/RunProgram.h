// The life of a program with one main form in a real window, shared by the demo and the showcase:
// the font check, the backend the environment picks, the application loop, and the exit status.
#pragma once

#include "platform/accessibility/Accessibility.h"
#include "platform/forms/Forms.h"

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
