#pragma once
// The program's start-up steps, called by main() after it has built the
// QApplication.

// Single-instance guard, application font and keep-awake. Returns whether
// this is the only instance (also kept for runApplication()).
bool initApplication();
// Builds and shows the outer frame and runs the event loop; returns the exit
// code (0 at once when another instance runs).
int runApplication();
