// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/zoom.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <iterator>
#include <string>

namespace quillet {

namespace {

// The sizes a browser offers: finer steps near the normal size.
constexpr std::array<int, 13> kSteps = {50,  67,  80,  90,  100, 110, 125,
                                        150, 175, 200, 250, 300, 400};

// Keeps the zoom on a fixed table of percentages. Step and SetPercent both end in Nearest, so
// percent_ is always a table entry and its index can be found here. ReadZoom snaps a stored value
// the same way.
int IndexOf(int percent) {
    auto it = std::find(kSteps.begin(), kSteps.end(), percent);
    return static_cast<int>(std::distance(kSteps.begin(), it));
}

}  // namespace

int Zoom::Nearest(int percent) {
    int best = kSteps.front();
    // The strict comparison leaves a tie with the smaller step: 105 is 5 from both 100 and 110,
    // and gives 100.
    for (int s : kSteps)
        if (std::abs(s - percent) < std::abs(best - percent)) best = s;
    return best;
}

bool Zoom::CanZoomIn() const { return percent_ < kSteps.back(); }
bool Zoom::CanZoomOut() const { return percent_ > kSteps.front(); }

void Zoom::Step(int steps) {
    int last = static_cast<int>(kSteps.size()) - 1;
    int at = std::clamp(IndexOf(percent_) + steps, 0, last);
    SetPercent(kSteps[static_cast<size_t>(at)]);
}

void Zoom::SetPercent(int percent) {
    percent = Nearest(percent);
    if (percent == percent_) return;
    // Set before the signal, so a slot calling Percent() reads the new size.
    percent_ = percent;
    emit changed(percent_);
}

int ReadZoom(const IniFile& settings) {
    std::string value = GetValue(settings, "display", "zoom");
    // At most six digits, so std::stoi cannot overflow an int; a sign or space gives the normal
    // size.
    if (value.empty() || value.size() > 6 ||
        !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return Zoom::kNormal;
    return Zoom::Nearest(std::stoi(value));
}

void StoreZoom(IniFile& settings, int percent) {
    SetValue(settings, "display", "zoom", std::to_string(percent));
}

}  // namespace quillet
