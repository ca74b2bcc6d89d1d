// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's geometry in twips, and the arithmetic that refits it on resize.
#pragma once

namespace quillet {

constexpr int kMinOuterWidth = 5235;
constexpr int kMinOuterHeight = 1920;
constexpr int kDesignWidth = 8040;
constexpr int kDesignHeight = 6510;
constexpr int kFrameLeft = 100;
constexpr int kFrameTop = 1215;
constexpr int kTabLeft = 15;
constexpr int kTabTop = 855;
constexpr int kToolbarHeight = 840;

struct Box {
    int left = 0, top = 0, width = 0, height = 0;
};

// Every control that the resize arithmetic touches, at its design place and size.
struct MainLayout {
    Box tabBar{kTabLeft, kTabTop, 0, 0};
    Box frame{kFrameLeft, kFrameTop, 0, 0};  // all five containers share it
    Box richText{0, 0, 0, 0};
    int rightMargin = -1;  // not set yet
    Box blind{3420, 375, 345, 390};
    Box lblFileName{0, 60, 4200, 240};
    Box lblLastCaption{0, 315, 1215, 225};
    Box lblLast{1200, 315, 3150, 195};
    Box txtDesc{0, 690, 0, 0};
    Box treeView{0, 0, 0, 0};
    Box indexLabel1{0, 0, 900, 210};
    Box txtSearchIndex{0, 255, 0, 315};
    Box indexLabel2{0, 630, 990, 240};
    Box lstIndex{0, 840, 0, 0};
    Box findLabel1{0, 0, 900, 210};
    Box txtFind{-15, 270, 0, 315};
    Box findLabel3{0, 630, 990, 240};
    Box lstFoundWords{0, 840, 0, 1620};
    Box cmdSelectAll{0, 825, 1095, 495};
    Box cmdDeselect{0, 1380, 1095, 495};
    Box findLabel4{0, 2550, 525, 210};
    Box lstFoundNodes{0, 2790, 0, 0};
};

// The first placement of start-up: every container at 100, 1215, sized from the tab strip.
void FirstPlacement(MainLayout& l, int tabClientWidth, int tabClientHeight);
// Form_Resize step 3: the tab strip takes the window's inner size.
void SizeTabBar(MainLayout& l, int innerWidth, int innerHeight);
// Refits the containers and their controls from the tab strip's size.
void ResizeAll(MainLayout& l);

}  // namespace quillet
