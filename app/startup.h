#pragma once

#include <QString>

#include <functional>

// The program's start-up, read top to bottom in startup.cpp.
namespace eventsum::startup {

// The entry point's work: brings Qt up, runs Main, then the finalisers, and
// returns the exit status.
int run(int argc, char **argv);

void Main();
void EarlyStartup();
void InitFileTypes();
void NewAppInstance();
void ApplicationAddMenuHandlers();
void LateStartup();
void MakeDefaultView();

// Test seam: called with each step's name as the step begins; an exception
// it throws behaves as one raised by that step.
using StepObserver = std::function<void(const QString &step)>;
void setStepObserver(StepObserver observer);

} // namespace eventsum::startup
