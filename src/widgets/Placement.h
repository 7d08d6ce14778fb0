#pragma once

class QWidget;

// Centres a top-level window over another (the main window) when that one is visible, else on
// its screen, and keeps it on the screen when it is larger than what it is centred on.
void centreOver(QWidget* window, const QWidget* over);

// The program's main window (the visible top-level QMainWindow), or null.
QWidget* mainFrame();
