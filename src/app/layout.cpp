// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/layout.h"

namespace quillet {

void FirstPlacement(MainLayout& l, int tabClientWidth, int tabClientHeight) {
    l.frame = Box{kFrameLeft, kFrameTop, tabClientWidth - 200, tabClientHeight - 1315};
}

void SizeTabBar(MainLayout& l, int innerWidth, int innerHeight) {
    l.tabBar.width = innerWidth;
    l.tabBar.height = innerHeight;
}

void ResizeAll(MainLayout& l) {
    l.frame.width = l.tabBar.width - 200;
    if (l.tabBar.height >= 1315) l.frame.height = l.tabBar.height - 1315;

    l.richText.width = l.frame.width;
    l.richText.height = l.frame.height;
    if (l.richText.width >= 250) l.rightMargin = l.richText.width - 250;

    if (l.frame.height > l.txtDesc.top) {
        l.txtDesc.width = l.frame.width;
        l.txtDesc.height = l.frame.height - l.txtDesc.top;
    }

    l.treeView.width = l.frame.width;
    l.treeView.height = l.frame.height;

    l.txtSearchIndex.width = l.frame.width;
    l.lstIndex.width = l.frame.width;
    if (l.frame.height >= l.lstIndex.top) l.lstIndex.height = l.frame.height - l.lstIndex.top;

    l.txtFind.width = l.frame.width;
    l.lstFoundWords.width = l.frame.width - l.cmdSelectAll.width - 100;
    l.cmdSelectAll.left = l.lstFoundWords.left + l.lstFoundWords.width + 100;
    l.cmdDeselect.left = l.cmdSelectAll.left;
    l.lstFoundNodes.width = l.frame.width;
    if (l.frame.height >= l.lstFoundNodes.top) {
        l.lstFoundNodes.height = l.frame.height - l.lstFoundNodes.top;
    }
}

}  // namespace quillet
