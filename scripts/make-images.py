#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws the program's own pointer pictures: the hand pointer (HAND-M.CUR)
and the drag pointer (drag.ico). The icon is drawn as SVG
(resources/icons/quillmark.svg, see scripts/make-icons.sh). Run from the project root; the
results are committed under resources/."""
import struct


def canvas(size):
    return [[(0, 0, 0, 0) for _ in range(size)] for _ in range(size)]


def fill(img, x0, y0, x1, y1, colour):
    for y in range(max(0, y0), min(len(img), y1)):
        for x in range(max(0, x0), min(len(img), x1)):
            img[y][x] = colour


def polygon(img, points, colour):
    size = len(img)
    for y in range(size):
        for x in range(size):
            px, py = x + 0.5, y + 0.5
            inside = False
            j = len(points) - 1
            for i in range(len(points)):
                xi, yi = points[i]
                xj, yj = points[j]
                if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
                    inside = not inside
                j = i
            if inside:
                img[y][x] = colour


def outline(img, colour, inner):
    """Gives shape pixels (alpha > 0) an outline of colour where they touch
    the transparent background."""
    size = len(img)
    out = [row[:] for row in img]
    for y in range(size):
        for x in range(size):
            if img[y][x][3] == 0:
                continue
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                nx, ny = x + dx, y + dy
                if not (0 <= nx < size and 0 <= ny < size) or img[ny][nx][3] == 0:
                    out[y][x] = colour
                    break
            else:
                out[y][x] = inner
    return out


def icon_file(img, kind, hot=(0, 0)):
    """A one-image .ico (kind 1) or .cur (kind 2) with a 32-bit bitmap."""
    size = len(img)
    xor = b"".join(bytes((b, g, r, a)) for row in reversed(img) for (r, g, b, a) in row)
    mask_row = (size + 31) // 32 * 4
    and_mask = b"".join(
        bytes(
            sum((1 << (7 - bit)) for bit in range(8) if row[byte * 8 + bit][3] == 0) if byte * 8 < size else 0
            for byte in range(mask_row))
        for row in reversed(img))
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(and_mask), 0, 0, 0, 0)
    data = header + xor + and_mask
    first, second = (1, 32) if kind == 1 else hot
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, first, second, len(data), 6 + 16)
    return struct.pack("<HHH", 0, kind, 1) + entry + data


def hand_pointer():
    img = canvas(32)
    shape = canvas(32)
    fill(shape, 9, 1, 14, 17, (1, 1, 1, 255))      # pointing finger
    fill(shape, 14, 9, 18, 17, (1, 1, 1, 255))
    fill(shape, 18, 10, 22, 17, (1, 1, 1, 255))
    fill(shape, 22, 11, 26, 24, (1, 1, 1, 255))
    fill(shape, 7, 16, 26, 27, (1, 1, 1, 255))     # palm
    fill(shape, 4, 14, 9, 21, (1, 1, 1, 255))      # thumb
    img = outline(shape, (0, 0, 0, 255), (255, 255, 255, 255))
    return img


def drag_pointer():
    shape = canvas(32)
    polygon(shape, [(1, 1), (1, 20), (6, 15), (10, 23), (13, 22), (9, 14), (16, 14)], (1, 1, 1, 255))
    fill(shape, 14, 18, 30, 30, (1, 1, 1, 255))    # the row being carried
    img = outline(shape, (0, 0, 0, 255), (255, 255, 255, 255))
    for y in (21, 24, 27):
        fill(img, 17, y, 27, y + 1, (0, 0, 0, 255))
    return img


if __name__ == "__main__":
    with open("resources/HAND-M.CUR", "wb") as out:
        out.write(icon_file(hand_pointer(), 2, hot=(11, 1)))
    with open("resources/drag.ico", "wb") as out:
        out.write(icon_file(drag_pointer(), 1))
