#pragma once

#include <QString>

#include <functional>

// The program's start-up, in the order it runs:
//
//   run (entry point)
//     initialise the runtime, run the static initialisers
//     Main
//       EarlyStartup: high-DPI and dark appearance, InitFileTypes,
//                     NewAppInstance, ApplicationAddMenuHandlers
//       LateStartup -> MakeDefaultView (opens the window)
//       the event loop
//     the finalisers and the exit step
//
// The first exception ends the running step and every later one; Main
// reports it, skips the event loop and makes the exit status 1.
namespace eventsum::startup {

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
