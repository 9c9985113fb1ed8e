#pragma once
// The program's message boxes on screen: installs the handler that shows every
// showMessageBox() call as a modal Qt message box titled with the application's name.

void installQtMessageBoxHandler();
