#pragma once

#include <functional>

class Connection;
class QApplication;

// Starts the program: the shared data module first, then the frame on screen, then, once the
// frame has painted, the connection with the built-in defaults (the login gate comes a second
// later). Any failure is shown in the standard error box and ends the event
// loop with status 1. beforeConnect lets a probe point the connection elsewhere first.
// Returns false when the program could not start at all.
bool startProgram(QApplication& app, std::function<void(Connection&)> beforeConnect = {});

// Ends the program after its event loop: the windows still open (administration, login) go
// before the data module whose statements they show, while the application object still lives.
void finishProgram();
