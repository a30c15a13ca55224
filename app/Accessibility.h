// SPDX-License-Identifier: MIT
#pragma once

// Names for screen readers. Every control is named by its caption; the
// controls without one by the label they sit under ("Select Printer",
// "Pause Option", "Text File(s)") and the "?" button by what it does. The
// list's tooltip is its description.

class Form1;

void nameControlsForScreenReaders(Form1& form);
