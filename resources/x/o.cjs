/* SPDX-License-Identifier: MIT */
/* Quillmark's skin: a Qt style sheet. Every rule that sets a background
   also sets the text colour, so that a dark system palette never puts light
   text on these light grounds. */
QPushButton {
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #fbfbfd, stop: 1 #dfe3ec);
    border: 1px solid #8a94ab;
    border-radius: 3px;
    color: #1d2640;
}
QPushButton:hover {
    background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, stop: 0 #ffffff, stop: 1 #e8ecf7);
    border-color: #4d6bb3;
    color: #1d2640;
}
QPushButton:pressed {
    background-color: #cfd6e6;
    color: #1d2640;
}
QPushButton:focus {
    border-color: #2f55b0;
}
QGroupBox {
    border: 1px solid #a4acbf;
    border-radius: 3px;
    margin-top: 7px;
}
QGroupBox::title {
    subcontrol-origin: margin;
    left: 8px;
    padding: 0 3px;
}
QProgressBar {
    border: 1px solid #8a94ab;
    border-radius: 3px;
    background: #ffffff;
    color: #1d2640;
    text-align: center;
}
QProgressBar::chunk {
    background-color: #8fb0ea;
}
