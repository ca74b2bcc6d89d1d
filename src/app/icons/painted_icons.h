// SPDX-License-Identifier: GPL-3.0-or-later
// The window's own icons, drawn with the painter at whatever size they are asked for.
// The style's standard icons decode a set of images of every size when they are made,
// which cost more at start than the rest of the toolbar together.
#pragma once

#include <QIcon>

namespace quillet {

enum class IconShape {
    Back,        // an arrow to the left
    Forward,     // an arrow to the right
    Home,        // a house: the directory
    Previous,    // a triangle to the left against a bar
    Next,        // a triangle to the right against a bar
    Up,          // an arrow upward
    File,        // a page with lines: a file of the contents tree
    Folder,      // a folder
    Node,        // a page with a folded corner: a node
    MoreAcross,  // two chevrons to the right: the items a bar has no room for
    MoreDown,    // two chevrons downward: the same for a bar standing upright
};

QIcon PaintedIcon(IconShape shape);

}  // namespace quillet
