#pragma once

namespace mireval {

class TForm1;
class TAboutBox;
class TPagesDlg;

// The three windows, alive for the whole run of the program once start-up has built them.
extern TForm1* Form1;
extern TAboutBox* AboutBox;
extern TPagesDlg* PagesDlg;

// Start-up: builds the application and its three windows in order, runs the
// event loop until the main window is closed, and returns 0. An error during
// start-up is reported once and also returns 0.
int RunApplication(int argc, char** argv);

} // namespace mireval
