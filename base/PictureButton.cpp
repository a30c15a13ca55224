// SPDX-License-Identifier: MIT
#include "base/PictureButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

void PictureButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Only the bevel comes from the style; the picture and caption are placed by hand below
    // instead of by the style's own button layout.
    painter.drawControl(QStyle::CE_PushButtonBevel, option);

    // For an 80 by 60 button with a 32 by 32 picture: the area is 74 wide from x 3 and runs from y
    // 6 down to 55, the picture's left is 3 + (74 - 32) / 2 = 24, its bottom row is 37, and the
    // caption starts at y 41 with 14 pixels of height.
    const QRect area = rect().adjusted(3, 6, -3, -4);
    const QSize picture = iconSize();
    const QRect pictureRect(
        area.left() + (area.width() - picture.width()) / 2, area.top(), picture.width(), picture.height());
    icon().paint(&painter, pictureRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    const QRect textRect(area.left(), pictureRect.bottom() + 4, area.width(), area.bottom() - pictureRect.bottom() - 4);
    // The disabled group's button-text colour greys the caption of a disabled button, as the
    // picture takes its Disabled mode.
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text());
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(3, 3, -3, -3);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}
