#pragma once

// The printer drop-down Combo1 and the user's default printer, which the print
// run switches to the chosen printer and back.

#include <QString>

class Form1;

// Start-up line 144: the print queues, with the remembered position or, on the
// first start, the default printer selected. Throws Failure when the
// remembered position or the default printer is not in the list.
void FillPrinterList(Form1& form);
// Selection change: remembers the position.
void Combo1_Click(Form1& form);
// The default printer's name; "" after a failure, which it shows itself.
QString GetDefaultPrinter(Form1& form);
// Makes printerName the default; false when that fails ("Cannot set printer."
// is shown when reportFailure is true).
bool SetDefaultPrinter(Form1& form, const QString& printerName, bool reportFailure);
