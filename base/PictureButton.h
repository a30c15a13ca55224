// SPDX-License-Identifier: MIT
#pragma once

#include <QPushButton>

// A push button that shows its picture above its caption, the caption
// wrapped to the button's width.
class PictureButton final : public QPushButton {
    Q_OBJECT

public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};
