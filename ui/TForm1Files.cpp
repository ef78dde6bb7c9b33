// Save and Open of parameter files, and the Help menu's dialogs.
#include "ui/StartUp.h"
#include "ui/TAboutBox.h"
#include "ui/TForm1.h"
#include "ui/TPagesDlg.h"

namespace mireval {

void TForm1::Save1Click(QObject*) { }
void TForm1::Open1Click(QObject*) { }

void TForm1::N3Click(QObject*)
{
    if (AboutBox)
        AboutBox->exec();
}

void TForm1::Tutorial1Click(QObject*)
{
    if (PagesDlg)
        PagesDlg->exec();
}

} // namespace mireval
