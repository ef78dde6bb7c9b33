// The sample, dopant and doping-mode handlers, and the Defaults command.
#include "ui/TForm1.h"

namespace mireval {

void TForm1::RadioGroup1Click(QObject*) { }
void TForm1::ComboBox1Change(QObject*) { }
void TForm1::ComboBox2Change(QObject*) { }
void TForm1::ComboBox3Change(QObject*) { }
void TForm1::CheckBox1Click(QObject*) { }
void TForm1::N2Click(QObject*) { }

} // namespace mireval
